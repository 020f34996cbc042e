// The 8086's constant tables: the cycle record, the parity of a byte, and the ModRM lookups that
// name the register operands of the reg and r/m fields.
#pragma once
#include <array>

#include "cpu/cpu_core.h"

// The 20 address lines every data, stack and vector access is masked to.
constexpr Uint32 i86_address_lines = 0xFFFFF;

// Cycles per instruction class, 8086 values. Effective-address costs come on top of the memory
// forms.
struct i86_timing_record {
  // Interrupts.
  Uint8 interrupt_entry = 51, interrupt_return = 32, int3_instr = 2, int_imm_instr = 0, into_not_taken = 4,
        into_taken = 2;
  // Prefixes and flags.
  Uint8 segment_prefix = 2, flag_op = 2, load_ah_flags = 4, store_ah_flags = 4;
  // Adjusts and conversions.
  Uint8 ascii_adjust_add = 4, ascii_adjust_sub = 4, ascii_adjust_mul = 83, ascii_adjust_div = 60,
        decimal_adjust_add = 4, decimal_adjust_sub = 4, convert_byte_word = 2, convert_word_dword = 5;
  // Miscellaneous.
  Uint8 halt = 2, load_far_pointer = 24, load_effective_address = 2, no_operation = 2, wait_instr = 3,
        translate_byte = 11;
  // Jumps, calls and returns.
  Uint8 jump_short = 15, jump_near = 15, jump_far = 15, jump_reg = 11, jump_mem = 18, jump_mem_far = 24;
  Uint8 call_near = 19, call_far = 28, call_reg = 16, call_mem = 21, call_mem_far = 37;
  Uint8 return_near = 20, return_far = 32, return_near_imm = 24, return_far_imm = 31;
  // Conditional transfers.
  Uint8 branch_not_taken = 4, branch_taken = 16, jcxz_not_taken = 6, jcxz_taken = 18, loop_not_taken = 5,
        loop_taken = 17, loopz_not_taken = 6, loopz_taken = 18;
  // Ports.
  Uint8 in_byte_imm = 10, in_word_imm = 14, in_byte_dx = 8, in_word_dx = 12, out_byte_imm = 10, out_word_imm = 14,
        out_byte_dx = 8, out_word_dx = 12;
  // Moves.
  Uint8 move_byte_reg = 2, move_byte_from_mem = 8, move_byte_to_mem = 9, move_byte_imm_reg = 4, move_byte_imm_mem = 10;
  Uint8 move_word_reg = 2, move_word_from_mem = 8, move_word_to_mem = 9, move_word_imm_reg = 4, move_word_imm_mem = 10;
  Uint8 move_acc_from_addr8 = 10, move_acc_from_addr16 = 10, move_acc_to_addr8 = 10, move_acc_to_addr16 = 10;
  Uint8 move_sreg_from_reg = 2, move_sreg_from_mem = 8, move_reg_from_sreg = 2, move_mem_from_sreg = 9;
  // Exchanges.
  Uint8 exchange_byte_reg = 4, exchange_byte_mem = 17, exchange_word_reg = 4, exchange_word_mem = 17, exchange_acc = 3;
  // Stack.
  Uint8 push_reg = 15, push_mem = 24, push_sreg = 14, push_flags = 14, pop_reg = 12, pop_mem = 25, pop_sreg = 12,
        pop_flags = 12;
  // Byte and word ALU; the immediate forms of groups 1 and 3.
  Uint8 arith_byte_reg = 3, arith_byte_from_mem = 9, arith_byte_to_mem = 16, arith_byte_imm_reg = 4,
        arith_byte_imm_mem = 17, arith_byte_imm_mem_cmp = 10;
  Uint8 arith_word_reg = 3, arith_word_from_mem = 9, arith_word_to_mem = 16, arith_word_imm_reg = 4,
        arith_word_imm_mem = 17, arith_word_imm_mem_cmp = 10, arith_word_imm8_reg = 4, arith_word_imm8_mem = 17,
        arith_word_imm8_mem_cmp = 10;
  // Multiply and divide, indexed [word][memory] below.
  Uint8 mul_byte_reg = 70, mul_word_reg = 118, mul_byte_mem = 76, mul_word_mem = 128;
  Uint8 imul_byte_reg = 80, imul_word_reg = 128, imul_byte_mem = 86, imul_word_mem = 138;
  Uint8 div_byte_reg = 80, div_word_reg = 144, div_byte_mem = 86, div_word_mem = 154;
  Uint8 idiv_byte_reg = 101, idiv_word_reg = 165, idiv_byte_mem = 107, idiv_word_mem = 175;
  // Increment, decrement, negate, complement.
  Uint8 incdec_byte_reg = 3, incdec_word_reg = 2, incdec_byte_mem = 15, incdec_word_mem = 15;
  Uint8 negnot_byte_reg = 3, negnot_word_reg = 3, negnot_byte_mem = 16, negnot_word_mem = 16;
  // Shifts and rotates.
  Uint8 shift_reg_1 = 2, shift_reg_base = 8, shift_reg_multi = 4, shift_mem8_1 = 15, shift_mem8_base = 20,
        shift_mem8_multi = 4, shift_mem16_1 = 15, shift_mem16_base = 20, shift_mem16_multi = 4;
  // Strings: single, repeat base, repeat per element.
  Uint8 cmpsb_single = 22, cmpsb_rep_base = 9, cmpsb_rep_item = 21, cmpsw_single = 22, cmpsw_rep_base = 9,
        cmpsw_rep_item = 21;
  Uint8 scasb_single = 15, scasb_rep_base = 9, scasb_rep_item = 14, scasw_single = 15, scasw_rep_base = 9,
        scasw_rep_item = 14;
  Uint8 lodsb_single = 12, lodsb_rep_base = 9, lodsb_rep_item = 11, lodsw_single = 12, lodsw_rep_base = 9,
        lodsw_rep_item = 11;
  Uint8 stosb_single = 11, stosb_rep_base = 9, stosb_rep_item = 10, stosw_single = 11, stosw_rep_base = 9,
        stosw_rep_item = 10;
  Uint8 movsb_single = 18, movsb_rep_base = 9, movsb_rep_item = 17, movsw_single = 18, movsw_rep_base = 9,
        movsw_rep_item = 17;
  // An invalid opcode, executed again and again until an interrupt moves the CPU on.
  Uint8 invalid_opcode = 10;
  // FF /7, which does nothing: still a cycle, so that memory full of 0xFF spends the budget.
  Uint8 group5_none = 2;
};
constexpr i86_timing_record i86_timing{};

// Entry i is 1 when i has an even number of 1 bits.
constexpr std::array<Uint8, 256> i86_parity_table = [] {
  std::array<Uint8, 256> t{};
  for (int i = 0; i < 256; ++i) {
    int bits = 0;
    for (int b = i; b; b >>= 1) bits += b & 1;
    t[i] = bits % 2 == 0;
  }
  return t;
}();

// ModRM lookups by the whole byte: the word register of the reg field, the byte register of the
// reg field (as an index into the register file's bytes), and, for bytes 0xC0 and above, the same
// two for the r/m field.
namespace i86_modrm {
constexpr int byte_index(int r) { return ((r & 3) << 1) | (r >> 2); }
constexpr std::array<Uint8, 256> make(bool rm, bool byte) {
  std::array<Uint8, 256> t{};
  for (int m = 0; m < 256; ++m) {
    if (rm && m < 0xC0) continue;
    int r = rm ? (m & 7) : ((m >> 3) & 7);
    t[m] = Uint8(byte ? byte_index(r) : r);
  }
  return t;
}
}  // namespace i86_modrm
constexpr std::array<Uint8, 256> i86_modrm_reg16 = i86_modrm::make(false, false);
constexpr std::array<Uint8, 256> i86_modrm_reg8 = i86_modrm::make(false, true);
constexpr std::array<Uint8, 256> i86_modrm_rm16 = i86_modrm::make(true, false);
constexpr std::array<Uint8, 256> i86_modrm_rm8 = i86_modrm::make(true, true);
