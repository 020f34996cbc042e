#!/usr/bin/env bash
# Lays one of our assembled lair board programs out as the lair ROM set: the four 8 KB files
# "dl_f2_u1.bin" .. "dl_f2_u4.bin" in FOLDER, the image first and every byte past it 0xFF.
# Usage: lay_out_lair_roms.sh IMAGE FOLDER
set -euo pipefail
image=$1
folder=$2
mkdir -p "$folder"
{ cat "$image"; head -c $((4 * 8192 - $(stat -c %s "$image"))) /dev/zero | tr '\0' '\377'; } > "$folder/set.bin"
for n in 1 2 3 4; do
  dd if="$folder/set.bin" of="$folder/dl_f2_u$n.bin" bs=8192 skip=$((n - 1)) count=1 status=none
done
rm "$folder/set.bin"
