// The soundtrack decoder's data source: the whole Ogg file in memory, either the prefetch's shared
// buffer or a buffer read from the file, which stays open beside it until the stream is closed; or,
// for a file larger than a soundtrack may hold in memory, the open file itself, read where the
// decoder reads. One stream per process; the soundtrack player guards it with its stream mutex.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ldp/soundtrack_prefetch.h"
#include "platform/sdl3.h"

struct wrk_file;

// Takes the prefetched bytes (no file stays open).
void memory_stream_use_prefetched(ogg_buf bytes);
// Reads the open file whole into a buffer of its own and keeps the file open; a file larger than
// the per-file memory limit is instead read from the file as the decoder asks. False (the file
// closed, nothing attached) when the file is larger than 4 GiB or the read delivers fewer bytes
// than the file holds.
bool memory_stream_read_file(wrk_file* file, const std::string& name);
// True while the stream reads from its file rather than from memory.
bool memory_stream_from_file();
// Detaches and frees whatever is attached, without the decoder (a failed open).
void memory_stream_release();

// Every call into the decoder (an open, a seek, a read) may read at most `bytes` through the
// callbacks below; once it has, each further read and seek fails until the next call begins. A
// stream that holds no page the decoder can find where it looks (a real header followed by a long
// run of zeros) would otherwise have it scan the same bytes again and again: minutes for a few
// hundred megabytes.
void memory_stream_begin_call(Uint64 bytes);
// True when the call begun last read all it was allowed.
bool memory_stream_budget_spent();

// The address the decoder receives as its data source; null when nothing is attached.
void* memory_stream_data();
Uint32 memory_stream_size();
// The read position goes back to the start.
void memory_stream_rewind();

// The decoder's callbacks (vorbisfile's ov_callbacks).
size_t mmread(void* dest, size_t size, size_t count, void* datasource);
int mmseek(void* datasource, int64_t offset, int whence);
int mmclose(void* datasource);
long mmtell(void* datasource);
