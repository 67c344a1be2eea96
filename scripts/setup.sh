#!/usr/bin/env bash
# Installs everything the build and tests need. Safe to run again: each step
# checks first and does nothing when its work is already done.
source "$(dirname "$0")/lib.sh"

packages() {
  grep -hv '^\s*#' "$ROOT"/scripts/packages/*.txt | tr -s ' \t' '\n' | sed '/^$/d' | sort -u
}

install_packages() {
  local missing=()
  while read -r pkg; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < <(packages)
  if [ ${#missing[@]} -eq 0 ]; then
    say "Debian packages: all present"
    return
  fi
  say "Debian packages: installing ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

install_packages
"$ROOT/scripts/fetch-onnxruntime.sh"
