// Traces of an interpreter between a scripted board and a recording player: the player records,
// with CPU 0's cycle count, every operation that reaches its back end, and its searches take as
// long and end as the test says; the board notes what it read. Both go into one trace, in the order
// they happened.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board_rig.h"
#include "ldp/ldp.h"

namespace players_test {

// "<cycle> <what>" lines: the player's operations and what the board read.
std::vector<std::string>& trace();
void note(const std::string& what);
// "read 4F" style note of a byte the board read.
void note_read(unsigned byte);
std::string hex(unsigned byte);

// One thing the board does at a CPU-0 cycle.
struct step {
  uint64_t cycle;
  std::function<void()> act;
};
// A board program that carries out each step, in order, at the first slice end at or after its
// cycle.
std::function<void(uint64_t cycle)> timeline(std::vector<step> steps);

class recording_player : public ldp {
 public:
  recording_player();
  ~recording_player() override;

  // How searches go: refused at once, or taking `search_ms` milliseconds of the clock (0: found at
  // the first look) and then found or failed.
  bool refuse_searches = false;
  bool searches_fail = false;
  uint32_t search_ms = 0;

  bool nonblocking_search(uint32_t frame) override;
  int get_search_result() override;
  bool skip_forward(uint32_t frames, uint32_t target) override;
  bool skip_backward(uint32_t frames, uint32_t target) override;
  unsigned int play() override;
  void pause() override;
  bool change_speed(unsigned int numerator, unsigned int denominator) override;
  void enable_audio1() override;
  void enable_audio2() override;
  void disable_audio1() override;
  void disable_audio2() override;

  // Puts the disc on a frame, paused or playing, without a record.
  void show(uint32_t frame, ldp_status state);
  void set_vblanks_since_frame_change(uint32_t n) { vblanks_since_frame_change = n; }
  void set_video_width(uint32_t width) { video_width = width; }

 private:
  uint64_t search_done_ms = 0;
};

// One traced exchange: the player's set-up, the board's steps, how long the board runs and the
// trace expected.
struct trace_case {
  const char* name;
  std::function<void(recording_player& player, rig_game& board)> setup;
  std::vector<step> steps;
  uint64_t run_ms;
  std::vector<std::string> expected;
};
// Runs the case on a fresh board (CPU 0 at `hz`, slices of `slice_cycles`) and player.
void run_trace_case(const trace_case& c, uint32_t hz = 4000000, uint32_t slice_cycles = 40);

}  // namespace players_test
