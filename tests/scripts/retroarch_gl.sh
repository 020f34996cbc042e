#!/usr/bin/env bash
# Runs the built core in Debian's RetroArch under Xvfb with the OpenGL video driver and checks, from
# RetroArch's log and its screenshot, that the core loaded and showed the expected picture.
# Usage: retroarch_gl.sh <core library> <build folder>
# The content is a ROM set with no framefile anywhere, so the core shows its error screen: a black
# 640x480 picture (until the 300th frame, when it asks RetroArch to quit).
set -euo pipefail
core=$(realpath "$1")
build=$(realpath "$2")

for tool in retroarch xvfb-run; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 0
  fi
done
if ! nm -D --defined-only "$core" 2>/dev/null | grep -q ' T retro_run$'; then
  echo "skipped: $core does not export the libretro interface yet"
  exit 0
fi
# An AddressSanitizer build cannot be loaded into an uninstrumented RetroArch; the headless
# integration tests cover that build.
if readelf -d "$core" 2>/dev/null | grep -qE 'NEEDED.*lib(asan|tsan)'; then
  echo "skipped: $core is a sanitizer build, which RetroArch cannot load"
  exit 0
fi
png_info="$build/tools/headless/lorvek_headless"
[ -x "$png_info" ] || { echo "FAIL: $png_info is missing (needed to read the screenshot)"; exit 1; }

scratch="$build/scratch/retroarch_gl"
rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/shots" "$scratch/system" "$scratch/save" "$scratch/roms"
# An empty but well-formed zip archive (only its end-of-directory record).
printf 'PK\005\006\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$scratch/roms/nosuch.zip"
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
  --max-frames=120 --max-frames-ss --max-frames-ss-path="$shot" \
  -L "$core" "$scratch/roms/nosuch.zip" >"$log" 2>&1 || status=$?
echo "retroarch exited with $status; log: $log"

fail() {
  echo "FAIL: $*"
  echo "--- last lines of the RetroArch log"
  tail -n 40 "$log"
  exit 1
}

# RetroArch exits 0 even when the core or the content did not load: read its log.
grep -qF "Loading dynamic libretro core from: \"$core\"" "$log" || fail "RetroArch did not load $core"
grep -q "Version of libretro API: 1" "$log" || fail "the core's libretro interface was not bound"
if grep -qiE "Failed to (open libretro core|load content)" "$log"; then fail "RetroArch reports a failed load"; fi
grep -q "\[Lorvek\]" "$log" || fail "no line of the core reached RetroArch's log"
grep -q "Taking a screenshot before exiting" "$log" || fail "RetroArch did not run to the last frame"

[ -s "$shot" ] || fail "no screenshot at $shot"
info=$("$png_info" --png-info "$shot") || fail "cannot read $shot"
echo "screenshot: $info"
[ "$info" = "640x480 min=0,0,0 max=0,0,0" ] || fail "expected the black 640x480 error screen, got $info"
echo "ok: the core ran in RetroArch (gl) and showed the error screen"
