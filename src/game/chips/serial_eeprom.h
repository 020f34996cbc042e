// A serial EEPROM of 128 16-bit words with the 93C46 family's commands, driven bit by bit by a
// board's program through one port: chip select, serial clock and data in, with data out read
// back from a status bit.
//
// On each rising clock edge while chip select is high the chip takes one bit: zeros before the
// start bit are ignored, the two bits after it are the command (2 read, 1 write; 3 erase and 0
// the enable/disable/erase-all/write-all group are only reported), then eight address bits, then
// the data phase. A read shifts the addressed word out from bit 15 at once (its first data clock
// shows bit 15 again, and after sixteen clocks the shift register gives zeros for sixteen more,
// then the word again); a write needs no enable and no erase: each data bit shifts into the
// addressed word, so the last sixteen bits stay, and data out reads 1 (ready) from the first data
// bit on. Dropping chip select ends any command.
//
// The board's program clocks eight address bits, but the chip has 128 words: only the low seven
// bits choose the word, so no address reaches outside it.
//
// The words are kept as 256 bytes, each word low byte first: the image a board saves as its
// battery-backed RAM.
#pragma once
#include "platform/sdl3.h"

class serial_eeprom {
 public:
  static constexpr unsigned word_count = 128;
  static constexpr unsigned image_bytes = 2 * word_count;
  static constexpr Uint8 chip_select = 0x04, clock = 0x02, data_in = 0x01;

  // One write of the port's lines (the bits above); other bits are ignored.
  void write(Uint8 lines);
  // The chip's data out line (1 while idle).
  bool data_out() const { return data_out_; }

  Uint16 word(unsigned index) const;
  void set_word(unsigned index, Uint16 value);
  // The battery image, `image_bytes` long.
  Uint8* image() { return image_; }

 private:
  static constexpr Uint8 no_command = 0xFF;
  static constexpr int address_bits = 8;
  enum : Uint8 { command_group = 0, command_write = 1, command_read = 2, command_erase = 3 };

  void take_bit(bool bit);
  unsigned word_index() const { return address_ & (word_count - 1); }

  Uint8 image_[image_bytes] = {};
  bool data_out_ = true;
  Uint8 opcode_ = no_command;
  Uint16 start_shift_ = 0;
  Uint16 address_ = 0;
  int address_bits_taken_ = 0;
  Uint32 data_bits_taken_ = 0;  // clocks of the data phase (wraps harmlessly)
  Uint8 previous_lines_ = 0;
};
