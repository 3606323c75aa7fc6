#!/usr/bin/env bash
# Makes the contact sheet of the twelve frames: a 3 x 4 grid of the frames at full size, each
# labelled with its number. Needs ImageMagick's montage.
# usage: contact_sheet.sh FRAMES_DIR OUTPUT_PNG
set -euo pipefail
frames_dir=${1:?frames directory}
output=${2:?output png}
labelled=()
for j in $(seq 0 11); do
  labelled+=(-label "frame $j" "$frames_dir/$(printf 'frame%02d.jpg' "$j")")
done
montage "${labelled[@]}" -tile 3x4 -geometry 512x384+6+6 -background '#1b1b1b' \
  -fill '#dddddd' -pointsize 14 -depth 8 -define png:exclude-chunks=date,time "$output"
