// Battery-backed RAM files: the board's RAM image as one gzip stream (level 9) in the RAM folder,
// named by the caller (the game passes its name with ".gz"). The reader also takes an uncompressed
// image. Messages go to the log only, never to the on-screen error.
#pragma once

// 1 when exactly `size` bytes were loaded into the buffer. On any failure the buffer keeps its
// previous content, so a damaged file never leaves the board with half-loaded RAM.
int sram_load(const char* name, unsigned char* buffer, unsigned int size);
// The same for a board whose file must hold exactly `size` bytes: a longer image (the file of an
// older layout of that board's RAM) is ignored with a warning and the buffer keeps its content.
int sram_load_exact(const char* name, unsigned char* buffer, unsigned int size);
// 1 when the whole image reached the file. The image is written beside the old file and renamed
// over it only when every write and the final flush succeeded, so a failed save keeps the old file.
int sram_save(const char* name, unsigned char* buffer, unsigned int size);
