/*
 * Stamps what an interpreter asks of a player, and what the board reads back, with the board's
 * cycle count and keeps the lines in one shared list. A case run builds the board, then the
 * player, applies the set-up, turns the steps into the board's slice hook and compares the list
 * after the run. The list is cleared when a player is constructed and again when it is destroyed,
 * so it has to be read while that player is alive.
 */
#include "player_trace.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/log_capture.h"

namespace players_test {

std::vector<std::string>& trace() {
  static std::vector<std::string> lines;
  return lines;
}

void note(const std::string& what) { trace().push_back(std::to_string(board_rig::cycle()) + " " + what); }

std::string hex(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", byte & 0xFFu);
  return text;
}

void note_read(unsigned byte) { note("read " + hex(byte)); }

// The position is kept inside the returned function, so the steps must be listed by ascending
// cycle: a step listed behind a later one waits for it. Steps that are due together run in the
// same call.
std::function<void(uint64_t)> timeline(std::vector<step> steps) {
  size_t next = 0;
  return [steps = std::move(steps), next](uint64_t cycle) mutable {
    while (next < steps.size() && steps[next].cycle <= cycle) steps[next++].act();
  };
}

recording_player::recording_player() {
  trace().clear();
  active_player = this;
}

recording_player::~recording_player() {
  active_player = nullptr;
  trace().clear();
}

bool recording_player::nonblocking_search(uint32_t frame) {
  note("search " + std::to_string(frame));
  search_done_ms = board_rig::clock_ms() + search_ms;
  return !refuse_searches;
}

int recording_player::get_search_result() {
  if (board_rig::clock_ms() < search_done_ms) return SEARCH_BUSY;
  return searches_fail ? SEARCH_FAIL : SEARCH_SUCCESS;
}

bool recording_player::skip_forward(uint32_t frames, uint32_t target) {
  note("skip +" + std::to_string(frames) + " to " + std::to_string(target));
  return true;
}

bool recording_player::skip_backward(uint32_t frames, uint32_t target) {
  note("skip -" + std::to_string(frames) + " to " + std::to_string(target));
  return true;
}

unsigned int recording_player::play() {
  note("play");
  // Unlike the other recorded operations, play hands on to the base class and returns its answer.
  return ldp::play();
}

void recording_player::pause() { note("pause"); }

bool recording_player::change_speed(unsigned int numerator, unsigned int denominator) {
  note("speed " + std::to_string(numerator) + "/" + std::to_string(denominator));
  return true;
}

void recording_player::enable_audio1() { note("audio1 on"); }
void recording_player::enable_audio2() { note("audio2 on"); }
void recording_player::disable_audio1() { note("audio1 off"); }
void recording_player::disable_audio2() { note("audio2 off"); }

void recording_player::show(uint32_t frame, ldp_status state) {
  current_frame = frame;
  start_frame = frame;
  status = state;
}

void run_trace_case(const trace_case& c, uint32_t hz, uint32_t slice_cycles) {
  SCOPED_TRACE(c.name);
  test_log::log_capture quiet;
  board_rig rig(hz, slice_cycles);
  recording_player player;
  if (c.setup) c.setup(player, rig.game);
  // Assigned after the set-up, so a slice hook installed there would be replaced.
  rig.game.on_slice = timeline(c.steps);
  rig.run_ms(c.run_ms);
  EXPECT_EQ(trace(), c.expected) << c.name;
}

}  // namespace players_test
