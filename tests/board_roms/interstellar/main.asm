; The Interstellar board's main CPU (CPU 0): it counts its IRQs, paints the background red
; (port 4), puts one sprite up, and after a few fields, when the other CPUs have armed their
; latches, sends the sound CPU the command 1 (port 0) and the LDP Z80 the digits of frame 42 and a
; 0 to end them (port 5), each byte after the LDP Z80 has acknowledged the one before by writing
; the count it has received (read back on port 5).
TICKS       equ 0xA000
STACK_TOP   equ 0xA800
SPRITES     equ 0xB000

            org 0
            di
            ld sp, STACK_TOP
            jp start

            defs 0x38 - $, 0xFF
irq:        push af
            ld a, (TICKS)
            inc a
            ld (TICKS), a
            pop af
            ei
            reti

            defs 0x66 - $, 0xFF
nmi:        retn

start:      im 1
            xor a
            ld (TICKS), a
            ei
            ld a, 0x07              ; red 255, green 0, blue 0
            out (0x04), a
            ld hl, sprite
            ld de, SPRITES
            ld bc, 4
            ldir

            ld b, 10
            call wait_ticks
            ld a, 1
            out (0x00), a           ; to the sound CPU

            ld hl, frame_text
            ld b, 0
next_byte:  ld a, (hl)
            out (0x05), a           ; to the LDP Z80
            inc b
ack:        in a, (0x05)
            cp b
            jr nz, ack
            ld a, (hl)
            inc hl
            or a
            jr nz, next_byte
idle:       jr idle

; wait_ticks: B more IRQs.
wait_ticks: ld a, (TICKS)
            add a, b
            ld b, a
tick:       ld a, (TICKS)
            cp b
            jr nz, tick
            ret

; Sprite entry 0: Y 140 (top row 100), code 1 (tiles 4-7), colour group 2, X 100.
sprite:     db 140, 1, 0x02, 100
frame_text: db "42", 0
