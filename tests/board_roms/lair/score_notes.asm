; Writes the scoreboard (first player 123456, second 654321, lives 3 and 4, credits 07) and plays
; two PSG notes on channel A: 1000 Hz for 60 vertical blanks, then 500 Hz. The disc is never
; commanded, so the picture behind the scoreboard stays black.
        include "start.inc"
        ld hl, digits
        ld de, SCOREBOARD
        ld bc, 16
        ldir
        ld e, 7                 ; mixer: tone A only
        ld a, 3Eh
        call psg_write
        ld e, 8                 ; channel A volume
        ld a, 0Fh
        call psg_write
        ld hl, 125              ; 2 MHz / (16 * 125) = 1000 Hz
        call note
        ld b, 60
        call wait_strobes
        ld hl, 250              ; 500 Hz
        call note
        jp idle

; Tone period HL on channel A.
note:
        ld e, 0
        ld a, l
        call psg_write
        ld e, 1
        ld a, h
        jp psg_write

; 0E030h-0E035h second player, 0E036h-0E037h credits, 0E038h-0E03Dh first player, 0E03Eh-0E03Fh lives.
digits:
        db 6, 5, 4, 3, 2, 1, 0, 7, 1, 2, 3, 4, 5, 6, 3, 4
        include "board.inc"
