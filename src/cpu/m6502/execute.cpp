// The instruction loop: the call's steps around the instructions (a pending IRQ, owed cycles,
// the budget) and the dispatch of all 256 opcodes.
#include <algorithm>
#include <climits>

#include "cpu/m6502/control.h"
#include "cpu/m6502/cycle_table.h"
#include "cpu/m6502/undocumented.h"
#include "ground/log.h"

namespace m6502 {

namespace {

constexpr Sint32 jam_cycles = 2;

// CLI and RTI: a pending IRQ that I no longer masks is entered right after the instruction,
// before the next one, when budget is left (otherwise at the start of the next call). PLP does
// not do this.
inline void end_sampling_irq(run_state& r, Uint8 op) {
  charge(r, base_cycles[op]);
  if (r.cpu.regs.irq_pending && !r.i && r.budget > 0) enter_irq(r);
}

// A JAM stops the CPU on its opcode until a reset. It burns the whole budget left rather than a
// couple of cycles, so the CPU keeps pace with its slices and the events counted in its cycles
// still fall due; each later call runs the JAM again. The warning comes once until a reset, also
// when context loads clear the jammed flag in between.
void note_jam(m6502_cpu& cpu, Uint16 pc, Uint8 op) {
  cpu.regs.irq_pending = 0;
  cpu.regs.jammed = 1;
  if (cpu.jam_reported) return;
  cpu.jam_reported = true;
  LOGW("6502 jammed by opcode $%02X at $%04X; it stays there until a reset", op, pc);
}

inline void jam(run_state& r) {
  --r.pc;
  note_jam(r.cpu, r.pc, r.mem[r.pc]);
  charge(r, std::max(jam_cycles, r.budget));
}

// Owed cycles (interrupt entries, reset, burns) are paid before any instruction. An IRQ entered
// at the start of a call may have overdrawn the budget; the shortfall becomes owed instead.
inline void pay_owed_cycles(run_state& r) {
  Sint32& owed = r.cpu.regs.burn_cycles;
  if (owed <= 0 || r.budget == 0) return;
  Sint32 n = std::min(r.budget, owed);
  owed -= n;
  charge(r, n);
}

// Inlined into execute so that the working registers stay in host registers for the whole call.
[[gnu::always_inline]] inline void run_instructions(run_state& r) {
  while (r.budget > 0) {
    Uint8 op = next_byte(r);
    switch (op) {
      case 0x00: brk(r); break;  // BRK
      case 0x01: ora(r, load(r, indirect_x(r))); break;  // ORA (zp,X)
      case 0x02: jam(r); continue;  // JAM
      case 0x03: slo(r, indirect_x(r)); break;  // SLO (zp,X)
      case 0x04: skip_operand(r, 1); break;  // NOP zp
      case 0x05: ora(r, load(r, zero_page(r))); break;  // ORA zp
      case 0x06: modify<asl>(r, zero_page(r)); break;  // ASL zp
      case 0x07: slo(r, zero_page(r)); break;  // SLO zp
      case 0x08: php(r); break;  // PHP
      case 0x09: ora(r, immediate(r)); break;  // ORA #
      case 0x0A: r.a = asl(r, r.a); break;  // ASL A
      case 0x0B: anc(r, immediate(r)); break;  // ANC #
      case 0x0C: skip_operand(r, 2); break;  // NOP abs
      case 0x0D: ora(r, load(r, absolute(r))); break;  // ORA abs
      case 0x0E: modify<asl>(r, absolute(r)); break;  // ASL abs
      case 0x0F: slo(r, absolute(r)); break;  // SLO abs
      case 0x10: branch_if(r, !(r.n & N)); break;  // BPL
      case 0x11: ora(r, load(r, indirect_y(r))); break;  // ORA (zp),Y
      case 0x12: jam(r); continue;  // JAM
      case 0x13: slo(r, indirect_y(r)); break;  // SLO (zp),Y
      case 0x14: skip_operand(r, 1); break;  // NOP zp,X
      case 0x15: ora(r, load(r, zero_page_x(r))); break;  // ORA zp,X
      case 0x16: modify<asl>(r, zero_page_x(r)); break;  // ASL zp,X
      case 0x17: slo(r, zero_page_x(r)); break;  // SLO zp,X
      case 0x18: r.c = 0; break;  // CLC
      case 0x19: ora(r, load(r, absolute_y(r))); break;  // ORA abs,Y
      case 0x1A: break;  // NOP
      case 0x1B: slo(r, absolute_y(r)); break;  // SLO abs,Y
      case 0x1C: skip_operand(r, 2); break;  // NOP abs,X
      case 0x1D: ora(r, load(r, absolute_x(r))); break;  // ORA abs,X
      case 0x1E: modify<asl>(r, absolute_x(r)); break;  // ASL abs,X
      case 0x1F: slo(r, absolute_x(r)); break;  // SLO abs,X
      case 0x20: jsr(r); break;  // JSR abs
      case 0x21: and_(r, load(r, indirect_x(r))); break;  // AND (zp,X)
      case 0x22: jam(r); continue;  // JAM
      case 0x23: rla(r, indirect_x(r)); break;  // RLA (zp,X)
      case 0x24: bit(r, load(r, zero_page(r))); break;  // BIT zp
      case 0x25: and_(r, load(r, zero_page(r))); break;  // AND zp
      case 0x26: modify<rol>(r, zero_page(r)); break;  // ROL zp
      case 0x27: rla(r, zero_page(r)); break;  // RLA zp
      case 0x28: plp(r); break;  // PLP (never takes a pending IRQ)
      case 0x29: and_(r, immediate(r)); break;  // AND #
      case 0x2A: r.a = rol(r, r.a); break;  // ROL A
      case 0x2B: anc(r, immediate(r)); break;  // ANC #
      case 0x2C: bit(r, load(r, absolute(r))); break;  // BIT abs
      case 0x2D: and_(r, load(r, absolute(r))); break;  // AND abs
      case 0x2E: modify<rol>(r, absolute(r)); break;  // ROL abs
      case 0x2F: rla(r, absolute(r)); break;  // RLA abs
      case 0x30: branch_if(r, r.n & N); break;  // BMI
      case 0x31: and_(r, load(r, indirect_y(r))); break;  // AND (zp),Y
      case 0x32: jam(r); continue;  // JAM
      case 0x33: rla(r, indirect_y(r)); break;  // RLA (zp),Y
      case 0x34: skip_operand(r, 1); break;  // NOP zp,X
      case 0x35: and_(r, load(r, zero_page_x(r))); break;  // AND zp,X
      case 0x36: modify<rol>(r, zero_page_x(r)); break;  // ROL zp,X
      case 0x37: rla(r, zero_page_x(r)); break;  // RLA zp,X
      case 0x38: r.c = 1; break;  // SEC
      case 0x39: and_(r, load(r, absolute_y(r))); break;  // AND abs,Y
      case 0x3A: break;  // NOP
      case 0x3B: rla(r, absolute_y(r)); break;  // RLA abs,Y
      case 0x3C: skip_operand(r, 2); break;  // NOP abs,X
      case 0x3D: and_(r, load(r, absolute_x(r))); break;  // AND abs,X
      case 0x3E: modify<rol>(r, absolute_x(r)); break;  // ROL abs,X
      case 0x3F: rla(r, absolute_x(r)); break;  // RLA abs,X
      case 0x40: rti(r); end_sampling_irq(r, op); continue;  // RTI
      case 0x41: eor(r, load(r, indirect_x(r))); break;  // EOR (zp,X)
      case 0x42: jam(r); continue;  // JAM
      case 0x43: sre(r, indirect_x(r)); break;  // SRE (zp,X)
      case 0x44: skip_operand(r, 1); break;  // NOP zp
      case 0x45: eor(r, load(r, zero_page(r))); break;  // EOR zp
      case 0x46: modify<lsr>(r, zero_page(r)); break;  // LSR zp
      case 0x47: sre(r, zero_page(r)); break;  // SRE zp
      case 0x48: push(r, r.a); break;  // PHA
      case 0x49: eor(r, immediate(r)); break;  // EOR #
      case 0x4A: r.a = lsr(r, r.a); break;  // LSR A
      case 0x4B: alr(r, immediate(r)); break;  // ALR #
      case 0x4C: r.pc = array_word(r.mem, r.pc); break;  // JMP abs
      case 0x4D: eor(r, load(r, absolute(r))); break;  // EOR abs
      case 0x4E: modify<lsr>(r, absolute(r)); break;  // LSR abs
      case 0x4F: sre(r, absolute(r)); break;  // SRE abs
      case 0x50: branch_if(r, !r.v); break;  // BVC
      case 0x51: eor(r, load(r, indirect_y(r))); break;  // EOR (zp),Y
      case 0x52: jam(r); continue;  // JAM
      case 0x53: sre(r, indirect_y(r)); break;  // SRE (zp),Y
      case 0x54: skip_operand(r, 1); break;  // NOP zp,X
      case 0x55: eor(r, load(r, zero_page_x(r))); break;  // EOR zp,X
      case 0x56: modify<lsr>(r, zero_page_x(r)); break;  // LSR zp,X
      case 0x57: sre(r, zero_page_x(r)); break;  // SRE zp,X
      case 0x58: r.i = 0; end_sampling_irq(r, op); continue;  // CLI
      case 0x59: eor(r, load(r, absolute_y(r))); break;  // EOR abs,Y
      case 0x5A: break;  // NOP
      case 0x5B: sre(r, absolute_y(r)); break;  // SRE abs,Y
      case 0x5C: skip_operand(r, 2); break;  // NOP abs,X
      case 0x5D: eor(r, load(r, absolute_x(r))); break;  // EOR abs,X
      case 0x5E: modify<lsr>(r, absolute_x(r)); break;  // LSR abs,X
      case 0x5F: sre(r, absolute_x(r)); break;  // SRE abs,X
      case 0x60: rts(r); break;  // RTS
      case 0x61: adc(r, load(r, indirect_x(r))); break;  // ADC (zp,X)
      case 0x62: jam(r); continue;  // JAM
      case 0x63: rra(r, indirect_x(r)); break;  // RRA (zp,X)
      case 0x64: skip_operand(r, 1); break;  // NOP zp
      case 0x65: adc(r, load(r, zero_page(r))); break;  // ADC zp
      case 0x66: modify<ror>(r, zero_page(r)); break;  // ROR zp
      case 0x67: rra(r, zero_page(r)); break;  // RRA zp
      case 0x68: r.a = set_nz(r, pull(r)); break;  // PLA
      case 0x69: adc(r, immediate(r)); break;  // ADC #
      case 0x6A: r.a = ror(r, r.a); break;  // ROR A
      case 0x6B: arr(r, immediate(r)); break;  // ARR #
      case 0x6C: jmp_indirect(r); break;  // JMP (abs)
      case 0x6D: adc(r, load(r, absolute(r))); break;  // ADC abs
      case 0x6E: modify<ror>(r, absolute(r)); break;  // ROR abs
      case 0x6F: rra(r, absolute(r)); break;  // RRA abs
      case 0x70: branch_if(r, r.v); break;  // BVS
      case 0x71: adc(r, load(r, indirect_y(r))); break;  // ADC (zp),Y
      case 0x72: jam(r); continue;  // JAM
      case 0x73: rra(r, indirect_y(r)); break;  // RRA (zp),Y
      case 0x74: skip_operand(r, 1); break;  // NOP zp,X
      case 0x75: adc(r, load(r, zero_page_x(r))); break;  // ADC zp,X
      case 0x76: modify<ror>(r, zero_page_x(r)); break;  // ROR zp,X
      case 0x77: rra(r, zero_page_x(r)); break;  // RRA zp,X
      case 0x78: r.i = 1; break;  // SEI
      case 0x79: adc(r, load(r, absolute_y(r))); break;  // ADC abs,Y
      case 0x7A: break;  // NOP
      case 0x7B: rra(r, absolute_y(r)); break;  // RRA abs,Y
      case 0x7C: skip_operand(r, 2); break;  // NOP abs,X
      case 0x7D: adc(r, load(r, absolute_x(r))); break;  // ADC abs,X
      case 0x7E: modify<ror>(r, absolute_x(r)); break;  // ROR abs,X
      case 0x7F: rra(r, absolute_x(r)); break;  // RRA abs,X
      case 0x80: skip_operand(r, 1); break;  // NOP #
      case 0x81: store(r, indirect_x(r), r.a); break;  // STA (zp,X)
      case 0x82: skip_operand(r, 1); break;  // NOP #
      case 0x83: store(r, indirect_x(r), r.a & r.x); break;  // SAX (zp,X)
      case 0x84: store(r, zero_page(r), r.y); break;  // STY zp
      case 0x85: store(r, zero_page(r), r.a); break;  // STA zp
      case 0x86: store(r, zero_page(r), r.x); break;  // STX zp
      case 0x87: store(r, zero_page(r), r.a & r.x); break;  // SAX zp
      case 0x88: r.y = dec(r, r.y); break;  // DEY
      case 0x89: skip_operand(r, 1); break;  // NOP #
      case 0x8A: r.a = set_nz(r, r.x); break;  // TXA
      case 0x8B: xaa(r, immediate(r)); break;  // XAA #
      case 0x8C: store(r, absolute(r), r.y); break;  // STY abs
      case 0x8D: store(r, absolute(r), r.a); break;  // STA abs
      case 0x8E: store(r, absolute(r), r.x); break;  // STX abs
      case 0x8F: store(r, absolute(r), r.a & r.x); break;  // SAX abs
      case 0x90: branch_if(r, !r.c); break;  // BCC
      case 0x91: store(r, indirect_y(r), r.a); break;  // STA (zp),Y
      case 0x92: jam(r); continue;  // JAM
      case 0x93: store_and_high(r, indirect_y(r), r.a & r.x); break;  // SHA (zp),Y
      case 0x94: store(r, zero_page_x(r), r.y); break;  // STY zp,X
      case 0x95: store(r, zero_page_x(r), r.a); break;  // STA zp,X
      case 0x96: store(r, zero_page_y(r), r.x); break;  // STX zp,Y
      case 0x97: store(r, zero_page_y(r), r.a & r.x); break;  // SAX zp,Y
      case 0x98: r.a = set_nz(r, r.y); break;  // TYA
      case 0x99: store(r, absolute_y(r), r.a); break;  // STA abs,Y
      case 0x9A: r.s = r.x; break;  // TXS
      case 0x9B: tas(r, absolute_y(r)); break;  // TAS abs,Y
      case 0x9C: store_and_high(r, absolute_x(r), r.y); break;  // SHY abs,X
      case 0x9D: store(r, absolute_x(r), r.a); break;  // STA abs,X
      case 0x9E: store_and_high(r, absolute_y(r), r.x); break;  // SHX abs,Y
      case 0x9F: store_and_high(r, absolute_y(r), r.a & r.x); break;  // SHA abs,Y
      case 0xA0: r.y = set_nz(r, immediate(r)); break;  // LDY #
      case 0xA1: r.a = set_nz(r, load(r, indirect_x(r))); break;  // LDA (zp,X)
      case 0xA2: r.x = set_nz(r, immediate(r)); break;  // LDX #
      case 0xA3: lax(r, load(r, indirect_x(r))); break;  // LAX (zp,X)
      case 0xA4: r.y = set_nz(r, load(r, zero_page(r))); break;  // LDY zp
      case 0xA5: r.a = set_nz(r, load(r, zero_page(r))); break;  // LDA zp
      case 0xA6: r.x = set_nz(r, load(r, zero_page(r))); break;  // LDX zp
      case 0xA7: lax(r, load(r, zero_page(r))); break;  // LAX zp
      case 0xA8: r.y = set_nz(r, r.a); break;  // TAY
      case 0xA9: r.a = set_nz(r, immediate(r)); break;  // LDA #
      case 0xAA: r.x = set_nz(r, r.a); break;  // TAX
      case 0xAB: lxa(r, immediate(r)); break;  // LXA #
      case 0xAC: r.y = set_nz(r, load(r, absolute(r))); break;  // LDY abs
      case 0xAD: r.a = set_nz(r, load(r, absolute(r))); break;  // LDA abs
      case 0xAE: r.x = set_nz(r, load(r, absolute(r))); break;  // LDX abs
      case 0xAF: lax(r, load(r, absolute(r))); break;  // LAX abs
      case 0xB0: branch_if(r, r.c); break;  // BCS
      case 0xB1: r.a = set_nz(r, load(r, indirect_y(r))); break;  // LDA (zp),Y
      case 0xB2: jam(r); continue;  // JAM
      case 0xB3: lax(r, load(r, indirect_y(r))); break;  // LAX (zp),Y
      case 0xB4: r.y = set_nz(r, load(r, zero_page_x(r))); break;  // LDY zp,X
      case 0xB5: r.a = set_nz(r, load(r, zero_page_x(r))); break;  // LDA zp,X
      case 0xB6: r.x = set_nz(r, load(r, zero_page_y(r))); break;  // LDX zp,Y
      case 0xB7: lax(r, load(r, zero_page_y(r))); break;  // LAX zp,Y
      case 0xB8: r.v = 0; break;  // CLV
      case 0xB9: r.a = set_nz(r, load(r, absolute_y(r))); break;  // LDA abs,Y
      case 0xBA: r.x = set_nz(r, r.s); break;  // TSX
      case 0xBB: las(r, load(r, absolute_y(r))); break;  // LAS abs,Y
      case 0xBC: r.y = set_nz(r, load(r, absolute_x(r))); break;  // LDY abs,X
      case 0xBD: r.a = set_nz(r, load(r, absolute_x(r))); break;  // LDA abs,X
      case 0xBE: r.x = set_nz(r, load(r, absolute_y(r))); break;  // LDX abs,Y
      case 0xBF: lax(r, load(r, absolute_y(r))); break;  // LAX abs,Y
      case 0xC0: compare(r, r.y, immediate(r)); break;  // CPY #
      case 0xC1: compare(r, r.a, load(r, indirect_x(r))); break;  // CMP (zp,X)
      case 0xC2: skip_operand(r, 1); break;  // NOP #
      case 0xC3: dcp(r, indirect_x(r)); break;  // DCP (zp,X)
      case 0xC4: compare(r, r.y, load(r, zero_page(r))); break;  // CPY zp
      case 0xC5: compare(r, r.a, load(r, zero_page(r))); break;  // CMP zp
      case 0xC6: modify<dec>(r, zero_page(r)); break;  // DEC zp
      case 0xC7: dcp(r, zero_page(r)); break;  // DCP zp
      case 0xC8: r.y = inc(r, r.y); break;  // INY
      case 0xC9: compare(r, r.a, immediate(r)); break;  // CMP #
      case 0xCA: r.x = dec(r, r.x); break;  // DEX
      case 0xCB: axs(r, immediate(r)); break;  // AXS #
      case 0xCC: compare(r, r.y, load(r, absolute(r))); break;  // CPY abs
      case 0xCD: compare(r, r.a, load(r, absolute(r))); break;  // CMP abs
      case 0xCE: modify<dec>(r, absolute(r)); break;  // DEC abs
      case 0xCF: dcp(r, absolute(r)); break;  // DCP abs
      case 0xD0: branch_if(r, r.z); break;  // BNE
      case 0xD1: compare(r, r.a, load(r, indirect_y(r))); break;  // CMP (zp),Y
      case 0xD2: jam(r); continue;  // JAM
      case 0xD3: dcp(r, indirect_y(r)); break;  // DCP (zp),Y
      case 0xD4: skip_operand(r, 1); break;  // NOP zp,X
      case 0xD5: compare(r, r.a, load(r, zero_page_x(r))); break;  // CMP zp,X
      case 0xD6: modify<dec>(r, zero_page_x(r)); break;  // DEC zp,X
      case 0xD7: dcp(r, zero_page_x(r)); break;  // DCP zp,X
      case 0xD8: r.d = 0; break;  // CLD
      case 0xD9: compare(r, r.a, load(r, absolute_y(r))); break;  // CMP abs,Y
      case 0xDA: break;  // NOP
      case 0xDB: dcp(r, absolute_y(r)); break;  // DCP abs,Y
      case 0xDC: skip_operand(r, 2); break;  // NOP abs,X
      case 0xDD: compare(r, r.a, load(r, absolute_x(r))); break;  // CMP abs,X
      case 0xDE: modify<dec>(r, absolute_x(r)); break;  // DEC abs,X
      case 0xDF: dcp(r, absolute_x(r)); break;  // DCP abs,X
      case 0xE0: compare(r, r.x, immediate(r)); break;  // CPX #
      case 0xE1: sbc(r, load(r, indirect_x(r))); break;  // SBC (zp,X)
      case 0xE2: skip_operand(r, 1); break;  // NOP #
      case 0xE3: isc(r, indirect_x(r)); break;  // ISC (zp,X)
      case 0xE4: compare(r, r.x, load(r, zero_page(r))); break;  // CPX zp
      case 0xE5: sbc(r, load(r, zero_page(r))); break;  // SBC zp
      case 0xE6: modify<inc>(r, zero_page(r)); break;  // INC zp
      case 0xE7: isc(r, zero_page(r)); break;  // ISC zp
      case 0xE8: r.x = inc(r, r.x); break;  // INX
      case 0xE9: sbc(r, immediate(r)); break;  // SBC #
      case 0xEA: break;  // NOP
      case 0xEB: sbc(r, immediate(r)); break;  // SBC #
      case 0xEC: compare(r, r.x, load(r, absolute(r))); break;  // CPX abs
      case 0xED: sbc(r, load(r, absolute(r))); break;  // SBC abs
      case 0xEE: modify<inc>(r, absolute(r)); break;  // INC abs
      case 0xEF: isc(r, absolute(r)); break;  // ISC abs
      case 0xF0: branch_if(r, !r.z); break;  // BEQ
      case 0xF1: sbc(r, load(r, indirect_y(r))); break;  // SBC (zp),Y
      case 0xF2: jam(r); continue;  // JAM
      case 0xF3: isc(r, indirect_y(r)); break;  // ISC (zp),Y
      case 0xF4: skip_operand(r, 1); break;  // NOP zp,X
      case 0xF5: sbc(r, load(r, zero_page_x(r))); break;  // SBC zp,X
      case 0xF6: modify<inc>(r, zero_page_x(r)); break;  // INC zp,X
      case 0xF7: isc(r, zero_page_x(r)); break;  // ISC zp,X
      case 0xF8: r.d = 1; break;  // SED
      case 0xF9: sbc(r, load(r, absolute_y(r))); break;  // SBC abs,Y
      case 0xFA: break;  // NOP
      case 0xFB: isc(r, absolute_y(r)); break;  // ISC abs,Y
      case 0xFC: skip_operand(r, 2); break;  // NOP abs,X
      case 0xFD: sbc(r, load(r, absolute_x(r))); break;  // SBC abs,X
      case 0xFE: modify<inc>(r, absolute_x(r)); break;  // INC abs,X
      case 0xFF: isc(r, absolute_x(r)); break;  // ISC abs,X
    }
    charge(r, base_cycles[op]);
  }
}

}  // namespace

Uint32 execute(m6502_cpu& cpu, Uint32 cycles) {
  cpu.entry_total = cpu.regs.total_cycles;
  if (cycles == 0) return 0;
  run_state r = begin_run(cpu, static_cast<Sint32>(std::min<Uint32>(cycles, INT32_MAX)));
  if (cpu.regs.irq_pending && !r.i) enter_irq(r);
  pay_owed_cycles(r);
  run_instructions(r);
  end_run(r);
  return cpu.regs.total_cycles - cpu.entry_total;
}

}  // namespace m6502

Uint32 m6502_cpu::execute(Uint32 cycles) { return m6502::execute(*this, cycles); }
