# Shared by the RetroArch scripts (sourced, not a test of its own): Debian's RetroArch under Xvfb
# with the OpenGL video driver, a screenshot of the last frame, and the checks of RetroArch's log
# that the core loaded and ran. The script sets `scratch` and `png_info` (the headless tool) before
# it calls retroarch_setup.

# retroarch_skip_unless_runnable <core>: exits with ctest's skip code (77, so the run counts the test
# as skipped, never as passed) and a "skipped" line when RetroArch or Xvfb is missing, or when the
# core is a sanitizer build (an instrumented core cannot be loaded into an
# uninstrumented RetroArch; the headless integration tests cover that build).
retroarch_skip_unless_runnable() {
  local tool
  for tool in retroarch xvfb-run; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  if readelf -d "$1" 2>/dev/null | grep -qE 'NEEDED.*lib(asan|tsan|clang_rt\.(asan|tsan))'; then
    echo "skipped: $1 is a sanitizer build, which RetroArch cannot load"
    exit 77
  fi
}

# retroarch_need <file>...: fails unless each is there (the build's tools a script runs).
retroarch_need() {
  local needed
  for needed in "$@"; do
    [ -e "$needed" ] || { echo "FAIL: $needed is missing"; exit 1; }
  done
}

# retroarch_setup: the folders and RetroArch's configuration below $scratch.
retroarch_setup() {
  mkdir -p "$scratch/home" "$scratch/shots" "$scratch/system" "$scratch/save"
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
}

fail() {
  echo "FAIL: $*"
  echo "--- last lines of the RetroArch log"
  tail -n 40 "$log"
  exit 1
}

# run_retroarch <core> <content> <name> <frames> [environment assignments...]: sets $shot and $log.
run_retroarch() {
  local core=$1 content=$2 name=$3 frames=$4
  shift 4
  shot="$scratch/shots/$name.png"
  log="$scratch/$name.log"
  local status=0
  env HOME="$scratch/home" "$@" timeout 300 xvfb-run -a retroarch --config "$scratch/retroarch.cfg" --verbose \
    --max-frames="$frames" --max-frames-ss --max-frames-ss-path="$shot" \
    -L "$core" "$content" >"$log" 2>&1 || status=$?
  echo "retroarch ($name) exited with $status; log: $log"
  # RetroArch exits 0 even when the core or the content did not load: read its log.
  grep -qF "Loading dynamic libretro core from: \"$core\"" "$log" || fail "RetroArch did not load $core"
  grep -q "Version of libretro API: 1" "$log" || fail "the core's libretro interface was not bound"
  if grep -qiE "Failed to (open libretro core|load content)" "$log"; then fail "RetroArch reports a failed load"; fi
  grep -q "\[Lorvek\]" "$log" || fail "no line of the core reached RetroArch's log"
  grep -q "Taking a screenshot before exiting" "$log" || fail "RetroArch did not run to the last frame"
  [ -s "$shot" ] || fail "no screenshot at $shot"
  info=$("$png_info" --png-info "$shot") || fail "cannot read $shot"
  echo "screenshot: $info"
}

