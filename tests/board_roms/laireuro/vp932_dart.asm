; laireuro board program: commands the VP932 player over the DART in interrupt mode 2.
;
; CTC channel 2 counts the serial clock (time constant 13, no interrupt), so IRQ line 2 ticks once
; per character; the ticks alternate between the DART's transmit-buffer-empty interrupt (vector
; base | 0x08), which sends the next byte of the current command line, and its receive interrupt
; (base | 0x0C) while the player has a reply byte. CTC channel 0 pitches the tone generator:
; timer mode, prescaler 16, time constant 100, about 1118 Hz.
;
; The program searches to frame 123 ("F00123R"), waits for the reply's carriage return and half a
; second more, plays ("N"), and then, counting transmit ticks (about 1075 a second):
;   after 2150 ticks  writes a character cell (code 1, attribute 0x0B): the disc picture goes away
;   after 1075 more   writes 0 to the colour register: the disc picture is back, the text screen off
;   after 1075 more   writes 7 to the colour register: the text screen on (upper character ROM half,
;                     black background); the cell shows the pattern of code 1 in colour 0x0B & 7

ticks:          equ     0xA000          ; transmit ticks, counted by the interrupt
tx_pointer:     equ     0xA002          ; next byte of the command line; a 0 byte ends it
reply_done:     equ     0xA004          ; set when a carriage return arrives

ctc0:           equ     0x00
ctc2:           equ     0x02
dart_a_data:    equ     0x80
dart_a_control: equ     0x81
dart_b_control: equ     0x83
vector_page:    equ     0x10
dart_vector:    equ     0x40
carriage_return: equ    0x0D

        org     0x0000
start:  di
        ld      sp,0xA800
        ld      a,vector_page
        ld      i,a
        im      2
        ld      hl,0
        ld      (ticks),hl
        xor     a
        ld      (reply_done),a
        ld      hl,idle_line
        ld      (tx_pointer),hl

        ld      a,0x05                  ; channel 0: timer, prescaler 16, time constant follows
        out     (ctc0),a
        ld      a,100
        out     (ctc0),a
        ld      a,0x45                  ; channel 2: counter, time constant follows
        out     (ctc2),a
        ld      a,13
        out     (ctc2),a

        ld      a,0x02                  ; DART write register 2 (through channel B): the vector
        out     (dart_b_control),a
        ld      a,dart_vector
        out     (dart_b_control),a
        ld      a,0x01                  ; write register 1: transmit interrupts
        out     (dart_a_control),a
        ld      a,0x02
        out     (dart_a_control),a

        ld      hl,search_line
        ld      (tx_pointer),hl
        ei
wait_reply:
        ld      a,(reply_done)
        or      a
        jr      z,wait_reply

        ld      de,540                  ; half a second on the searched frame
        call    wait_ticks
        ld      hl,play_line
        ld      (tx_pointer),hl

        ld      de,2150
        call    wait_ticks
        ld      a,1
        ld      (0xC043),a
        ld      a,0x0B
        ld      (0xC044),a

        ld      de,1075
        call    wait_ticks
        xor     a
        ld      (0xE028),a

        ld      de,1075
        call    wait_ticks
        ld      a,7
        ld      (0xE028),a
idle:   jr      idle

; Waits until DE transmit ticks have passed from now.
wait_ticks:
        di
        ld      hl,0
        ld      (ticks),hl
        ei
wait_more:
        ld      hl,(ticks)
        or      a
        sbc     hl,de
        jr      c,wait_more
        ret

transmit:
        push    af
        push    hl
        ld      hl,(ticks)
        inc     hl
        ld      (ticks),hl
        ld      hl,(tx_pointer)
        ld      a,(hl)
        or      a
        jr      z,transmit_end
        out     (dart_a_data),a
        inc     hl
        ld      (tx_pointer),hl
transmit_end:
        pop     hl
        pop     af
        ei
        reti

receive:
        push    af
        in      a,(dart_a_data)
        cp      carriage_return
        jr      nz,receive_end
        ld      a,1
        ld      (reply_done),a
receive_end:
        pop     af
        ei
        reti

search_line:    db      "F00123R", carriage_return
idle_line:      db      0
play_line:      db      "N", carriage_return, 0

; Interrupt mode 2 vectors: page 0x10, DART base 0x40.
        org     0x1048
        dw      transmit
        org     0x104C
        dw      receive

; The character ROM (elu33.bin) follows the four 8 KB program ROMs in the image: code 1 of its
; upper half is a solid block.
        org     0x9010
        db      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        db      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
