// The TMS9128NL video display processor of the cliff-family boards, as a character-cell renderer:
// it keeps the chip's 16 KiB of video memory, its registers and address counters, and draws every
// name-table byte the CPU writes as an 8x8 cell into a 320x240 picture of 8-bit palette indexes,
// which each repaint copies (or widens from 256 to 320 pixels) into the game's active overlay.
// Sprites, the colour table and the status register are not emulated; the screen layouts of the
// two games on the board (the default layout and gtg's) are built in.
//
// The board holds one `video_chip` as a member, so the chip starts at power-on with every game and
// goes with it. A driver uses it like this:
//   port 0x44 write  -> write_port0(value)   (data)
//   port 0x54 write  -> write_port1(value)   (control: register and address pairs)
//   port 0x45 read   -> read_port0()
//   port 0x46 bit 4  -> set_transparent_bg() (disc video shows through at the next repaint)
//   do_nmi           -> raise the NMI when int_enabled()
//   palette_calculate-> palette_calculate()  (palette from the chip, then the chip reset)
//   repaint          -> video_repaint()
//   gtg              -> set_gtg_mode() in patch_roms; "-compact", "-spritelite"
#pragma once
#include "game/chips/tms9128nl_state.h"

namespace tms9128nl {

class video_chip {
 public:
  void write_port0(Uint8 value);
  void write_port1(Uint8 value);
  Uint8 read_port0();
  bool int_enabled() const { return chip_.interrupt_enabled; }
  void set_transparent_bg();
  void video_repaint();
  void palette_calculate();
  void set_gtg_mode() { chip_.gtg_layout = true; }
  void set_spritelite() { chip_.spritelite = true; }
  void set_compact() { chip_.compact = true; }

  // The chip's reset: video memory, registers and drawing state cleared, the border height taken
  // from the running game. The picture, the blank tracking and the three gtg switches stay.
  void reset();
  // Colour 0-15 of the chip or one of the fixed colours 64 and 68 (see tms9128nl::convert_color).
  void convert_color(Uint8 colour, SDL_Color* out) { tms9128nl::convert_color(chip_, colour, out); }

  // What the chip holds, for the tests that look inside it.
  chip_state& state() { return chip_; }
  const chip_state& state() const { return chip_; }

 private:
  chip_state chip_;
};

}  // namespace tms9128nl
