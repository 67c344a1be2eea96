#!/usr/bin/env bash
# Builds the page (ui/) into ui/dist, which the app embeds as its asset table.
source "$(dirname "$0")/lib.sh"
cd "$ROOT/ui"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  say "UI: npm ci"
  npm ci --no-audit --no-fund --engine-strict
fi
say "UI: build"
npx vite build --logLevel warn
