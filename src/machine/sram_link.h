// Battery-backed RAM files (gzip, in the RAM folder), as the game base class uses them.
#pragma once

// 1 when exactly `size` bytes were loaded into the buffer, else 0.
int sram_load(const char* name, unsigned char* buffer, unsigned int size);
// 1 when `size` bytes were saved, else 0.
int sram_save(const char* name, unsigned char* buffer, unsigned int size);
