; The two ROM banks seen at 0x8000: each begins with the frame the programs search after reading
; it (bank 0: 20, bank 1: 45).
            org 0
            db 20
            defs 0x4000 - $, 0x00
            db 45
            defs 0x8000 - $, 0x00
