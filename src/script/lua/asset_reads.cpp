/*
 * Reads a whole file into a string for the engine's loaders, with a size cap. The size is checked
 * once from the file's status and again for each piece read, and failures come back as errno
 * values.
 */
#include "script/lua/asset_reads.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "script/lua/path_translation.h"
#include "script/lua/ram_files.h"

namespace {

constexpr size_t read_piece = 65536;

// Reads to the end, or until more than `limit` bytes have come (the file may grow after it was
// looked at).
int read_all(FILE* file, size_t limit, std::string& bytes) {
  char piece[read_piece];
  for (;;) {
    const size_t n = std::fread(piece, 1, sizeof piece, file);
    if (n == 0) return std::ferror(file) ? (errno ? errno : EIO) : 0;
    // Subtracting cannot wrap, because the bytes held never exceed the limit.
    if (n > limit - bytes.size()) return EFBIG;
    bytes.append(piece, n);
  }
}

int read_open_file(FILE* file, size_t limit, std::string& bytes) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (uint64_t(status.st_size) > limit) return EFBIG;
  bytes.reserve(size_t(status.st_size));
  return read_all(file, limit, bytes);
}

}  // namespace

int read_script_asset(const script_path_state& paths, const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  int error = 0;
  FILE* file = open_for_reading(in_working_folder(&paths, path), "rb", error);
  if (!file) return error;
  // Cleared so that a read error without its own errno reports EIO, not a stale value.
  errno = 0;
  error = read_open_file(file, limit, bytes);
  std::fclose(file);
  // Drops the pieces read before a failure.
  if (error) bytes.clear();
  return error;
}
