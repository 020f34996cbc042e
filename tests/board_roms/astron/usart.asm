; The astron board with an 8251 USART to a VIP-9500SG (astron, galaxy, cobraab). The NMI handler
; serves the USART: a received byte goes into a buffer, a free transmitter is noted. The program
; sets the USART up (mode 0x4E, command 0x05: transmitter and receiver on, which frees the
; transmitter at once), then:
;   1. searches a frame the disc does not have ('+' 9000 'A') and waits for the player's answer,
;      'A' 0xB0, which it checks (the player says done even for a search it could not make);
;   2. searches frame 45 and checks the answer;
;   3. asks for the frame ('k'), checks the answer 'k', high byte, low byte, and searches that
;      frame plus 10;
; and holds. A wrong answer anywhere sends it to frame 1 instead.
            include "board.inc"
RX_COUNT    equ 0xD806      ; bytes received so far
TX_FREE     equ 0xD807      ; 1 when the transmitter may take a byte
RX_BUF      equ 0xD810      ; the bytes received, in order
STATUS_TX   equ 0x01
STATUS_RX   equ 0x02

            org 0
            di
            ld sp, STACK_TOP
            jp start

            defs 0x66 - $, 0xFF
nmi:        push af
            push hl
            ld a, (USART_CTRL)
            and STATUS_RX
            jr z, nmi_tx
            ld hl, RX_COUNT
            ld a, (hl)
            inc (hl)
            ld hl, RX_BUF
            add a, l
            ld l, a
            ld a, (PLAYER)
            ld (hl), a
nmi_tx:     ld a, (USART_CTRL)
            and STATUS_TX
            jr z, nmi_done
            ld (TX_FREE), a
nmi_done:   ld a, 1
            ld (NMI_SEEN), a
            pop hl
            pop af
            retn

start:      xor a
            ld (RX_COUNT), a
            ld (TX_FREE), a
            clear_tiles
            ld a, 0x40
            ld (CONTROL), a
            ld a, 0x4E              ; mode: 1 stop bit, no parity, 8 bits, 16x
            ld (USART_CTRL), a
            ld a, 0x05              ; command: transmit and receive
            ld (USART_CTRL), a

            ld hl, missing_frame
            call send_text
            ld b, 2
            call wait_bytes
            ld hl, RX_BUF
            call check_done

            ld hl, frame_45
            call send_text
            ld b, 4
            call wait_bytes
            ld hl, RX_BUF + 2
            call check_done

            ld a, 'k'
            call send_byte
            ld b, 7
            call wait_bytes
            ld a, (RX_BUF + 4)
            cp 'k'
            jr nz, wrong
            ld a, (RX_BUF + 5)
            or a
            jr nz, wrong
            ld a, (RX_BUF + 6)
            add a, 10
            call search
            ld b, 9
            call wait_bytes
            ld hl, RX_BUF + 7
            call check_done
idle:       jr idle

; wrong: an answer the program did not expect; it shows frame 1 and stops.
wrong:      ld hl, frame_1
            call send_text
            jr idle

; check_done: the two bytes at HL are the answer to a finished search, 'A' 0xB0; else wrong.
check_done: ld a, (hl)
            cp 'A'
            jr nz, wrong_pop
            inc hl
            ld a, (hl)
            cp 0xB0
            ret z
wrong_pop:  pop hl
            jr wrong

; search: '+', the two digits of frame A (0-99), 'A'.
search:     ld b, '0'
tens:       cp 10
            jr c, units
            sub 10
            inc b
            jr tens
units:      add a, '0'
            ld c, a
            ld a, '+'
            call send_byte
            ld a, b
            call send_byte
            ld a, c
            call send_byte
            ld a, 'A'
            jp send_byte

; send_text: the bytes at HL up to a 0.
send_text:  ld a, (hl)
            or a
            ret z
            call send_byte
            inc hl
            jr send_text

; send_byte: A to the player once the transmitter is free. Keeps BC and HL.
send_byte:  push af
wait_tx:    ld a, (TX_FREE)
            or a
            jr z, wait_tx
            xor a
            ld (TX_FREE), a
            pop af
            ld (PLAYER), a
            ret

; wait_bytes: until B bytes have been received in all.
wait_bytes: ld a, (RX_COUNT)
            cp b
            jr c, wait_bytes
            ret

missing_frame: db "+9000A", 0
frame_45:   db "+45A", 0
frame_1:    db "+1A", 0
