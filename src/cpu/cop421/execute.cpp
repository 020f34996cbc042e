// The instruction loop. Before every instruction, a skipped one included, the serial and L ports
// are served as the enable register says; a skipped instruction costs no cycle. A one-byte
// instruction counts its cycle before it runs (so SKT sees a timer flag its own cycle raised); a
// two-byte one counts its two cycles after it has run.
#include "cpu/cop421/state.h"

namespace cop421 {

namespace {

enum : Uint8 { en_serial_low = 0x1, en_l_drive = 0x4, en_serial_high = 0x8 };

void port_step(state& s) {
  bool serial_low = s.en & en_serial_low, serial_high = s.en & en_serial_high;
  if (!serial_low && !serial_high) {
    cop421_write_so(s, 0);
    s.sio = static_cast<Uint8>(((s.sio << 1) | cop421_read_si(s)) & 0xF);
  } else if (serial_low && serial_high) {
    cop421_write_so(s, 1);
  }
  if (s.en & en_l_drive)
    cop421_write_l(s, s.q);
  else
    s.l = cop421_read_l(s);
}

}  // namespace

Uint32 run(state& s, Uint32 cycles) {
  Uint32 n = 0;
  while (n < cycles) {
    Uint8 op = program_byte(s, s.pc);
    port_step(s);
    advance_pc(s);
    bool two_byte = is_two_byte(op);
    if (s.skip) {
      s.skip = false;
      if (two_byte) advance_pc(s);
      continue;
    }
    if (two_byte) {
      Uint8 second = program_byte(s, s.pc);
      advance_pc(s);
      run_two_byte(s, op, second);
      cop421_tick_timer(s);
      cop421_tick_timer(s);
      n += 2;
    } else {
      cop421_tick_timer(s);
      n += 1;
      run_one_byte(s, op);
    }
  }
  return n;
}

}  // namespace cop421
