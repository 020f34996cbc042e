; The Interstellar board's LDP Z80 (CPU 2): it makes the background opaque (port 3), arms its
; latch from CPU 0 (a read of port 2) and takes the bytes CPU 0 sends at their NMIs, acknowledging
; each with the count received (port 1). At the ending 0 it sends the digits to the LD-V1000 on
; port 0 (each command byte followed by the 0xFF that opens the player for the next), searches,
; polls the player until the search is done, makes the background transparent so the disc shows,
; and plays.
COUNT       equ 0x1800
BUF_END     equ 0x1801      ; where the next byte goes (two bytes)
BUF         equ 0x1810
STACK_TOP   equ 0x2000
SEARCH_DONE equ 0xD0

            org 0
            di
            ld sp, STACK_TOP
            jp start

            defs 0x66 - $, 0xFF
nmi:        push af
            push hl
            in a, (0x01)
            ld hl, (BUF_END)
            ld (hl), a
            inc hl
            ld (BUF_END), hl
            in a, (0x02)            ; armed again before CPU 0 hears of this byte
            ld hl, COUNT
            inc (hl)
            ld a, (hl)
            out (0x01), a
            pop hl
            pop af
            retn

start:      ld a, 1
            out (0x03), a
            xor a
            ld (COUNT), a
            ld hl, BUF
            ld (BUF_END), hl
            in a, (0x02)
wait_end:   ld a, (COUNT)
            or a
            jr z, wait_end
            ld hl, (BUF_END)
            dec hl
            ld a, (hl)
            or a
            jr nz, wait_end

            ld hl, BUF
digits:     ld a, (hl)
            or a
            jr z, search
            sub '0'
            call digit
            call send
            inc hl
            jr digits
search:     ld a, 0xF7
            call send
poll:       in a, (0x00)
            cp SEARCH_DONE
            jr nz, poll
            xor a
            out (0x03), a
            ld a, 0xFD
            call send
idle:       jr idle

send:       out (0x00), a
            ld a, 0xFF
            out (0x00), a
            ret

digit:      push hl
            ld hl, digit_codes
            ld e, a
            ld d, 0
            add hl, de
            ld a, (hl)
            pop hl
            ret
digit_codes: db 0x3F, 0x0F, 0x8F, 0x4F, 0x2F, 0xAF, 0x6F, 0x1F, 0x9F, 0x5F
