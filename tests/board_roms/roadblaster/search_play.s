; The bega board program (tests/board_roms/bega/search_play.s) laid out for the roadblaster ROM set.
            .include "bega/search_play.s"
