#include "game/chips/z80_dart.h"

#include <utility>

#include "ground/log.h"

namespace {
enum : uint8_t { pointer_bits = 0x07, tx_interrupt_bit = 0x02, ext_interrupt_bit = 0x01 };
}  // namespace

z80_dart::z80_dart(std::function<void(uint8_t)> transmit) : transmit_(std::move(transmit)) {}

void z80_dart::write(bool channel_b, bool control_register, uint8_t value) {
  if (control_register) {
    control(channel_b, value);
    return;
  }
  // Only channel A is wired to the player; a zero byte is padding the player never sees.
  if (channel_b || value == 0) return;
  if (transmit_) transmit_(value);
}

// Every byte but a write-register-0 byte sends the pointer back to register 0. The command and
// reset bits of register 0 and the receive, transmit and clock settings of registers 3 to 7 make
// no difference to what the board sees.
void z80_dart::control(bool channel_b, uint8_t value) {
  switch (register_pointer_) {
    case 0:
      register_pointer_ = value & pointer_bits;
      return;
    case 1:
      tx_interrupt_enable_ = value & tx_interrupt_bit;
      ext_interrupt_enable_ = value & ext_interrupt_bit;
      break;
    case 2:
      if (channel_b) {
        vector_ = value;
        LOGD("DART interrupt vector set to %x", value);
      }
      break;
    case 4:
      LOGD("DART register 4 written with %x", value);
      break;
    default:
      break;
  }
  register_pointer_ = 0;
}
