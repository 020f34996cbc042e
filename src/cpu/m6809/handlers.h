// Each instruction group puts its handlers into the three pages; the opcode table joins them with
// the published modes, cycle counts and lengths.
#pragma once
#include "cpu/m6809/state.h"

namespace m6809 {

using handler_pages = std::array<std::array<handler, 256>, 3>;

void install_alu_group(handler_pages& pages);       // 8-bit arithmetic, logic, loads and stores
void install_unary_group(handler_pages& pages);     // NEG, COM, shifts, INC, DEC, TST, CLR
void install_word_group(handler_pages& pages);      // 16-bit arithmetic, loads, stores, LEA
void install_flow_group(handler_pages& pages);      // branches, jumps, calls, returns, SWI
void install_register_group(handler_pages& pages);  // TFR, EXG, stacks, CC, DAA, MUL, SEX, ABX
void install_dispatch_group(handler_pages& pages);  // the prefixes and the trap opcode

// The handler of NOP, SYNC, CWAI and every undefined opcode.
void op_nothing(state& c);

}  // namespace m6809
