#!/usr/bin/env bash
# Runs the lair board in Debian's RetroArch under Xvfb with the OpenGL video driver: our Z80
# program (tests/board_roms/lair/search_play.asm, under the lair ROM set's file names) searches a
# generated disc to frame 25 and plays it. RetroArch's screenshot of its last frame must show a
# disc frame past 25, read from the picture's frame code.
# Usage: retroarch_lair.sh <core library> <build folder>
set -euo pipefail
core=$(realpath "$1")
build=$(realpath "$2")

source "$(dirname "$0")/retroarch_run.bash"
retroarch_skip_unless_runnable "$core"
headless="$build/tools/headless/lorvek_headless"
discgen="$build/tools/discgen/lorvek_make_disc"
image="$build/board_roms/lair/search_play.bin"
retroarch_need "$headless" "$discgen" "$image"

scratch="$build/scratch/retroarch_lair"
rm -rf "$scratch"
"$discgen" --out "$scratch/content" --game lair --size 640x480 --rate 24000/1001 --file 0:300 --no-soundtracks \
  >/dev/null
bash "$(dirname "$0")/../../scripts/lay_out_lair_roms.sh" "$image" "$scratch/content/roms/lair"

png_info=$headless
retroarch_setup
run_retroarch "$core" "$scratch/content/vldp/lair/lair.txt" lair_playing 400
frame=$("$headless" --png-frame "$shot") || fail "cannot read $shot"
echo "screenshot shows disc frame $frame"
# 400 frames at 59.94 Hz: the search (a second of the launcher's seek delay) and about five
# seconds of play at 23.976 frames per second after it.
[ "$frame" -gt 25 ] && [ "$frame" -lt 300 ] || fail "expected a disc frame past 25, got $frame"
echo "ok: the lair board searched and played the disc in RetroArch (gl)"
