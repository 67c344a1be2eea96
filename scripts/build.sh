#!/usr/bin/env bash
# Configures and builds everything into build/ (VNK_BUILD_DIR to change it).
source "$(dirname "$0")/lib.sh"
# The page first: the app embeds its build output.
[ -f "$ROOT/ui/package.json" ] && "$ROOT/scripts/build-ui.sh"
say "Building in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
