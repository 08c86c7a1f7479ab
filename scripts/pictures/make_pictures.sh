#!/bin/sh
# SPDX-License-Identifier: MIT
# Draws the two info screen pictures: img/info1.bmp (the program and its
# scenes) and img/info2.bmp (the controls and how to see the stereo pair).
#
# The info screen stretches each picture over a 512 x 144 strip. Each one is
# laid out at exactly 512 x 144 and then stretched to a 512 x 256 texture, a
# power of two that every OpenGL takes, each texel row a copy of the nearest
# layout row: the viewer's linear filter, sampling it back at the 144 row
# centres, then gives the layout back all but exactly, so the text reads as
# drawn instead of blurred by two resamplings.
# The files are 24-bit BMP3 (40-byte info header, pixels from byte 54, rows
# bottom-up), the form the viewer's reader expects.
#
# Needs ImageMagick and fonts-dejavu-core (scripts/setup.sh installs both).
# Run from anywhere: scripts/pictures/make_pictures.sh
set -eu
cd "$(dirname "$0")/../.."

fonts=/usr/share/fonts/truetype/dejavu
sans="$fonts/DejaVuSans.ttf"
bold="$fonts/DejaVuSans-Bold.ttf"
for f in "$sans" "$bold"; do
  [ -f "$f" ] || { echo "Missing font $f (apt-get install fonts-dejavu-core)"; exit 1; }
done

# Palette: the hypercube's faces run from green to red, so do the accents.
green='#3fdc8a'
red='#ff5a5f'
heading='#7fd6a4'
text='#e9eef4'
muted='#9aa8b8'
cap_fill='#1a212c'
cap_edge='#5d6c80'
rule='#2b3442'

mvg=""
add() { mvg="$mvg
$*"; }

# A key cap: x, y, width, label; 17 pixels high, label centred.
cap() {
  centre=$((2 * $1 + $3 + 1))
  add "push graphic-context
stroke '$cap_edge' stroke-width 1 fill '$cap_fill'
roundrectangle $1.5,$2.5 $(($1 + $3)).5,$(($2 + 16)).5 3,3
stroke none fill '$text' font '$bold' font-size 11 text-anchor middle
text $((centre / 2)).$((centre % 2 * 5)),$(($2 + 13)) '$4'
pop graphic-context"
}

# Text at x, y (baseline) in a font, size and colour.
say() {
  add "push graphic-context
stroke none fill '$4' font '$3' font-size $5
text $1,$2 '$6'
pop graphic-context"
}

# A section heading in spaced capitals with a hairline running on to x_end.
section() {
  add "push graphic-context
stroke none fill '$heading' font '$bold' font-size 9 kerning 1.6
text $1,$2 '$4'
pop graphic-context"
  width=$(convert -font "$bold" -pointsize 9 -kerning 1.6 label:"$4" -format '%w' info:)
  add "stroke '$rule' stroke-width 1 line $(($1 + width + 6)),$(($2 - 3)).5 $3,$(($2 - 3)).5"
}

# A tesseract, its 16 corners rotated in four dimensions and seen in
# perspective twice (4D to 3D, 3D to 2D), fitted into a box at x, y of size s;
# each edge is coloured from green to red by its depth along w.
tesseract() {
  awk -v bx="$1" -v by="$2" -v bs="$3" -v g="$green" -v r="$red" '
  function hex(h, i) { return index("0123456789abcdef", substr(h, i, 1)) - 1 }
  function chan(h, k) { return hex(h, 2 * k) * 16 + hex(h, 2 * k + 1) }
  BEGIN {
    a = 0.35; b = 0.2; yaw = 0.5; pitch = 0.3
    for (i = 0; i < 16; i++) {
      x = (i % 2) ? 1 : -1; y = (int(i / 2) % 2) ? 1 : -1
      z = (int(i / 4) % 2) ? 1 : -1; w = (int(i / 8) % 2) ? 1 : -1
      # Turn in the x-w and z-w planes, then project along w.
      x1 = x * cos(a) - w * sin(a); w1 = x * sin(a) + w * cos(a)
      z1 = z * cos(b) - w1 * sin(b); w2 = z * sin(b) + w1 * cos(b)
      f = 3.0 / (3.6 - w2)
      X = x1 * f; Y = y * f; Z = z1 * f
      # Turn the 3D view, then project along z.
      X2 = X * cos(yaw) + Z * sin(yaw); Z2 = -X * sin(yaw) + Z * cos(yaw)
      Y2 = Y * cos(pitch) - Z2 * sin(pitch); Z3 = Y * sin(pitch) + Z2 * cos(pitch)
      p = 6.0 / (6.0 - Z3)
      px[i] = X2 * p; py[i] = -Y2 * p; pw[i] = w2
      if (i == 0 || px[i] < minx) minx = px[i]; if (i == 0 || px[i] > maxx) maxx = px[i]
      if (i == 0 || py[i] < miny) miny = py[i]; if (i == 0 || py[i] > maxy) maxy = py[i]
      if (i == 0 || w2 < minw) minw = w2; if (i == 0 || w2 > maxw) maxw = w2
    }
    span = (maxx - minx > maxy - miny) ? maxx - minx : maxy - miny
    k = (bs - 4) / span
    ox = bx + bs / 2 - k * (minx + maxx) / 2; oy = by + bs / 2 - k * (miny + maxy) / 2
    for (i = 0; i < 16; i++) for (d = 1; d < 16; d *= 2) {
      j = i + d
      if (int(i / d) % 2 == 1 || j > 15) continue
      t = ((pw[i] + pw[j]) / 2 - minw) / (maxw - minw)
      c = "#"
      for (q = 0; q < 3; q++) c = c sprintf("%02x", chan(g, q + 1) * (1 - t) + chan(r, q + 1) * t)
      printf "stroke \"%s\" stroke-width 1.3 line %.2f,%.2f %.2f,%.2f\n", c, ox + k * px[i], oy + k * py[i], ox + k * px[j], oy + k * py[j]
    }
    for (i = 0; i < 16; i++)
      printf "stroke none fill \"#ffffff\" circle %.2f,%.2f %.2f,%.2f\n", ox + k * px[i], oy + k * py[i], ox + k * px[i] + 1.5, oy + k * py[i]
  }'
}

# Writes the MVG drawing collected so far as a 512 x 144 layout, stretched to
# the 512 x 256 texture, to the BMP file $1; then starts a new drawing.
render() {
  convert -size 512x144 xc:black -draw "stroke-linecap round $mvg" \
    -filter Point -resize '512x256!' \
    -alpha off -type TrueColor -compress None "BMP3:$1"
  mvg=""
}

mkdir -p img

# Upper picture: what the program is, and the three scenes.
add "$(tesseract 14 6 66)"
say 94 44 "$bold" '#ffffff' 38 'Orvane'
say 96 64 "$sans" "$muted" 13 'a viewer of four-dimensional objects'
section 16 84 496 'PRESS A KEY TO CHOOSE A SCENE'
cap 16 90 20 1
say 46 103 "$bold" "$text" 12 'Hypercube'
say 150 103 "$sans" "$muted" 12 '32 edges and 24 faces turning in 4D'
cap 16 108 20 2
say 46 121 "$bold" "$text" 12 'Dense cloud'
say 150 121 "$sans" "$muted" 12 '3230 points on a 3-sphere, short trails'
cap 16 126 20 3
say 46 139 "$bold" "$text" 12 'Sparse cloud'
say 150 139 "$sans" "$muted" 12 '20 points on a 3-sphere, long trails'
render img/info1.bmp

# Lower picture: the controls, and how to fuse the stereo pair.
section 16 14 240 'VIEW DIRECTION (4D)'
cap 16 20 18 Q; cap 38 20 18 A
say 66 33 "$sans" "$text" 12 'turn angle 1'
cap 16 40 18 W; cap 38 40 18 S
say 66 53 "$sans" "$text" 12 'turn angle 2'
cap 16 60 18 E; cap 38 60 18 D
say 66 73 "$sans" "$text" 12 'turn angle 3'
cap 16 80 40 Esc
say 66 93 "$sans" "$text" 12 'quit'
section 272 14 496 'CAMERA'
cap 272 20 18 ←; cap 294 20 18 →
say 322 33 "$sans" "$text" 12 'orbit around'
cap 272 40 18 ↑; cap 294 40 18 ↓
say 322 53 "$sans" "$text" 12 'up / down'
cap 272 60 18 +; cap 294 60 18 −
say 322 73 "$sans" "$text" 12 'keypad: farther / nearer'
cap 272 80 40 0
say 322 93 "$sans" "$text" 12 'keypad: reset view'
section 16 117 496 'CROSSED-EYE STEREO'
say 16 137 "$sans" "$text" 12 'Cross your eyes until the two halves merge into a third picture in the middle.'
render img/info2.bmp

echo "Wrote img/info1.bmp and img/info2.bmp"
