// What the emulated sound costs: one second of GI PSG output (three tones, noise and a running
// envelope, rendered in the 1-ms steps the scheduler makes) and one second of synthesised speech
// (rendered at 11025 Hz and converted to 44100 Hz stereo), each as host seconds per second of
// output, that is the share of one core it takes to keep up. Printed beside a reference measured
// in the same run: the mixer joining three chips' buffers (the scaled mix, its dearest path) for
// the same second of output in the front end's 735-frame pulls.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/chip.h"
#include "sound/gi_psg.h"
#include "sound/mixer.h"
#include "sound/sound.h"
#include "sound/speech/tqsynth.h"

namespace {

constexpr int seconds_of_output = 20;
constexpr int frames_per_second = 44100;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

volatile Uint8 sink = 0;

double psg_cost() {
  gisound::reset();
  const int id = gisound::initialize(1789773);
  const Uint8 setup[][2] = {{0, 254}, {2, 190}, {4, 100}, {6, 12}, {7, 0xC0}, {8, 15}, {9, 12},
                            {10, 0x10}, {11, 0x40}, {12, 0x02}, {13, 0x0E}};
  for (const auto& w : setup) gisound::write_register(w[0], w[1], id);
  Uint8 step[sound::step_bytes];
  const int steps = seconds_of_output * 1000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) {
    gisound::stream(step, int(sound::step_bytes), id);
    sink = sink + step[7];
  }
  // The pull tops each millisecond's missing tenth of a frame up: 100 frames a second.
  for (int i = 0; i < seconds_of_output * 10; ++i) gisound::stream(step, 40, id);
  const double host = seconds_since(start);
  gisound::reset();
  return host / seconds_of_output;
}

double speech_cost(const char* phones) {
  tqsynth::reset();
  tqsynth::initialize(frames_per_second, SDL_AUDIO_S16LE, 2, 1100);
  double audio_seconds = 0;
  const auto start = std::chrono::steady_clock::now();
  while (audio_seconds < seconds_of_output) {
    sound::sample_s sample;
    if (!tqsynth::phones_to_wave(phones, int(std::strlen(phones)), &sample)) return 0;
    audio_seconds += double(sample.length) / (4.0 * frames_per_second);
    sink = sink + sample.data[sample.length / 2];
    SDL_free(sample.data);
  }
  const double host = seconds_since(start);
  tqsynth::reset();
  return host / audio_seconds;
}

double mixer_cost(int chips) {
  sound::reset();
  for (int i = 0; i < chips; ++i) {
    chip candidate;
    candidate.type = sound::gi_psg;
    sound::add_chip(&candidate);
  }
  sound::set_chip_nonvldp_volume(48);  // a volume below full selects the scaled mix
  std::vector<Uint8> out(735 * sound::bytes_per_frame);
  const int pulls = seconds_of_output * frames_per_second / 735;  // exactly the 20 s
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < pulls; ++i) {
    sound::mix_scaled(out.data(), int(out.size()));
    sink = sink + out[5];
  }
  const double host = seconds_since(start);
  sound::reset();
  return host / seconds_of_output;
}

void row(const char* what, double per_second, double reference) {
  std::printf("%-52s %12.3f %10.4f %%  %8.2f x mixer\n", what, per_second * 1e6, per_second * 100,
              per_second / reference);
}

}  // namespace

int main() {
  const char* phrase = "'welk@m t@ D@ ,kwest f@ D@ 'meIdZIk 'weI";
  const double mixer = mixer_cost(3);
  const double psg = psg_cost();
  const double speech = speech_cost(phrase);
  std::printf("sound chips: host time per second of output, %d s of output each\n", seconds_of_output);
  std::printf("%-52s %12s %12s  %s\n", "", "us per s", "of a core", "");
  row("GI PSG at 1789773 Hz: 3 tones, noise, envelope", psg, mixer);
  row("speech: phones to 44100 Hz stereo sample", speech, mixer);
  row("PSG + speech", psg + speech, mixer);
  row("reference: mixer, scaled mix of 3 chips", mixer, mixer);
  return 0;
}
