/*
 * Keeps a model of a laserdisc in which pre_* commands check and change the status, then hand the
 * work to virtual operations that here only imitate a disc. A search sets LDP_SEARCHING and ends
 * when get_status, or the wait loop of a blocking pre_search, polls get_search_result. tick is the
 * one clock: it counts milliseconds, derives vblanks from them and moves the frame through
 * advance_frame while the disc plays. The current frame is a base, start_frame, plus frames_played
 * and frame_adjust, so a command that moves the base must also settle those two. pre_init has to
 * run first, because it zeroes the clocks that tick compares.
 */
#include "ldp/ldp.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ldp/framemod.h"
#include "ldp/soundtrack.h"
#include "machine/cpu.h"
#include "machine/game.h"
#include "machine/machine_clock.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

ldp* active_player = nullptr;

// The player's own lines are written only while it is verbose.
#define LDP_LOG(level, ...)          \
  do {                               \
    if (verbose) level(__VA_ARGS__); \
  } while (0)

namespace {
// The plain player has no disc to wait for, so its searches take this long: get_search_result
// reports busy up to and including 2000 ms and success after that.
constexpr uint32_t plain_search_ms = 2000;
constexpr uint32_t blocking_limit_ms = 6999;
// 29.97 frames a second. tick compares against this exact value to choose between counting vblanks
// and counting milliseconds.
constexpr uint32_t ntsc_fpks = 29970;

uint32_t engine_ms() { return static_cast<uint32_t>(machine_clock::now_ms()); }

// Empties the buffer before the range check, so a refused frame leaves an empty string and not old
// text. The frame is 64 bits wide so that the check sees the full value before it is narrowed to
// int.
bool write_frame(const char* format, int64_t frame, char* buffer) {
  buffer[0] = '\0';
  if (frame < 0 || frame > max_disc_frame) return false;
  std::snprintf(buffer, frame_text_size, format, static_cast<int>(frame));
  return true;
}
}  // namespace

// The zero-filled buffer holds one byte more than the six that can be copied, so the digits are
// terminated whatever the length. "123456" gives 123456, but the seven characters "0012345" are
// cut to "00123" and give 123.
uint32_t ldp::frame_of_text(const char* text) {
  const size_t length = std::strlen(text);
  char digits[frame_text_size] = {};
  std::memcpy(digits, text, std::min<size_t>(length, length == 6 ? 6 : 5));
  return static_cast<uint32_t>(std::strtoul(digits, nullptr, 10));
}

bool ldp::format_frame(int64_t frame, char* buffer) { return write_frame("%05d", frame, buffer); }
bool ldp::format_frame6(int64_t frame, char* buffer) { return write_frame("%06d", frame, buffer); }

// By now the derived part is gone and virtual calls reach only this class. A back end with
// resources of its own must therefore call pre_shutdown in its own destructor, which clears
// player_initialized and makes this one return at once.
ldp::~ldp() {
  if (!player_initialized) return;
  if (stop_on_quit) pre_stop();
  ldp::shutdown_player();
  player_initialized = false;
}

bool ldp::init_player() { return true; }
void ldp::shutdown_player() {}

bool ldp::nonblocking_search(uint32_t) {
  search_start_ms = engine_ms();
  return true;
}

int ldp::get_search_result() {
  if (elapsed_ms_time(search_start_ms) <= plain_search_ms) return SEARCH_BUSY;
  LDP_LOG(LOGD, "Search success!");
  return SEARCH_SUCCESS;
}

// Performs a skip as a blocking search followed by play, for back ends that cannot jump while
// playing. pre_play then zeroes frame_adjust, so the search's landing frame alone becomes the new
// base.
bool ldp::skip_forward(uint32_t, uint32_t target) {
  if (target > max_disc_frame) {
    LDP_LOG(LOGW, "Skip target %u is beyond the disc's frame numbers", target);
    return false;
  }
  const bool ok = pre_search(target, true);
  pre_play();
  return ok;
}

// The qualified call bypasses a derived skip_forward: a back end that overrides only that one
// still skips backward by searching.
bool ldp::skip_backward(uint32_t frames, uint32_t target) { return ldp::skip_forward(frames, target); }
unsigned int ldp::play() { return engine_ms(); }
void ldp::pause() {}
void ldp::stop() {}
bool ldp::change_speed(unsigned int, unsigned int) { return true; }
void ldp::think() {}
uint32_t ldp::get_current_frame() { return current_frame; }
void ldp::set_sram_continuous_update(bool value) { sram_continuous_update = value; }
void ldp::enable_audio1() { LDP_LOG(LOGD, "Audio1 enable received (ignored)"); }
void ldp::enable_audio2() { LDP_LOG(LOGD, "Audio2 enable received (ignored)"); }
void ldp::disable_audio1() { LDP_LOG(LOGD, "Audio1 disable received (ignored)"); }
void ldp::disable_audio2() { LDP_LOG(LOGD, "Audio2 disable received (ignored)"); }
bool ldp::switch_altaudio(const char*) {
  LDP_LOG(LOGD, "Alt Audio command received (ignored)");
  return false;
}
void ldp::request_screenshot() { LDP_LOG(LOGI, "current laserdisc player does not support taking screenshots, sorry"); }
void ldp::set_search_blanking(bool) { LDP_LOG(LOGI, "Search blanking cannot be modified with this laserdisc player!"); }
void ldp::set_skip_blanking(bool) { LDP_LOG(LOGI, "Skip blanking cannot be modified with this laserdisc player!"); }
void ldp::set_seek_frames_per_ms(double) { LDP_LOG(LOGI, "Seek delay is not supported with this laserdisc player!"); }
void ldp::set_min_seek_delay(unsigned int) { LDP_LOG(LOGI, "Seek delay is not supported with this laserdisc player!"); }
unsigned int ldp::get_min_seek_delay() {
  LDP_LOG(LOGI, "Seek delay is not supported with this laserdisc player!");
  return 0;
}
bool ldp::lock_overlay(uint32_t) { return true; }
bool ldp::unlock_overlay(uint32_t) { return true; }
bool ldp::handle_cmdline_arg(const char*) { return false; }
bool ldp::get_rewrite_status() { return active_game && active_game->get_retropath(); }

// The result is never 0, which pre_play and tick rely on because they divide by it.
uint32_t ldp::disc_fpks() const {
  const uint32_t fpks = active_game ? active_game->get_disc_fpks() : 0;
  return fpks != 0 ? fpks : ntsc_fpks;
}

bool ldp::pre_init() {
  player_initialized = init_player();
  is_scripted_game = active_game && active_game->get_game_type() == GAME_TYPE_SCRIPTED;
  // Taken after init_player, so a slow start does not count as time the ticks have to catch up
  // with in think_delay.
  init_ms = engine_ms();
  wait_for_vblank = false;
  pre_init_done = true;
  verbose = true;
  ms_since_play = blocking_ms = 0;
  frame_adjust = 0;
  // A next_vblank_ms of 0 makes the very first tick a vblank, from which the later ones are
  // counted.
  next_frame_ms = ms_ticks = vblank_count = vblanks_since_frame_change = next_vblank_ms = 0;
  speed_step = speed_hold = hold_remaining = 0;
  return player_initialized;
}

void ldp::pre_shutdown() {
  if (!player_initialized) return;
  if (stop_on_quit) pre_stop();
  shutdown_player();
  player_initialized = false;
}

// The landing frame becomes both the current frame and the base that advance_frame counts from
// once play starts.
void ldp::complete_search() {
  status = LDP_PAUSED;
  current_frame = search_frame;
  start_frame = search_frame;
  if (sram_continuous_update && active_game) active_game->save_sram();
}

// A non-blocking search finishes only through this poll: until it is called, the status stays
// LDP_SEARCHING and pre_search and pre_play refuse to act.
ldp_status ldp::get_status() {
  if (status != LDP_SEARCHING) return status;
  const int result = get_search_result();
  if (result == SEARCH_SUCCESS) {
    complete_search();
  } else if (result == SEARCH_FAIL) {
    status = LDP_ERROR;
  }
  return status;
}

// Starts a search and, if blocking, waits for its end. One already under way is refused, and a
// seek to the frame the disc is paused on succeeds without reaching the back end. The requested
// frame and the converted one are both held to max_disc_frame, and a frame out of range leaves
// LDP_ERROR. If a blocking wait runs out of time it returns false with the status still
// LDP_SEARCHING, so a later get_status can complete the search.
bool ldp::pre_search(uint32_t frame, bool blocking) {
  if (status == LDP_SEARCHING) {
    LDP_LOG(LOGW, "tried to search without checking for search result first! that's bad! %05u", frame);
    return false;
  }
  start_frame = current_frame;
  if (status == LDP_PAUSED && current_frame == frame) {
    LDP_LOG(LOGI, "ignoring seek because we're already on that frame");
    return true;
  }
  if (frame > max_disc_frame) {
    LDP_LOG(LOGW, "Search to frame %u is beyond the disc's frame numbers", frame);
    status = LDP_ERROR;
    return false;
  }
  status = LDP_SEARCHING;
  const char* mode = blocking ? " [blocking] " : "";
  uint32_t target = frame;
  if (framemod_enabled()) {
    const int converted = framemod_convert(static_cast<int>(frame));
    if (converted < 0 || uint32_t(converted) > max_disc_frame) {
      LDP_LOG(LOGW, "Converted frame %d is beyond the disc's frame numbers", converted);
      status = LDP_ERROR;
      return false;
    }
    target = uint32_t(converted);
    LDP_LOG(LOGD, "Search to %u (formerly %u) received%s", target, frame, mode);
  } else {
    LDP_LOG(LOGD, "Search to %u received%s", frame, mode);
  }
  if (search_latency_ms != 0) LDP_LOG(LOGW, "search latency needs to be redesigned, it is currently disabled");
  // Set before the back end is called, since complete_search takes the landing frame from here. It
  // holds the converted frame, not the one the game asked for.
  search_frame = target;
  if (!nonblocking_search(target)) {
    LDP_LOG(LOGD, "search failed immediately");
    status = LDP_ERROR;
    return false;
  }
  if (!blocking) return true;

  const uint32_t t0 = engine_ms();
  pause_timer();
  uint32_t last = t0;
  while (elapsed_ms_time(t0) <= blocking_limit_ms && status == LDP_SEARCHING) {
    const int result = get_search_result();
    if (result == SEARCH_SUCCESS) {
      complete_search();
      break;
    }
    if (result == SEARCH_FAIL) {
      status = LDP_ERROR;
      // This return skips the unpause_timer after the loop, so it has to undo pause_timer itself.
      unpause_timer();
      LDP_LOG(LOGD, "blocking search didn't succeed");
      return false;
    }
    machine_clock::delay(1);
    const uint32_t now = engine_ms();
    // tick does not run in this loop, so ms_since_play stands still. The waiting time is gathered
    // here instead, and think lets a back end add it to its clock and go on decoding.
    blocking_ms += now - last;
    think();
    last = now;
  }
  unpause_timer();
  if (status == LDP_PAUSED) return true;
  LDP_LOG(LOGD, "blocking search didn't succeed");
  return false;
}

void ldp::pre_play() {
  if (status == LDP_SEARCHING) {
    LDP_LOG(LOGW, "tried to play without checking to see if we were still seeking! that's bad!");
    return;
  }
  if (status == LDP_PLAYING) {
    LDP_LOG(LOGD, "disc is already playing, play command ignored");
    LDP_LOG(LOGD, "Play");
    return;
  }
  blocking_ms = 0;
  frame_adjust = 0;
  frames_played = 0;
  ms_since_play = 0;
  // Due time of the first frame change on a disc that is not NTSC: a rate of 25000 gives 40 ms.
  next_frame_ms = 1000000u / disc_fpks();
  // Lets the back end see the counters at zero before play() starts against them.
  think();
  if (status == LDP_STOPPED) {
    pause_timer();
    play();
    unpause_timer();
  } else {
    play();
  }
  // Holds ms_since_play at 0 until the next vblank, so that playing time and frame changes are
  // counted from a vblank and not from the moment of the command.
  wait_for_vblank = true;
  status = LDP_PLAYING;
  LDP_LOG(LOGD, "Play");
}

void ldp::pre_pause() {
  if (status != LDP_PLAYING) {
    LDP_LOG(LOGD, "Received pause while disc was not playing, ignoring");
    return;
  }
  // Folds the distance played into the base before the counters are cleared, so the next play
  // continues from this frame.
  start_frame = current_frame;
  frame_adjust = 0;
  next_frame_ms = 0;
  frames_played = 0;
  pause();
  status = LDP_PAUSED;
  LDP_LOG(LOGD, "Pause");
}

void ldp::pre_stop() {
  current_frame = 0;
  start_frame = 0;
  stop();
  status = LDP_STOPPED;
  LDP_LOG(LOGD, "Stop");
}

// Turns the fraction into two counts for advance_frame: extra frames per advance (3/1 gives
// speed_step 2) or advances to sit out after each move (1/2 gives speed_hold 1). Only N/1 and 1/N
// can be expressed, and anything else falls back to 1/1. The counts are set before change_speed
// because a back end may read them there, as ldp_vldp does.
bool ldp::pre_change_speed(unsigned int numerator, unsigned int denominator) {
  bool fallback = false;
  if (denominator == 1 && numerator == 0) {
    LDP_LOG(LOGE, "uNumerator of 0 sent to pre_change_speed, this isn't supported, going to 1X");
    fallback = true;
  } else if (denominator == 1) {
    speed_step = numerator - 1;
    speed_hold = 0;
  } else if (numerator == 1 && denominator == 0) {
    LDP_LOG(LOGE, "uDenominator of 0 sent to pre_change_speed, this is undefined, going to 1X");
    fallback = true;
  } else if (numerator == 1) {
    speed_hold = denominator - 1;
    speed_step = 0;
  } else {
    LOGE("unsupported speed specified (%u/%u), setting to 1X", numerator, denominator);
    fallback = true;
  }
  if (fallback) {
    speed_step = speed_hold = 0;
    numerator = denominator = 1;
  }
  const bool ok = change_speed(numerator, denominator);
  if (ok) {
    LDP_LOG(LOGD, "Successfully changed speed to %u/%uX", numerator, denominator);
  } else {
    LOGE("Unable to change speed to %u/%uX", numerator, denominator);
  }
  return ok;
}

bool ldp::pre_skip_forward(uint32_t frames) {
  if (status != LDP_PLAYING) {
    LDP_LOG(LOGW, "Skip forward command was called when the disc wasn't playing");
    return false;
  }
  const uint32_t from = current_frame;
  // Added before the call on purpose: the generic skip_forward ends in pre_play, which clears it,
  // so adding it afterwards would count the skip twice. With a back end that jumps in place it
  // stays, and the next advance_frame shows the jump.
  frame_adjust += static_cast<int32_t>(frames);
  const uint32_t target = from + frames;
  const bool ok = skip_forward(frames, target);
  LDP_LOG(LOGD, "Skipped forward %d frames (from %u to %u)", static_cast<int>(frames), from, target);
  return ok;
}

bool ldp::pre_skip_backward(uint32_t frames) {
  if (status != LDP_PLAYING) {
    LDP_LOG(LOGW, "Skip backward command was called when the disc wasn't playing");
    return false;
  }
  const uint32_t from = current_frame;
  frame_adjust -= static_cast<int32_t>(frames);
  // Going back past frame 0 wraps around: 10 - 20 gives 4294967286, which the generic skip refuses
  // as beyond max_disc_frame.
  const uint32_t target = from - frames;
  const bool ok = skip_backward(frames, target);
  LDP_LOG(LOGD, "Skipped backward %d frames (from %u to %u)", static_cast<int>(frames), from, target);
  return ok;
}

void ldp::pre_step_forward() {
  if (current_frame >= max_disc_frame) {
    LDP_LOG(LOGW, "pre_step_forward failed bounds check");
    return;
  }
  LDP_LOG(LOGD, "Stepping forward one frame");
  pre_search(current_frame + 1, true);
}

void ldp::pre_step_backward() {
  // At frame 0 the target stays 0 instead of wrapping to the highest unsigned value.
  const uint32_t target = current_frame == 0 ? 0 : current_frame - 1;
  if (target > max_disc_frame) {
    LDP_LOG(LOGW, "pre_step_backward failed bounds check");
    return;
  }
  LDP_LOG(LOGD, "Stepping backward one frame");
  pre_search(target, true);
}

// Moves one disc frame at the current speed. At 1/2 the first call moves on and sets
// hold_remaining to 1, and the second takes 1 from frame_adjust to cancel its own frames_played,
// so from 100 the frames run 101, 101, 102, 102. At 3/1 each call adds 1 + 2 frames.
uint32_t ldp::advance_frame() {
  ++frames_played;
  if (hold_remaining != 0) {
    frame_adjust += static_cast<int32_t>(speed_step) - 1;
    --hold_remaining;
  } else {
    frame_adjust += static_cast<int32_t>(speed_step);
    hold_remaining = speed_hold;
  }
  // A negative frame_adjust is cast to a large unsigned value, and the sum wraps to the right
  // frame.
  current_frame = start_frame + frames_played + static_cast<uint32_t>(frame_adjust);
  return current_frame;
}

// One millisecond of player time. The order matters: clocks first, then the frame, then think so
// the back end sees both, and the game's vblank last so its handler finds the new frame.
void ldp::tick() {
  // Read before the vblank branch clears the flag, so the whole tick goes by the state it began
  // with.
  const bool waiting = wait_for_vblank;
  ++ms_ticks;
  const bool vblank = ms_ticks >= next_vblank_ms;
  if (vblank) {
    // Vblank number n falls n x 1000/59.94 ms (250000/14985 ms) after the first, so the one after
    // this (number vblank_count once counted) is due at tick 16, 33, 50, 66 ...
    const uint32_t n = ++vblank_count;
    // The product needs 64 bits: n x 250000 passes 32 bits after 17179 vblanks, less than five
    // minutes.
    next_vblank_ms = static_cast<uint32_t>(uint64_t(n) * 250000u / 14985u);
    if (waiting) {
      vblanks_since_frame_change = 0;
      wait_for_vblank = false;
    } else {
      ++vblanks_since_frame_change;
    }
    ++ms_since_play;
  } else if (!waiting) {
    ++ms_since_play;
  }
  if (status == LDP_PLAYING) {
    const uint32_t fpks = disc_fpks();
    if (fpks == ntsc_fpks) {
      // An NTSC frame lasts exactly two vblanks, so its changes stay locked to the vblank and not
      // to rounded milliseconds.
      if (vblanks_since_frame_change >= 2) {
        advance_frame();
        vblanks_since_frame_change = 0;
      }
    } else if (ms_since_play >= next_frame_ms) {
      const uint32_t k = frames_played;
      advance_frame();
      // Reckoned from the start of play, not added to the last due time, so the rounding never
      // builds up: at 23976 the changes fall at 41, 83 and 125 ms, where adding 41 each time would
      // give 41, 82 and 123.
      next_frame_ms = static_cast<uint32_t>((uint64_t(k) + 2) * 1000000u / fpks);
    }
  }
  think();
  if (vblank && active_game) active_game->vblank();
}

void ldp::pre_think() { tick(); }

// Drives the player for games without an emulated CPU, one tick per requested millisecond. It
// sleeps while the ticks are ahead of the engine clock. Misuse raises the quit flag but still runs
// the ticks.
void ldp::think_delay(unsigned int ticks) {
  if (cpu_get_hz(0) != 0) {
    LOGW("should not be used with an emulated CPU. Don't use blocking seeking maybe?");
    quit_flag_set();
  } else if (!pre_init_done) {
    LOGW("should not be called until pre_init() has been called.");
    quit_flag_set();
  }
  for (unsigned int i = 0; i < ticks; ++i) {
    tick();
    const uint32_t elapsed = elapsed_ms_time(init_ms);
    if (elapsed < ms_ticks) {
      machine_clock::delay(1);
    } else if (is_scripted_game && elapsed > ms_ticks) {
      // A scripted game that has fallen behind gets one extra tick per pass, so it catches up
      // gradually and not in one jump.
      tick();
      // From the first time the script's player falls behind, the soundtrack waits for the
      // script's re-seeks before it catches up with the clock.
      if (!soundtrack_get_think_mode()) soundtrack_set_think_mode(true);
    }
  }
}

// On a playing NTSC disc, one vblank after a frame change the frame is half over, and the next
// frame's number is given.
uint32_t ldp::get_current_frame_adjusted() {
  const uint32_t frame = get_current_frame();
  return status == LDP_PLAYING && vblanks_since_frame_change != 0 ? frame + 1 : frame;
}

void ldp::print_frame_info() {
  LDP_LOG(LOGD, "Current frame is %d, ms to next vblank: %d, vlbank since frame change: %d",
          static_cast<int>(current_frame), static_cast<int>(next_vblank_ms - ms_ticks),
          static_cast<int>(vblanks_since_frame_change));
}

// With success on the first poll, a blocking search ends without any delay and a non-blocking one
// at the next get_status.
bool fast_noldp::nonblocking_search(uint32_t) { return true; }
int fast_noldp::get_search_result() { return SEARCH_SUCCESS; }
bool fast_noldp::skip_forward(uint32_t, uint32_t) { return true; }
bool fast_noldp::skip_backward(uint32_t, uint32_t) { return true; }
