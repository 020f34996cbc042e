// WAV samples, as the sample player and the media loaders read them.
#include "fuzz/fuzz_support.h"
#include "sound/wav_file.h"
#include "startup/media_loaders.h"

namespace fuzz {

int wav(const uint8_t* data, size_t size) {
  const std::string path = write_file("sample.wav", data, size);
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (sound::load_wav(path, spec, &samples, &length)) {
    // Every byte the decoder says it gave is there.
    volatile Uint8 sum = 0;
    for (Uint32 i = 0; i < length; ++i) sum = Uint8(sum + samples[i]);
    SDL_free(samples);
  }
  samples = nullptr;
  if (load_wav_file(path.c_str(), &spec, &samples, &length)) SDL_free(samples);
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
