/*
 * Routes switch presses and releases to the running game or to a system action such as reset,
 * pause or quit. Coin changes wait in a queue timed in CPU-0 cycles, and input_release_due_coin
 * hands over at most one per call. The queue, the idle timer and the cached game type share one
 * state object. input_game_start has to run once CPU 0's clock rate is known, because the coin
 * delay is computed from it.
 */
#include "machine/input.h"

#include <algorithm>
#include <deque>

#include "machine/cpu.h"
#include "machine/game.h"
#include "machine/machine_clock.h"
#include "machine/player_link.h"
#include "platform/sdl3.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

namespace {

// Indexed by switch number, so the order must follow input_switch; the mouse extras from 23 up
// have no entry.
const char* const switch_names[SWITCH_COUNT] = {
    "KEY_UP",     "KEY_LEFT",   "KEY_DOWN",    "KEY_RIGHT",   "KEY_START1", "KEY_START2",
    "KEY_BUTTON1", "KEY_BUTTON2", "KEY_BUTTON3", "KEY_COIN1",  "KEY_COIN2",  "KEY_SKILL1",
    "KEY_SKILL2", "KEY_SKILL3", "KEY_SERVICE", "KEY_TEST",    "KEY_RESET",  "KEY_SCREENSHOT",
    "KEY_QUIT",   "KEY_PAUSE",  "KEY_CONSOLE", "KEY_TILT"};

// A coin switch change waits this long in CPU-0 time, so a burst of coins reaches the board at
// a pace its coin counter can follow.
constexpr double coin_spacing_seconds = 0.125;

struct coin_queue_entry {
  bool pressed;
  uint8_t sw;
  uint64_t due;  // CPU-0 cycle count after which the event is delivered
};

struct input_state {
  uint8_t cached_game_type = 0;
  uint32_t coin_delay = 0;
  uint64_t coin_last_due = 0;
  // 0 turns the idle exit off.
  uint32_t idle_exit_ms = 0;
  uint32_t idle_start_ms = 0;
  bool first_activity_seen = false;
  bool coin_held_on_joystick = false;
  std::deque<coin_queue_entry> coin_queue;
};
input_state st;

bool is_scripted() { return st.cached_game_type == GAME_TYPE_SCRIPTED; }

void to_game(bool pressed, uint8_t sw, int8_t mouse_id) {
  if (!active_game) return;
  if (pressed)
    active_game->input_enable(sw, mouse_id);
  else
    active_game->input_disable(sw, mouse_id);
}

// Each change falls due one delay after the later of now and the previous due time. At 4 MHz the
// delay is 500000 cycles: a press at cycle 1000000 is due at 1500000, and its release at 1200000
// is due at 2000000. Without a CPU-0 clock there is nothing to time against, so the change is
// delivered at once.
void coin_event(bool pressed, uint8_t sw, int8_t mouse_id) {
  if (cpu_get_hz(0) == 0) {
    to_game(pressed, sw, mouse_id);
    return;
  }
  uint64_t due = std::max(cpu_get_total_cycles(0), st.coin_last_due) + st.coin_delay;
  st.coin_last_due = due;
  st.coin_queue.push_back({pressed, sw, due});
}

}  // namespace

void input_release_due_coin() {
  if (st.coin_queue.empty()) return;
  coin_queue_entry front = st.coin_queue.front();
  // Due times never decrease along the queue, so when the front is not yet due nothing behind it
  // is either.
  if (front.due >= cpu_get_total_cycles(0)) return;
  st.coin_queue.pop_front();
  // The queue does not keep the mouse id, so a delayed coin arrives with -1.
  to_game(front.pressed, front.sw, -1);
}

void input_quit_when_idle() {
  if (st.idle_exit_ms != 0 && elapsed_ms_time(st.idle_start_ms) > st.idle_exit_ms) quit_flag_set();
}

const char* input_switch_name(uint8_t sw) { return sw < SWITCH_COUNT ? switch_names[sw] : nullptr; }

void input_enable(uint8_t sw, int8_t mouse_id) {
  // Any press restarts the idle timer, even one that the switch below ignores; releases do not.
  input_note_activity();
  switch (sw) {
    case SWITCH_START1:
      if (st.coin_held_on_joystick)
        quit_flag_set();
      else
        to_game(true, sw, mouse_id);
      break;
    case SWITCH_COIN1:
    case SWITCH_COIN2:
      coin_event(true, sw, mouse_id);
      break;
    case SWITCH_RESET:
      if (active_game) active_game->reset();
      break;
    case SWITCH_SCREENSHOT:
      LOGD("Screenshot requested!");
      player_link::request_screenshot();
      break;
    case SWITCH_QUIT:
      quit_flag_set();
      break;
    case SWITCH_PAUSE:
      // A scripted game also receives the pause switch itself, before the pause is toggled;
      // input_disable sends it the matching release.
      if (is_scripted()) to_game(true, sw, mouse_id);
      if (active_game) active_game->toggle_pause();
      break;
    case SWITCH_CONSOLE:
      break;
    default:
      to_game(true, sw, mouse_id);
  }
}

void input_disable(uint8_t sw, int8_t mouse_id) {
  switch (sw) {
    case SWITCH_COIN1:
    case SWITCH_COIN2:
      coin_event(false, sw, mouse_id);
      break;
    // These act on the press alone, so their release is dropped.
    case SWITCH_RESET:
    case SWITCH_SCREENSHOT:
    case SWITCH_QUIT:
      break;
    case SWITCH_PAUSE:
      if (is_scripted()) to_game(false, sw, mouse_id);
      break;
    default:
      to_game(false, sw, mouse_id);
  }
}

bool input_game_start() {
  st.cached_game_type = active_game ? active_game->get_game_type() : 0;
  st.coin_queue.clear();
  // Set back with the queue, or a late due time from the previous game would hold up the first
  // coin of this one.
  st.coin_last_due = 0;
  st.coin_delay = uint32_t(double(cpu_get_hz(0)) * coin_spacing_seconds);
  st.first_activity_seen = false;
  st.idle_start_ms = uint32_t(machine_clock::now_ms());
  return true;
}

void input_note_activity() {
  // Sound is unmuted by the first activity after each game start, not by later ones.
  if (!st.first_activity_seen) {
    st.first_activity_seen = true;
    sound::set_mute(false);
  }
  st.idle_start_ms = uint32_t(machine_clock::now_ms());
}

void input_set_idleexit(uint32_t ms) { st.idle_exit_ms = ms; }
uint32_t input_get_idleexit() { return st.idle_exit_ms; }
void input_set_coin_held_on_joystick(bool held) { st.coin_held_on_joystick = held; }

// Clears the idle limit and the held-coin flag too, which input_game_start leaves as they are.
void input_reset_state() { st = input_state{}; }
