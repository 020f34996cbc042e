// The TMS9128NL video display processor of the cliff-family boards, as a character-cell renderer:
// it keeps the chip's 16 KiB of video memory, its registers and address counters, and draws every
// name-table byte the CPU writes as an 8x8 cell into a 320x240 picture of 8-bit palette indexes,
// which each repaint copies (or widens from 256 to 320 pixels) into the game's active overlay.
// Sprites, the colour table and the status register are not emulated; the screen layouts of the
// two games on the board (the default layout and gtg's) are built in.
//
// A driver uses it like this:
//   port 0x44 write  -> tms9128nl_write_port0(value)   (data)
//   port 0x54 write  -> tms9128nl_write_port1(value)   (control: register and address pairs)
//   port 0x45 read   -> tms9128nl_read_port0()
//   port 0x46 bit 4  -> tms9128nl_set_transparent_bg() (disc video shows through at the next repaint)
//   do_nmi           -> raise the NMI when tms9128nl_int_enabled()
//   palette_calculate-> tms9128nl_palette_calculate()  (palette from the chip, then the chip reset)
//   repaint          -> tms9128nl_video_repaint()
//   gtg              -> tms9128nl_set_gtg_mode() in patch_roms; "-compact", "-spritelite"
#pragma once
#include "platform/sdl3.h"

void tms9128nl_write_port0(Uint8 value);
void tms9128nl_write_port1(Uint8 value);
Uint8 tms9128nl_read_port0();
bool tms9128nl_int_enabled();
void tms9128nl_set_transparent_bg();
void tms9128nl_video_repaint();
void tms9128nl_palette_calculate();
void tms9128nl_set_gtg_mode();
void tms9128nl_set_spritelite();
void tms9128nl_set_compact();

// The chip's power-on state: video memory, registers and drawing state cleared, the border height
// taken from the running game. The picture, the blank tracking and the three gtg switches stay.
void tms9128nl_reset();
// Colour 0-15 of the chip or one of the fixed colours 64 and 68; red, green and blue only. Any other
// number is logged and leaves `out` as it was.
void tms9128nl_convert_color(Uint8 colour, SDL_Color* out);

// Back to load-time values, the picture and the gtg switches included.
void tms9128nl_module_reset();
