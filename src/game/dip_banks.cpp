/*
 * Stores the value inverted, so 0x0F becomes 0xF0; a refused bank changes neither byte.
 */
#include "game/dip_banks.h"

#include "ground/log.h"

bool set_dip_bank(unsigned char bank, unsigned char value, Uint8& bank_a, Uint8& bank_b) {
  if (bank > 1) {
    printline("ERROR: Bank specified is out of range!");
    return false;
  }
  (bank == 0 ? bank_a : bank_b) = Uint8(~value);
  return true;
}
