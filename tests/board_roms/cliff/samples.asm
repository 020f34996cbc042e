; cliff board program: plays the board's samples through the selector at port 0x46 (the tick's
; write of 0x10 puts it back to 0 each tick). Two seconds in, selector 2 twice with no tick
; between, a tenth of a second apart (one change: sample 1 once); a second later selector 3
; (sample 2); a second later selector 1 (sample 0).

        org     0x0000
        jp      start

        include "vectors.inc"

        org     0x0100
start:  start_ticks

        ld      b,60
        call    wait_ticks
        di
        ld      a,0x12
        out     (see_through),a
        ld      de,15385                ; about 400,000 cycles
        call    delay
        ld      a,0x12
        out     (see_through),a
        ei

        ld      b,30
        call    wait_ticks
        ld      a,0x13
        out     (see_through),a

        ld      b,30
        call    wait_ticks
        ld      a,0x11
        out     (see_through),a
idle:   jr      idle

        include "board.inc"
