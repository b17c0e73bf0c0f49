#!/bin/sh
# How the Kelvo pictures were made, so they can be made again.
#
# This script is documentation: nothing in the build runs it.  Run it by hand
# from anywhere (it works relative to its own folder) with ImageMagick 6
# ("convert") and the DejaVu fonts installed:
#
#     sh installation/resource/make-pictures.sh
#
# It writes:
#     installation/resource/kv-title.jpg        sign-in screen background, 1600x1000
#     installation/resource/scheduleback.jpg    schedule screen background, 1600x1000
#     installation/kv-help/signin-sketch.jpg    help picture: the sign-in screen
#     installation/kv-help/daylist-sketch.jpg   help picture: a day list with ticks

set -e

HERE=$(cd "$(dirname "$0")" && pwd)
RES="$HERE"
HELP="$HERE/../kv-help"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FONTB=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# ---------------------------------------------------------------------------
# kv-title.jpg: soft blue diagonal gradient, faint clock arcs top right, a
# faint calendar grid bottom left, "Kelvo" small in the bottom right corner.
# The centre stays empty so the name list and buttons read well over it.
# ---------------------------------------------------------------------------

# arc CX CY R A0 A1: prints short "line" pieces that follow a circle of
# radius R around (CX,CY) clockwise from angle A0 to A1 (degrees, 0 = right,
# 90 = down).  Drawn as separate pieces so the arc is never closed by a chord.
arc() {
    awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" 'BEGIN {
        for (a = a0; a < a1; a += 2) {
            b = (a + 2 > a1) ? a1 : a + 2
            t = a * 3.14159265 / 180; u = b * 3.14159265 / 180
            printf "line %.1f,%.1f %.1f,%.1f ", cx + r * cos(t), cy + r * sin(t), cx + r * cos(u), cy + r * sin(u)
        }
    }'
}

# Calendar grid: 7 columns x 5 rows of rounded cells, a few cells stronger.
GRID=""
row=0
while [ $row -lt 5 ]; do
    col=0
    while [ $col -lt 7 ]; do
        x0=$((80 + col * 62))
        y0=$((640 + row * 56))
        x1=$((x0 + 50))
        y1=$((y0 + 44))
        GRID="$GRID roundrectangle $x0,$y0 $x1,$y1 8,8"
        col=$((col + 1))
    done
    row=$((row + 1))
done

# Layer 1: clock arcs and hands, drawn opaque white, then faded as a whole.
# Layer 2: the calendar grid.  Both softened a little with a blur.
convert -size 1600x1000 -define gradient:angle=135 gradient:'#eef4fa-#a9c3dc' \
    \( -size 1600x1000 xc:none -fill none -stroke white \
       -strokewidth 6 -draw "stroke-linecap round $(arc 1360 220 150 200 340)" \
       -strokewidth 4 -draw "stroke-linecap round $(arc 1360 220 215 120 300)" \
       -strokewidth 3 -draw "stroke-linecap round $(arc 1360 220 285 90 250)" \
       -strokewidth 2 -draw "stroke-linecap round $(arc 1360 220 360 110 200)" \
       -strokewidth 8 -draw "stroke-linecap round line 1360,220 1360,120" \
       -strokewidth 6 -draw "stroke-linecap round line 1360,220 1430,262" \
       -stroke none -fill white -draw "circle 1360,220 1369,220" \
       -channel A -evaluate multiply 0.5 +channel -blur 0x1.2 \) -composite \
    \( -size 1600x1000 xc:none -stroke none \
       -fill 'rgba(255,255,255,0.22)' -draw "$GRID" \
       -fill 'rgba(70,110,150,0.16)' \
       -draw "roundrectangle 142,696 192,740 8,8" \
       -draw "roundrectangle 204,696 254,740 8,8" \
       -draw "roundrectangle 266,752 316,796 8,8" \
       -draw "roundrectangle 328,808 378,852 8,8" \
       -draw "roundrectangle 390,808 440,852 8,8" \
       -blur 0x1.2 \) -composite \
    -font "$FONTB" -pointsize 30 -fill 'rgba(40,70,100,0.55)' \
    -gravity southeast -annotate +46+34 'Kelvo' \
    -strip -quality 85 -sampling-factor 4:2:0 "$RES/kv-title.jpg"

# ---------------------------------------------------------------------------
# scheduleback.jpg: almost white, a very faint warm-to-cool wash and a faint
# squared paper pattern, so lists and buttons on top stay the thing you see.
# ---------------------------------------------------------------------------

# Squared paper: a faint line every 40 pixels across and down.
LINES=""
x=0
while [ $x -lt 1600 ]; do
    LINES="$LINES line $x,0 $x,999"
    x=$((x + 40))
done
y=0
while [ $y -lt 1000 ]; do
    LINES="$LINES line 0,$y 1599,$y"
    y=$((y + 40))
done

convert -size 1600x1000 -define gradient:angle=160 gradient:'#fbfcfd-#eef3f7' \
    -fill none -stroke 'rgba(120,150,180,0.07)' -strokewidth 1 -draw "$LINES" \
    -strip -quality 82 -sampling-factor 4:2:0 "$RES/scheduleback.jpg"

# ---------------------------------------------------------------------------
# signin-sketch.jpg: a drawn outline of the sign-in screen: the name list in
# the middle, the password box, and the Login and Quit buttons.
# ---------------------------------------------------------------------------

convert -size 480x300 -define gradient:angle=135 gradient:'#eef4fa-#b7cde2' \
    -fill white -stroke '#5a7896' -strokewidth 2 \
    -draw "roundrectangle 130,70 350,104 5,5" \
    -draw "roundrectangle 130,140 350,174 5,5" \
    -fill '#e9eef3' \
    -draw "roundrectangle 150,214 230,246 6,6" \
    -draw "roundrectangle 250,214 330,246 6,6" \
    -fill '#5a7896' -stroke none \
    -draw "polygon 330,82 342,82 336,92" \
    -font "$FONT" -pointsize 15 -fill '#2b3f52' \
    -annotate +130+62 'Your name' \
    -annotate +142+93 'Mrs. Example' \
    -annotate +130+132 'Password' \
    -fill '#333333' -annotate +144+163 '* * * * *' \
    -annotate +170+236 'Login' \
    -annotate +274+236 'Quit' \
    -font "$FONTB" -pointsize 13 -fill 'rgba(40,70,100,0.6)' \
    -gravity southeast -annotate +12+8 'Kelvo' \
    -bordercolor '#7f97ae' -border 1 \
    -strip -quality 85 "$HELP/signin-sketch.jpg"

# ---------------------------------------------------------------------------
# daylist-sketch.jpg: a drawn day list: time blocks with tick boxes, some
# free, some ticked by you, one taken by someone else, and Save Changes.
# ---------------------------------------------------------------------------

convert -size 480x330 xc:'#f7f9fb' \
    -fill '#dfe8f1' -stroke none -draw "rectangle 0,0 480,40" \
    -font "$FONTB" -pointsize 15 -fill '#2b3f52' \
    -annotate +16+26 'Computer Lab 1   -   Tuesday' \
    -font "$FONT" -pointsize 14 \
    -fill white -stroke '#9fb2c4' -strokewidth 1 \
    -draw "rectangle 16,56 464,88" \
    -draw "rectangle 16,94 464,126" \
    -draw "rectangle 16,132 464,164" \
    -draw "rectangle 16,170 464,202" \
    -draw "rectangle 16,208 464,240" \
    -fill white -stroke '#4d6a86' -strokewidth 2 \
    -draw "rectangle 28,64 44,80" \
    -draw "rectangle 28,102 44,118" \
    -draw "rectangle 28,140 44,156" \
    -draw "rectangle 28,216 44,232" \
    -fill '#e4e4e4' -stroke '#aaaaaa' \
    -draw "rectangle 28,178 44,194" \
    -fill none -stroke '#2f7d3a' -strokewidth 3 \
    -draw "stroke-linecap round line 31,110 36,115 line 36,115 43,104" \
    -draw "stroke-linecap round line 31,148 36,153 line 36,153 43,142" \
    -stroke none -fill '#2b3f52' \
    -annotate +60+77  '8:00 - 8:45' \
    -annotate +60+115 '8:50 - 9:35' \
    -annotate +60+153 '9:40 - 10:25' \
    -annotate +60+191 '10:30 - 11:15' \
    -annotate +60+229 '11:20 - 12:05' \
    -fill '#6a7b8c' -annotate +200+77 'free' \
    -fill '#2f7d3a' -annotate +200+115 'Mrs. Example' \
    -annotate +200+153 'Mrs. Example' \
    -fill '#7a7a7a' -annotate +200+191 'Mr. Sample (not yours)' \
    -fill '#6a7b8c' -annotate +200+229 'free' \
    -fill '#e9eef3' -stroke '#5a7896' -strokewidth 2 \
    -draw "roundrectangle 316,266 464,304 6,6" \
    -stroke none -fill '#2b3f52' -font "$FONTB" \
    -annotate +340+291 'Save Changes' \
    -bordercolor '#7f97ae' -border 1 \
    -strip -quality 85 "$HELP/daylist-sketch.jpg"

echo "pictures written"
