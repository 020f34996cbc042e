; The Super Don board's tile layer and sound port: the program clears the tile map (tile 0 is
; clear), searches frame 30 and stays there (board.inc); one second after the search it writes
; tile 1 into column 5 of row 3 and writes the sound port: a tone on the chip's channel 0 (divider
; 78: 2.5 MHz / (32 x 78), about 1 kHz, at full level), then the fail sound's byte 0C1h (to the
; chip, only a frequency latch of channel 2, which stays silent).
TILE_MAP        equ 5C00h
TILE_CELL       equ TILE_MAP + 32 * 3 + 5
AFTER_AT        equ 08002h          ; interrupts since the search, counted up to 0FFh

        include "board.inc"

board_start:
        ld hl, TILE_MAP
        ld de, TILE_MAP + 1
        ld bc, 3FFh
        ld (hl), 0
        ldir
        xor a
        ld (AFTER_AT), a
        ret

after_script:
        ld a, (AFTER_AT)
        cp 0FFh
        ret z
        inc a
        ld (AFTER_AT), a
        cp 60
        ret nz
        ld a, 1
        ld (TILE_CELL), a
        ld hl, sound_bytes
        ld b, 4
next:   ld a, (hl)
        out (04h), a
        inc hl
        djnz next
        ret

sound_bytes:
        db 8Eh, 04h, 90h, 0C1h

script: db 4Fh, 0FFh, 3Fh, 0FFh, 0F7h, 0FFh, 0

; The character ROM (sdq-char.bin): 32 bytes a tile, two pixels a byte, the high four bits on the
; left; colour 15 is clear.
        org 4000h
        ds 32, 0FFh
        db 11h, 22h, 33h, 44h
        db 0F1h, 0F2h, 0F3h, 0F4h
        db 00h, 0FFh, 00h, 0FFh
        db 1Fh, 2Fh, 3Fh, 4Fh
        db 44h, 33h, 22h, 11h
        db 0FFh, 0FFh, 0FFh, 0FFh
        db 12h, 34h, 04h, 30h
        db 40h, 31h, 20h, 1Fh
        ds 6000h - $, 0FFh

; The colour PROM (sdq-cprm.bin): red in bits 7-5, green in bits 4-2, blue in bits 1-0.
        org 6000h
        db 00h, 0E0h, 1Ch, 03h, 0FFh
        ds 27, 00h
