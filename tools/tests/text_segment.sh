#!/usr/bin/env bash
# vornaki-cli normalize, segment, crf-info and crf-tag end to end. VNK_CLI is
# the tool; the CRFsuite models come from the repository's sibling shared/.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check.sh"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
crf="${VNK_SHARED:-$here/../../../shared}/data/crfsuite/vi-ws.crfsuite"

# normalize: each line on its own; text outside Khmer syllables unchanged.
out=$(printf '\xe1\x9e\x80\xe1\x9e\xb6\xe1\x9f\x92\xe1\x9e\x80 ok\nplain\n' | "$VNK_CLI" normalize)
check "normalize" "$(printf '\xe1\x9e\x80\xe1\x9f\x92\xe1\x9e\x80\xe1\x9e\xb6 ok\nplain')" "$out"

# crf-info and crf-tag on a real CRFsuite model; a cut file is refused.
out=$("$VNK_CLI" crf-info "$crf" | head -3 | tr '\n' ' ')
check "crf-info" "labels 2 attributes 24781 features 49566 " "$out"
out=$(echo '[[["bias",1.0],["[-1].BOS",1.0]],[["bias",1.0],["[-1,0].is_in_dict",0.4]]]' | "$VNK_CLI" crf-tag "$crf")
check "crf-tag" '["B-W","I-W"]' "$out"
head -c 5000 "$crf" > "$tmp/cut.crfsuite"
err=$("$VNK_CLI" crf-info "$tmp/cut.crfsuite" 2>&1); rc=$?
check "crf-info of a cut file" "damaged CRFsuite model: the file is truncated: 5000 of 2489540 bytes 1" "$err $rc"

# segment: one JSON array of words a line. This model's labels are B-W and
# I-W, and only "1" begins a word after the first, so each line is one word.
out=$(printf '\xe1\x9e\x80 \xe1\x9e\x81\nabc def\n' | "$VNK_CLI" segment --model "$crf")
check "segment" "$(printf '["\xe1\x9e\x80 \xe1\x9e\x81"]\n["abc def"]')" "$out"
err=$(echo x | "$VNK_CLI" segment --model /dev/null 2>&1); rc=$?
check "segment with no model" "not a CRFsuite model file 1" "$err $rc"

finish
