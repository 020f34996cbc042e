; The Interstellar board's sound CPU (CPU 1): it arms its latch (a read of port 1) and waits; at
; the NMI of a byte from CPU 0 it reads the byte (port 0) and, for the command 1, starts a tone on
; chip 0 (port 1) whose data lines are wired in reverse: it writes the reversed bytes of a
; frequency latch of channel 0 with divider 96 (3.072 MHz / (32 x 96), 1 kHz) and full volume.
; Then it arms again.
            org 0
            di
            ld sp, 0x4800
            jp start

            defs 0x66 - $, 0xFF
nmi:        push af
            in a, (0x00)
            cp 1
            call z, tone
            in a, (0x01)
            pop af
            retn

start:      in a, (0x01)
idle:       jr idle

; The chip's bytes 0x80, 0x06, 0x90 with their bits reversed.
tone:       ld a, 0x01
            out (0x01), a
            ld a, 0x60
            out (0x01), a
            ld a, 0x09
            out (0x01), a
            ret
