#!/usr/bin/env bash
# Makes models/data/crf.crfsuite from scratch (about 10 minutes on 8 cores;
# never run by the build or CI). Run from anywhere:
#   modelprep/crf/make_model.sh [WORKDIR]
# WORKDIR (default /tmp/vnk-crf) keeps the downloaded packages and the corpus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
shared=${VNK_SHARED_DIR:-$repo/../shared}
work=${1:-/tmp/vnk-crf}
py=${VNK_PYTHON:-/usr/bin/python3}

bash "$here/../setup.sh"
[ -d "$work/tree" ] || bash "$here/fetch_corpus.sh" "$work"
"$py" "$here/extract_corpus.py" "$work/tree" "$work/corpus.txt"
"$py" "$here/train_crf.py" --corpus "$work/corpus.txt" --prompts "$shared/data/km/prompts.tsv" \
  --out "$repo/models/data/crf.crfsuite" $(cat "$here/params.txt")
