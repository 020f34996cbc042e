#!/usr/bin/env bash
# Runs lorvek_headless on content that cannot start and checks the files it writes: the contact
# sheet, a WAV of 300 frames of 735 stereo samples, and a log that ends in the shut-down request.
# Usage: headless_cli.sh <core library> <build folder>
set -euo pipefail
core=$(realpath "$1")
build=$(realpath "$2")
tool="$build/tools/headless/lorvek_headless"

if ! nm -D --defined-only "$core" 2>/dev/null | grep -q ' T retro_run$'; then
  echo "FAIL: $core does not export the libretro interface"
  exit 1
fi
fail() { echo "FAIL: $*"; exit 1; }

scratch="$build/scratch/headless_cli"
rm -rf "$scratch"
mkdir -p "$scratch/roms"
: > "$scratch/roms/nosuch.zip"
printf '# hold Start from frame 10\n10 pad start 1\n20 pad start 0\n' > "$scratch/input.txt"

"$tool" --core "$core" --content "$scratch/roms/nosuch.zip" --frames 400 --out "$scratch/out" \
  --set lorvek_fastboot=disabled --input "$scratch/input.txt" --png 2 > "$scratch/stdout.txt" \
  || fail "lorvek_headless failed: $(cat "$scratch/stdout.txt")"
cat "$scratch/stdout.txt"

grep -q "^ran 300 frames: 300 pictures, 300 audio batches (220500 stereo frames)" "$scratch/stdout.txt" \
  || fail "expected the 300 frames of the error screen"
[ "$(stat -c %s "$scratch/out/audio.wav")" -eq $((44 + 220500 * 4)) ] || fail "audio.wav has the wrong size"
info=$("$tool" --png-info "$scratch/out/contact_sheet.png") || fail "cannot read the contact sheet"
case "$info" in
  *" min=0,0,0 max=255,255,255") ;;
  *) fail "unexpected contact sheet: $info" ;;
esac
[ "$("$tool" --png-info "$scratch/out/frame-2.png")" = "640x480 min=0,0,0 max=0,0,0" ] || fail "frame-2.png is not black 640x480"
grep -q "^frame 300 shutdown requested$" "$scratch/out/log.txt" || fail "no shut-down request in the log"
grep -q "^frame 0 error \[Lorvek\] .*No framefile for 'nosuch'" "$scratch/out/log.txt" || fail "the reason is not logged"
[ "$(grep -c ' picture ' "$scratch/out/pictures.txt")" -eq 300 ] || fail "pictures.txt does not list 300 pictures"

# Bad command lines are refused with the usage text.
if "$tool" --core "$core" --frames x >/dev/null 2>&1; then fail "a bad command line was accepted"; fi
echo "ok: lorvek_headless wrote the contact sheet, the WAV and the log"
