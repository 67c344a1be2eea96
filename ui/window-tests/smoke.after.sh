#!/usr/bin/env bash
# The canvas the page saved is a 64×32 PNG.
set -euo pipefail
file "$2/smoke.png" | grep -q 'PNG image data, 64 x 32'
