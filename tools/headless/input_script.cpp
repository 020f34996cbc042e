/*
 * Turns a text script into timed input events and replays them into an input_state that can be
 * queried with libretro device and button ids. parse() reads one event per line, directly or
 * through load_file(), and add() appends it to events_. For each frame apply() updates the state
 * from that frame's events, after which query() answers from it. Button states are kept as bit
 * sets indexed by libretro id.
 */
#include "headless/input_script.h"

#include <libretro.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace headless {

namespace {

using name_table = std::vector<std::pair<const char*, unsigned>>;

const name_table pad_button_names = {
    {"b", RETRO_DEVICE_ID_JOYPAD_B},          {"y", RETRO_DEVICE_ID_JOYPAD_Y},
    {"select", RETRO_DEVICE_ID_JOYPAD_SELECT}, {"start", RETRO_DEVICE_ID_JOYPAD_START},
    {"up", RETRO_DEVICE_ID_JOYPAD_UP},        {"down", RETRO_DEVICE_ID_JOYPAD_DOWN},
    {"left", RETRO_DEVICE_ID_JOYPAD_LEFT},    {"right", RETRO_DEVICE_ID_JOYPAD_RIGHT},
    {"a", RETRO_DEVICE_ID_JOYPAD_A},          {"x", RETRO_DEVICE_ID_JOYPAD_X},
    {"l", RETRO_DEVICE_ID_JOYPAD_L},          {"r", RETRO_DEVICE_ID_JOYPAD_R},
    {"l2", RETRO_DEVICE_ID_JOYPAD_L2},        {"r2", RETRO_DEVICE_ID_JOYPAD_R2},
    {"l3", RETRO_DEVICE_ID_JOYPAD_L3},        {"r3", RETRO_DEVICE_ID_JOYPAD_R3},
};
const name_table mouse_button_names = {
    {"left", RETRO_DEVICE_ID_MOUSE_LEFT},         {"right", RETRO_DEVICE_ID_MOUSE_RIGHT},
    {"middle", RETRO_DEVICE_ID_MOUSE_MIDDLE},     {"wheelup", RETRO_DEVICE_ID_MOUSE_WHEELUP},
    {"wheeldown", RETRO_DEVICE_ID_MOUSE_WHEELDOWN},
};
// The offscreen flag is scripted like a button and shares the bit set, so it stays on until a line
// sets it to 0.
const name_table gun_button_names = {
    {"trigger", RETRO_DEVICE_ID_LIGHTGUN_TRIGGER}, {"reload", RETRO_DEVICE_ID_LIGHTGUN_RELOAD},
    {"aux_a", RETRO_DEVICE_ID_LIGHTGUN_AUX_A},     {"aux_b", RETRO_DEVICE_ID_LIGHTGUN_AUX_B},
    {"start", RETRO_DEVICE_ID_LIGHTGUN_START},     {"select", RETRO_DEVICE_ID_LIGHTGUN_SELECT},
    {"offscreen", RETRO_DEVICE_ID_LIGHTGUN_IS_OFFSCREEN},
};
const name_table device_names = {
    {"retropad", RETRO_DEVICE_JOYPAD}, {"mouse", RETRO_DEVICE_MOUSE}, {"lightgun", RETRO_DEVICE_LIGHTGUN}};

// The match is exact and case-sensitive; out is left alone when the name is unknown.
bool lookup(const name_table& table, const std::string& name, unsigned& out) {
  for (const auto& [n, id] : table)
    if (name == n) {
      out = id;
      return true;
    }
  return false;
}

// id must be below 32, the width of the set.
void set_bit(uint32_t& bits, unsigned id, bool on) {
  if (on)
    bits |= 1u << id;
  else
    bits &= ~(1u << id);
}

// Reads a frame, a device and a word, then what that kind needs: "120 pad a 1" presses A at frame
// 120. On false ev may be partly filled, and parse() drops it.
bool parse_line(const std::string& line, input_event& ev) {
  std::istringstream in(line);
  std::string device, what;
  if (!(in >> ev.frame >> device >> what)) return false;
  if (device == "device") {
    ev.what = input_event::kind::device;
    return lookup(device_names, what, ev.id);
  }
  // Motion and position lines carry two free numbers, so they are handled before the check below
  // that allows only 0 or 1.
  if (device == "mouse" && what == "move") {
    ev.what = input_event::kind::mouse_move;
    return bool(in >> ev.a >> ev.b);
  }
  if (device == "gun" && what == "pos") {
    ev.what = input_event::kind::gun_pos;
    return bool(in >> ev.a >> ev.b);
  }
  if (!(in >> ev.a) || (ev.a != 0 && ev.a != 1)) return false;
  if (device == "pad") {
    ev.what = input_event::kind::pad;
    return lookup(pad_button_names, what, ev.id);
  }
  if (device == "mouse") {
    ev.what = input_event::kind::mouse_button;
    return lookup(mouse_button_names, what, ev.id);
  }
  if (device == "gun") {
    ev.what = input_event::kind::gun_button;
    return lookup(gun_button_names, what, ev.id);
  }
  return false;
}

}  // namespace

int16_t input_state::query(unsigned device, unsigned /*index*/, unsigned id) const {
  // Ids of 32 and above answer 0, which also avoids an undefined shift.
  auto bit = [](uint32_t bits, unsigned i) -> int16_t { return i < 32 ? int16_t((bits >> i) & 1u) : 0; };
  switch (device) {
    case RETRO_DEVICE_JOYPAD:
      // Returns the 16 buttons at once, bit n for id n. R3 is id 15, so R3 alone reads as -32768
      // in the signed result, with the bits intact.
      if (id == RETRO_DEVICE_ID_JOYPAD_MASK) return int16_t(pad_buttons & 0xFFFFu);
      return bit(pad_buttons, id);
    case RETRO_DEVICE_MOUSE:
      // The axes are told apart by id before bit() is tried, since they are numbers and not
      // members of the button set.
      if (id == RETRO_DEVICE_ID_MOUSE_X) return int16_t(mouse_dx);
      if (id == RETRO_DEVICE_ID_MOUSE_Y) return int16_t(mouse_dy);
      return bit(mouse_buttons, id);
    case RETRO_DEVICE_LIGHTGUN:
      if (id == RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X) return int16_t(gun_x);
      if (id == RETRO_DEVICE_ID_LIGHTGUN_SCREEN_Y) return int16_t(gun_y);
      return bit(gun_buttons, id);
    default:
      return 0;
  }
}

// Appends to the events already held. When a line fails, the events of the lines before it have
// already been added.
bool input_script::parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  for (unsigned number = 1; std::getline(in, line); ++number) {
    // Only the text from the hash on is cut, so an event may have a comment after it. Skipped
    // lines still count, which keeps the number in the error true to the file.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // The carriage return is in the set so that blank lines of a file with CRLF endings are
    // skipped too.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    input_event ev;
    if (!parse_line(line, ev)) {
      error = "input script line " + std::to_string(number) + " is not understood: " + line;
      return false;
    }
    add(ev);
  }
  return true;
}

bool input_script::load_file(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read input script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

void input_script::add(const input_event& event) { events_.push_back(event); }

// Acts only on events whose frame equals the one given, so it has to be called for each frame;
// events of a skipped frame are not caught up. Script lines need not be sorted by frame. Device
// changes are returned for the caller to carry out, as input_state does not hold them.
std::vector<unsigned> input_script::apply(uint64_t frame, input_state& state) const {
  std::vector<unsigned> devices;
  // Mouse motion lasts one frame, while buttons and the gun position hold until another event
  // changes them.
  state.mouse_dx = state.mouse_dy = 0;
  for (const input_event& ev : events_) {
    if (ev.frame != frame) continue;
    switch (ev.what) {
      case input_event::kind::pad: set_bit(state.pad_buttons, ev.id, ev.a); break;
      case input_event::kind::mouse_move:
        // Several moves in one frame add up, so 5 and 3 give 8; for buttons and the gun position
        // the last event wins.
        state.mouse_dx += ev.a;
        state.mouse_dy += ev.b;
        break;
      case input_event::kind::mouse_button: set_bit(state.mouse_buttons, ev.id, ev.a); break;
      case input_event::kind::gun_pos:
        state.gun_x = ev.a;
        state.gun_y = ev.b;
        break;
      case input_event::kind::gun_button: set_bit(state.gun_buttons, ev.id, ev.a); break;
      case input_event::kind::device: devices.push_back(ev.id); break;
    }
  }
  return devices;
}

}  // namespace headless
