; Writes the scoreboard as score_notes does (first player 123456, second 654321, lives 3 and 4,
; credits 07), then the lamp byte 0CCh to the first player's fourth digit (0E03Bh) and to the
; second player's lives (0E03Fh): lamps on the plain board, digit code 12 with the annunciator.
; Then lives 5 and 0CCh once more, which the annunciator shows only once a run: the lives stay 5.
; The disc is never commanded.
        include "start.inc"
        ld hl, digits
        ld de, SCOREBOARD
        ld bc, 16
        ldir
        ld b, 10
        call wait_strobes
        ld a, 0CCh
        ld (0E03Bh), a
        ld (0E03Fh), a
        ld b, 10
        call wait_strobes
        ld a, 5
        ld (0E03Fh), a
        ld a, 0CCh
        ld (0E03Fh), a
        jp idle

digits:
        db 6, 5, 4, 3, 2, 1, 0, 7, 1, 2, 3, 4, 5, 6, 3, 4
        include "board.inc"
