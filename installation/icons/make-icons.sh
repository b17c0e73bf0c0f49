#!/bin/sh
# How the program icons were made, so they can be made again.
#
# Documentation only: nothing in the build runs it. Run it by hand with
# ImageMagick 6 ("convert"):
#
#     sh installation/icons/make-icons.sh
#
# It writes, beside itself:
#     dayglass.png     the monitor: a clock face over a day list, 64x64
#     kelvodesk.png    the scheduler: a calendar page with a ticked block, 64x64
# and both drawn again at each size of the desktop's icon theme, for the
# package: hicolor/<size>x<size>/apps/<name>.png

set -e
HERE=$(cd "$(dirname "$0")" && pwd)

# dayglass.png: a teal rounded square, a white clock face with hands at 2:05,
# and three short list lines below it.
convert -size 64x64 xc:none \
  -fill '#1f7a7a' -draw 'roundrectangle 2,2 61,61 12,12' \
  -fill white -stroke '#0f4d4d' -strokewidth 2 -draw 'circle 32,26 32,6' \
  -stroke '#0f4d4d' -strokewidth 3 -draw 'line 32,26 32,12' -draw 'line 32,26 42,21' \
  -stroke none -fill white \
  -draw 'rectangle 12,50 52,52' -draw 'rectangle 12,55 44,57' \
  "$HERE/dayglass.png"

# kelvodesk.png: a white calendar page with a dark blue header and a ticked cell.
convert -size 64x64 xc:none \
  -fill '#24488f' -draw 'roundrectangle 4,6 59,59 8,8' \
  -fill white -draw 'rectangle 8,20 55,55' \
  -stroke '#9aa9c9' -strokewidth 1 \
  -draw 'line 8,32 55,32' -draw 'line 8,44 55,44' \
  -draw 'line 24,20 24,55' -draw 'line 40,20 40,55' \
  -stroke '#2a9d3a' -strokewidth 4 -fill none -draw 'polyline 27,38 31,42 38,34' \
  "$HERE/kelvodesk.png"

# The theme sizes: the same drawing scaled before it is drawn, so edges stay
# sharp. Stroke widths scale with it.
for size in 48 128 256; do
  k=$(echo "scale=4; $size / 64" | bc)
  out="$HERE/hicolor/${size}x${size}/apps"
  mkdir -p "$out"
  convert -size ${size}x${size} xc:none \
    -fill '#1f7a7a' -draw "scale $k,$k roundrectangle 2,2 61,61 12,12" \
    -fill white -stroke '#0f4d4d' -strokewidth 2 -draw "scale $k,$k circle 32,26 32,6" \
    -stroke '#0f4d4d' -strokewidth 3 -draw "scale $k,$k line 32,26 32,12" -draw "scale $k,$k line 32,26 42,21" \
    -stroke none -fill white \
    -draw "scale $k,$k rectangle 12,50 52,52" -draw "scale $k,$k rectangle 12,55 44,57" \
    "$out/dayglass.png"
  convert -size ${size}x${size} xc:none \
    -fill '#24488f' -draw "scale $k,$k roundrectangle 4,6 59,59 8,8" \
    -fill white -draw "scale $k,$k rectangle 8,20 55,55" \
    -stroke '#9aa9c9' -strokewidth 1 \
    -draw "scale $k,$k line 8,32 55,32" -draw "scale $k,$k line 8,44 55,44" \
    -draw "scale $k,$k line 24,20 24,55" -draw "scale $k,$k line 40,20 40,55" \
    -stroke '#2a9d3a' -strokewidth 4 -fill none -draw "scale $k,$k polyline 27,38 31,42 38,34" \
    "$out/kelvodesk.png"
done
