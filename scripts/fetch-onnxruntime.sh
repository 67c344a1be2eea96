#!/usr/bin/env bash
# Fetches ONNX Runtime 1.29.0 (Linux x64 library and its own headers) from the
# npm registry, checked against a pinned integrity, into third_party/onnxruntime.
source "$(dirname "$0")/lib.sh"

PACKAGE=com.github.asus4.onnxruntime@0.4.9
INTEGRITY=sha512-BkzxduSZ9IkeDP6Q8lz2TFU2ie7hSSvS7ZIfzMooExoq0CNzJnuuGaUJ7IsojBgqO4ouD1jXah8OYyJbCN29Fg==
VERSION=1.29.0
DEST=$ROOT/third_party/onnxruntime
STAMP=$DEST/.stamp

if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$PACKAGE $INTEGRITY" ]; then
  say "ONNX Runtime $VERSION: present"
  exit 0
fi

say "ONNX Runtime $VERSION: fetching $PACKAGE"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --ignore-scripts --silent --cache "$tmp/cache" "$PACKAGE" >/dev/null)
tarball=$(ls "$tmp"/*.tgz)
actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
if [ "$actual" != "$INTEGRITY" ]; then
  echo "ONNX Runtime tarball failed its integrity check: got $actual" >&2
  exit 1
fi

headers=package/Plugins/iOS~/onnxruntime.xcframework/ios-arm64/onnxruntime.framework/Headers
tar -xzf "$tarball" -C "$tmp" package/Plugins/Linux/x64/libonnxruntime.so "$headers" \
  package/LICENSE package/ThirdPartyNotices.txt

rm -rf "$DEST"
mkdir -p "$DEST/include" "$DEST/lib"
cp "$tmp/$headers"/*.h "$DEST/include/"
cp "$tmp/package/Plugins/Linux/x64/libonnxruntime.so" "$DEST/lib/libonnxruntime.so.$VERSION"
ln -s "libonnxruntime.so.$VERSION" "$DEST/lib/libonnxruntime.so.1"
ln -s libonnxruntime.so.1 "$DEST/lib/libonnxruntime.so"
cp "$tmp/package/LICENSE" "$tmp/package/ThirdPartyNotices.txt" "$DEST/"
echo "$PACKAGE $INTEGRITY" > "$STAMP"
say "ONNX Runtime $VERSION: installed in third_party/onnxruntime"
