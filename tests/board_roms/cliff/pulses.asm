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
;
; A word is a pulse after a pause of more than 11,999 cycles, then ten pulses whose gaps give the
; bits from bit 9 down: about 4,000 cycles for a 0 and 8,000 for a 1 (the line takes up to 5,500 as
; a 0 and 5,501 to 11,999 as a 1). Interrupts are off while a word goes out.

boots:          equ     0xE000
fetched:        equ     0xE010
frame_digits:   equ     0xE011
ticks:          equ     0xF000          ; IRQ 0 ticks (29.97 a second)

tms_data:       equ     0x44
see_through:    equ     0x46
tms_control:    equ     0x54
frame_fetch:    equ     0x57
pulse_line:     equ     0x66

word_seek:      equ     0x0E8
word_play:      equ     0x0D0
word_digit1:    equ     0x0C4
word_digit5:    equ     0x0D4
word_digit0:    equ     0x084

        org     0x0000
        jp      start
        ; 0x0008-0x000A are cleared by the fast boot: nothing of ours lives there.

        org     0x0038
irq:    push    af
        ld      a,(ticks)
        inc     a
        ld      (ticks),a
        ld      a,0x10                  ; keep the background see-through at the next repaint
        out     (see_through),a
        pop     af
        ei
        reti

        org     0x0066
nmi:    retn

        org     0x0100
start:  di
        ld      sp,0xF800
        im      1
        ld      hl,boots
        inc     (hl)
        xor     a
        ld      (ticks),a
        ei

        ld      b,10                    ; past the first repaint, which resets the video chip
        call    wait_ticks
        call    draw_blocks
        ld      b,3
        call    wait_ticks

        ld      hl,word_seek            ; the run's first seek opens digit entry
        call    send_word
        ld      hl,word_digit1
        call    send_word
        ld      hl,word_digit5
        call    send_word
        ld      hl,word_digit0
        call    send_word
        ld      hl,word_seek            ; search to 150
        call    send_word

wait_found:                             ; fetch the frame until the search has reached 150
        ld      b,1
        call    wait_ticks
        out     (frame_fetch),a
        in      a,(0x50)
        cp      0x50
        jr      nz,wait_found
        in      a,(0x51)
        cp      0x01
        jr      nz,wait_found
        ld      b,15                    ; half a second on the frame
        call    wait_ticks
        ld      hl,word_play
        call    send_word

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

; Waits for B IRQ ticks.
wait_ticks:
        ld      a,(ticks)
        add     a,b
        ld      c,a
wait_tick:
        ld      a,(ticks)
        cp      c
        jr      nz,wait_tick
        ret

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

; Sends the ten-bit word in HL.
send_word:
        di
        ld      de,770                  ; the pause before the start pulse, about 20,000 cycles
        call    delay
        call    pulse
        add     hl,hl                   ; bit 9 up to bit 15
        add     hl,hl
        add     hl,hl
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ld      b,10
send_bit:
        add     hl,hl
        ld      de,150                  ; a 0: about 4,000 cycles
        jr      nc,send_gap
        ld      de,300                  ; a 1: about 8,000 cycles
send_gap:
        call    delay
        call    pulse
        djnz    send_bit
        ei
        ret

pulse:  ld      a,1
        out     (pulse_line),a
        ret

; 26 cycles for each count in DE.
delay:  dec     de
        ld      a,d
        or      e
        jr      nz,delay
        ret
