; Plays a 1000 Hz PSG note on channel A (heard only without the recorded samples), then after 40
; vertical blanks asks for the credit sound and after 100 more for the buzzer: the board's program
; writes the sound's cue address to 0A01Dh and then bit 0 to 0A01Ch; the byte after the cue
; address picks the sound (66h credit, 0D5h accept, 99h buzzer).
SAMPLE_TRIGGER  equ 0A01Ch
SAMPLE_CUE      equ 0A01Dh
        include "start.inc"
        ld e, 7                 ; mixer: tone A only
        ld a, 3Eh
        call psg_write
        ld e, 8                 ; channel A volume
        ld a, 0Fh
        call psg_write
        ld e, 0                 ; 2 MHz / (16 * 125) = 1000 Hz
        ld a, 125
        call psg_write
        ld e, 1
        xor a
        call psg_write
        ld b, 40
        call wait_strobes
        ld hl, credit_cue
        call cue
        ld b, 100
        call wait_strobes
        ld hl, buzz_cue
        call cue
        jp idle

; Starts the sound whose cue is at HL.
cue:
        ld (SAMPLE_CUE), hl
        ld a, 1
        ld (SAMPLE_TRIGGER), a
        ret

credit_cue:
        db 0, 66h
buzz_cue:
        db 0, 99h
        include "board.inc"
