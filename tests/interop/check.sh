#!/usr/bin/env bash
# Writes one file of every export kind and has outside readers open them:
# check.sh EXPORT_SAMPLES INTEROP_DIR
set -euo pipefail
exporter=$1
here=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$exporter" "$out"

pngcheck -q "$out/sheet.png" "$out/tiles.png"

info=$(gifsicle --info "$out/anim.gif")
for want in "3 images" "loop forever" "transparent 0" "disposal background" "delay 0.15s"; do
  grep -q "$want" <<<"$info" || { echo "gifsicle: no '$want' in:"; echo "$info"; exit 1; }
done

identify "$out/doc.psd" >/dev/null
/usr/bin/convert "$out/doc.psd[0]" "$out/merged.png"
pngcheck -q "$out/merged.png"

QT_QPA_PLATFORM=offscreen tiled --export-tileset json "$out/tiles.tsx" "$out/tiles.json"
grep -q '"tilecount": *48' "$out/tiles.json" || { echo "tiled: unexpected tileset"; cat "$out/tiles.json"; exit 1; }

NODE_PATH="$here/node_modules" node "$here/read_back.js" "$out"
echo "interop: every reader opened every file"
