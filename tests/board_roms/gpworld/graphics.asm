; The GP World character ROM (two planes of 2 KiB) and its three PROMs, all clear; the sprite ROMs
; that follow are left to the filler (0xFF: every pixel transparent, every group a row's end).
            org 0
            defs 0x1000, 0x00
            defs 0x20 + 0x100 + 0x100, 0x00
