#!/usr/bin/env bash
# vornaki-cli end to end: each subcommand on a small input, output compared
# with what it must print. VNK_CLI is the tool, ZELTO_FIXTURES the folder of
# the test networks.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

# ctc-align: a two-word transcript.
out=$("$VNK_CLI" ctc-align < "$here/ctc-align.json")
check "ctc-align words" "$(cat "$here/ctc-align.expected")" "$out"

# ctc-align failure: exact error text on stderr, non-zero exit.
err=$(echo '{"emissions":[[0,0]],"targets":[0,0],"blank":1,"labels":["a","a"],"blank_text":"-","separator":"|"}' |
  "$VNK_CLI" ctc-align 2>&1 >/dev/null); rc=$?
check "ctc-align too short" "audio is too short for the transcript: 1 frames < 3 required CTC states" "$err"
check "ctc-align exit status" 1 "$rc"

# ctc-align: label ids must be whole numbers within the emission columns.
ctc_ids() {  # ctc_ids TARGETS BLANK
  echo '{"emissions":[[0,0,0]],"targets":'"$1"',"blank":'"$2"',"labels":["a"],"blank_text":"-","separator":"|"}' |
    "$VNK_CLI" ctc-align 2>&1 >/dev/null
  echo "exit $?"
}
while IFS='|' read -r targets blank expected; do
  check "ctc-align ids $targets $blank" "$expected
exit 1" "$(ctc_ids "$targets" "$blank")"
done <<'CASES'
[1099511627776]|2|target id out of range: 1099511627776
[3]|2|target id out of range: 3
[-1]|2|target id out of range: -1
[2.5]|2|target id is not a whole number: 2.5
["1"]|2|target id is not a whole number: "1"
[1]|1099511627776|blank id out of range: 1099511627776
[1]|3|blank id out of range: 3
[1]|1.0|blank id is not a whole number: 1.0
CASES

# emissions: 1 s of silence through the equal-scores network: 50 frames, and
# the first label wins every tie.
head -c 64000 /dev/zero > "$tmp/silence.f32"
out=$("$VNK_CLI" emissions "$ZELTO_FIXTURES/equal34.onnx" "$tmp/silence.f32")
check "emissions" "$(printf 'frames 50\n.*50')" "$out"
err=$("$VNK_CLI" emissions "$ZELTO_FIXTURES/equal34.onnx" /dev/null 2>&1); rc=$?
check "emissions of nothing" "no audio" "$err"

# open-model: a model missing from the build names its recipe.
out=$("$VNK_CLI" open-model nothing 2>&1); rc=$?
check "open-model unknown" "unknown model nothing (acoustic, separator, g2p, crf or lexicon) 1" "$out $rc"

# spell: arguments, and standard input when there are none.
out=$("$VNK_CLI" spell kɑm.pu.ciə "p n ɔ m . p ɨ ɲ")
check "spell arguments" "$(printf 'kam-pu-chie\np'"'"'nam-penh')" "$out"
out=$(printf 'ʔɑŋ.kɔ\npɔn.tɔw\n' | "$VNK_CLI" spell)
check "spell standard input" "$(printf 'ang-ko\npan-tov')" "$out"

# g2p and phones on the small test transducer.
fst="$ZELTO_FIXTURES/g2p_small.fst"
tab=$'\t'

out=$("$VNK_CLI" g2p --model "$fst" --nbest 2 កា yy ង)
check "g2p words from arguments" "កា${tab}1${tab}0.75${tab}ka
yy${tab}1${tab}2.25${tab}a.a." "$out"

out=$(printf 'កាខ\nx\n' | "$VNK_CLI" g2p --model "$fst")
check "g2p words from standard input" "កាខ${tab}1${tab}1.75${tab}kakh
x${tab}1${tab}1.25${tab}" "$out"

err=$("$VNK_CLI" g2p --model "$fst" zក 2>&1 >/dev/null)
check "g2p unknown symbol notice" "Symbol: 'z' not found in input symbols table.
Mapping to null..." "$err"

err=$("$VNK_CLI" g2p --model "$ZELTO_FIXTURES/g2p_nosyms.fst" ក 2>&1); rc=$?
check "g2p missing symbols" "g2p model: FST is missing input symbol table 1" "$err $rc"

printf 'abc\tab..c.\n' > "$tmp/lexicon.tsv"
out=$("$VNK_CLI" phones --lexicon "$tmp/lexicon.tsv" --g2p "$fst" ABC កា x '!!' | tr '\n' '/')
check "phones" "ab.c/ka///" "$out"
err=$("$VNK_CLI" phones --lexicon "$tmp/lexicon.tsv" --g2p "$fst" "$(printf 'x%.0s' {1..257})" 2>&1); rc=$?
check "phones of a word too long" 'the word "xxxxxxxxxxxxxxxxxxxxxxxx…" is too long to pronounce (257 letters; the most is 256) 1' "$err $rc"

# align: a synthetic recording whose frames the label network reads as
# blank blank k k a a | blank m m a a blank blank; the Vietnamese segmentation
# model never starts a word, so each lyric line is one token.
/usr/bin/python3 - "$tmp/song.f32" <<'PY'
import struct, sys
ids = {"_": 33, "k": 9, "a": 1, "|": 31, "m": 11}
frames = "_ _ k k a a | _ m m a a _ _".split()
with open(sys.argv[1], "wb") as f:
    for label in frames:
        f.write(struct.pack("<320f", *([float(ids[label])] * 320)))
PY
printf 'ka\nma\n' > "$tmp/lyrics.txt"
printf 'ka\tka\nma\tma\n' > "$tmp/lexicon.tsv"
crf="${VNK_SHARED:-$here/../../../shared}/data/crfsuite/vi-ws.crfsuite"
models=(--acoustic "$ZELTO_FIXTURES/label34.onnx" --crf "$crf" --lexicon "$tmp/lexicon.tsv" --g2p "$fst")
out=$("$VNK_CLI" align --lyrics "$tmp/lyrics.txt" "${models[@]}" "$tmp/song.f32")
check "align" '[{"text":"ka","start":0.0,"end":0.12},{"text":"ma","start":0.14,"end":0.28}]' "$out"
printf '!!\n' > "$tmp/marks.txt"
err=$("$VNK_CLI" align --lyrics "$tmp/marks.txt" "${models[@]}" "$tmp/song.f32" 2>&1); rc=$?
check "align without words" "the transcript has no pronounceable words 1" "$err $rc"

# verbalize: one spoken line per input line, empty lines kept.
out=$(printf '2024-05-12\n\n$12.50\n7:30pm\n' | "$VNK_CLI" verbalize)
check "verbalize lines" "$(printf 'ពីរពាន់▁ម្ភៃបួន ប្រាំ ដប់ពីរ\n\nដប់ពីរដុល្លារ▁ហាសិបសេន\nប្រាំពីរ សាមសិប▁p▁m')" "$out"
out=$("$VNK_CLI" verbalize extra 2>&1); rc=$?
check "verbalize takes no arguments" 2 "$rc"

finish
