; The lair2 board program with an LDP-1000 on the serial line (program.inc).
%include "program.inc"
