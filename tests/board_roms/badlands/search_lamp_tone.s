; Our badlands board test program, for its 6809 (written through the opcode macros of m6809.inc).
; It turns the NMI on, whose handler shows the disc picture again (the board blanks it at its
; first NMI); lights the lamp output and writes character 1 into the map at column 11, row 6
; (cell 5, 4 of the window); sends the tone chip three bytes, bit-reversed as the board wires it,
; for a tone on channel 0 (divider 89: 1789772 / (32 x 89) = 628 Hz) at full volume; then writes
; the LD-V1000's digits 3 and 0 and search to its port (on this board each digit opens the
; handshake again), polls the status until the search is done (0xD0) and plays.

            .include "m6809.inc"

TONE        = $0000
PLAYER_OUT  = $0800
PLAYER_IN   = $1000
LAMP        = $1000
DISC_VIDEO  = $1003
NMI_ENABLE  = $1004
MAP         = $4000

            .segment "PROG"
reset:      lds_i $4F00
            lda_i 1
            sta_e NMI_ENABLE
            lda_i 1
            sta_e LAMP
            lda_i 1
            sta_e MAP + 6 * 64 + 11

            ldx_i tone
@tone:      lda_xplus
            sta_e TONE
            cmpx_i tone_end
            bne_ @tone

            ldx_i search
@command:   lda_xplus
            sta_e PLAYER_OUT
            cmpx_i search_end
            bne_ @command
@searching: lda_e PLAYER_IN
            cmpa_i $D0
            bne_ @searching
            lda_i $FF
            sta_e PLAYER_OUT
            lda_i $FD                   ; play
            sta_e PLAYER_OUT
@idle:      bra_ @idle

nmi:        lda_i 0
            sta_e DISC_VIDEO
firq:
irq:        rti_

; Latch channel 0 tone (0x89), its high bits (0x05), channel 0 at full volume (0x90), each with
; its bits in reverse order.
tone:       .byte $91, $A0, $09
tone_end:
search:     .byte $FF, $4F, $3F, $F7    ; handshake, 3, 0, search
search_end:

            .segment "VECTORS"
            op16 firq
            op16 irq
            op16 reset                  ; SWI, never used
            op16 nmi
            op16 reset

; Characters of 8 x 8 pixels, 4 bytes a row, two pixels a byte (the left one high). Character 1:
; colour 5 but for its top-left pixel (colour 0); characters 10 and the letters of "shoot" (0x28,
; 0x2F, 0x33, 0x34): solid colour 6.
            .segment "CHARS"
            .res 32, $00
            .byte $05, $55, $55, $55
            .res 28, $55
            .res 32 * 8, $00
            .res 32, $66                ; 10
            .res 32 * ($28 - 11), $00
            .res 32, $66                ; 0x28 h
            .res 32 * ($2F - $29), $00
            .res 32, $66                ; 0x2F o
            .res 32 * ($33 - $30), $00
            .res 32, $66                ; 0x33 s
            .res 32, $66                ; 0x34 t

; Colours 5 (0x3F: 255, 255, 0) and 6 (0xC7: 255, 0, 222).
            .segment "PROM"
            .res 5, $00
            .byte $3F, $C7
