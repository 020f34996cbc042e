; Searches to frame 20, plays for 30 vertical blanks, holds the picture, asks the player for its
; frame and searches to that frame + 10, where the disc stays.
        include "start.inc"
        ld hl, 20
        call search
        ld a, CMD_PLAY
        call command
        ld b, 30
        call wait_strobes
        ld a, CMD_STILL
        call command
        ld b, 30
        call wait_strobes
        call query_frame
        ld de, 10
        add hl, de
        call search
        jp idle
        include "board.inc"
