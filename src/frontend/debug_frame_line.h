// The debug line retro_run writes every 60th frame while debug logging is on: the frame, the
// engine clock, the player's status text and CPU 0's program counter, cycles and interrupt counts.
#pragma once
#include <cstdint>
#include <string>

std::string lr_debug_frame_line(uint64_t frame, uint64_t clock_ms, const char* player_status);
