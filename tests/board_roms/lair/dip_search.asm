; Reads DIP bank 0 and searches to the frame it holds (0x22, frame 34, unless "-bank 0" sets
; another), then plays.
        include "start.inc"
        call read_dip_a
        ld l, a
        ld h, 0
        call search
        ld a, CMD_PLAY
        call command
        jp idle
        include "board.inc"
