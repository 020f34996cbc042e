; Our Esh board test program, laid out over the whole ROM set: the program in the two program
; ROMs, then three tile planes, the colour PROM and the two timing PROMs.
;
; At start it counts the boot in battery RAM, puts one red tile near the top left, searches the
; disc for frame 17 and keeps in battery RAM how many 16.7 ms NMIs the search held it; then it
; writes the beeper port 61 times (no beep yet), waits for coin 1, writes it once more (the 62nd
; write beeps) and searches for frame 25.

BOOTS       equ 0xE100      ; battery RAM: boots seen
SEARCH_NMIS equ 0xE101      ; battery RAM: NMIs the first search took
NMI_COUNT   equ 0xD000      ; work RAM
PLAYER      equ 0xF4
BEEPER      equ 0xF5
INPUTS0     equ 0xF0

            org 0
            jp start

            defs 0x38 - $, 0xFF     ; IRQ: nothing to do
irq:        ei
            reti

            defs 0x66 - $, 0xFF     ; NMI: count
nmi:        push af
            ld a, (NMI_COUNT)
            inc a
            ld (NMI_COUNT), a
            pop af
            retn

start:      di
            ld sp, 0xD800
            im 1
            ld hl, BOOTS
            inc (hl)
            xor a
            ld (NMI_COUNT), a
            ld a, 1                 ; character 1 in colour 5 at tile (1, 1)
            ld (0xF000 + 33), a
            ld a, 0x05
            ld (0xF400 + 33), a
            ei

            ld a, 0x0F              ; digit 1
            call send
            ld a, 0x1F              ; digit 7
            call send
            ld a, 0xF7              ; search
            call send
            ld a, (NMI_COUNT)
            ld b, a
wait_first: in a, (PLAYER)
            cp 0xD0
            jr nz, wait_first
            ld a, (NMI_COUNT)
            sub b
            ld (SEARCH_NMIS), a

            ld b, 61
beeps:      ld a, 0x02
            out (BEEPER), a
            djnz beeps

wait_coin:  in a, (INPUTS0)
            bit 0, a
            jr nz, wait_coin
            ld a, 0x02
            out (BEEPER), a

            ld a, 0x8F              ; digit 2
            call send
            ld a, 0xAF              ; digit 5
            call send
            ld a, 0xF7
            call send
idle:       jr idle

            include "ldv1000_send.inc"

            defs 0x4000 - $, 0xFF
; Tile plane 0 ("m3_a.bin"): character 1 all set.
            defs 8, 0x00
            defs 8, 0xFF
            defs 0x5000 - $, 0x00
; Tile plane 1 ("l3_b.bin") and plane 2 ("k3_c.bin"): empty.
            defs 0x7000 - $, 0x00
; Colour PROM ("j1_rgb.bin"): the first half unused; colour 5, pixel 1 (index 41) full red.
            defs 256 + 41, 0x00
            defb 0x07
            defs 0x7200 - $, 0x00
; Horizontal and vertical PROMs ("c5_h.bin", "c6_v.bin").
            defs 0x7400 - $, 0x00
