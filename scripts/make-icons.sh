#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# Renders the button pictures from their SVG sources in Resources/IconSrc/ into
# Resources/Icon/*.png and rewrites Resources/Stagora.qrc to list them.
#
# Every source is drawn in white on a transparent ground. A source that holds a
# <rect id="selbg" ... fill="none"/> also gets its selected twin "<Name>Sel.png":
# the same drawing with that rectangle filled amber and the white strokes turned
# dark, so a switched-on button stands out on the grey panels.
# The application's own icon, Resources/AppIcon/stagora.svg (the window icon,
# and the menu icon once installed), is rendered into
# Resources/AppIcon/hicolor/NxN.png at the icon theme's sizes.
# The PNGs are committed; run this again after editing a source.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/Resources/IconSrc"
out="$root/Resources/Icon"
command -v rsvg-convert >/dev/null || { echo "make-icons: rsvg-convert missing (bash scripts/setup.sh)" >&2; exit 1; }

SEL_FILL="#ffc83d"
SEL_INK="#1d222b"

rm -f "$out"/*.png
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

for svg in "$src"/*.svg; do
  name="$(basename "$svg" .svg)"
  rsvg-convert -f png -o "$out/$name.png" "$svg"
  if grep -q 'id="selbg"' "$svg"; then
    sed -e "s/id=\"selbg\"\(.*\)fill=\"none\"/id=\"selbg\"\1fill=\"$SEL_FILL\"/" \
        -e "s/#ffffff/$SEL_INK/g" "$svg" > "$tmp/${name}Sel.svg"
    rsvg-convert -f png -o "$out/${name}Sel.png" "$tmp/${name}Sel.svg"
  fi
done

appicon="$root/Resources/AppIcon"
rm -rf "$appicon/hicolor"
mkdir -p "$appicon/hicolor"
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert -w "$size" -h "$size" -f png -o "$appicon/hicolor/${size}x${size}.png" "$appicon/stagora.svg"
done

{
  echo '<RCC>'
  echo '    <qresource prefix="/Stagora/Resources">'
  echo '        <file>Stagora.qss</file>'
  echo '        <file>AppIcon/stagora.svg</file>'
  for png in "$out"/*.png; do
    echo "        <file>Icon/$(basename "$png")</file>"
  done
  echo '    </qresource>'
  echo '</RCC>'
} > "$root/Resources/Stagora.qrc"
echo "make-icons: $(ls "$out"/*.png | wc -l) pictures in Resources/Icon"
