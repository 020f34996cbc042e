// The command side of a Sony LDP-1000 laserdisc player, with the index text of the LDP-1450, on a
// serial line. The board sends one byte at a time; most commands are acknowledged with 0x0A, a
// search ends with 0x01 (reached) or 0x02 (failed). After a digit, play, enter, search or clear the
// player is busy for a few milliseconds of CPU-0 time, and no answer reaches the board until it is
// done. Commands become operations of the one player object; the index text is drawn on the game's
// overlay. One player per run; everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace ldp1000 {

// A byte from the board.
void write(uint8_t byte);
// The oldest answer byte; 0, logged, when none may be read (nothing queued, or the player is busy).
uint8_t read();
// Completes searches and runs repeats, then tells whether an answer byte may be read.
bool result_ready();
// Converts the busy times to CPU-0 cycles; run after the CPUs are set up.
void reset();

// The three lines of index text, shared with the VP380's display commands.
constexpr int index_line_count = 3;
constexpr int index_line_size = 136;
struct index_text_line {
  char text[index_line_size];  // NUL-terminated
  int x;
  int y;
};
extern index_text_line index_lines[index_line_count];
extern int index_line;             // the line the next text fills, 0 to 2
extern int index_display_enabled;  // 1 after "display on", 0 after "display off"

// Draws one line of index text; the overlay's LDP-1450 font unless a test records the calls.
using text_drawer = void (*)(char* text, int x, int y);
void set_text_drawer(text_drawer drawer);

// Every value back to the one it has when the program starts: no answers, not busy, no search or
// repeat, empty index text, the overlay's font.
void module_reset();

}  // namespace ldp1000
