; The Super Don board's command path (board.inc) with a script that searches frame 30 (digits 3
; and 0, search) and then plays.
        include "board.inc"

board_start:
after_script:
        ret

script: db 4Fh, 0FFh, 3Fh, 0FFh, 0F7h, 0FFh, 0FFh, 0FDh, 0FFh, 0
