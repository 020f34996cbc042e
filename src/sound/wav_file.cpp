#include "sound/wav_file.h"

#include <cstring>

#include "ground/log.h"
#include "ground/wrk_file.h"

namespace sound {
namespace {

constexpr size_t riff_header = 12;
constexpr size_t chunk_header = 8;

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  wrk_file* file = wrk_open(path.c_str(), WRK_READ);
  if (!file) {
    SDL_SetError("Could not open %s", path.c_str());
    return false;
  }
  bool ok = file->size <= max_wav_file_bytes;
  if (!ok) {
    SDL_SetError("%s is larger than any sound (%llu bytes)", path.c_str(), static_cast<unsigned long long>(file->size));
  } else {
    bytes.resize(size_t(file->size));
    uint32_t got = 0;
    ok = wrk_read(bytes.data(), uint32_t(bytes.size()), &got, file) && got == bytes.size();
    if (!ok) SDL_SetError("Could not read %s", path.c_str());
  }
  wrk_close(file);
  return ok;
}

}  // namespace

namespace {
// Where the chunks start: after the RIFF header, or after a bare "WAVE" (the decoder also reads a
// file whose RIFF header was stripped). 0 for anything else, which the decoder refuses itself.
size_t first_chunk(const std::vector<uint8_t>& bytes) {
  if (bytes.size() >= riff_header && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return riff_header;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "WAVE", 4) == 0) return 4;
  return 0;
}
}  // namespace

bool wav_chunks_fit(const std::vector<uint8_t>& bytes, std::string& why) {
  size_t at = first_chunk(bytes);
  if (at == 0) return true;
  while (bytes.size() - at >= chunk_header) {
    const uint64_t declared = le32(bytes.data() + at + 4);
    const size_t left = bytes.size() - at - chunk_header;
    if (declared > left) {
      why = string_printf("its \"%.4s\" chunk declares %llu bytes, but only %zu follow",
                          reinterpret_cast<const char*>(bytes.data() + at), static_cast<unsigned long long>(declared),
                          left);
      return false;
    }
    // The decoder reads no further than its first data chunk.
    if (std::memcmp(bytes.data() + at, "data", 4) == 0) return true;
    at += chunk_header + size_t(declared);
    if ((declared & 1) && at < bytes.size()) ++at;
  }
  return true;
}

bool load_wav(const std::string& path, SDL_AudioSpec& spec, Uint8** samples, Uint32* length) {
  *samples = nullptr;
  *length = 0;
  std::vector<uint8_t> bytes;
  if (!read_file(path, bytes)) return false;
  std::string why;
  if (!wav_chunks_fit(bytes, why)) {
    LOGW("Refusing the sound %s: %s", path.c_str(), why.c_str());
    SDL_SetError("%s: %s", path.c_str(), why.c_str());
    return false;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  return stream && SDL_LoadWAV_RW(stream, 1, &spec, samples, length) != nullptr;
}

}  // namespace sound
