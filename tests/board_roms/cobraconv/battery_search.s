; Our cobraconv board test program. The main CPU works out the frame it searches from what it
; finds at power-on:
;   20, plus the count of earlier runs kept in battery-backed RAM at 0x0800,
;   plus 10 when the tilt bit (0x1001 bit 0) reads pressed,
;   plus 40 when its ROM marker byte is not the 0 assembled here (a ROM image that a battery
;   file brought back from a run that wrote into it).
; Then it counts this run, writes 0x55 over its ROM marker, and hands the LD-V1000 its commands
; through a queue that the status-strobe interrupt empties, one byte a strobe, each command byte
; after an 0xFF: the two digits and search; once the player's status reads search done (0xD0),
; play. The sound CPU idles.

INPUT1      = $1001
PLAYER      = $1004
RUNS        = $0800                     ; battery-backed
QUEUE       = $0300

SEARCH      = $F7
PLAY        = $FD
SEARCH_DONE = $D0

q_head      = $10                       ; zero page: set up afresh every run
q_tail      = $11
handshake   = $12                       ; 0: the next strobe sends 0xFF; 1: the command byte
target      = $13

            .segment "MAIN"
reset:      sei
            cld
            ldx #$FF
            txs
            lda #0
            sta q_head
            sta q_tail
            sta handshake

            lda RUNS
            clc
            adc #20
            sta target
            lda INPUT1
            and #$01
            beq @untilted
            lda target
            clc
            adc #10
            sta target
@untilted:  lda rom_marker
            beq @fresh_rom
            lda target
            clc
            adc #40
            sta target
@fresh_rom: lda #$55
            sta rom_marker
            inc RUNS

            lda target
            ldx #0
@tens:      cmp #10
            bcc @ones
            sbc #10
            inx
            jmp @tens
@ones:      tay
            lda digits, x
            jsr enqueue
            lda digits, y
            jsr enqueue
            lda #SEARCH
            jsr enqueue
            cli

@searching: lda PLAYER
            cmp #SEARCH_DONE
            bne @searching
            lda #PLAY
            jsr enqueue
@idle:      jmp @idle

enqueue:    ldx q_tail
            sta QUEUE, x
            inx
            stx q_tail
            rts

; The status strobe: one byte to the player, if any waits.
main_irq:   pha
            txa
            pha
            ldx q_head
            cpx q_tail
            beq @done
            lda handshake
            bne @command
            lda #$FF
            sta PLAYER
            inc handshake
            jmp @done
@command:   lda QUEUE, x
            sta PLAYER
            inx
            stx q_head
            lda #0
            sta handshake
@done:      pla
            tax
            pla
main_nmi:   rti

; The LD-V1000's digit commands, 0 to 9.
digits:     .byte $3F, $0F, $8F, $4F, $2F, $AF, $6F, $1F, $9F, $5F
rom_marker: .byte 0

            .segment "MAINVEC"
            .word main_nmi, reset, main_irq

            .segment "SOUND"
sound_reset: sei
            cld
@idle:      jmp @idle
sound_irq:
sound_nmi:  rti

            .segment "SOUNDVEC"
            .word sound_nmi, sound_reset, sound_irq
