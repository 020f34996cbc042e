// The test-only drivers of the integration tests' core, each standing in for the real driver of
// one game word. Each is a bare board (bare_board_game.h) with what it tests on top.
#pragma once

class game;

// "lair": the overlay and hardware scoreboards (overlay_scoreboard_game.cpp).
game* make_overlay_scoreboard_game(const char* short_name);
// "gpworld": a board that drives the disc through a recipe of player commands (disc_recipe_game.cpp).
game* make_disc_recipe_game(const char* short_name);
// "lair2": a board with no CPUs, ROMs or battery RAM (bare_board_game.cpp).
game* make_blank_board_game(const char* short_name);
