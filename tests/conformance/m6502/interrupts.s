; Two 6502s run this program side by side, each at its own clock. The main loop counts (8 cycles
; a pass); the interrupt handlers count the IRQs, NMIs and BRKs they see, tell a BRK from an IRQ
; by the B bit of the pushed status, and report every count to the board with a store it sees.

REPORT_IRQ = $8000
REPORT_NMI = $8001
REPORT_BRK = $8002

passes = $10            ; 16 bits
irqs   = $20
nmis   = $21
brks   = $22

.segment "CODE"
reset:  sei
        cld
        ldx #$FF
        txs
        lda #0
        sta passes
        sta passes+1
        sta irqs
        sta nmis
        sta brks
        brk
        .byte $00       ; skipped by BRK
        cli             ; an IRQ that waited for this is taken at once
main:   inc passes
        bne main
        inc passes+1
        jmp main

irq:    pha
        txa
        pha
        tsx
        lda $0103,x     ; the status the entry pushed, above A and X
        and #$10
        bne @brk
        inc irqs
        lda irqs
        sta REPORT_IRQ
        jmp @done
@brk:   inc brks
        lda brks
        sta REPORT_BRK
@done:  pla
        tax
        pla
        rti

nmi:    pha
        inc nmis
        lda nmis
        sta REPORT_NMI
        pla
        rti

.segment "VECTORS"
        .word nmi, reset, irq
