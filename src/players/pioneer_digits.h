// The digit bytes of the Pioneer players' parallel command set (LD-V1000 and PR-7820).
#pragma once
#include <cstdint>

namespace players {

// The ASCII digit a command byte enters, or 0 when the byte is no digit command.
inline char pioneer_digit(uint8_t command) {
  switch (command) {
    case 0x3F: return '0';
    case 0x0F: return '1';
    case 0x8F: return '2';
    case 0x4F: return '3';
    case 0x2F: return '4';
    case 0xAF: return '5';
    case 0x6F: return '6';
    case 0x1F: return '7';
    case 0x9F: return '8';
    case 0x5F: return '9';
    default: return 0;
  }
}

}  // namespace players
