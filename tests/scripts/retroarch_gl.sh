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
mkdir -p "$scratch/roms"
# An empty but well-formed zip archive (only its end-of-directory record).
printf 'PK\005\006\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' > "$scratch/roms/nosuch.zip"
source "$(dirname "$0")/retroarch_run.bash"
retroarch_run "$core" "$scratch" "$scratch/roms/nosuch.zip" 120

info=$("$png_info" --png-info "$shot") || fail "cannot read $shot"
echo "screenshot: $info"
[ "$info" = "640x480 min=0,0,0 max=0,0,0" ] || fail "expected the black 640x480 error screen, got $info"
echo "ok: the core ran in RetroArch (gl) and showed the error screen"
