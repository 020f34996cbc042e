// The Dragon's Lair II board: a PC-like board with one 8086 at 10 MHz running a 64 KiB program ROM
// at the top of the address space (the rest is RAM). It reaches everything through PC-style I/O
// ports: an 8253-driven speaker (or recorded samples of its tones), a switch port, a coin and
// EEPROM port, the interrupt controller's end-of-interrupt port and a serial port wired to the
// laserdisc player (an LDP-1000; a VP-932 for the European sets). Its settings live in a serial
// EEPROM whose words are the battery-backed RAM. The same board runs Space Ace '91 (`ace91`).
//
// Two interrupt sources share the 8086's maskable line, as on a PC's interrupt controller: the
// 18.2 Hz timer (vector 0x1C) and the serial port's receive interrupt (vector 0x0B). Each keeps a
// pending bit of its own, so two requests before the CPU acknowledges are both delivered: the
// acknowledge answers the timer first and keeps the line raised while the other waits.
//
// Everything a run sets lives in the object, so a second game made in the same process starts
// from the constructor's values.
#pragma once
#include "cpu/x86/i86/i86.h"
#include "game/chips/serial_eeprom.h"
#include "game/held_switches.h"
#include "machine/game.h"

class lair2 : public game {
 public:
  // One program revision of the board: its ROM file and the player it talks to.
  struct rom_set {
    const char* short_name;    // also the ROM folder
    const char* battery_name;  // the battery-backed RAM file's name
    const char* file;
    Uint32 crc;
    bool vp932;  // the European sets' player; the others have an LDP-1000
  };

  lair2();

  bool init() override;
  void do_irq(unsigned int line) override;
  Uint8 port_read(Uint16 port) override;
  void port_write(Uint16 port, Uint8 value) override;
  void input_enable(Uint8 input, Sint8 mouse) override;
  void input_disable(Uint8 input, Sint8 mouse) override;
  void repaint() override;
  void set_version(int version) override;
  bool set_bank(unsigned char bank, unsigned char value) override;
  bool handle_cmdline_arg(const char* arg) override;
  void patch_roms() override;

  // With "-prefer_samples": the sample a tone plays, chosen by its divisor's high byte.
  static unsigned sample_for_divisor(Uint8 high_byte);

  // What the tests look at.
  const rom_set& current_set() const { return *set_; }
  int version_number() const { return version_; }
  bool serial_hack() const { return serial_hack_; }
  Uint8 input_byte() const { return input_byte_; }
  Uint8 status_byte() const { return status_byte_; }
  Uint32 received_count() const { return rx_count_; }
  serial_eeprom& eeprom() { return eeprom_; }

 protected:
  // Makes `set` the one loaded: its short name, battery name, ROM file and player.
  void use_set(const rom_set& set);
  int version_ = 6;

 private:
  static constexpr Uint32 rx_capacity = 1024;
  enum irq_source : Uint8 { timer_source = 0x01, serial_source = 0x02 };

  static int acknowledge(void* board, int line);
  int answer_interrupt();
  void raise_interrupt(irq_source source);

  // The serial port towards the player.
  void send_to_player(Uint8 byte);
  bool player_has_byte() const;
  Uint8 byte_from_player() const;
  void receive_from_player();
  Uint8 read_received();
  void copy_replies_into_program_ram();

  void write_coin_port(Uint8 value);
  void write_speaker(Uint16 port, Uint8 value);

  i86_cpu cpu_{board_bus()};  // the board's CPU, handed to the scheduler
  serial_eeprom eeprom_;
  held_switches held_;
  const rom_set* set_ = nullptr;
  Uint8 input_byte_ = 0xFF;   // port 0x201, active low
  Uint8 status_byte_ = 0x01;  // port 0x202: bit 0 EEPROM data out, bits 2 and 3 the coins
  Uint8 pending_ = 0;         // irq_source bits waiting for the CPU's acknowledge
  Uint8 rx_[rx_capacity] = {};
  Uint32 rx_head_ = 0;  // oldest byte received
  Uint32 rx_count_ = 0;
  bool serial_irq_enabled_ = false;
  bool divisor_high_next_ = false;  // sample mode: the next 0x42 byte is the divisor's high byte
  bool serial_hack_ = false;
  Uint8 speaker_chip_ = 0;
  Uint8 last_port_61_ = 0;
  Uint32 coin_count_[2] = {0, 0};  // presses the program has not acknowledged
};

// Space Ace '91 on the same board.
class ace91 : public lair2 {
 public:
  ace91();
  void set_version(int version) override;
};
