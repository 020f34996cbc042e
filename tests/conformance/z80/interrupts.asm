; Interrupt and HALT timing on the Z80 core. The board answers port 0x01 with the interrupt
; mode to use (1 or 2). Every handler reports itself first with an OUT, so the board can read the
; elapsed cycles at that point, then counts the interrupt and goes back to the HALT loop.

irq_count:      equ     0x8000
nmi_count:      equ     0x8001

        org     0x0000
        jp      start

        org     0x0038
irq:    out     (0x38),a
        push    hl
        ld      hl,irq_count
        inc     (hl)
        pop     hl
        ei
        reti

        org     0x0066
nmi:    out     (0x66),a
        push    hl
        ld      hl,nmi_count
        inc     (hl)
        pop     hl
        retn

        org     0x0100
start:  ld      sp,0x7ff0
        xor     a
        ld      (irq_count),a
        ld      (nmi_count),a
        ld      a,0x12
        ld      i,a
        in      a,(0x01)
        cp      2
        jr      z,mode2
        im      1
        jr      enable
mode2:  im      2
enable: ei
idle:   halt
        jr      idle

; Mode 2 vector for the bus byte 0x34.
        org     0x1234
        dw      irq
