#include "cpu/z80/cycle_tables.h"

// Unprefixed opcodes: the documented T-states, conditionals at their not-taken value, 0 for the
// prefix bytes CB, DD, ED and FD (their groups count the whole instruction).
const Uint8 z80_cycles_main[256] = {
    //0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4,  10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7,  4,   // 00
    8,  10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7,  4,   // 10
    7,  10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7,  4,   // 20
    7,  10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7,  4,   // 30
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 40
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 50
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 60
    7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,   // 70
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 80
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // 90
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // A0
    4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,   // B0
    5,  10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7,  11,  // C0
    5,  10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7,  11,  // D0
    5,  10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7,  11,  // E0
    5,  10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7,  11,  // F0
};

// CB group: 8 for registers, 15 for the read-modify-write (HL) forms, 12 for BIT b,(HL).
// Where this core differs from the chip, on purpose: BIT b,(HL) and BIT b,(IX+d) clear flag bits
// 5 and 3 (the chip copies them from an internal address latch); the register forms copy them
// from the register, as the chip does.
const Uint8 z80_cycles_cb[256] = {
#define Z80_CB_ROW(hl) 8, 8, 8, 8, 8, 8, hl, 8, 8, 8, 8, 8, 8, 8, hl, 8
    Z80_CB_ROW(15), Z80_CB_ROW(15), Z80_CB_ROW(15), Z80_CB_ROW(15),  // rotates and shifts
    Z80_CB_ROW(12), Z80_CB_ROW(12), Z80_CB_ROW(12), Z80_CB_ROW(12),  // BIT
    Z80_CB_ROW(15), Z80_CB_ROW(15), Z80_CB_ROW(15), Z80_CB_ROW(15),  // RES
    Z80_CB_ROW(15), Z80_CB_ROW(15), Z80_CB_ROW(15), Z80_CB_ROW(15),  // SET
#undef Z80_CB_ROW
};

// ED group. Where this core differs from the chip, on purpose (the boards' timing was tuned to it):
// - RETN and RETI (every x5 and xD form) take 8, not 14.
// - Undefined opcodes are 8-cycle no-ops that report "ED NOP!".
const Uint8 z80_cycles_ed[256] = {
    //0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 00
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 10
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 20
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 30
    12, 12, 15, 20, 8,  8,  8,  9,  12, 12, 15, 20, 8,  8,  8,  9,   // 40
    12, 12, 15, 20, 8,  8,  8,  9,  12, 12, 15, 20, 8,  8,  8,  9,   // 50
    12, 12, 15, 20, 8,  8,  8,  18, 12, 12, 15, 20, 8,  8,  8,  18,  // 60
    12, 12, 15, 20, 8,  8,  8,  8,  12, 12, 15, 20, 8,  8,  8,  8,   // 70
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 80
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // 90
    16, 16, 16, 16, 8,  8,  8,  8,  16, 16, 16, 16, 8,  8,  8,  8,   // A0
    16, 16, 16, 16, 8,  8,  8,  8,  16, 16, 16, 16, 8,  8,  8,  8,   // B0
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // C0
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // D0
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // E0
    8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,   // F0
};

// DD and FD groups, the whole instruction with its first prefix; each further DD or FD prefix
// adds 4. Where this core differs from the chip, on purpose:
// - An opcode the prefix does not change takes 4 in all (plus a taken conditional's extra), not
//   4 plus its own time: DD 01 nn nn takes 4.
// - The half-register forms (IXH, IXL, IYH, IYL) take 9, not 8; LD IXH,n and LD IXL,n take 9,
//   not 11.
// - With several prefixes in a row the first one picks the index register, not the last.
// - CB counts 0 here (the DDCB table counts the whole instruction); ED counts 4 plus its own entry.
const Uint8 z80_cycles_xy[256] = {
    //0  1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    4,  4,  4,  4,  4,  4,  4,  4,  4,  15, 4,  4,  4,  4,  4,  4,   // 00
    4,  4,  4,  4,  4,  4,  4,  4,  4,  15, 4,  4,  4,  4,  4,  4,   // 10
    4,  14, 20, 10, 9,  9,  9,  4,  4,  15, 20, 10, 9,  9,  9,  4,   // 20
    4,  4,  4,  4,  23, 23, 19, 4,  4,  15, 4,  4,  4,  4,  4,  4,   // 30
    4,  4,  4,  4,  9,  9,  19, 4,  4,  4,  4,  4,  9,  9,  19, 4,   // 40
    4,  4,  4,  4,  9,  9,  19, 4,  4,  4,  4,  4,  9,  9,  19, 4,   // 50
    9,  9,  9,  9,  9,  9,  19, 9,  9,  9,  9,  9,  9,  9,  19, 9,   // 60
    19, 19, 19, 19, 19, 19, 4,  19, 4,  4,  4,  4,  9,  9,  19, 4,   // 70
    4,  4,  4,  4,  9,  9,  19, 4,  4,  4,  4,  4,  9,  9,  19, 4,   // 80
    4,  4,  4,  4,  9,  9,  19, 4,  4,  4,  4,  4,  9,  9,  19, 4,   // 90
    4,  4,  4,  4,  9,  9,  19, 4,  4,  4,  4,  4,  9,  9,  19, 4,   // A0
    4,  4,  4,  4,  9,  9,  19, 4,  4,  4,  4,  4,  9,  9,  19, 4,   // B0
    4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  0,  4,  4,  4,  4,   // C0
    4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,   // D0
    4,  14, 4,  23, 4,  15, 4,  4,  4,  8,  4,  4,  4,  4,  4,  4,   // E0
    4,  4,  4,  4,  4,  4,  4,  4,  4,  10, 4,  4,  4,  4,  4,  4,   // F0
};

// DDCB and FDCB groups, indexed by the operation byte: 20 for BIT, 23 for the rest.
const Uint8 z80_cycles_xycb[256] = {
#define Z80_XYCB_ROW(n) n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n
    Z80_XYCB_ROW(23), Z80_XYCB_ROW(23), Z80_XYCB_ROW(23), Z80_XYCB_ROW(23),
    Z80_XYCB_ROW(20), Z80_XYCB_ROW(20), Z80_XYCB_ROW(20), Z80_XYCB_ROW(20),
    Z80_XYCB_ROW(23), Z80_XYCB_ROW(23), Z80_XYCB_ROW(23), Z80_XYCB_ROW(23),
    Z80_XYCB_ROW(23), Z80_XYCB_ROW(23), Z80_XYCB_ROW(23), Z80_XYCB_ROW(23),
#undef Z80_XYCB_ROW
};
