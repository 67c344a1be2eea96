#!/usr/bin/env bash
# Set-up, build, and start the app.
source "$(dirname "$0")/lib.sh"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
cli=$BUILD/tools/vornaki-cli
say "The desktop app is not built yet: showing the command-line tool instead"
say "vornaki-cli ctc-align < tools/tests/ctc-align.json"
"$cli" ctc-align < "$ROOT/tools/tests/ctc-align.json"
for model in acoustic separator g2p crf lexicon; do
  say "vornaki-cli open-model $model"
  "$cli" open-model "$model" || true
done
