#!/usr/bin/env bash
# A short synthetic song whose word times are known: Khmer words spoken one
# by one by espeak-ng's Vietnamese voice (their syllables written as the
# voice's phoneme mnemonics), placed after known pauses, over a quiet chord.
#   song.wav     44.1 kHz stereo, about 12 s
#   lyrics.txt   three lines, words separated by spaces
#   words.json   [{"text", "line", "start", "end"}] in seconds
set -euo pipefail
out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rate=22050

# line | word | syllables (espeak-ng phoneme mnemonics)
words=(
  "0|ខ្ញុំ|kn^om"
  "0|ស្រឡាញ់|srO lan^"
  "0|អ្នក|neak"
  "1|ភ្លៀង|pli@N"
  "1|ធ្លាក់|tleak"
  "1|យប់|jup"
  "1|នេះ|nih"
  "2|ផ្កា|pka:"
  "2|រីក|ri:k"
  "2|ស្អាត|s?a:t"
)

silence() { sox -n -r $rate -c 1 "$2" trim 0 "$1"; }
seconds() { soxi -D "$1"; }

pieces=()
add() { pieces+=("$1"); }
silence 1.0 "$tmp/lead.wav"; add "$tmp/lead.wav"
silence 0.3 "$tmp/word-gap.wav"
silence 1.2 "$tmp/line-gap.wav"
silence 0.04 "$tmp/syll-gap.wav"

t=1.0
json="["
lyrics=("" "" "")
prev_line=0
i=0
for entry in "${words[@]}"; do
  IFS='|' read -r line text sylls <<< "$entry"
  if [ "$i" -gt 0 ]; then
    if [ "$line" != "$prev_line" ]; then gap="$tmp/line-gap.wav"; else gap="$tmp/word-gap.wav"; fi
    add "$gap"
    t=$(awk -v a="$t" -v b="$(seconds "$gap")" 'BEGIN { printf "%.4f", a + b }')
  fi
  parts=()
  k=0
  for s in $sylls; do
    espeak-ng -v vi -s 120 -w "$tmp/raw.wav" "[[$s]]"
    # Cut the voice's own leading and trailing silence.
    sox "$tmp/raw.wav" -r $rate -c 1 "$tmp/w$i-$k.wav" silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse
    [ $k -gt 0 ] && parts+=("$tmp/syll-gap.wav")
    parts+=("$tmp/w$i-$k.wav")
    k=$((k + 1))
  done
  sox "${parts[@]}" "$tmp/word$i.wav"
  end=$(awk -v a="$t" -v b="$(seconds "$tmp/word$i.wav")" 'BEGIN { printf "%.4f", a + b }')
  add "$tmp/word$i.wav"
  [ "$i" -gt 0 ] && json+=","
  json+="{\"text\":\"$text\",\"line\":$line,\"start\":$t,\"end\":$end}"
  lyrics[$line]="${lyrics[$line]:+${lyrics[$line]} }$text"
  t=$end
  prev_line=$line
  i=$((i + 1))
done
silence 1.0 "$tmp/tail.wav"; add "$tmp/tail.wav"
sox "${pieces[@]}" "$tmp/voice.wav"
length=$(seconds "$tmp/voice.wav")

# A quiet A-major chord under the voice, 20 dB down.
sox -n -r $rate -c 3 "$tmp/chord3.wav" synth "$length" sine 220 sine 277.18 sine 329.63
sox "$tmp/chord3.wav" -c 1 "$tmp/chord.wav" remix - gain -n -26
sox "$tmp/voice.wav" "$tmp/voice-n.wav" gain -n -6
sox -m -v 1 "$tmp/voice-n.wav" -v 1 "$tmp/chord.wav" -r 44100 -c 2 -b 16 "$out/song.wav"

printf '%s\n' "${lyrics[@]}" > "$out/lyrics.txt"
printf '%s]\n' "$json" > "$out/words.json"
