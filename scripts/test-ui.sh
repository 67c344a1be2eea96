#!/usr/bin/env bash
# The page (ui/): clean install, typecheck, unit tests, build, bundle sizes,
# then the end-to-end run of the built page in Debian's Chromium.
source "$(dirname "$0")/lib.sh"
cd "$ROOT/ui"
say "UI: npm ci"
npm ci --no-audit --no-fund --engine-strict
say "UI: typecheck"
npm run -s typecheck
say "UI: unit tests"
npx vitest run
say "UI: build"
npx vite build --logLevel warn
node e2e/bundle-sizes.mjs
say "UI: end-to-end"
node e2e/run.mjs
