; The README demo's program for the lair board: shows the step it is on and the frame it searches
; on the scoreboard, then searches the disc to that frame and plays it for two seconds; three
; steps (frames 10, 160 and 310), over and over. The credits count the rounds.
        include "start.inc"
        xor a
        ld (ROUNDS), a
round:
        ld ix, steps
step:
        ld l, (ix + 0)
        ld h, (ix + 1)
        ld a, h
        or l
        jr z, next_round
        push ix
        pop de
        inc de
        inc de                  ; DE: the step's six score digits
        ld hl, SCOREBOARD + 8   ; the first player's score
        ex de, hl
        ld bc, 6
        ldir
        ld l, (ix + 0)
        ld h, (ix + 1)
        call search
        ld a, CMD_PLAY
        call command
        ld b, 120
        call wait_strobes
        ld de, 8
        add ix, de
        jr step
next_round:
        ld a, (ROUNDS)
        inc a
        daa
        ld (ROUNDS), a
        ld hl, SCOREBOARD + 6   ; credits: the rounds as two decimal digits
        rrca
        rrca
        rrca
        rrca
        ld (hl), a
        inc hl
        ld a, (ROUNDS)
        ld (hl), a
        jr round

ROUNDS  equ 0A100h

; Each step: the frame, then the six score digits it shows (step number, blank, the frame).
steps:
        dw 10
        db 1, 15, 0, 0, 1, 0
        dw 160
        db 2, 15, 0, 1, 6, 0
        dw 310
        db 3, 15, 0, 3, 1, 0
        dw 0
        include "board.inc"
