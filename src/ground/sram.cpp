#include "ground/sram.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ground/home_paths.h"
#include "ground/log.h"
#include "ground/numtext.h"
#include "ground/wrk_file.h"

namespace {

// gzread and gzwrite take an unsigned count but report through an int; stay well inside both.
constexpr unsigned chunk_bytes = 1u << 20;

bool read_exactly(gzFile file, unsigned char* out, unsigned size) {
  for (unsigned done = 0; done < size;) {
    const unsigned want = std::min(chunk_bytes, size - done);
    const int got = gzread(file, out + done, want);
    if (got <= 0) return false;
    done += unsigned(got);
  }
  return true;
}

bool write_exactly(gzFile file, const unsigned char* data, unsigned size) {
  for (unsigned done = 0; done < size;) {
    const unsigned want = std::min(chunk_bytes, size - done);
    if (gzwrite(file, data + done, want) != int(want)) return false;
    done += want;
  }
  return true;
}

// gzopen would block on a FIFO named like the RAM file: the file layer opens it, and only a
// regular file is handed to zlib.
gzFile open_gz(const std::string& path, int flags, const char* mode) {
  const int handle = wrk_open_regular(path.c_str(), flags);
  if (handle < 0) return nullptr;
  gzFile file = gzdopen(handle, mode);
  if (!file) close(handle);
  return file;
}

// Whether the file's image runs on past `size` bytes (false when it cannot be read at all).
bool holds_more_than(const std::string& path, unsigned size) {
  if (size == ~0u) return false;  // no image can be longer
  gzFile file = open_gz(path, O_RDONLY, "rb");
  if (!file) return false;
  std::vector<unsigned char> image(size + 1);
  const bool more = read_exactly(file, image.data(), size + 1);
  gzclose(file);
  return more;
}

}  // namespace

int sram_load(const char* name, unsigned char* buffer, unsigned int size) {
  const std::string path = home_paths::ram_file(name);
  if (path.empty()) return 0;  // the refused name has been logged
  gzFile file = open_gz(path, O_RDONLY, "rb");
  if (!file) {
    LOGW("NOTE : RAM file %s was not found (it'll be created)", path.c_str());
    return 0;
  }
  // Read into a scratch image first: a short or damaged file must not leave half-loaded RAM.
  std::vector<unsigned char> image(size);
  const bool loaded = read_exactly(file, image.data(), size);
  gzclose(file);
  if (!loaded) {
    LOGE("Error loading from %s", path.c_str());
    return 0;
  }
  if (size != 0) memcpy(buffer, image.data(), size);
  LOGI("Loaded %s bytes from %s", numtext::from_u32(size, 10, 0).c_str(), path.c_str());
  return 1;
}

int sram_load_exact(const char* name, unsigned char* buffer, unsigned int size) {
  const std::string path = home_paths::ram_file(name);
  if (!path.empty() && holds_more_than(path, size)) {
    LOGW("RAM file %s holds more than the %s bytes of this board's RAM; it is ignored", path.c_str(),
         numtext::from_u32(size, 10, 0).c_str());
    return 0;
  }
  return sram_load(name, buffer, size);
}

int sram_save(const char* name, unsigned char* buffer, unsigned int size) {
  const std::string path = home_paths::ram_file(name);
  if (path.empty()) return 0;  // the refused name has been logged
  const std::string count = numtext::from_u32(size, 10, 0);
  const std::string temporary = path + ".tmp";
  gzFile file = open_gz(temporary, O_WRONLY | O_CREAT | O_TRUNC, "wb9");  // level 9, default strategy
  if (!file) {
    LOGE("Error saving RAM to file %s", path.c_str());
    return 0;
  }
  const bool written = write_exactly(file, buffer, size);
  // Closing flushes the last compressed block, so its outcome decides as much as the writes do.
  const bool closed = gzclose(file) == Z_OK;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    LOGE("Error saving %s bytes to %s", count.c_str(), path.c_str());
    return 0;
  }
  LOGI("Saved %s bytes to %s", count.c_str(), path.c_str());
  return 1;
}
