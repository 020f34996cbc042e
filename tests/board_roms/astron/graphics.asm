; The astron board's graphics as our programs use them, laid out over the tile planes (2 KiB
; each), the tile colour PROM (512 bytes) and the four colour PROMs; the sprite planes that follow
; are left to the filler (0xFF: every line ends at once).
;
; Tile 8 is plane 0 all ones, plane 1 all zeros: pixel value 1 everywhere, which in code group 1
; (codes 8-15) is tile colour PROM byte 4 + 1. That byte is 0x07: red 7, green 0, blue 0, which
; the board's DAC shows as (241, 0, 0). Every other tile colour is 0, clear.
            org 0
plane0:     defs 8 * 8, 0x00
            defs 8, 0xFF            ; tile 8
            defs plane0 + 0x800 - $, 0x00
plane1:     defs 0x800, 0x00
prom:       defs 5, 0x00
            db 0x07
            defs prom + 512 - $, 0x00
colour_proms:
            defs 256 + 256 + 32 + 32, 0x00
