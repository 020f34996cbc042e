; The astron board with an LD-V1000 (astronp, blazer, galaxyp): the board moves one byte each way
; at every NMI, the program's latch at 0xC800 to the player and the player's answer back, which
; the NMI handler copies. The program puts one tile up, searches the frame it reads from the first
; ROM bank, switches to the second bank and searches the frame it reads there (the same address),
; then triggers sample 0x0B (fire) and holds.
            include "board.inc"
LATCH_IN    equ 0xD806      ; the player's last answer, as the NMI handler copied it
SEARCH_DONE equ 0xD0

            org 0
            di
            ld sp, STACK_TOP
            jp start

            defs 0x66 - $, 0xFF
nmi:        push af
            ld a, (PLAYER)
            ld (LATCH_IN), a
            ld a, 1
            ld (NMI_SEEN), a
            pop af
            retn

start:      xor a
            ld (STEP), a
            clear_tiles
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
            ld a, 3
            ld (STEP), a
idle:       jr idle

; search: frame A (0-99): its two digits, the search command, then the player's answers until it
; reports the search done.
search:     ld b, 0
tens:       cp 10
            jr c, units
            sub 10
            inc b
            jr tens
units:      ld c, a
            ld a, b
            call digit
            call send
            ld a, c
            call digit
            call send
            ld a, 0xF7
            call send
done_yet:   call next_nmi
            ld a, (LATCH_IN)
            cp SEARCH_DONE
            jr nz, done_yet
            ld hl, STEP
            inc (hl)
            ret

; send: the command byte in A, then the 0xFF that opens the player for the next one; each stays
; in the latch for one NMI.
send:       ld (PLAYER), a
            call next_nmi
            ld a, 0xFF
            ld (PLAYER), a
            jp next_nmi

; next_nmi: waits until the NMI handler has run again. Keeps BC.
next_nmi:   xor a
            ld (NMI_SEEN), a
wait_nmi:   ld a, (NMI_SEEN)
            or a
            jr z, wait_nmi
            ret

; digit: the LD-V1000 code of the digit in A. Keeps BC.
digit:      ld hl, digit_codes
            ld e, a
            ld d, 0
            add hl, de
            ld a, (hl)
            ret
digit_codes: db 0x3F, 0x0F, 0x8F, 0x4F, 0x2F, 0xAF, 0x6F, 0x1F, 0x9F, 0x5F
