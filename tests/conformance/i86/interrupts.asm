; 8086 interrupt program for the scheduler tests, loaded at linear 0x10000 (CS 0x1000, IP 0). The
; board raises the maskable line every millisecond (its acknowledge lowers it and answers vector
; 0x40) and pulses the NMI every few milliseconds. The program reports each check as one byte on
; port 0x10; word ports are checked at 0x30-0x35. Counters live at linear 0x30000.
bits 16
cpu 8086
org 0

REPORT     equ 0x10
IRQ_VECTOR equ 0x40
VARS       equ 0x3000
irq_count   equ 0             ; in VARS
nmi_count   equ 2
expected_ip equ 4             ; return IP the maskable handler checks (0: none)
trap_ip     equ 6             ; return IP the trap and divide handlers check

start:
    cli
    xor ax, ax
    mov ds, ax
    mov word [IRQ_VECTOR*4], irq_handler
    mov [IRQ_VECTOR*4+2], cs
    mov word [2*4], nmi_handler
    mov [2*4+2], cs
    mov word [1*4], trap_handler
    mov [1*4+2], cs
    mov word [0*4], divide_handler
    mov [0*4+2], cs
    mov ax, 0x2000
    mov ss, ax
    mov sp, 0xFFFE
    mov ax, VARS
    mov ds, ax

; 1. With IF clear a raised line waits: about 5 ms of LOOP, then report 1.
    mov cx, 3000
.spin1:
    loop .spin1
    mov al, 1
    out REPORT, al

; 2. STI; NOP: the pending request is taken after the NOP (the handler reports 0x41).
    mov word [expected_ip], after_nop
    sti
    nop
after_nop:
    cli

; 3. STI; CLI takes nothing, however long the line stays raised: report 3.
    mov bx, [irq_count]
    mov cx, 3000
.spin3:
    loop .spin3
    sti
    cli
    mov cx, 3000
.spin3b:
    loop .spin3b
    mov al, 3
    cmp bx, [irq_count]
    je .quiet
    mov al, 0x3F
.quiet:
    out REPORT, al

; 4. STI; HLT with the line raised: taken at once, returning to the HLT (0x41).
    mov word [expected_ip], halt_at_sti
    sti
halt_at_sti:
    hlt

; 5. HLT ends the slice; the next request wakes it (0x41, at a slice that began on a millisecond).
    mov word [expected_ip], halt_alone
halt_alone:
    hlt
    cli

; 6. The trap flag: POPF with TF runs one instruction, then interrupt 1 (0x51).
    mov word [trap_ip], after_trapped
    xor bx, bx
    pushf
    pop ax
    or ax, 0x0100
    push ax
    popf
    inc bx
after_trapped:
    inc bx
    mov al, bl
    out REPORT, al              ; 2: both INCs ran, the trap between them

; 7. Divide error: the pushed IP is the next instruction's, AX is kept (0x61, then 0x62).
    mov word [trap_ip], after_divide
    mov ax, 0x1234
    mov bl, 0
    div bl
after_divide:
    mov dl, 0x62
    cmp ax, 0x1234
    je .kept
    mov dl, 0x6F
.kept:
    mov al, dl
    out REPORT, al

; 8. Word ports: two byte accesses each, low byte first.
    mov dx, 0x30
    mov ax, 0xBBAA
    out dx, ax
    mov dx, 0x32
    in ax, dx
    out 0x34, ax

    mov al, 0xFF
    out REPORT, al
.done:
    hlt
    jmp .done

; The maskable handler: counts, checks the return IP when asked, and steps past a HLT it woke.
irq_handler:
    push ax
    push bx
    push bp
    push ds
    mov ax, VARS
    mov ds, ax
    inc word [irq_count]
    mov bp, sp
    mov bx, [expected_ip]
    test bx, bx
    jz .unchecked
    mov al, 0x41
    cmp bx, [bp+8]
    je .right
    mov al, 0x4F
.right:
    out REPORT, al
    mov word [expected_ip], 0
.unchecked:
    mov bx, [bp+8]
    cmp byte [cs:bx], 0xF4
    jne .leave
    inc word [bp+8]
.leave:
    pop ds
    pop bp
    pop bx
    pop ax
    iret

nmi_handler:
    push ds
    push ax
    mov ax, VARS
    mov ds, ax
    inc word [nmi_count]
    pop ax
    pop ds
    iret

; Interrupt 1: checks the return IP, clears TF in the stacked flags (0x51).
trap_handler:
    push ax
    push bx
    push bp
    mov bp, sp
    mov al, 0x51
    mov bx, [trap_ip]
    cmp bx, [bp+6]
    je .right
    mov al, 0x5F
.right:
    out REPORT, al
    and word [bp+10], 0xFEFF
    pop bp
    pop bx
    pop ax
    iret

; Interrupt 0: checks the return IP (0x61).
divide_handler:
    push ax
    push bx
    push bp
    mov bp, sp
    mov al, 0x61
    mov bx, [trap_ip]
    cmp bx, [bp+6]
    je .right
    mov al, 0x6F
.right:
    out REPORT, al
    pop bp
    pop bx
    pop ax
    iret
