// The test-only drivers of the integration tests' core, each standing in for the placeholder of
// one game word.
#pragma once

class game;

// "lair": the overlay and hardware scoreboards (overlay_scoreboard_game.cpp).
game* make_overlay_scoreboard_game(const char* short_name);
// "gpworld": a board that drives the disc through a recipe of player commands (disc_recipe_game.cpp).
game* make_disc_recipe_game(const char* short_name);
// "lair2": a board with no CPUs, ROMs or battery RAM (blank_board_game.cpp).
game* make_blank_board_game(const char* short_name);
