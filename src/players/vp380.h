// The command side of a Philips VP380 laserdisc player spoken to in text lines ended by a carriage
// return. Searches are carried out before the line's write returns; replies wait on a nine-byte
// stack that the board reads in order. Its display commands write the index-text lines the LDP-1000
// draws. One player per run; everything runs on the emulation thread.
#pragma once
#include <cstdint>

namespace vp380 {

// One byte of a command line; a carriage return or 0x12 carries the line out.
void write(char byte);
// The next reply byte; -1 when none waits.
int read();
bool result_ready();

// Every value back to the one it has when the program starts.
void module_reset();

}  // namespace vp380
