; Lights the board's three lamps one after another with the scoreboard's lamp byte (0CCh written
; to 0E03Bh, 0E03Dh and 0E03Eh), 20 vertical blanks apart, then puts them all out at 0E03Fh.
        include "start.inc"
        ld hl, lamp_addresses
        ld c, 4
next_lamp:
        ld b, 20
        call wait_strobes
        ld e, (hl)
        inc hl
        ld d, (hl)
        inc hl
        ld a, 0CCh
        ld (de), a
        dec c
        jr nz, next_lamp
        jp idle

lamp_addresses:
        dw 0E03Bh, 0E03Dh, 0E03Eh, 0E03Fh
        include "board.inc"
