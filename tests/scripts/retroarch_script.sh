#!/usr/bin/env bash
# Runs a script game in Debian's RetroArch under Xvfb with the OpenGL video driver: the content is a
# launcher batch file that starts the script engine on a script beside it, with a generated disc's
# video. RetroArch's log must show the engine starting and the script's lines through the host.
# Usage: retroarch_script.sh <core library> <build folder>
set -euo pipefail
core=$(realpath "$1")
build=$(realpath "$2")

source "$(dirname "$0")/retroarch_run.bash"
retroarch_skip_unless_runnable "$core"
png_info="$build/tools/headless/lorvek_headless"
make_disc="$build/tools/discgen/lorvek_make_disc"
retroarch_need "$png_info" "$make_disc"

scratch="$build/scratch/retroarch_script"
rm -rf "$scratch"
framefile=$("$make_disc" --out "$scratch/disc" --game flarn --size 320x240 --file 0:30 --no-soundtracks) ||
  { echo "FAIL: cannot make the disc"; exit 1; }
game="$scratch/content/spine"
mkdir -p "$game/video"
cp "$(dirname "$framefile")"/*.m2v "$game/video/clip.m2v"
printf 'Flarn.exe -v video\\clip.m2v main.flarn\r\n' > "$game/spine.bat"
cat > "$game/main.flarn" <<'LUA'
debugPrint("script started in RetroArch, version " .. flarnVersion())
scoreBezelEnable(true, 1)
scoreBezelScore(1, 42)
local passes = 0
function onOverlayUpdate()
  passes = passes + 1
  if passes == 100 then debugPrint("100 passes of the script's loop") end
  return 0
end
LUA

retroarch_setup
run_retroarch "$core" "$game/spine.bat" script_game 240
for line in "Starting Flarn version: 3.0.2" "FLARN: script started in RetroArch, version 3.0002" \
  "FLARN: 100 passes of the script's loop"; do
  grep -qF "$line" "$log" || fail "RetroArch's log lacks: $line"
done
echo "ok: a script game ran in RetroArch (gl)"
