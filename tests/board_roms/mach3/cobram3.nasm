; cobram3 board program (8086; 32 KiB from 0x8000, laid out as bh03 ... bh00). It sends 300 sound
; commands, which no sound program reads, searches frame 123 and plays.
bits 16
cpu 8086
org 0x8000

%include "player.inc"

start:
    board_start
    disc_video_on
    mov cx, 300
.command:
    mov byte [0x5802], 1
    loop .command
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

    times 0xFFF0 - ($ - $$) - 0x8000 db 0xFF
    jmp 0x0000:start
    times 0x10000 - 0x8000 - ($ - $$) db 0xFF
