#!/usr/bin/env bash
# Runs the lair board in Debian's RetroArch under Xvfb with the OpenGL video driver: our Z80
# program (tests/board_roms/lair/search_play.asm, under the lair ROM set's file names) searches a
# generated disc to frame 25 and plays it. RetroArch's screenshot of its last frame must show a
# disc frame past 25, read from the picture's frame code.
# Usage: retroarch_lair.sh <core library> <build folder>
set -euo pipefail
core=$(realpath "$1")
build=$(realpath "$2")

for tool in retroarch xvfb-run; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 0
  fi
done
if readelf -d "$core" 2>/dev/null | grep -qE 'NEEDED.*lib(asan|tsan)'; then
  echo "skipped: $core is a sanitizer build, which RetroArch cannot load"
  exit 0
fi
headless="$build/tools/headless/lorvek_headless"
discgen="$build/tools/discgen/lorvek_make_disc"
image="$build/board_roms/lair/search_play.bin"
for needed in "$headless" "$discgen" "$image"; do
  [ -e "$needed" ] || { echo "FAIL: $needed is missing"; exit 1; }
done

scratch="$build/scratch/retroarch_lair"
rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/shots" "$scratch/system" "$scratch/save" "$scratch/content/roms/lair"
"$discgen" --out "$scratch/content" --game lair --size 640x480 --rate 24000/1001 --file 0:300 --no-soundtracks \
  >/dev/null
roms="$scratch/content/roms/lair"
{ cat "$image"; head -c $((4 * 8192 - $(stat -c %s "$image"))) /dev/zero | tr '\0' '\377'; } > "$roms/set.bin"
for n in 1 2 3 4; do
  dd if="$roms/set.bin" of="$roms/dl_f2_u$n.bin" bs=8192 skip=$((n - 1)) count=1 status=none
done
rm "$roms/set.bin"

cat > "$scratch/retroarch.cfg" <<CFG
video_driver = "gl"
audio_enable = "false"
audio_driver = "null"
joypad_driver = "null"
video_vsync = "false"
video_fullscreen = "false"
video_gpu_screenshot = "false"
video_font_enable = "false"
screenshot_directory = "$scratch/shots"
system_directory = "$scratch/system"
savefile_directory = "$scratch/save"
savestate_directory = "$scratch/save"
config_save_on_exit = "false"
pause_nonactive = "false"
CFG

shot="$scratch/shots/final.png"
log="$scratch/retroarch.log"
status=0
HOME="$scratch/home" timeout 300 xvfb-run -a retroarch --config "$scratch/retroarch.cfg" --verbose \
  --max-frames=400 --max-frames-ss --max-frames-ss-path="$shot" \
  -L "$core" "$scratch/content/vldp/lair/lair.txt" >"$log" 2>&1 || status=$?
echo "retroarch exited with $status; log: $log"

fail() {
  echo "FAIL: $*"
  echo "--- last lines of the RetroArch log"
  tail -n 40 "$log"
  exit 1
}

grep -qF "Loading dynamic libretro core from: \"$core\"" "$log" || fail "RetroArch did not load $core"
if grep -qiE "Failed to (open libretro core|load content)" "$log"; then fail "RetroArch reports a failed load"; fi
grep -q "Taking a screenshot before exiting" "$log" || fail "RetroArch did not run to the last frame"
[ -s "$shot" ] || fail "no screenshot at $shot"
frame=$("$headless" --png-frame "$shot") || fail "cannot read $shot"
echo "screenshot shows disc frame $frame"
# 400 frames at 59.94 Hz: the search (a second of the launcher's seek delay) and about five
# seconds of play at 23.976 frames per second after it.
[ "$frame" -gt 25 ] && [ "$frame" -lt 300 ] || fail "expected a disc frame past 25, got $frame"
echo "ok: the lair board searched and played the disc in RetroArch (gl)"
