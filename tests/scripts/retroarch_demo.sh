#!/usr/bin/env bash
# Runs the demo script game (demo/game, as scripts/demo.sh makes it) in Debian's RetroArch under
# Xvfb with the OpenGL video driver. RetroArch's log must show the game's checks of the disc and
# of its first sound, and its screenshot of the last frame the disc playing on past the skip, read
# from the picture's frame code.
# Usage: retroarch_demo.sh <core library> <build folder>
set -euo pipefail
source "$(dirname "$0")/retroarch_run.bash"
retroarch_skip_unless_runnable "$1"
core=$(realpath "$1") tools=$(realpath "$2")/tools scratch=$(realpath "$2")/scratch/retroarch_demo
png_info=$tools/headless/lorvek_headless
retroarch_need "$png_info" "$tools/demogame/lorvek_make_demo_game"
rm -rf "$scratch"
retroarch_setup
content=$("$tools/demogame/lorvek_make_demo_game" --out "$scratch/game" --system "$scratch/system") ||
  { echo "FAIL: cannot make the game"; exit 1; }
# 300 frames: the game has searched, played, skipped, held and stepped the disc and plays on; it
# ends itself some 60 frames later.
run_retroarch "$core" "$content" demo_game 300
grep -qF "FLARN: demo: paths through the flarn/ root" "$log" || fail "the launcher's -retropath did not reach the game"
for check in assets search beep skip step; do
  grep -qF "FLARN: demo: $check ok" "$log" || fail "RetroArch's log lacks the game's $check check"
done
frame=$("$png_info" --png-frame "$shot") || fail "cannot read $shot"
echo "screenshot shows disc frame $frame"
[ "$frame" -gt 200 ] && [ "$frame" -lt 320 ] || fail "expected a disc frame past the skip, got $frame"
echo "ok: the demo script game ran in RetroArch (gl)"
