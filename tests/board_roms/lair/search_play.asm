; Reset, wait for the player, type the digits of frame 25, search, wait for the reply, play.
        include "start.inc"
        ld hl, 25
        call search
        ld a, CMD_PLAY
        call command
        jp idle
        include "board.inc"
