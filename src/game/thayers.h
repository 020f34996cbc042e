// The Thayer's Quest board: a Z80 at 4 MHz on 40 KiB of program ROM, a COP421 at 1 MHz running
// its own 1 KiB program and handshaking with the Z80 through two status bits, an SSI-263 speech
// chip whose phrases are spoken with emulated time held and shown as subtitles, an LD-V1000 on
// I/O ports, a typewriter keyboard (host keys, or an on-screen keyboard played with the mouse)
// and a 16-digit scoreboard that by default shows only its time display.
#pragma once
#include <array>

#include "game/held_switches.h"
#include "cpu/cop421/cop421.h"
#include "cpu/z80/z80.h"
#include "machine/game.h"
#include "sound/speech/speech_host.h"

class IScoreboard;
struct SDL_Cursor;

// The speech host comes first so that it sits at the start of the object: the game base holds a
// whole memory map, and a base placed after it would lie megabytes from the object's start.
class thayers : private ssi263::speech_host, public game {
 public:
  static constexpr int key_count = 42;
  struct key_rect {
    Sint32 x1, y1, x2, y2;
  };

  // The keys of the on-screen keyboard, copied into every board.
  static const std::array<key_rect, key_count> on_screen_keys;

  thayers();

  bool init() override;
  void shutdown() override;
  void do_irq(unsigned int line) override;
  void do_nmi() override;
  Uint8 cpu_mem_read(Uint16 addr) override;
  using game::cpu_mem_read;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void OnMouseMotion(Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Sint8 mouse) override;
  void process_keydown(Sint32 key) override;
  void process_keyup(Sint32 key) override;
  void palette_calculate() override;
  void repaint() override;
  void set_preset(int preset) override;
  void set_version(int version) override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // The thayers board takes "-useoverlaysb" (the scoreboard drawn on the overlay), the software
  // scoreboard options, "-tq_keyboard" and "-nospeech" (phrases only shown as subtitles).
  bool takes_option(board_option option) const override;
  void apply_option(board_option option) override;
  void write_scoreboard(Uint8 address, Uint8 data, int bank);

  // The speech chip's request to show the phrase being spoken.
  void show_speech_subtitle() override;

  // The key of the on-screen keyboard under the pointer, or -1.
  int key_under_pointer() const;

  // What the tests look at.
  Uint8 status_flags() const { return status_; }
  Uint8 key_code() const { return key_code_; }
  bool subtitles_on() const { return subtitles_on_; }
  bool speech_on() const { return speech_on_; }
  bool scoreboard_visible() const { return scoreboard_visible_; }
  int speech_volume() const { return speech_volume_; }
  Uint16 pointer_x() const { return pointer_x_; }
  Uint16 pointer_y() const { return pointer_y_; }
  void set_keyboard_rect(Sint32 x, Sint32 y, Sint32 w, Sint32 h) { keyboard_rect_ = {x, y, w, h}; }
  IScoreboard* scoreboard() const { return scoreboard_; }

 private:
  // The board's CPUs, handed to the scheduler: the Z80 runs the game, the COP421 the keyboard.
  z80_cpu z80_{board_bus()};
  cop421_cpu cop_;
  // The speech chip's hold on emulated time while it speaks.
  void pause_emulation() override;
  void resume_emulation() override;
  void wait_ms(Uint32 ms) override;
  void poll_input() override;

  void choose_roms(int version);
  void raise_z80_irq();
  void enter_key(Uint8 code);
  void alt_step(Sint32 key);
  bool set_up_on_screen_keyboard();
  // A source (a coin key or button) holds a coin bit of the coin port down, or lets go.
  void coin_down(Uint8 source, Uint8 bit);
  void coin_up(Uint8 source);
  void cop_write_d(Uint8 d);
  static void cop_write_d_hook(void* board, Uint8 d);

  Uint8 cop_program_[1024] = {};
  bool key_seen_ = false;
  Uint8 key_code_ = 0;
  Uint8 status_ = 0x3F;
  Uint8 switch_bank0_ = 0x00;
  Uint8 coin_port_ = 0xFF;
  held_switches held_;
  bool scoreboard_toggle_allowed_ = true;
  bool subtitles_on_ = false;
  bool time_only_scoreboard_ = true;
  bool credit_prompt_ = true;
  bool speech_on_ = true;
  Uint16 pointer_x_ = 0;
  Uint16 pointer_y_ = 0;
  SDL_Cursor* cursor_ = nullptr;
  struct rect {
    Sint32 x, y, w, h;
  } keyboard_rect_ = {0, 0, 0, 0};
  IScoreboard* scoreboard_ = nullptr;
  bool scoreboard_visible_ = true;
  std::array<key_rect, key_count> keys_ = on_screen_keys;
  // The volume keys' setting of every sound but the disc's, 0..64 in steps of 8.
  int speech_volume_ = 64;
  bool keyboard_set_up_ = false;
};

// The phrase text the board left in memory, made fit to show: slashes, parentheses and bytes
// outside 0x20-0x7E dropped, commas given a following blank (or, after " THE", turned into one
// blank). Writes at most `size` bytes, the terminating NUL included, stopping at a whole byte.
void thayers_clean_subtitle(const Uint8* text, size_t length, char* out, size_t size);
