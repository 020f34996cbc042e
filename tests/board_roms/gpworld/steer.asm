; The GP World board: the program turns the player link on (port 01h, bit 6) and takes the player's
; answer from 0xD800 in its NMI handler, one byte each way per NMI. It
;   1. colours the tile palette with four colour values (the fourth, red 0x00F, takes palette index
;      243, the gear's down arrow) and sprite palette entry 1 green (the gear's letters);
;   2. writes the engine command 0xFE 76 times (ten acting commands: silent), waits a second and
;      writes it once more: the engine sample plays;
;   3. watches the steering byte: once it has been turned and comes back to the centre, it
;      searches frame 20 + (the notches the wheel last showed, as the high nibble's cleared bits
;      read: 1 notch 1, 2 notches 3, 3 notches 7, the lock 15).
PLAYER      equ 0xD800
STEERING    equ 0xDA00
SOUND       equ 0xDA01
TILE_PAL    equ 0xC800
SPRITE_PAL  equ 0xCA00
NMI_SEEN    equ 0xE000
LATCH_IN    equ 0xE001
HELD        equ 0xE002      ; the last steering byte seen while turned (0xFF: not turned yet)
ENGINE      equ 0xFE

            org 0
            di
            ld sp, 0
            jp start

            defs 0x66 - $, 0xFF
            jp latch_nmi

start:      ld a, 0xFF
            ld (PLAYER), a
            ld (HELD), a
            ld a, 0x40
            out (0x01), a

            ld hl, tile_colours
            ld de, TILE_PAL + 2
            ld bc, 8
            ldir
            ld hl, 0x00F0           ; sprite palette entry 1: green; this write asks for the rebuild
            ld (SPRITE_PAL + 2), hl

            ld b, 76
engine:     ld a, ENGINE
            ld (SOUND), a
            djnz engine
            ld b, 60
second:     call next_nmi
            djnz second
            ld a, ENGINE
            ld (SOUND), a

watch:      ld a, (STEERING)
            cp 0xFF
            jr z, centred
            ld (HELD), a
            jr watch
centred:    ld a, (HELD)
            cp 0xFF
            jr z, watch
            cpl
            rrca
            rrca
            rrca
            rrca
            and 0x0F
            add a, 20
            call search
idle:       jr idle

; Tile palette entries 1-4: four distinct colour values, the last red.
tile_colours: dw 0x001, 0x002, 0x003, 0x00F

            include "ldv1000_latch.inc"
