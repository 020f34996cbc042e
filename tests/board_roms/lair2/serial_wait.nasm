; lair2 interrupt program for the driver's unit tests (64 KiB at F000:0000, reset through the far
; jump at F000:FFF0). With interrupts off it sends one digit to the LDP-1000 (which acknowledges
; it) and waits about 220 ms, through several ticks of the 18.2 Hz timer; then it enables
; interrupts and idles. Each handler reports its vector on port 0x10 and returns without reading
; a byte or ending the interrupt. The serial handler sits at F000:0100, the timer's at F000:0180.
bits 16
cpu 8086
org 0

REPORT equ 0x10

    jmp start
    times 0x100 - ($ - $$) db 0x90
serial_isr:
    push ax
    mov al, 0x0B
    out REPORT, al
    pop ax
    iret
    times 0x180 - ($ - $$) db 0x90
timer_isr:
    push ax
    mov al, 0x1C
    out REPORT, al
    pop ax
    iret

start:
    cli
    xor ax, ax
    mov ds, ax
    mov ss, ax
    mov sp, 0x7000
    mov word [0x0B*4], serial_isr
    mov word [0x0B*4+2], cs
    mov word [0x1C*4], timer_isr
    mov word [0x1C*4+2], cs
    mov dx, 0x2F9
    mov al, 1
    out dx, al
    mov dx, 0x2F8
    mov al, '5'
    out dx, al
    mov bx, 2
.outer:
    mov cx, 0xFFFF
.inner:
    loop .inner
    dec bx
    jnz .outer
    sti
idle:
    jmp idle

    times 0xFFF0 - ($ - $$) db 0xFF
    jmp 0xF000:start
    times 0x10000 - ($ - $$) db 0xFF
