; cliff board program for the board's variants: keeps in battery RAM what tells one variant from
; another, as the program sees it: the switch banks (port 0x60 selects, port 0x62 reads), the four
; bytes at 0x0008 that the fast boot may clear, and the byte at 0xE1BA read while the disc is
; stopped and again while it plays (the gtg board answers that read itself while the disc plays).
;
; Battery RAM (0xE000-0xE7FF):
;   0xE010  0xA5 once everything was kept
;   0xE020  banks 0 to 6
;   0xE030  the bytes at 0x0008-0x000B
;   0xE040  0xE1BA read with the disc stopped   0xE041  the same while it plays

done:           equ     0xE010
banks:          equ     0xE020
boot_copy:      equ     0xE030
special:        equ     0xE1BA
special_reads:  equ     0xE040
bank_select:    equ     0x60
bank_read:      equ     0x62
marker:         equ     0x5A

        org     0x0000
        jp      start

        org     0x0008
boot_bytes:
        db      0x11, 0x22, 0x33, 0x44

        include "vectors.inc"

        org     0x0100
start:  start_ticks

        ld      hl,banks
        ld      c,0
keep_bank:
        ld      a,c
        out     (bank_select),a
        in      a,(bank_read)
        ld      (hl),a
        inc     hl
        inc     c
        ld      a,c
        cp      7
        jr      nz,keep_bank

        ld      hl,boot_bytes
        ld      de,boot_copy
        ld      bc,4
        ldir

        ld      a,marker
        ld      (special),a
        ld      a,(special)
        ld      (special_reads),a

        ld      b,10
        call    wait_ticks
        call    search_and_play
        ld      b,30                    ; a second into play
        call    wait_ticks
        ld      a,(special)
        ld      (special_reads+1),a

        ld      a,0xA5
        ld      (done),a
idle:   jr      idle

        include "board.inc"
