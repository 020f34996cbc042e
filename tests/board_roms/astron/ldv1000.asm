; The astron board with an LD-V1000 (astronp, blazer, galaxyp): the board moves one byte each way
; at every NMI, the program's latch at 0xC800 to the player and the player's answer back, which
; the NMI handler copies. The program puts one tile up, searches the frame it reads from the first
; ROM bank, switches to the second bank and searches the frame it reads there (the same address),
; then triggers sample 0x0B (fire) and holds.
            include "board.inc"
LATCH_IN    equ 0xD806      ; the player's last answer, as the NMI handler copied it

            org 0
            di
            ld sp, STACK_TOP
            jp start

            defs 0x66 - $, 0xFF
            jp latch_nmi

start:      clear_tiles
            ld a, TILE_CODE
            ld (TILE_CELL), a
            ld a, 0x40              ; NMIs on: the exchange starts
            ld (CONTROL), a
            ld a, 0xFF
            ld (PLAYER), a
            call next_nmi

            ld a, (BANK)            ; bank 0 (the power-up bank)
            call search
            ld a, 1
            out (0x01), a
            ld a, (BANK)            ; the same address, now bank 1
            call search
            ld a, 0x0B
            ld (SAMPLE), a
idle:       jr idle

            include "ldv1000_latch.inc"
