#!/usr/bin/env bash
# Makes models/data/g2p.fst from the public lexicon (several minutes on 8
# cores; never run by the build or CI). Run from anywhere:
#   modelprep/g2p/make_model.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
shared=${VNK_SHARED_DIR:-$repo/../shared}
py=${VNK_PYTHON:-/usr/bin/python3}

bash "$here/../setup.sh"
"$py" "$here/train_g2p.py" --lexicon "$shared/data/km/lexicon.tsv" \
  --out "$repo/models/data/g2p.fst" $(cat "$here/params.txt")
