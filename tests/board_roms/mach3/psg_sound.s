; mach3 sound CPU 2 (the AY-type chips'): each command from the 8086 arrives with an IRQ and is
; read at $A800. Command 2 sounds tone A of the first chip at 2 MHz / (16 x 142), 880 Hz, at full
; volume; command 4 silences it. A chip register is written by latching its number at $8000 and
; strobing it in (bit 2 of $4000 falling, bit 3 the first chip, bit 4 a register number), then
; latching the value and strobing it in the same way with bit 4 clear. Bit 0 of $4000 stays clear
; and the NMI timer is never set: no NMI.
command = $00
CONTROL = $4000
LATCH   = $8000
QUEUE   = $A800

.segment "CODE"
idle:
        lda command
        cmp #2
        beq tone_on
        cmp #4
        beq tone_off
        jmp idle

tone_on:
        lda #0
        sta command
        ldx #0
        lda #142
        jsr psg_write
        ldx #1
        lda #0
        jsr psg_write
        ldx #7
        lda #$3E
        jsr psg_write
        ldx #8
        lda #$0F
        jsr psg_write
        jmp idle

tone_off:
        lda #0
        sta command
        ldx #8
        lda #0
        jsr psg_write
        jmp idle

; Register X of the first chip := A.
psg_write:
        pha
        stx LATCH
        lda #$1C
        sta CONTROL
        lda #$18
        sta CONTROL
        pla
        sta LATCH
        lda #$0C
        sta CONTROL
        lda #$08
        sta CONTROL
        rts

.include "commands.inc"
