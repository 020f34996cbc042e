; 8086 string program for the scheduler tests, loaded at linear 0x10000 (CS 0x1000, IP 0). A
; 16 KiB copy by ES: REP MOVSB runs over many slices with the maskable interrupt taken between
; them (the board raises the line every millisecond; its acknowledge answers vector 0x40), then
; REPE CMPSB checks it and REPNE SCASB finds a planted byte. Results go out on ports 0x10-0x17.
bits 16
cpu 8086
org 0

REPORT     equ 0x10
IRQ_VECTOR equ 0x40
irq_count  equ 0x0500           ; linear, in segment 0
SIZE       equ 0x4000

start:
    cli
    cld
    xor ax, ax
    mov ds, ax
    mov word [IRQ_VECTOR*4], irq_handler
    mov [IRQ_VECTOR*4+2], cs
    mov word [irq_count], 0
    mov ax, 0x2000
    mov ss, ax
    mov sp, 0xFFFE

; A pattern of bytes below 0x80 at 4000:0000.
    mov ax, 0x4000
    mov es, ax
    xor di, di
    mov cx, SIZE / 2
    mov ax, 0x0102
.fill:
    stosw
    add ax, 0x0103
    and ax, 0x7F7F
    loop .fill

; The copy to 4000:8000, its source through ES: with DS elsewhere, interrupts on.
    mov ax, 0x3000
    mov ds, ax
    xor si, si
    mov di, 0x8000
    mov cx, SIZE
    sti
    db 0x26, 0xF3, 0xA4         ; ES: REP MOVSB, the segment prefix first
    cli

; Check it: DS = ES, REPE CMPSB over the whole block.
    mov ax, es
    mov ds, ax
    xor si, si
    mov di, 0x8000
    mov cx, SIZE
    repe cmpsb
    mov al, 0x01
    je .equal
    mov al, 0x0F
.equal:
    out REPORT, al
    mov ax, cx
    out 0x12, ax

; Plant 0xEE and find it.
    mov byte [es:0x9234], 0xEE
    mov di, 0x8000
    mov cx, SIZE
    mov al, 0xEE
    repne scasb
    mov ax, di
    out 0x14, ax
    mov ax, cx
    out 0x16, ax

    mov al, 0xFF
    out REPORT, al
.done:
    hlt
    jmp .done

irq_handler:
    push ds
    push ax
    xor ax, ax
    mov ds, ax
    inc word [irq_count]
    pop ax
    pop ds
    iret
