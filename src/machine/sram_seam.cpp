// Stand-in until the battery-RAM files land: nothing is found, nothing is kept.
#include "machine/sram_link.h"

int sram_load(const char*, unsigned char*, unsigned int) { return 0; }
int sram_save(const char*, unsigned char*, unsigned int) { return 0; }
