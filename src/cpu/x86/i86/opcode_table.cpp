// The opcode table, indexed by the opcode byte, and the table of the 24 memory forms of a ModRM
// byte, indexed by the ModRM bytes below 0xC0. Every instruction group's handlers are instantiated
// here.
#include "cpu/x86/i86/alu_group.h"
#include "cpu/x86/i86/control_group.h"
#include "cpu/x86/i86/move_group.h"
#include "cpu/x86/i86/muldiv_group.h"
#include "cpu/x86/i86/shift_group.h"
#include "cpu/x86/i86/stack_group.h"
#include "cpu/x86/i86/string_group.h"

// clang-format off
const i86_cpu::handler i86_cpu::i86_op_table[256] = {
    /* 00 */ &i86_cpu::op_alu<0, 0>, &i86_cpu::op_alu<0, 1>, &i86_cpu::op_alu<0, 2>, &i86_cpu::op_alu<0, 3>, &i86_cpu::op_alu<0, 4>, &i86_cpu::op_alu<0, 5>, &i86_cpu::op_push_sreg<ES>, &i86_cpu::op_pop_sreg<ES>,
    /* 08 */ &i86_cpu::op_alu<1, 0>, &i86_cpu::op_alu<1, 1>, &i86_cpu::op_alu<1, 2>, &i86_cpu::op_alu<1, 3>, &i86_cpu::op_alu<1, 4>, &i86_cpu::op_alu<1, 5>, &i86_cpu::op_push_sreg<CS>, &i86_cpu::i86_invalid,
    /* 10 */ &i86_cpu::op_alu<2, 0>, &i86_cpu::op_alu<2, 1>, &i86_cpu::op_alu<2, 2>, &i86_cpu::op_alu<2, 3>, &i86_cpu::op_alu<2, 4>, &i86_cpu::op_alu<2, 5>, &i86_cpu::op_push_sreg<SS>, &i86_cpu::op_pop_sreg<SS>,
    /* 18 */ &i86_cpu::op_alu<3, 0>, &i86_cpu::op_alu<3, 1>, &i86_cpu::op_alu<3, 2>, &i86_cpu::op_alu<3, 3>, &i86_cpu::op_alu<3, 4>, &i86_cpu::op_alu<3, 5>, &i86_cpu::op_push_sreg<DS>, &i86_cpu::op_pop_sreg<DS>,
    /* 20 */ &i86_cpu::op_alu<4, 0>, &i86_cpu::op_alu<4, 1>, &i86_cpu::op_alu<4, 2>, &i86_cpu::op_alu<4, 3>, &i86_cpu::op_alu<4, 4>, &i86_cpu::op_alu<4, 5>, &i86_cpu::op_segment_prefix<ES>, &i86_cpu::decimal_adjust<false>,
    /* 28 */ &i86_cpu::op_alu<5, 0>, &i86_cpu::op_alu<5, 1>, &i86_cpu::op_alu<5, 2>, &i86_cpu::op_alu<5, 3>, &i86_cpu::op_alu<5, 4>, &i86_cpu::op_alu<5, 5>, &i86_cpu::op_segment_prefix<CS>, &i86_cpu::decimal_adjust<true>,
    /* 30 */ &i86_cpu::op_alu<6, 0>, &i86_cpu::op_alu<6, 1>, &i86_cpu::op_alu<6, 2>, &i86_cpu::op_alu<6, 3>, &i86_cpu::op_alu<6, 4>, &i86_cpu::op_alu<6, 5>, &i86_cpu::op_segment_prefix<SS>, &i86_cpu::ascii_adjust<false>,
    /* 38 */ &i86_cpu::op_alu<7, 0>, &i86_cpu::op_alu<7, 1>, &i86_cpu::op_alu<7, 2>, &i86_cpu::op_alu<7, 3>, &i86_cpu::op_alu<7, 4>, &i86_cpu::op_alu<7, 5>, &i86_cpu::op_segment_prefix<DS>, &i86_cpu::ascii_adjust<true>,
    /* 40 */ &i86_cpu::op_incdec_reg<AX, false>, &i86_cpu::op_incdec_reg<CX, false>, &i86_cpu::op_incdec_reg<DX, false>, &i86_cpu::op_incdec_reg<BX, false>, &i86_cpu::op_incdec_reg<SP, false>, &i86_cpu::op_incdec_reg<BP, false>, &i86_cpu::op_incdec_reg<SI, false>, &i86_cpu::op_incdec_reg<DI, false>,
    /* 48 */ &i86_cpu::op_incdec_reg<AX, true>, &i86_cpu::op_incdec_reg<CX, true>, &i86_cpu::op_incdec_reg<DX, true>, &i86_cpu::op_incdec_reg<BX, true>, &i86_cpu::op_incdec_reg<SP, true>, &i86_cpu::op_incdec_reg<BP, true>, &i86_cpu::op_incdec_reg<SI, true>, &i86_cpu::op_incdec_reg<DI, true>,
    /* 50 */ &i86_cpu::op_push_reg<AX>, &i86_cpu::op_push_reg<CX>, &i86_cpu::op_push_reg<DX>, &i86_cpu::op_push_reg<BX>, &i86_cpu::op_push_reg<SP>, &i86_cpu::op_push_reg<BP>, &i86_cpu::op_push_reg<SI>, &i86_cpu::op_push_reg<DI>,
    /* 58 */ &i86_cpu::op_pop_reg<AX>, &i86_cpu::op_pop_reg<CX>, &i86_cpu::op_pop_reg<DX>, &i86_cpu::op_pop_reg<BX>, &i86_cpu::op_pop_reg<SP>, &i86_cpu::op_pop_reg<BP>, &i86_cpu::op_pop_reg<SI>, &i86_cpu::op_pop_reg<DI>,
    /* 60 */ &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid,
    /* 68 */ &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::i86_invalid,
    /* 70 */ &i86_cpu::op_jcc<0>, &i86_cpu::op_jcc<1>, &i86_cpu::op_jcc<2>, &i86_cpu::op_jcc<3>, &i86_cpu::op_jcc<4>, &i86_cpu::op_jcc<5>, &i86_cpu::op_jcc<6>, &i86_cpu::op_jcc<7>,
    /* 78 */ &i86_cpu::op_jcc<8>, &i86_cpu::op_jcc<9>, &i86_cpu::op_jcc<10>, &i86_cpu::op_jcc<11>, &i86_cpu::op_jcc<12>, &i86_cpu::op_jcc<13>, &i86_cpu::op_jcc<14>, &i86_cpu::op_jcc<15>,
    /* 80 */ &i86_cpu::op_group1<0x80>, &i86_cpu::op_group1<0x81>, &i86_cpu::op_group1<0x82>, &i86_cpu::op_group1<0x83>, &i86_cpu::op_test_rm<false>, &i86_cpu::op_test_rm<true>, &i86_cpu::op_xchg_rm<false>, &i86_cpu::op_xchg_rm<true>,
    /* 88 */ &i86_cpu::op_mov_rm<false, false>, &i86_cpu::op_mov_rm<true, false>, &i86_cpu::op_mov_rm<false, true>, &i86_cpu::op_mov_rm<true, true>, &i86_cpu::op_mov_rm_sreg, &i86_cpu::op_lea, &i86_cpu::op_mov_sreg_rm, &i86_cpu::op_pop_rm,
    /* 90 */ &i86_cpu::op_nop, &i86_cpu::op_xchg_acc<CX>, &i86_cpu::op_xchg_acc<DX>, &i86_cpu::op_xchg_acc<BX>, &i86_cpu::op_xchg_acc<SP>, &i86_cpu::op_xchg_acc<BP>, &i86_cpu::op_xchg_acc<SI>, &i86_cpu::op_xchg_acc<DI>,
    /* 98 */ &i86_cpu::op_cbw, &i86_cpu::op_cwd, &i86_cpu::op_call_far, &i86_cpu::op_wait, &i86_cpu::op_pushf, &i86_cpu::op_popf, &i86_cpu::op_sahf, &i86_cpu::op_lahf,
    /* A0 */ &i86_cpu::op_mov_acc_direct<false, false>, &i86_cpu::op_mov_acc_direct<true, false>, &i86_cpu::op_mov_acc_direct<false, true>, &i86_cpu::op_mov_acc_direct<true, true>, &i86_cpu::op_string<0xA4>, &i86_cpu::op_string<0xA5>, &i86_cpu::op_string<0xA6>, &i86_cpu::op_string<0xA7>,
    /* A8 */ &i86_cpu::op_test_acc<false>, &i86_cpu::op_test_acc<true>, &i86_cpu::op_string<0xAA>, &i86_cpu::op_string<0xAB>, &i86_cpu::op_string<0xAC>, &i86_cpu::op_string<0xAD>, &i86_cpu::op_string<0xAE>, &i86_cpu::op_string<0xAF>,
    /* B0 */ &i86_cpu::op_mov_reg8_imm<AL>, &i86_cpu::op_mov_reg8_imm<CL>, &i86_cpu::op_mov_reg8_imm<DL>, &i86_cpu::op_mov_reg8_imm<BL>, &i86_cpu::op_mov_reg8_imm<AH>, &i86_cpu::op_mov_reg8_imm<CH>, &i86_cpu::op_mov_reg8_imm<DH>, &i86_cpu::op_mov_reg8_imm<BH>,
    /* B8 */ &i86_cpu::op_mov_reg16_imm<AX>, &i86_cpu::op_mov_reg16_imm<CX>, &i86_cpu::op_mov_reg16_imm<DX>, &i86_cpu::op_mov_reg16_imm<BX>, &i86_cpu::op_mov_reg16_imm<SP>, &i86_cpu::op_mov_reg16_imm<BP>, &i86_cpu::op_mov_reg16_imm<SI>, &i86_cpu::op_mov_reg16_imm<DI>,
    /* C0 */ &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::op_ret_imm, &i86_cpu::op_ret, &i86_cpu::op_load_far_pointer<ES>, &i86_cpu::op_load_far_pointer<DS>, &i86_cpu::op_mov_rm_imm<false>, &i86_cpu::op_mov_rm_imm<true>,
    /* C8 */ &i86_cpu::i86_invalid, &i86_cpu::i86_invalid, &i86_cpu::op_retf_imm, &i86_cpu::op_retf, &i86_cpu::op_int3, &i86_cpu::op_int_imm, &i86_cpu::op_into, &i86_cpu::op_iret,
    /* D0 */ &i86_cpu::op_shift<false, false>, &i86_cpu::op_shift<true, false>, &i86_cpu::op_shift<false, true>, &i86_cpu::op_shift<true, true>, &i86_cpu::op_aam, &i86_cpu::op_aad, &i86_cpu::i86_invalid, &i86_cpu::op_xlat,
    /* D8 */ &i86_cpu::op_escape, &i86_cpu::op_escape, &i86_cpu::op_escape, &i86_cpu::op_escape, &i86_cpu::op_escape, &i86_cpu::op_escape, &i86_cpu::op_escape, &i86_cpu::op_escape,
    /* E0 */ &i86_cpu::op_loopne, &i86_cpu::op_loope, &i86_cpu::op_loop, &i86_cpu::op_jcxz, &i86_cpu::op_port<false, false, true>, &i86_cpu::op_port<true, false, true>, &i86_cpu::op_port<false, true, true>, &i86_cpu::op_port<true, true, true>,
    /* E8 */ &i86_cpu::op_call_near, &i86_cpu::op_jmp_near, &i86_cpu::op_jmp_far, &i86_cpu::op_jmp_short, &i86_cpu::op_port<false, false, false>, &i86_cpu::op_port<true, false, false>, &i86_cpu::op_port<false, true, false>, &i86_cpu::op_port<true, true, false>,
    /* F0 */ &i86_cpu::op_lock, &i86_cpu::i86_invalid, &i86_cpu::op_repne, &i86_cpu::op_rep, &i86_cpu::op_hlt, &i86_cpu::op_cmc, &i86_cpu::op_group3<false>, &i86_cpu::op_group3<true>,
    /* F8 */ &i86_cpu::op_clc, &i86_cpu::op_stc, &i86_cpu::op_cli, &i86_cpu::op_sti, &i86_cpu::op_cld, &i86_cpu::op_std, &i86_cpu::op_group4, &i86_cpu::op_group5,
};

// The eight forms of one mod value, in rm order 0 to 7, which is the order of the low three bits
// of a ModRM byte. Each entry is its own instantiation because mod and rm are template arguments
// and must be constants. The form depends on both together: on the 8086, rm 6 is a direct address
// with mod 0 but BP plus a displacement with mod 1 or 2. There is no comma at the end, so each use
// supplies its own separator.
#define I86_EA_ROW(mod) \
  &i86_cpu::ea<mod, 0>, &i86_cpu::ea<mod, 1>, &i86_cpu::ea<mod, 2>, &i86_cpu::ea<mod, 3>, \
  &i86_cpu::ea<mod, 4>, &i86_cpu::ea<mod, 5>, &i86_cpu::ea<mod, 6>, &i86_cpu::ea<mod, 7>
// Repeats the row once for each of the eight reg values, giving 64 entries per mod, so the three
// mods fill the 192 places exactly and must be listed in the order 0, 1, 2. ModRM 0x47 (mod 1, reg
// 0, rm 7) is entry 71 and 0x7F (mod 1, reg 7, rm 7) is entry 127; both hold ea<1, 7>. Mod 3 names
// a register and has no entry, so an index of 0xC0 or more would run past the end; handlers test
// for the register form before they decode an address.
#define I86_EA_MOD(mod) I86_EA_ROW(mod), I86_EA_ROW(mod), I86_EA_ROW(mod), I86_EA_ROW(mod), \
  I86_EA_ROW(mod), I86_EA_ROW(mod), I86_EA_ROW(mod), I86_EA_ROW(mod)

// Entry m is the form (m >> 6, m & 7): the reg field never changes the decoding.
const i86_cpu::ea_form i86_cpu::i86_ea_table[192] = {I86_EA_MOD(0), I86_EA_MOD(1), I86_EA_MOD(2)};
// clang-format on
