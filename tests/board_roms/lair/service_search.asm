; Searches to the frame DIP bank 0 holds, plays it for 30 vertical blanks and starts over: the
; SERVICE switch, which flips the bank's bit 7, moves the next search 128 frames on, and back.
        include "start.inc"
again:
        call read_dip_a
        ld l, a
        ld h, 0
        call search
        ld a, CMD_PLAY
        call command
        ld b, 30
        call wait_strobes
        jr again
        include "board.inc"
