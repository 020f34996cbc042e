// Scripted input for port 0: RetroPad buttons, mouse and light gun, changed at given frames.
//
// One event per line, '#' starts a comment:
//   <frame> pad <b|y|select|start|up|down|left|right|a|x|l|r|l2|r2|l3|r3> <0|1>
//   <frame> mouse move <dx> <dy>         (motion reported during that frame only)
//   <frame> mouse <left|right|middle|wheelup|wheeldown> <0|1>
//   <frame> gun pos <x> <y>              (screen position, -32767..32767)
//   <frame> gun <trigger|reload|aux_a|aux_b|start|select|offscreen> <0|1>
//   <frame> device <retropad|mouse|lightgun>
//   <frame> key <libretro key code> <0|1>    (through the core's keyboard callback)
// Frames count retro_run calls from 1; a held state lasts until changed.
#pragma once
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace headless {

struct input_event {
  enum class kind { pad, mouse_move, mouse_button, gun_pos, gun_button, device, key };
  uint64_t frame = 0;
  kind what = kind::pad;
  unsigned id = 0;  // button id of the device, or the libretro device for kind::device
  int a = 0;        // pressed state, dx or x
  int b = 0;        // dy or y
};

// What the core reads through input_state during one frame.
struct input_state {
  uint32_t pad_buttons = 0;  // bit per RETRO_DEVICE_ID_JOYPAD_* id
  int mouse_dx = 0, mouse_dy = 0;
  uint32_t mouse_buttons = 0;  // bit per RETRO_DEVICE_ID_MOUSE_* id
  int gun_x = 0, gun_y = 0;
  uint32_t gun_buttons = 0;  // bit per RETRO_DEVICE_ID_LIGHTGUN_* id
  std::vector<std::pair<unsigned, bool>> keys;  // key events of this frame: (libretro key code, pressed)

  int16_t query(unsigned device, unsigned index, unsigned id) const;
};

class input_script {
 public:
  // Parses the text; on a bad line `error` names it and the result is false.
  bool parse(const std::string& text, std::string& error);
  bool load_file(const std::string& path, std::string& error);
  void add(const input_event& event);

  // Applies the events of `frame` to `state` (motion from the previous frame is cleared first) and
  // returns the device changes asked for in this frame.
  std::vector<unsigned> apply(uint64_t frame, input_state& state) const;
  bool empty() const { return events_.empty(); }

 private:
  std::vector<input_event> events_;
};

}  // namespace headless
