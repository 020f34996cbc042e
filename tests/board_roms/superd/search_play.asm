; The Super Don board's command path: every vertical blank the player's command strobe sends the
; command latch (port 00h) and raises the interrupt, whose handler finds the status taken at the
; status strobe on port 04h. The handler sends the next byte of a script (frame 30: digits 3 and 0,
; search, then play, each followed by the ready byte) and holds the script while the player
; answers "searching"; it drops the interrupt line through port 08h.
STACK_TOP       equ 0C000h
SCRIPT_AT       equ 08000h          ; the script pointer, in RAM
STATUS_SEARCHING equ 50h

        org 0
        di
        ld sp, STACK_TOP
        im 1
        ld hl, script
        ld (SCRIPT_AT), hl
        ld a, 0FFh
        out (00h), a
        ei
wait:   halt
        jr wait

        org 38h
        push af
        push hl
        in a, (04h)
        cp STATUS_SEARCHING
        jr z, hold
        ld hl, (SCRIPT_AT)
        ld a, (hl)
        or a
        jr z, hold
        inc hl
        ld (SCRIPT_AT), hl
        out (00h), a
        jr done
hold:   ld a, 0FFh
        out (00h), a
done:   ld a, 40h
        out (08h), a
        pop hl
        pop af
        ei
        reti

script: db 4Fh, 0FFh, 3Fh, 0FFh, 0F7h, 0FFh, 0FFh, 0FDh, 0FFh, 0
