/*
 * Decodes the port's clocked bits into start, command, address and data phases, with counters that
 * show which phase is under way and reset when chip select drops.
 */
#include "game/chips/serial_eeprom.h"

#include "ground/log.h"

// The index wraps: 128 reads word 0.
Uint16 serial_eeprom::word(unsigned index) const {
  const unsigned at = 2 * (index & (word_count - 1));
  return Uint16(image_[at] | (image_[at + 1] << 8));
}

void serial_eeprom::set_word(unsigned index, Uint16 value) {
  const unsigned at = 2 * (index & (word_count - 1));
  image_[at] = Uint8(value);
  image_[at + 1] = Uint8(value >> 8);
}

void serial_eeprom::write(Uint8 lines) {
  if (!(lines & chip_select)) {
    opcode_ = no_command;
    start_shift_ = 0;
    address_ = 0;
    address_bits_taken_ = 0;
    data_bits_taken_ = 0;
  } else if ((lines & clock) && !(previous_lines_ & clock)) {
    take_bit((lines & data_in) != 0);
  }
  // Recorded even while deselected, so a clock already high when chip select rises is not taken as
  // an edge.
  previous_lines_ = lines;
}

void serial_eeprom::take_bit(bool bit) {
  if (opcode_ == no_command) {
    start_shift_ = Uint16((start_shift_ << 1) | bit);
    // Bits 1, 1, 0 shift in as 110; the start bit has reached bit 2, leaving command 2, a read.
    if (start_shift_ & 0x04) opcode_ = start_shift_ & 3;
    return;
  }
  if (address_bits_taken_ < address_bits) {
    ++address_bits_taken_;
    address_ = Uint16((address_ << 1) | bit);
    if (address_bits_taken_ == 2 && (opcode_ == command_group || opcode_ == command_erase))
      LOGD("EEP unhandled OPCode %x with address %x", unsigned(opcode_), unsigned(address_));
    data_out_ = (word(word_index()) & 0x8000) != 0;
    return;
  }
  const Uint32 n = data_bits_taken_;
  if (opcode_ == command_read) {
    // The word sits in a 32-bit shift register: sixteen zeros follow it before it comes round again.
    const Uint32 shift = (15 - n) & 31;
    data_out_ = shift < 16 && ((word(word_index()) >> shift) & 1);
  } else if (opcode_ == command_write) {
    // The first bit replaces the old word, so a write cut short leaves only the bits received,
    // right-aligned.
    set_word(word_index(), Uint16(n == 0 ? bit : (word(word_index()) << 1) | bit));
    data_out_ = true;
  }
  data_bits_taken_ = n + 1;
}
