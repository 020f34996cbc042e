; mach3 sound CPU 1 (the DAC's): each command from the 8086 arrives with an IRQ and is read at
; $8000. While the last command is 1 it plays a square wave on the DAC at $4001, full level and
; zero alternately; both halves take the same cycles apart from the command check after the
; second, so a period is 10 x 95 + 46 = 996 cycles of its 1 MHz clock (1004 Hz).
command = $00
DAC     = $4001
QUEUE   = $8000
HALF    = 95

.segment "CODE"
idle:
        lda command
        cmp #1
        bne idle
square:
        lda #$FF
        sta DAC
        jsr wait
        lda #$00
        sta DAC
        jsr wait
        lda command
        cmp #1
        beq square
        jmp idle

; 5 x HALF + 7 cycles with the JSR's return.
wait:
        ldx #HALF
@loop:
        dex
        bne @loop
        rts

.include "commands.inc"
