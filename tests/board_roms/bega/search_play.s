; Our bega board test program. The main CPU waits for its first frame tick (0x1003), writes
; palette register 49 and puts character 1 of graphics set A into layer A at column 10, row 10;
; then it resets the ACIA and commands the LDP-1000 through it: search frame 20 and play, every
; byte sent only once the ACIA's transmitter is empty and every reply awaited and checked. Once
; the disc plays it sends sound command 1, on which the sound CPU sounds a tone on its first PSG
; (the board's right channel) and moves a sprite of graphics set B along the bottom of the picture
; one pixel a frame, so the board redraws its overlay every frame. A reply that is not the one
; expected stops the program, with the byte received kept at 0x0200.

ACIA_STATUS = $1006
ACIA_DATA   = $1007
FRAME_FLAG  = $1003
SOUND_LATCH = $1004
PALETTE     = $1800
LAYER_A     = $3800
SPRITES_B   = $2800                     ; list 3: entries of flags, code, y, x
BAD_REPLY   = $0200

ACK         = $0A
SEARCH_DONE = $01
NO_SEND     = $00                       ; the step only waits for a reply

            .segment "MAIN"
reset:      sei
            cld
            ldx #$FF
            txs
@tick:      lda FRAME_FLAG
            beq @tick

            lda #$C0                    ; active low: colour bits 0x3F, yellow
            sta PALETTE + 49
            lda #1
            sta LAYER_A + 32 * 10 + 10

            lda #$03                    ; master reset
            sta ACIA_STATUS
            lda #$95                    ; 8 bits, 1 stop bit, x16, receive interrupt on
            sta ACIA_STATUS

            ldx #0
@step:      lda script, x
            cmp #$FF
            beq @played
            cmp #NO_SEND
            beq @reply
            jsr send
@reply:     jsr receive
            cmp script + 1, x
            bne @wrong
            inx
            inx
            jmp @step
@wrong:     sta BAD_REPLY
@stop:      jmp @stop

@played:    lda #1
            sta SOUND_LATCH
            lda #1
            sta SPRITES_B + 1
            lda #200
            sta SPRITES_B + 2
            lda #$03                    ; visible, upright
            sta SPRITES_B
@frame:     lda FRAME_FLAG
            beq @frame
            inc SPRITES_B + 3
            jmp @frame

; Sends A once the transmitter is empty.
send:       pha
@wait:      lda ACIA_STATUS
            and #$02
            beq @wait
            pla
            sta ACIA_DATA
            rts

; The next received byte, once the receiver holds one.
receive:    lda ACIA_STATUS
            and #$01
            beq receive
            lda ACIA_DATA
            rts

; Pairs of the byte sent (NO_SEND: none) and the reply expected; 0xFF ends it.
script:     .byte $43, ACK              ; search
            .byte '2', ACK
            .byte '0', ACK
            .byte $40, ACK              ; enter
            .byte NO_SEND, SEARCH_DONE
            .byte $3A, ACK              ; play
            .byte $FF

main_irq:
main_nmi:   rti

            .segment "MAINVEC"
            .word main_nmi, reset, main_irq

; The sound CPU: waits for commands; command 1 sounds tone A of the first PSG, period 150
; (1.5 MHz / (16 x 150) = 625 Hz), at full amplitude.
CHIP0_DATA   = $2000
CHIP0_SELECT = $4000
COMMAND      = $A000

            .segment "SOUND"
sound_reset: sei
            cld
            ldx #$FF
            txs
            cli
@idle:      jmp @idle

sound_irq:  pha
            txa
            pha
            lda COMMAND
            cmp #1
            bne @done
            ldx #0
@write:     lda tone, x
            sta CHIP0_SELECT
            lda tone + 1, x
            sta CHIP0_DATA
            inx
            inx
            cpx #tone_end - tone
            bne @write
@done:      pla
            tax
            pla
sound_nmi:  rti

; Register and value pairs: tone A period 150, only tone A in the mixer, amplitude 15.
tone:       .byte 0, 150, 1, 0, 7, $3E, 8, $0F
tone_end:

            .segment "SOUNDVEC"
            .word sound_nmi, sound_reset, sound_irq

; Character 1 of set A: pixel value 1 (plane 2 only). Its plane bytes run from the bottom row up:
; the bottom row holds only its left four pixels, the seven rows above it are full.
            .segment "A2"
            .res 8, $00
            .byte $0F, $FF, $FF, $FF, $FF, $FF, $FF, $FF

; Sprite 1 of set B: a solid block of pixel value 4 (plane 0 only).
            .segment "B0"
            .res 32, $00
            .res 32, $FF
