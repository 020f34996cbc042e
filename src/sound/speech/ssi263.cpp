#include "sound/speech/ssi263.h"

#include <cstring>

#include "sound/samples.h"
#include "sound/speech/tqsynth.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

namespace ssi263 {
namespace {

constexpr int base_pitch = 1100;  // tenths of Hz
constexpr Uint32 wait_step_ms = 10;

// The phone string of each phoneme, by its low six bits (the SSI-263 mnemonic in the comment);
// null for phonemes that are ignored. Code 0, the pause, is handled apart.
constexpr const char* phoneme_table[64] = {
    " ",  "i",  "e",  " ",   // PA E EI Y
    "j",  " ",  " ",  "I",   // Y1 AY IE I
    "eI", "e@", "e",  "e",   // A AI EH EHI
    "&",  "&",  "0",  "A",   // AE AEI AH AHI
    "O",  "0",  "@U", "U",   // AW O OU OO
    " ",  " ",  "u",  "U@",  // IU IUI U UI
    "V",  "V",  "@",  "@",   // UH UHI UH2 UH3
    "3",  "r",  " ",  " ",   // ER R R1 R2
    "l",  "l",  "l",  "w",   // L LI LF W
    "b",  "d",  "g",  "p",   // B D KV P
    "t",  "k",  nullptr, nullptr,  // T K HV HVC
    "h",  nullptr, nullptr, "z",   // HF HFC HN Z
    "s",  "dZ", "S",  "v",   // S J SCH V
    "f",  "T",  "T",  "m",   // F THV TH M
    "n",  "N",  " ",  " ",   // N NG A OH
    " ",  " ",  " ",  " ",   // U UH E2 LB
};

struct chip_state {
  speech_host* host = nullptr;
  bool speech_on = false;
  bool control_mode = false;
  char phones[max_phones + 1] = {};
  int phones_len = 0;
  bool speaking = false;
  Uint8* playing = nullptr;  // the phrase being heard, until its finished callback frees it
};

chip_state state;

bool ends_with(const char* p, int n) {
  return state.phones_len >= n && std::memcmp(state.phones + state.phones_len - n, p, std::size_t(n)) == 0;
}

// What does not fit into the buffer is cut off.
void append(const char* p) {
  for (; *p && state.phones_len < max_phones; ++p) state.phones[state.phones_len++] = *p;
  state.phones[state.phones_len] = 0;
}

void clear_phones() {
  std::memset(state.phones, 0, sizeof state.phones);
  state.phones_len = 0;
}

// A repeated phoneme (or a blank after a blank) collapses; "k" then "g" becomes one "g".
void add_phone(const char* p) {
  const int n = int(std::strlen(p));
  if (n == 2 && state.phones_len >= 2) {
    if (!ends_with(p, 2)) append(p);
    return;
  }
  if (state.phones_len > 0) {
    const char last = state.phones[state.phones_len - 1];
    if (last == p[n - 1]) return;
    if (last == 'k' && p[n - 1] == 'g') state.phones[--state.phones_len] = 0;
  }
  append(p);
}

void add_pause() {
  if (state.speech_on && state.phones_len > 0 && !ends_with(" ", 1)) append(" ");
}

void speak(Uint8* status) {
  if (state.host) state.host->show_speech_subtitle();
  if (state.speech_on && state.phones_len > 0 && state.host) {
    state.host->pause_emulation();
    say_phones(state.phones, state.phones_len);
    state.host->resume_emulation();
  }
  if (status) *status |= status_request;
}

void command(Uint8 value, Uint8* status) {
  if (value == 0xC0) {
    if (state.speech_on && state.phones_len > 0) clear_phones();
    if (status) *status &= Uint8(~status_request);
  } else if (value == 0x00) {
    speak(status);
  }
}

}  // namespace

bool initialize(speech_host* host, bool enable) {
  state.host = host;
  if (!host) return false;
  if (!enable) return true;
  tqsynth::initialize(44100, SDL_AUDIO_S16LE, 2, base_pitch);
  state.speech_on = true;
  return true;
}

void write_control(Uint8 value) {
  if (value & 0x80)
    state.control_mode = true;
  else if (value & 0x70)
    state.control_mode = false;
}

void write_phoneme(Uint8 value, Uint8* status) {
  if (state.control_mode) {
    command(value, status);
    return;
  }
  const Uint8 code = value & 0x3F;  // the two duration bits are not modelled
  if (code == 0) {
    add_pause();
  } else if (const char* phone = phoneme_table[code]) {
    add_phone(phone);
  }
}

void say_phones(const char* phones, int len) {
  if (!state.host) return;
  sound::sample_s sample;
  if (!tqsynth::phones_to_wave(phones, len, &sample)) {
    LOGE("phones_to_wave procedure failed");
    return;
  }
  if (samples::play(sample.data, sample.length, 2, -1, speech_done) < 0) {
    SDL_free(sample.data);
    return;
  }
  state.playing = sample.data;
  state.speaking = true;
  while (state.speaking && !quit_flag_get()) {
    samples::run_finished_callbacks();
    state.host->wait_ms(wait_step_ms);
    state.host->poll_input();
  }
}

void speech_done(Uint8* data, unsigned int) {
  state.speaking = false;
  if (state.playing == data) state.playing = nullptr;
  SDL_free(data);
}

const char* phones() { return state.phones; }

void reset() {
  SDL_free(state.playing);
  state = chip_state{};
}

}  // namespace ssi263
