// The engine's thin file layer: ROM files, the framefile, the disc's video and soundtrack files and
// the zip reader go through an open-file record rather than the media library. Beside it stand the
// small text helpers the framefile reader uses. Nothing here keeps shared state; one wrk_file is
// used by one thread at a time.
//
// Every file the engine opens is opened here, and only a regular file is ever kept open: a FIFO,
// a socket or a device named where a file is expected would block the open (or every read)
// forever, so the open never blocks and anything but a regular file is refused with a log line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct wrk_file {
  int handle = -1;     // the open descriptor; -1 until the open succeeds
  uint64_t size = 0;   // size in bytes when opened (later writes do not update it)
  uint64_t time = 0;   // last-write time when opened, nanoseconds since the Unix epoch
  bool eof = false;    // set by a read that delivers fewer bytes than asked; cleared by wrk_rewind
};

// Open modes. Sharing is not enforced on this platform: two opens of one file both succeed.
enum wrk_mode : int {
  WRK_READ = 0,        // must exist; position at the start
  WRK_READ_WRITE = 1,  // created empty when missing, content kept; position at the start
  WRK_WRITE = 2,       // created or emptied
  WRK_APPEND = 3,      // created when missing, content kept; position at the end
};

// Seek origins.
enum wrk_origin : int { WRK_SEEK_SET = 0, WRK_SEEK_CUR = 1, WRK_SEEK_END = 2 };

// Null for a missing file (read mode), a folder, a special file, an unknown mode or any failed
// open. Logs only the special file (see wrk_open_regular).
wrk_file* wrk_open(const char* path, int mode);
// The descriptor of `path` opened with the open(2) flags given, or -1. The open itself never
// blocks, and the descriptor is kept only for a regular file; a FIFO, socket or device is refused
// with the log line "<path> is not a regular file; refusing it". Folders and missing files are
// refused silently (callers word those themselves).
int wrk_open_regular(const char* path, int flags);
// The same as a stdio stream; `mode` as for fopen ("rb", "wb", "ab", with an optional "+").
FILE* wrk_fopen(const char* path, const char* mode);
// Reads up to count bytes; `got` (may be null) receives the count delivered. A short read at the
// end of the file succeeds and sets eof; a failed read returns false and delivers 0 bytes.
bool wrk_read(void* buffer, uint32_t count, uint32_t* got, wrk_file* file);
// True only when all count bytes were written; `put` (may be null) receives the count written.
bool wrk_write(const void* buffer, uint32_t count, uint32_t* put, wrk_file* file);
bool wrk_seek(int64_t distance, int origin, wrk_file* file);
// Back to the start; clears eof.
bool wrk_rewind(wrk_file* file);
// Closes and frees; null does nothing.
void wrk_close(wrk_file* file);
// Creates one folder (its parent must exist).
bool wrk_mkdir(const char* path);
// True only for a regular file that opens for reading.
bool wrk_file_exists(const char* path);

// Line readers over an open file: CR or LF ends a line and the run of CR/LF bytes after it is
// swallowed. read_line stores at most size - 1 bytes and returns the count stored + 1.
int32_t read_line(wrk_file* file, char* buffer, int32_t size);
// Unbounded; returns the line's length (the empty line at once when eof is already set).
size_t read_line_string(wrk_file* file, std::string& line);
int32_t read_line_stdio(FILE* stream, char* buffer, int32_t size);

// Text helpers (wrk_text.cpp).

// Copies one line of a NUL-terminated text into `line` and returns the start of the next line, or
// null when the text ends (`line` then still holds the last line). Runs of CR and LF end one line.
const char* read_text_line(const char* text, std::string& line);
// word = the first blank-separated word (blanks are space and tab); rest = all after it, beginning
// with the blank that ended it. False, outputs untouched, for an empty or blank line.
bool split_first_word(const char* line, std::string& word, std::string& rest);
// folder = the path up to and including its last "/" or "\"; false when there is none.
bool get_path_directory(const std::string& path, std::string& folder);
// Bounded decimal text: never more than size bytes with the NUL; the most significant digits are
// dropped when the number does not fit. Nothing is written when size is 2 or less.
void itoa_bounded(int32_t value, char* buffer, size_t size);
// Start and length of the first word of a text; false, with null and 0, when there is none.
bool first_word_span(const char* text, const char** start, int32_t* length);
