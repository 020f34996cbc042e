; Our Thayer's Quest board test program, laid out over the whole ROM set: the Z80 program in
; "tq_u33.bin", an unused "tq_u1.bin", and a hand-assembled COP421 program in "tq_cop.bin".
;
; The Z80 raises handshake 1 (port 0xA0) and waits until the COP421 answers it on its D lines;
; only then does it search frame 5. From then on:
;   a key code waiting (status bit 5 low): take it (port 0x80), acknowledge it (port 0xC0) and
;     search frame 10 + (code & 0x0F): "A" shows 11, "B" 12, function key 1 shows 10;
;     "S" instead speaks a phrase and then searches frame 28 when the board took fewer than 10
;     interrupts (about one a millisecond) while it spoke, 29 when it took more;
;   coin 1 down (port 0xF1 bit 4 low): search frame 20 and wait for its release.

STATUS      equ 0x40
KEY         equ 0x80
COINS       equ 0xF1
PLAYER      equ 0xF4
PLAYER_STAT equ 0xF0
SPEECH      equ 0x00
SPEECH_CTRL equ 0x03
IRQS        equ 0x8000          ; work RAM: interrupts taken (16 bits)

            org 0
            jp start

            defs 0x38 - $, 0xFF
irq:        push hl
            ld hl, (IRQS)
            inc hl
            ld (IRQS), hl
            pop hl
            ei
            reti

            defs 0x66 - $, 0xFF
            retn

start:      di
            ld sp, 0x9000
            im 1
            ld hl, 0
            ld (IRQS), hl
            ei

            out (0xA0), a           ; handshake 1 up
handshake:  in a, (STATUS)
            bit 4, a
            jr nz, handshake        ; the COP421 takes it down

            ld a, 5
            call search

main:       in a, (STATUS)
            bit 5, a
            jr z, got_key
            in a, (COINS)
            bit 4, a
            jr z, got_coin
            jr main

got_key:    in a, (KEY)
            ld b, a
            out (0xC0), a           ; key taken: bit 5 up again
            ld a, b
            cp 'S'
            jr z, speak
            and 0x0F
            add a, 10
            call search
            jr main

got_coin:   ld a, 20
            call search
coin_held:  in a, (COINS)
            bit 4, a
            jr z, coin_held
            jr main

; "hello", spoken with the interrupt count taken on both sides of the speak command.
speak:      ld a, 0x80
            out (SPEECH_CTRL), a    ; control mode
            ld a, 0xC0
            out (SPEECH), a         ; new phrase
            ld a, 0x70
            out (SPEECH_CTRL), a    ; phoneme mode
            ld hl, phrase
            ld b, phrase_end - phrase
phonemes:   ld a, (hl)
            out (SPEECH), a
            inc hl
            djnz phonemes
            ld a, 0x80
            out (SPEECH_CTRL), a
            di
            ld de, (IRQS)
            ei
            xor a
            out (SPEECH), a         ; speak: emulated time stands still meanwhile
            di
            ld hl, (IRQS)
            ei
            or a
            sbc hl, de
            ld de, 10
            or a
            sbc hl, de
            ld a, 28
            jr c, spoke
            ld a, 29
spoke:      call search
            jp main

phrase:     defb 0x30, 0x0A, 0x20, 0x12
phrase_end:

; Searches the frame in A (0-99) and waits until the player has found it.
search:     ld c, 0
tens:       cp 10
            jr c, ones
            sub 10
            inc c
            jr tens
ones:       push af
            ld a, c
            call digit
            pop af
            call digit
            ld a, 0xF7
            call send
searching:  in a, (PLAYER_STAT)
            cp 0x50
            jr z, searching
            ret

digit:      ld hl, digits
            ld e, a
            ld d, 0
            add hl, de
            ld a, (hl)
            jp send

            include "ldv1000_send.inc"

digits:     defb 0x3F, 0x0F, 0x8F, 0x4F, 0x2F, 0xAF, 0x6F, 0x1F, 0x9F, 0x5F

            defs 0x8000 - $, 0xFF
; "tq_u1.bin" (0xC000-0xDFFF): unused.
            defs 0xA000 - $, 0xFF
; "tq_cop.bin": the COP421 answers handshake 1 over and over.
;   0: LBI 0,14   OBD   (D0 low: handshake 1 down, the Z80 interrupted)
;   3: LBI 0,15   OBD   (D lines back up: nothing)
;   6: JMP 0
            defb 0x0D, 0x33, 0x3E
            defb 0x0E, 0x33, 0x3E
            defb 0x60, 0x00
            defs 0xA400 - $, 0x44   ; NOP
