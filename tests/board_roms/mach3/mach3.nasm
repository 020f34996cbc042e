; mach3 board program (8086; 40 KiB from 0x6000, laid out as m3rom4.bin ... m3rom0.bin; the reset
; at 0xFFF0 jumps to segment 0). In turn it:
;   1. draws a row of character 1 across the top of the screen and sprite 1 at (100, 160), with
;      colours 1 (red) and 8 (green), over the disc picture; tells the DAC sound CPU to play
;      (command 1) and searches frame 123;
;   2. at frame 123 stops the DAC (command 3) and starts the PSG sound CPU's tone (command 2),
;      which it stops a second later (command 4);
;   3. reads the frame back as BCD digits and searches the next frame;
;   4. searches frame 2438, the first frame of target block 2, reads the block's first bytes in
;      data mode (a little-endian number) and, when the 1,024th read comes round to the first byte
;      again, searches frame 300 + that number (else 400 + it);
;   5. plays, and after a second switches the overlay off.
; Each searched frame is held for a second.
bits 16
cpu 8086
org 0x6000

%include "player.inc"

PALETTE     equ 0x5000
SPRITES     equ 0x3000
CHAR_MAP    equ 0x3800
SOUND       equ 0x5802
DISPLAY     equ 0x5803

start:
    board_start
    ; Colour 1 red, colour 8 green.
    mov byte [PALETTE + 2*1 + 1], 0x0F
    mov byte [PALETTE + 2*8], 0xF0
    ; Character 1 along the top row.
    mov di, CHAR_MAP
    mov cx, 32
    mov al, 1
    rep stosb
    ; Sprite 1 with its top left at (100, 160): y 173, x 104, code byte 1 ^ 0xFF.
    mov byte [SPRITES + 0], 173
    mov byte [SPRITES + 1], 104
    mov byte [SPRITES + 2], 0xFE
    mov byte [SPRITES + 3], 0
    mov byte [DISPLAY], 0x0C        ; overlay shown, disc video on, characters under sprites

    mov byte [SOUND], 1
    mov ax, 123
    call pr_search
    mov bx, 123
    call wait_frame
    mov byte [SOUND], 3
    mov byte [SOUND], 2
    mov cx, 60
    call wait_ticks
    mov byte [SOUND], 4

    call read_frame
    inc ax
    mov bx, ax
    call pr_search
    call wait_frame
    mov cx, 60
    call wait_ticks

    mov ax, 2438
    mov bx, ax
    call pr_search
    call wait_frame
    mov cx, 60
    call wait_ticks
    mov byte [FRAME_HIGH], 0        ; data mode
    mov al, [STATUS]
    mov bl, al                      ; the first byte
    mov ah, [STATUS]
    mov dx, ax
    mov cx, 1021
.skip:
    mov al, [STATUS]
    loop .skip
    mov al, [STATUS]                ; the 1,024th read
    mov byte [FRAME_HIGH], 1        ; status mode
    mov cx, 300
    cmp al, bl
    je .same
    mov cx, 400
.same:
    mov ax, dx
    add ax, cx
    mov bx, ax
    call pr_search
    call wait_frame
    mov cx, 60
    call wait_ticks

    mov al, PLAY
    call pr_send
    mov cx, 60
    call wait_ticks
    mov byte [DISPLAY], 0x08
idle:
    jmp idle

    times 0xFFF0 - ($ - $$) - 0x6000 db 0xFF
    jmp 0x0000:start
    times 0x10000 - 0x6000 - ($ - $$) db 0xFF
