/*
 * Loads WAV sounds from a path or from memory through SDL, after walking the chunk list to see
 * that the declared sizes fit the bytes present. load_wav reads the whole file and passes it to
 * load_wav_bytes, which does the check and the decoding. Failures leave their reason in SDL's
 * error text.
 */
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
  // The size is tested before the buffer is allocated; the limit of 2^28 bytes also keeps the
  // later narrowing to uint32_t exact.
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
size_t first_chunk(const uint8_t* bytes, size_t size) {
  if (size >= riff_header && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
    return riff_header;
  if (size >= 4 && std::memcmp(bytes, "WAVE", 4) == 0) return 4;
  return 0;
}
}  // namespace

bool wav_chunks_fit(const uint8_t* bytes, size_t size, std::string& why) {
  size_t at = first_chunk(bytes, size);
  if (at == 0) return true;
  while (size - at >= chunk_header) {
    const uint64_t declared = le32(bytes + at + 4);
    const size_t left = size - at - chunk_header;
    // Testing against what is left, before the position moves, keeps it from passing the end, so
    // the unsigned size - at in the loop cannot wrap.
    if (declared > left) {
      why = string_printf("its \"%.4s\" chunk declares %llu bytes, but only %zu follow",
                          reinterpret_cast<const char*>(bytes + at), static_cast<unsigned long long>(declared), left);
      return false;
    }
    // The decoder reads no further than its first data chunk.
    if (std::memcmp(bytes + at, "data", 4) == 0) return true;
    at += chunk_header + size_t(declared);
    // A chunk of odd length is followed by a pad byte: 5 bytes declared at offset 12 put the next
    // header at 26, not 25. A pad byte missing at the very end is accepted.
    if ((declared & 1) && at < size) ++at;
  }
  return true;
}

bool wav_chunks_fit(const std::vector<uint8_t>& bytes, std::string& why) {
  return wav_chunks_fit(bytes.data(), bytes.size(), why);
}

bool load_wav(const std::string& path, SDL_AudioSpec& spec, Uint8** samples, Uint32* length) {
  *samples = nullptr;
  *length = 0;
  std::vector<uint8_t> bytes;
  if (!read_file(path, bytes)) return false;
  return load_wav_bytes(path, bytes.data(), bytes.size(), spec, samples, length);
}

bool load_wav_bytes(const std::string& name, const uint8_t* bytes, size_t size, SDL_AudioSpec& spec, Uint8** samples,
                    Uint32* length) {
  *samples = nullptr;
  *length = 0;
  if (size > max_wav_file_bytes) {
    SDL_SetError("%s is larger than any sound (%zu bytes)", name.c_str(), size);
    return false;
  }
  std::string why;
  if (!wav_chunks_fit(bytes, size, why)) {
    LOGW("Refusing the sound %s: %s", name.c_str(), why.c_str());
    SDL_SetError("%s: %s", name.c_str(), why.c_str());
    return false;
  }
  // The size fits an int because of the limit above. The 1 passed to SDL_LoadWAV_RW makes it close
  // the stream, on failure too.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes, int(size));
  return stream && SDL_LoadWAV_RW(stream, 1, &spec, samples, length) != nullptr;
}

}  // namespace sound
