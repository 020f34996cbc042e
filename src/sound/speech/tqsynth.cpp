/*
 * Takes a phone string to a finished buffer in three stages: phone_to_elm yields elements and a
 * frame total, render_elements fills a mono buffer sized from that total, and audio_get_chunk
 * converts or copies the result. The output format is file-wide state that initialize sets and
 * later calls read.
 */
#include "sound/speech/tqsynth.h"

#include <cstring>
#include <memory>
#include <vector>

#include "sound/speech/element_render.h"
#include "sound/speech/formant_synth.h"
#include "sound/speech/phones.h"
#include "ground/log.h"

namespace tqsynth {
namespace {

constexpr int default_base_pitch = 1330;
constexpr Sint32 default_tilt_db = 10;

struct output_format {
  int rate = internal_rate;
  Uint32 format = SDL_AUDIO_S16LE;
  Uint32 channels = 1;
  bool conversion_needed() const { return rate != internal_rate || channels != 1; }
};

output_format output;

SDL_AudioSpec spec_of(SDL_AudioFormat format, int channels, int rate) {
  SDL_AudioSpec spec{};
  spec.format = format;
  spec.channels = Uint8(channels);
  spec.freq = rate;
  return spec;
}

}  // namespace

int initialize(int rate, Uint32 format, Uint32 channels, int base_f0) {
  output = {rate, format, channels};
  set_base_pitch(base_f0 != 0 ? base_f0 : default_base_pitch);
  set_tilt(default_tilt_db);
  return 0;
}

bool phones_to_wave(const char* phones, int len, sound::sample_s* out) {
  std::vector<Uint8> elements;
  // Three bytes per character is only a first guess: the single character "v" expands to three
  // elements, nine bytes, and the vector then grows.
  elements.reserve(std::size_t(len > 0 ? len : 0) * 3);
  const Uint32 frames = phone_to_elm(phones, len, elements);
  // Empty text or stress marks alone end here, before a buffer is requested.
  if (frames == 0) return false;
  // 100 frames need 11000 samples, about one second. The nothrow form turns a failed allocation
  // into a false return.
  std::unique_ptr<Sint16[]> samples(new (std::nothrow) Sint16[std::size_t(frames) * samples_per_frame]);
  if (!samples) return false;
  const int written = render_elements(Uint32(elements.size()), elements.data(), samples.get());
  // The rendered buffer dies on return, so the chunk handed out has to be a separate allocation.
  return audio_get_chunk(written, samples.get(), out);
}

bool audio_get_chunk(int samples, const Sint16* data, sound::sample_s* out) {
  const int bytes = samples * int(sizeof(Sint16));
  if (output.conversion_needed()) {
    const SDL_AudioSpec from = spec_of(SDL_AUDIO_S16LE, 1, internal_rate);
    const SDL_AudioSpec to = spec_of(SDL_AudioFormat(output.format), int(output.channels), output.rate);
    Uint8* converted = nullptr;
    int length = 0;
    if (!SDL_ConvertAudioSamples(&from, reinterpret_cast<const Uint8*>(data), bytes, &to, &converted, &length)) {
      LOGE("SDL_ConvertAudioSamples failed: %s", SDL_GetError());
      return false;
    }
    // SDL allocated this buffer, so the caller can release it with SDL_free just like the copy
    // made below.
    out->data = converted;
    out->length = Uint32(length);
    return true;
  }
  // At least one byte is requested, so an empty chunk still gets a buffer of its own.
  auto* copy = static_cast<Uint8*>(SDL_malloc(std::size_t(bytes > 0 ? bytes : 1)));
  if (!copy) return false;
  std::memcpy(copy, data, std::size_t(bytes));
  out->data = copy;
  out->length = Uint32(bytes);
  return true;
}

void reset() {
  output = output_format{};
  reset_tracker();
  reset_phones();
  reset_synth_state();
}

}  // namespace tqsynth
