; uvt board program (8086; 40 KiB from 0x6000, laid out as usvs.rm4 ... usvs.rm0, which the board
; loads again at 0xE6000). The reset jumps into the second copy (segment 0xE000) and the program
; runs there: it searches frame 123 and plays.
bits 16
cpu 8086
org 0x6000

%include "player.inc"

start:
    board_start
    disc_video_on
    mov ax, 123
    call pr_search
    mov bx, 123
    call wait_frame
    mov cx, 60
    call wait_ticks
    mov al, PLAY
    call pr_send
idle:
    jmp idle

    times 0xFFF0 - ($ - $$) - 0x6000 db 0xFF
    jmp 0xE000:start
    times 0x10000 - 0x6000 - ($ - $$) db 0xFF
