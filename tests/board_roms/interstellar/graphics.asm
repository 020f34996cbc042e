; The Interstellar board's graphics ROMs (three planes of 8 KiB) and colour PROMs. Only tiles 4-7,
; the four tiles of sprite code 1, have pixels: plane 0 all ones, pixel value 1. In colour group 2
; that is palette index 17, whose PROM bytes are red 0x0F, green 0x00, blue 0x0F: magenta.
            org 0
plane0:     defs 4 * 8, 0x00
            defs 4 * 8, 0xFF
            defs plane0 + 0x2000 - $, 0x00
plane1:     defs 0x2000, 0x00
plane2:     defs 0x2000, 0x00
red:        defs 17, 0x00
            db 0x0F
            defs red + 256 - $, 0x00
green:      defs 256, 0x00
blue:       defs 17, 0x00
            db 0x0F
            defs blue + 256 - $, 0x00
