// Where the "vldp" thread reads the open video from: a file on disk or a file precached whole in
// memory. At most one source is open. Thread-side only.
#pragma once
#include <cstdint>

namespace vldp_source {

constexpr uint32_t max_precached = 300;

bool open(const char* path);
// Bytes delivered; a failed read returns 0 and sets the error flag (see failed()).
uint32_t read(void* buffer, uint32_t length);
bool failed();
bool seek(uint64_t offset);
void close();
uint64_t size();
bool is_open();
bool is_precached();

// Selects precached entry `index` as the source, read position 0.
bool select_precached(uint32_t index);
// Reads the whole file into a new precache slot. -1 on failure, else the slot. `progress` gets the
// fraction read after each 1 MiB piece that does not complete the file.
int precache_file(const char* path, void (*progress)(double));
uint32_t precached_count();
// Frees every precached file, the last first.
void free_precached();

}  // namespace vldp_source
