// The Astron Belt board and the other games on it: one Z80 at 5 MHz on 32 KiB of fixed program ROM
// and a 16 KiB window switched between two ROM banks, a 32 x 32 tile layer whose colours a PROM
// fixes, up to 32 run-length sprites whose colours come from a palette RAM of 12-bit words, seven
// or eight recorded samples, two DIP banks, two input ports and a 2 KiB window onto the laserdisc
// player. The board exists in two generations that differ only in what sits in that window:
//   - astron ("astronp"), blazer, galaxyp: two latches to an LD-V1000, one byte each way at every
//     NMI;
//   - astronh ("astron"), galaxy, cobraab: an 8251 USART talking to a VIP-9500SG, its ready flags
//     paced by a 2 ms NMI.
//
// Sprites and tiles share one 256-colour palette: the sprite pixels are palette indices the program
// colours, the tile colours are fixed, so the palette set-up gives each tile colour a slot no sprite
// pixel can produce when there is room (see palette_calculate).
#pragma once
#include <span>
#include <vector>

#include "cpu/z80/z80.h"
#include "game/held_switches.h"
#include "game/indexed_canvas.h"
#include "game/rom_files.h"
#include "machine/game.h"
#include "platform/sdl3.h"

class astron : public game {
 public:
  astron();

  void do_irq(unsigned int line) override;
  void do_nmi() override;
  using game::cpu_mem_read;
  using game::cpu_mem_write;
  Uint8 cpu_mem_read(Uint16 addr) override;
  void cpu_mem_write(Uint16 addr, Uint8 value) override;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void palette_calculate() override;
  void repaint() override;
  bool set_bank(unsigned char bank, unsigned char value) override;

  // The player window, 0xC800-0xCFFF: the LD-V1000 latches here, the USART on the second
  // generation.
  virtual void write_ldp(Uint8 value, Uint16 address);
  virtual Uint8 read_ldp(Uint16 address);

  // The sprite layer and the tile layer drawn over it, as repaint draws them.
  void draw_sprites(indexed_canvas& picture);
  void draw_tiles(indexed_canvas& picture);

  // What the tests look at.
  Uint8 transparent_index() const { return transparent_index_; }
  bool palette_compressed() const { return palette_compressed_; }
  Uint8 tile_colour_slot(Uint8 colour) const { return tile_color_remap_[colour]; }

 protected:
  // A board whose NMI comes every `nmi_period_ms`.
  explicit astron(double nmi_period_ms);

  enum class sample_set { astron, galaxy };
  // The board's samples: the seven of the astron games or the eight of the galaxy games.
  void use_samples(sample_set set);
  // The second-generation boards' game types and ROM sets choose from these.
  static constexpr Uint8 type_astron = 9, type_galaxy = 10;

  // ROM sets: the two program ROMs from the set's own folder, the rest from the folder named (null
  // for the set's own). The astron sets take banks, graphics and PROMs from `dir`; the galaxy sets
  // their banks and sprites from `galaxy_dir`, tiles and PROMs from "astron".
  std::vector<rom_entry> astron_roms(const rom_file& low, const rom_file& high, const char* dir);
  std::vector<rom_entry> galaxy_roms(const rom_file& low, const rom_file& high, const char* galaxy_dir);
  // The four colour PROMs every set loads (from `dir`) and nothing reads.
  void add_colour_proms(std::vector<rom_entry>& roms, const char* dir);
  void use_wires(std::span<const switch_wire> wires) { wires_ = wires; }

  // Raises the Z80's NMI when the program allows it (bit 6 of the control byte).
  bool nmi_enabled() const;
  void raise_nmi();

  z80_cpu z80_{board_bus()};  // the board's CPU, handed to the scheduler

  Uint32 rom_bank_ = 0;
  Uint8 banked_rom_[2][0x4000] = {};
  Uint8 tile_rom_[2][0x800] = {};
  Uint8 sprite_rom_[2][0x8000] = {};
  Uint8 tile_color_prom_[512] = {};
  Uint8 prom_5278_[256] = {};
  Uint8 prom_5277_[256] = {};
  Uint8 prom_5276_[32] = {};
  Uint8 prom_5275_[32] = {};

  // Player latches of the first generation: the program's last byte out, the player's last
  // answer in.
  Uint8 ldp_output_ = 0xFF;
  Uint8 ldp_input_ = 0;

 private:
  void play_sample_for(Uint8 value);
  void refresh_sprite_palette();
  void draw_sprite(indexed_canvas& picture, int n);

  SDL_Color color_table_[4096] = {};
  Uint8 transparent_index_ = 0;
  bool palette_dirty_ = true;
  bool palette_compressed_ = false;
  bool sprite_colors_used_[256] = {};
  Uint8 tile_color_remap_[256] = {};

  Uint8 in0_ = 0xFF;
  Uint8 in1_ = 0xFF;
  Uint8 dsw1_ = 0xFF;
  Uint8 dsw2_ = 0xFF;
  held_switches held_;
  std::span<const switch_wire> wires_;
};

class blazer : public astron {
 public:
  blazer();
};

class galaxyp : public astron {
 public:
  galaxyp();
};

// The second generation: the window holds an 8251 USART whose data register passes bytes to and
// from a VIP-9500SG at once; its two ready flags, and the NMI that tells the program of them, are
// set by the 2 ms NMI service, one byte each way per service.
class astronh : public astron {
 public:
  astronh();

  void do_nmi() override;
  void write_ldp(Uint8 value, Uint16 address) override;
  Uint8 read_ldp(Uint16 address) override;

  // What the tests look at.
  bool tx_enabled() const { return tx_enabled_; }
  bool rx_enabled() const { return rx_enabled_; }
  bool tx_ready() const { return tx_ready_; }
  bool rx_ready() const { return rx_ready_; }
  bool usart_command_mode() const { return usart_command_mode_; }

 private:
  Uint8 read_8251_data();
  void write_8251_data(Uint8 value);
  void write_8251_control(Uint8 value);
  void write_8251_mode(Uint8 value);
  void write_8251_command(Uint8 value);

  bool tx_enabled_ = false;
  bool rx_enabled_ = false;
  bool rx_ready_ = false;
  bool tx_ready_ = false;
  // False while the next control byte is a mode byte: from power-up and after an internal reset.
  bool usart_command_mode_ = false;
};

class galaxy : public astronh {
 public:
  galaxy();
};

// Cobra Command on the second-generation board: its own program and graphics (no banked ROM),
// start 2 and button 2 wired elsewhere, the picture 8 lines higher, and a lives cheat.
class cobraab : public astronh {
 public:
  cobraab();

  void repaint() override;
  void patch_roms() override;
};
