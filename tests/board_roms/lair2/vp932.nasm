; The lair2 board program with a VP-932 on the serial line, as the European sets have (program.inc).
%define PLAYER_VP932
%include "program.inc"
