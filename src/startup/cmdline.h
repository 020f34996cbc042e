// The engine's command line: the word vector content loading builds (word 0 the program word, then
// the game word, the player word and the options). cmdline_parse runs the folder pre-scans, makes
// the game and the player through the factories and applies every option through its owner's
// setter. Runs once per load, inside the engine coroutine.
#pragma once

// The whole parse; false when the command line cannot start a game.
bool cmdline_parse(int argc, char** argv);

// Whether "-manymouse" and "-grabmouse" may turn on many-mouse mode ("-nomanymouse" clears it).
bool cmdline_manymouse_allowed();

// Forgets the argument vector being read and the manymouse permission (load-time values).
void cmdline_reset();
