// One 8086: its bus, reset, program counter, context copies and register queries.
#include <cstring>

#include "cpu/x86/i86/access.h"

namespace {
// Connects one processor to its board and gives outside code access to its state. Missing data or
// port callbacks are replaced by local fallbacks when the bus is set, so memory and port accesses
// need no check for a null function. The program counter is held as a linear address beside a
// cached base for each segment register, and the routines here keep those in step whenever one is
// changed from outside. Flags are held in separate fields and become a single word only on
// request.
Uint8 no_port_read(void*, Uint16) { return 0; }
void no_port_write(void*, Uint16, Uint8) {}
}  // namespace

// Without a board callback, data goes to the memory array the instruction bytes come from.
Uint8 i86_cpu::array_read(void* cpu, Uint32 address) { return static_cast<i86_cpu*>(cpu)->i86_opcode_mem[address]; }
void i86_cpu::array_write(void* cpu, Uint32 address, Uint8 value) {
  static_cast<i86_cpu*>(cpu)->i86_opcode_mem[address] = value;
}

i86_cpu::i86_cpu(const cpu_bus& bus) {
  set_bus(bus);
  ctx.df_step = 1;
}

void i86_cpu::set_bus(const cpu_bus& bus) {
  // The array fallback is bound to this object, whereas a board callback gets the board pointer. A
  // copied i86_cpu would therefore still reach the memory of the object it was copied from until
  // set_bus runs on the copy.
  mem_read = bus.mem_read_wide ? decltype(mem_read){bus.mem_read_wide, bus.board} : decltype(mem_read){array_read, this};
  mem_write =
      bus.mem_write_wide ? decltype(mem_write){bus.mem_write_wide, bus.board} : decltype(mem_write){array_write, this};
  port_read = {bus.port_read ? bus.port_read : no_port_read, bus.board};
  port_write = {bus.port_write ? bus.port_write : no_port_write, bus.board};
  pc_changed = {bus.pc_changed, bus.board};
}

void i86_cpu::reset() {
  // Clears registers, line states and owed cycles together; the bus callbacks lie outside ctx and
  // survive a reset.
  ctx = i86_context{};
  load_segment(CS, 0xF000);
  // With CS at 0xF000 the base is 0xF0000, so this linear address is IP 0xFFF0, sixteen bytes
  // below the 1 MB limit.
  ctx.pc = 0xFFFF0;
  ctx.pf_byte = 1;
  // ZF is kept as a result value that means "set" when it is zero, so the cleared context would
  // start with ZF on; 1 turns it off.
  ctx.zf_value = 1;
  ctx.df_step = 1;
  report_pc();
}

void i86_cpu::set_pc(Uint32 v) {
  // The unsigned subtraction also catches addresses below the segment, because they wrap to a huge
  // number. With CS at 0xF000, 0x12345 is out of reach, so CS becomes 0x1234 with base 0x12340 and
  // IP is 5; an address within reach leaves CS alone.
  if (v - ctx.seg_base[CS] > 0xFFFF) {
    ctx.seg_base[CS] = v & 0xFFFF0;
    ctx.sregs[CS] = Uint16(v >> 4);
  }
  ctx.pc = v;
}

void i86_cpu::get_context(Uint8* buffer) const {
  // A raw copy of the structure: the buffer must hold sizeof ctx bytes, and the copy only fits a
  // build with the same layout.
  if (buffer) std::memcpy(buffer, &ctx, sizeof ctx);
}

void i86_cpu::set_context(const Uint8* buffer) {
  if (!buffer) return;
  std::memcpy(&ctx, buffer, sizeof ctx);
  // Bases are derived again from the selectors, so a base in the buffer can't disagree with its
  // register: 0x1234 gives 0x12340. The loop relies on ES to DS being numbered consecutively.
  for (int s = ES; s <= DS; ++s) ctx.seg_base[s] = Uint32(ctx.sregs[s]) << 4;
  report_pc();
}

unsigned i86_cpu::get_reg(int index) {
  const Uint32 stack = ctx.seg_base[SS] + ctx.regs[SP];
  if (index >= 2 && index <= 9) return ctx.regs[index - 2];
  if (index >= 11 && index <= 14) return ctx.sregs[index - 11];
  // Indices from -4 downwards walk up the stack a word at a time. With SS base 0x20000 and SP
  // 0x0100, -4 reads 0x20100 and -6 reads 0x20104. The offset is added after masking, so the walk
  // goes on linearly past the segment's end.
  if (index <= -4) {
    const Uint32 address = (stack & i86_address_lines) + 2 * Uint32(-4 - index);
    // 0xFFFFE is the last address whose word lies wholly below 1 MB; anything higher reads as 0.
    return address > 0xFFFFE ? 0 : i86_mem_read_word(address);
  }
  switch (index) {
    case 1: return ip();
    case 10: return ctx.flags_word = compose_flags();
    case 15: return ctx.vector;
    case 16:
    case 18: return unsigned(int(ctx.irq_line));
    case 17: return unsigned(int(ctx.nmi_line));
    case -1: return ctx.prev_pc;
    case -2: return ctx.pc;
    case -3: return stack;
    default: return 0;
  }
}

void i86_cpu::set_reg(int index, unsigned value) {
  if (index >= 2 && index <= 9) {
    ctx.regs[index - 2] = Uint16(value);
  } else if (index >= 11 && index <= 14) {
    // Goes through load_segment so that the cached base follows the selector.
    load_segment(index - 11, Uint16(value));
  } else if (index <= -4) {
    const Uint32 address = ((ctx.seg_base[SS] + ctx.regs[SP]) & i86_address_lines) + 2 * Uint32(-4 - index);
    if (address <= 0xFFFFD) i86_mem_write_word(address, Uint16(value));
  }
  switch (index) {
    // The value is an offset in the current code segment and is cut to 16 bits; index -2 takes a
    // linear address instead and may change CS.
    case 1: ctx.pc = ctx.seg_base[CS] + Uint16(value); break;
    case 10:
      ctx.flags_word = Uint16(value);
      // The separate flag fields are what compose_flags reads, so storing the word alone would be
      // lost the next time the flags are composed.
      expand_flags(Uint16(value));
      break;
    case 15: ctx.vector = Uint8(value); break;
    // Line changes take the same path as the board's, so writing a register here can enter an
    // interrupt at once: a changed, nonzero NMI state does, and so does a nonzero IRQ state while
    // interrupts are enabled and an acknowledge callback exists.
    case 17: set_irq_line(nmi_line_number, int(value)); break;
    case 18: set_irq_line(0, int(value)); break;
    case -2: set_pc(value); break;
    case -3:
      // SS is kept when the linear address lies within 64 KB above its base. With SS base 0x20000,
      // 0x2FFFE just sets SP to 0xFFFE, but 0x34567 is 0x14567 away, so SP becomes 7 and SS
      // 0x3456.
      if (value - ctx.seg_base[SS] <= 0xFFFF) {
        ctx.regs[SP] = Uint16(value - ctx.seg_base[SS]);
      } else {
        ctx.regs[SP] = Uint16(value & 0xF);
        load_segment(SS, Uint16((value & 0xFFFF0) >> 4));
      }
      break;
    default: break;
  }
}
