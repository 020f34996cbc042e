#!/usr/bin/env bash
# Runs the built core in Debian's RetroArch under Xvfb with the OpenGL video driver and checks, from
# RetroArch's log and its screenshot, that the core loaded and showed the expected picture.
# Usage: retroarch_gl.sh <core library> <build folder>
# First a ROM set with no framefile anywhere, so the core shows its error screen: a black 640x480
# picture (until the 300th frame, when it asks RetroArch to quit). Then a generated disc whose blue
# blank picture stays on screen ("-blank_blue", under the integration tests' core's ROM-less lair2
# board), drawn by the core's OpenGL renderer in RetroArch's core context with every GPU frame
# checked against the CPU compositor (LORVEK_LR_VERIFY_GPU).
# Last the disc playing under the overlay scoreboard (the test-only lair driver of the integration
# tests' core searches it), so that RetroArch gets a new GPU picture on every disc frame and each
# is checked.
set -euo pipefail
core=$(realpath "$1")
build=$(realpath "$2")

source "$(dirname "$0")/retroarch_run.bash"
retroarch_skip_unless_runnable "$core"
if ! nm -D --defined-only "$core" 2>/dev/null | grep -q ' T retro_run$'; then
  echo "FAIL: $core does not export the libretro interface"
  exit 1
fi
png_info="$build/tools/headless/lorvek_headless"
[ -x "$png_info" ] || { echo "FAIL: $png_info is missing (needed to read the screenshot)"; exit 1; }
make_disc="$build/tools/discgen/lorvek_make_disc"
[ -x "$make_disc" ] || { echo "FAIL: $make_disc is missing (needed for the disc content)"; exit 1; }

scratch="$build/scratch/retroarch_gl"
rm -rf "$scratch"
mkdir -p "$scratch/roms"
# An empty but well-formed zip archive (only its end-of-directory record).
printf 'PK\005\006\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$scratch/roms/nosuch.zip"
retroarch_setup

run_retroarch "$core" "$scratch/roms/nosuch.zip" error_screen 120
[ "$info" = "640x480 min=0,0,0 max=0,0,0" ] || fail "expected the black 640x480 error screen, got $info"
echo "ok: the core ran in RetroArch (gl) and showed the error screen"

# A board without ROMs: the integration tests' core makes one for the lair2 word.
test_core="$build/tests/lorvek_libretro_test.so"
[ -f "$test_core" ] || fail "$test_core is missing (the integration tests' core)"
framefile=$("$make_disc" --out "$scratch/disc" --game lair2 --size 640x480) || fail "cannot make the disc"
echo "-blank_blue" > "$(dirname "$framefile")/lair2.commands"

# expect_verified_opengl <least number of frames checked>
expect_verified_opengl() {
  grep -q "\[Lorvek\] Video rendering: GPU (OpenGL)" "$log" || fail "the OpenGL renderer was not chosen"
  grep -q "\[Lorvek\] GPU renderer: .*, .*" "$log" || fail "the OpenGL renderer did not set up"
  if grep -q "pixels differ from the CPU renderer\|using the CPU renderer" "$log"; then
    fail "the OpenGL renderer differed from the CPU compositor or gave up"
  fi
  local checked
  checked=$(sed -n 's/.*\[Lorvek\] GPU renderer: 0 of \([0-9]*\) frames checked against the CPU renderer differed.*/\1/p' "$log")
  [ -n "$checked" ] || fail "no verification report without differences"
  [ "$checked" -ge "$1" ] || fail "only $checked frames were checked, expected at least $1"
  echo "verified: $checked frames drawn with OpenGL equal the CPU compositor's"
}

run_retroarch "$(realpath "$test_core")" "$framefile" opengl 120 LORVEK_LR_VERIFY_GPU=1
expect_verified_opengl 1
case "$info" in
  *" min=0,0,230 max=0,0,230") ;;
  *) fail "expected the blue blank picture, got $info" ;;
esac
echo "ok: the core drew with OpenGL in RetroArch, the same pictures as the CPU compositor"

framefile=$("$make_disc" --out "$scratch/disc" --game lair --size 640x480) || fail "cannot make the disc"
echo "-testsearch 00001" > "$(dirname "$framefile")/lair.commands"
# The search takes about a second; the disc's 30 pictures then play at 29.97 per second.
run_retroarch "$(realpath "$test_core")" "$framefile" opengl_playing 200 LORVEK_LR_VERIFY_GPU=1
expect_verified_opengl 20
echo "ok: the playing disc drawn with OpenGL in RetroArch, every new picture equal to the CPU compositor's"
