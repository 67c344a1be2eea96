#!/usr/bin/env bash
# Set-up, build, and every test. This is what CI runs.
source "$(dirname "$0")/lib.sh"
"$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh"
say "Native tests"
ctest --test-dir "$BUILD" -j "$JOBS" --output-on-failure --timeout 600
"$ROOT/scripts/test-ui.sh"
