// The command side of a Pioneer LD-V1000 laserdisc player as a game board sees it. The board writes
// one command byte at a time and reads one byte back, the status byte or a queued reply byte; after
// every vertical blank the player raises a status strobe and then a command strobe, which tell the
// board when to read and when to write. Commands become operations of the one player object; time
// is counted in CPU 0's cycles. One player per run; everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace ldv1000 {

// The status byte of a player just powered up and after every reset (ready, handshake bit set); a
// board that latches the player's bytes may start its latch with it.
constexpr uint8_t power_up_status = 0xFC;

// A command byte from the board. While bit 7 of the status byte is clear only 0xFF (the handshake
// that sets it) is taken; every other command clears it.
void write(uint8_t command);
// The next reply byte, else the status byte, after looking at a running search and auto-stop.
uint8_t read();

// Called by the driver at every vertical blank: starts the strobe chain on CPU 0.
void report_vsync();
// The strobe chain's CPU-0 event; `data` carries the step (1, 2, 4, 8 or 16).
void event_callback(void* data);
bool is_vsync_active();
bool is_status_strobe_active();
bool is_command_strobe_active();

// Empties the entry and reply state and converts the timings to CPU-0 cycles; run after the CPUs
// are set up.
void reset();
// The search time the next reset converts (0.5 s unless a driver says otherwise).
void set_seconds_per_search(double seconds);
// Searches report their end as soon as the player does, with no emulated search time.
void enable_instant_seeking();

// Pushes one reply byte; 1 when queued, 0 (with a warning) when the nine-byte stack is full.
int stack_push(uint8_t value);

// The audio commands 0xF4 and 0xFC: the last digit entered sets the channel (odd on, even off);
// without a digit the channel toggles.
void pre_audio1();
void pre_audio2();
void pre_display_enable();
void pre_display_disable();

// The digits entered so far as a number (0 when none).
int get_entered_number();
void clear_entry();

// Every value back to the one it has when the program starts.
void module_reset();

}  // namespace ldv1000
