#!/usr/bin/env bash
# Fetches Debian's Khmer translations (zero-width spaces mark their word
# boundaries) into DIR, unpacked: the LibreOffice help and messages, the
# Firefox language pack, and the message catalogues installed on this machine.
#   fetch_corpus.sh DIR
set -euo pipefail
dir=${1:?usage: fetch_corpus.sh DIR}
mkdir -p "$dir/deb" "$dir/tree"
cd "$dir/deb"
apt-get download libreoffice-help-km libreoffice-l10n-km firefox-esr-l10n-km
for deb in *.deb; do dpkg-deb -x "$deb" ../tree; done
cd ../tree
for xpi in $(find . -name '*.xpi'); do unzip -q -o "$xpi" -d "${xpi%.xpi}"; done
if [ -d /usr/share/locale/km/LC_MESSAGES ]; then
  mkdir -p usr/share/locale-installed
  cp /usr/share/locale/km/LC_MESSAGES/*.mo usr/share/locale-installed/
fi
ls ../deb
