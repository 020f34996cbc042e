; cliff board program: counts its boots in battery RAM, draws a row of solid blocks with the
; TMS9128NL over the disc video, and commands the PR-8210 through the pulse line at port 0x66 with
; cycle-counted pulse trains: search to frame 150, fetch the frame (port 0x57) until the search has
; reached it, then play. Two seconds into play it fetches the frame again and keeps the digits
; ports 0x50-0x52 give in battery RAM.
;
; Battery RAM (0xE000-0xE7FF):
;   0xE000  boots counted
;   0xE010  0xA5 once the frame was fetched
;   0xE011  port 0x50 (tens, units)  0xE012  port 0x51 (thousands, hundreds)  0xE013  port 0x52

boots:          equ     0xE000
fetched:        equ     0xE010
frame_digits:   equ     0xE011

        org     0x0000
        jp      start
        ; 0x0008-0x000A are cleared by the fast boot: nothing of ours lives there.

        include "vectors.inc"

        org     0x0100
start:  start_ticks
        ld      hl,boots
        inc     (hl)

        ld      b,10                    ; past the first repaint, which resets the video chip
        call    wait_ticks
        call    draw_blocks
        ld      b,3
        call    wait_ticks

        call    search_and_play

        ld      b,60
        call    wait_ticks
        out     (frame_fetch),a
        in      a,(0x50)
        ld      (frame_digits),a
        in      a,(0x51)
        ld      (frame_digits+1),a
        in      a,(0x52)
        ld      (frame_digits+2),a
        ld      a,0xA5
        ld      (fetched),a
idle:   jr      idle

; Text mode, patterns at 0x0800, white on black; code 1 a solid block across the top row.
draw_blocks:
        ld      a,0x10
        out     (see_through),a
        ld      bc,0x8150               ; register 1: display on, text mode
        call    tms_register
        ld      bc,0x8401               ; register 4: pattern table 1
        call    tms_register
        ld      bc,0x87F0               ; register 7: colour 15 on 0
        call    tms_register
        ld      a,0x08                  ; write address 0x0808: the pattern of code 1
        out     (tms_control),a
        ld      a,0x48
        out     (tms_control),a
        ld      b,8
        ld      a,0xFF
pattern:
        out     (tms_data),a
        djnz    pattern
        xor     a                       ; write address 0x0000: the first row of the name table
        out     (tms_control),a
        ld      a,0x40
        out     (tms_control),a
        ld      b,40
        ld      a,1
cells:  out     (tms_data),a
        djnz    cells
        ret

; Register B & 0x7F gets C.
tms_register:
        ld      a,c
        out     (tms_control),a
        ld      a,b
        out     (tms_control),a
        ret

        include "board.inc"
