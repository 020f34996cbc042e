// The game and player factories: the game word (word 1) makes the active game, the player word
// (word 2) the active player. Both read their word at the command line's cursor.
#pragma once

bool cmdline_create_game();
bool cmdline_create_player();
