#include "ground/wrk_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ground/log.h"

namespace {

int open_flags(int mode) {
  switch (mode) {
    case WRK_READ: return O_RDONLY;
    case WRK_READ_WRITE: return O_RDWR | O_CREAT;
    case WRK_WRITE: return O_WRONLY | O_CREAT | O_TRUNC;
    case WRK_APPEND: return O_WRONLY | O_CREAT;
    default: return -1;
  }
}

// Size and last-write time of an open file (wrk_open_regular has made sure it is a regular one).
bool read_file_status(int handle, uint64_t& size, uint64_t& time) {
  struct stat status;
  if (fstat(handle, &status) != 0) return false;
  size = uint64_t(status.st_size);
  time = uint64_t(status.st_mtim.tv_sec) * 1000000000u + uint64_t(status.st_mtim.tv_nsec);
  return true;
}

// Folders are refused without a word (looking for a file where a folder stands is common); every
// other kind that is not a regular file is worth a line, since the file then silently goes unread.
void refuse_special(const char* path, mode_t kind) {
  if (!S_ISDIR(kind) && !S_ISREG(kind)) LOGW("%s is not a regular file; refusing it", path);
}

int stdio_flags(const char* mode) {
  if (!mode) return -1;
  const bool update = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return -1;
  }
}

int whence_of(int origin) {
  switch (origin) {
    case WRK_SEEK_SET: return SEEK_SET;
    case WRK_SEEK_CUR: return SEEK_CUR;
    case WRK_SEEK_END: return SEEK_END;
    default: return -1;
  }
}

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

// Reads one byte of a line; a failed read is reported and ends the line like the end of the file.
bool next_line_byte(wrk_file* file, char& c) {
  uint32_t got = 0;
  if (!wrk_read(&c, 1, &got, file)) {
    printline("fileparse ERROR : wrk_read function failed");
    return false;
  }
  return got == 1;
}

// After a line end: swallow the rest of the CR/LF run, then step back onto the next line's byte.
void skip_line_end_run(wrk_file* file) {
  char c;
  while (next_line_byte(file, c)) {
    if (!is_line_end(c)) {
      if (!wrk_seek(-1, WRK_SEEK_CUR, file)) printline("fileparse : wrk_seek function failed when it shouldn't have");
      return;
    }
  }
}

}  // namespace

int wrk_open_regular(const char* path, int flags) {
  if (!path) return -1;
  // O_NONBLOCK keeps the open of a FIFO from waiting for its other end; a FIFO opened for writing
  // without a reader fails at once instead (ENXIO), which the stat below then explains.
  const int handle = open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  struct stat status;
  if (handle < 0) {
    if (stat(path, &status) == 0) refuse_special(path, status.st_mode);
    return -1;
  }
  const bool known = fstat(handle, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    if (known) refuse_special(path, status.st_mode);
    close(handle);
    return -1;
  }
  // Reads and writes of a regular file never block anyway; the flag goes so that nothing later
  // sees EAGAIN from a file system that honours it.
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  return handle;
}

FILE* wrk_fopen(const char* path, const char* mode) {
  const int flags = stdio_flags(mode);
  if (flags < 0) return nullptr;
  const int handle = wrk_open_regular(path, flags);
  if (handle < 0) return nullptr;
  FILE* stream = fdopen(handle, mode);
  if (!stream) close(handle);
  return stream;
}

wrk_file* wrk_open(const char* path, int mode) {
  const int flags = open_flags(mode);
  if (!path || flags < 0) return nullptr;
  auto* file = new wrk_file;
  file->handle = wrk_open_regular(path, flags);
  if (file->handle < 0) {
    delete file;
    return nullptr;
  }
  if (mode == WRK_APPEND) lseek(file->handle, 0, SEEK_END);
  if (!read_file_status(file->handle, file->size, file->time)) {
    wrk_close(file);
    return nullptr;
  }
  return file;
}

bool wrk_read(void* buffer, uint32_t count, uint32_t* got, wrk_file* file) {
  uint32_t done = 0;
  bool ok = file != nullptr && (buffer != nullptr || count == 0);
  while (ok && done < count) {
    ssize_t n = read(file->handle, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    done += uint32_t(n);
  }
  if (got) *got = ok ? done : 0;
  if (file && (!ok || done != count)) file->eof = true;
  return ok;
}

bool wrk_write(const void* buffer, uint32_t count, uint32_t* put, wrk_file* file) {
  uint32_t done = 0;
  bool ok = file != nullptr && (buffer != nullptr || count == 0);
  while (ok && done < count) {
    ssize_t n = write(file->handle, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += uint32_t(n);
  }
  if (put) *put = done;
  return ok;
}

bool wrk_seek(int64_t distance, int origin, wrk_file* file) {
  const int whence = whence_of(origin);
  if (!file || whence < 0) return false;
  return lseek(file->handle, off_t(distance), whence) >= 0;
}

bool wrk_rewind(wrk_file* file) {
  if (!file || lseek(file->handle, 0, SEEK_SET) < 0) return false;
  file->eof = false;
  return true;
}

void wrk_close(wrk_file* file) {
  if (!file) return;
  if (file->handle >= 0) close(file->handle);
  delete file;
}

bool wrk_mkdir(const char* path) { return path && mkdir(path, 0777) == 0; }

bool wrk_file_exists(const char* path) {
  wrk_file* file = wrk_open(path, WRK_READ);
  wrk_close(file);
  return file != nullptr;
}

int32_t read_line(wrk_file* file, char* buffer, int32_t size) {
  if (!buffer || size < 1) return 0;
  int32_t stored = 0;
  if (size >= 2) {
    char c;
    while (stored < size - 1 && next_line_byte(file, c)) {
      if (is_line_end(c)) {
        skip_line_end_run(file);
        break;
      }
      buffer[stored++] = c;
    }
  }
  buffer[stored] = '\0';
  return stored + 1;
}

size_t read_line_string(wrk_file* file, std::string& line) {
  line.clear();
  if (!file || file->eof) return 0;
  char c;
  while (next_line_byte(file, c)) {
    if (is_line_end(c)) {
      skip_line_end_run(file);
      break;
    }
    line.push_back(c);
  }
  return line.size();
}

int32_t read_line_stdio(FILE* stream, char* buffer, int32_t size) {
  if (!buffer || size < 1) return 0;
  int32_t stored = 0;
  if (size >= 2 && stream) {
    int c;
    while (stored < size - 1 && (c = fgetc(stream)) != EOF) {
      if (is_line_end(c)) {
        while ((c = fgetc(stream)) != EOF && is_line_end(c)) {
        }
        if (c != EOF) ungetc(c, stream);
        break;
      }
      buffer[stored++] = char(c);
    }
  }
  buffer[stored] = '\0';
  return stored + 1;
}
