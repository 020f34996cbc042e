#!/usr/bin/env bash
# Installs what is needed, builds the core, generates a demo laserdisc (frame-numbered MPEG-2
# video with Ogg soundtracks and its framefile) and runs the core on it: the lair board runs our
# demo program (tests/board_roms/lair/demo.asm), laid out under the lair ROM set's file names.
# Then the demo script game (demo/game, with media generated for it in out/demo-content/flarn)
# runs: its MP4 intro, then the game with the pad and pointer input of demo/input.txt.
#
# The core always runs in the headless front end, which writes a contact sheet of sampled
# pictures, a WAV of the sound and the core's log into out/demo (the script game's into
# out/demo/script_intro and out/demo/script_game). With a display (DISPLAY set) the core then also runs in RetroArch, in a
# window.
#   DEMO_GAME=<name>   the game the disc is for (default: lair)
#   DEMO_FRAMES=<n>    frames to run headless (default: 600)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game=${DEMO_GAME:-lair}
frames=${DEMO_FRAMES:-600}

bash scripts/install-deps.sh
build=$(scripts/build.sh release | tail -n 1)
core="$root/$build/lorvek_libretro.so"

content_dir="$root/out/demo-content"
framefile="$content_dir/vldp/$game/$game.txt"
# The lair board's disc runs at 23.976 frames per second.
rate_mark="$content_dir/vldp/$game/rate-24000-1001"
if [ ! -f "$framefile" ] || [ ! -f "$rate_mark" ]; then
  echo "== Generating the demo disc in $content_dir"
  rm -rf "$content_dir/vldp/$game"
  "$build/tools/discgen/lorvek_make_disc" --out "$content_dir" --game "$game" --rate 24000/1001 \
    --file 0:150 --file 150:150 --file 300:150 >/dev/null
  touch "$rate_mark"
fi

# The demo program as the lair ROM set: the image first, every byte past it 0xFF.
if [ "$game" = lair ]; then
  bash scripts/lay_out_lair_roms.sh "$build/board_roms/lair/demo.bin" "$content_dir/roms/lair"
fi

out="$root/out/demo"
rm -rf "$out"
mkdir -p "$out"
echo "== Running the core on $framefile (headless, up to $frames frames)"
"$build/tools/headless/lorvek_headless" --core "$core" --content "$framefile" --frames "$frames" --out "$out"

echo "== Generating the demo script game in $content_dir/flarn"
# The launcher's options go into the front end's system folder (one for the headless front end,
# one for RetroArch); its RAM folder, in the save folder, stays from run to run: the game reads
# back what it saved the last time.
script_game=$("$build/tools/demogame/lorvek_make_demo_game" --out "$content_dir/flarn" \
  --system "$content_dir/flarn-system")
intro_out="$out/script_intro"
echo "== Running the core on the game's intro, $(dirname "$script_game")/Intro.bat (headless; it ends itself)"
"$build/tools/headless/lorvek_headless" --core "$core" --content "$(dirname "$script_game")/Intro.bat" --frames 180 \
  --out "$intro_out" --system "$content_dir/flarn-system" --save "$content_dir/flarn-save"
grep -F "FLARN: demo: " "$intro_out/log.txt" | sed 's/^.*FLARN: demo: /  /'
script_out="$out/script_game"
echo "== Running the core on $script_game (headless; the game ends itself by frame 400)"
"$build/tools/headless/lorvek_headless" --core "$core" --content "$script_game" --frames 400 --out "$script_out" \
  --input demo/input.txt --system "$content_dir/flarn-system" --save "$content_dir/flarn-save"
grep -F "FLARN: demo: " "$script_out/log.txt" | sed 's/^.*FLARN: demo: /  /'

if [ -n "${DISPLAY:-}" ] && command -v retroarch >/dev/null 2>&1; then
  echo "== Running the core in RetroArch (close its window to finish)"
  mkdir -p "$out/retroarch/system" "$out/retroarch/save" "$out/retroarch/screenshots"
  # RetroArch's on-screen message font fails to open with Mesa under Xvfb and takes the whole video
  # driver down with it ("GL: Invalid value"): the demo runs without RetroArch's notifications.
  cat > "$out/retroarch/retroarch.cfg" <<CFG
video_driver = "gl"
video_font_enable = "false"
system_directory = "$out/retroarch/system"
savefile_directory = "$out/retroarch/save"
savestate_directory = "$out/retroarch/save"
screenshot_directory = "$out/retroarch/screenshots"
config_save_on_exit = "false"
pause_nonactive = "false"
load_dummy_on_core_shutdown = "false"
CFG
  retroarch --config "$out/retroarch/retroarch.cfg" --verbose -L "$core" "$framefile" \
    >"$out/retroarch/retroarch.log" 2>&1 || true
  echo "RetroArch's log: $out/retroarch/retroarch.log"
  echo "== Running the script game's intro and the game in RetroArch (each ends itself after some seconds)"
  "$build/tools/demogame/lorvek_make_demo_game" --out "$content_dir/flarn" --system "$out/retroarch/system" >/dev/null
  for launcher in Intro Demo; do
    retroarch --config "$out/retroarch/retroarch.cfg" --verbose -L "$core" "$(dirname "$script_game")/$launcher.bat" \
      >"$out/retroarch/script_$launcher.log" 2>&1 || true
    echo "RetroArch's log: $out/retroarch/script_$launcher.log"
  done
fi

echo
echo "Demo disc:     $framefile"
echo "Contact sheet: $out/contact_sheet.png"
echo "Sound:         $out/audio.wav"
echo "Core log:      $out/log.txt"
echo "Its intro:     $intro_out/contact_sheet.png, $intro_out/audio.wav"
echo "Script game:   $script_game"
echo "Its sheet:     $script_out/contact_sheet.png"
echo "Its sound:     $script_out/audio.wav"
echo "Its log:       $script_out/log.txt"
