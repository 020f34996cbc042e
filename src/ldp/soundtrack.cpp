#include "ldp/soundtrack.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <mutex>

#include "ldp/mp4_audio_ring.h"
#include "ldp/mp4_path.h"
#include "ldp/ogg_memory_stream.h"
#include "ldp/soundtrack_filters.h"
#include "ldp/soundtrack_prefetch.h"
#include "machine/machine_clock.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "ground/numtext.h"
#include "ground/paths_basic.h"
#include "ground/wrk_file.h"

namespace {

constexpr int pcm_block = 8192;
constexpr int fills_per_call = 4;
constexpr Uint64 bytes_per_second = 176400;  // 44100 stereo frames of 4 bytes
// What one call into the decoder may read of the file: an open reads the headers and a little at
// the end, a seek a few dozen pieces, a read a page or so. A file that needs more than this is one
// the decoder is scanning to no end (a real header followed by a long run of zeros), and a frame
// of the game must not wait for that.
constexpr Uint64 decoder_call_bytes = 256ull << 20;

std::recursive_mutex stream_mutex;
std::mutex callback_mutex;

bool stream_open = false;
bool playing = false;
bool mp4_mode = false;
bool decoder_open = false;  // the Ogg decoder holds the memory stream
Uint32 start_ms = 0;
Uint32 bytes_played = 0;
Uint8 leftover[pcm_block];
int leftover_len = 0;
Uint8 decode_buf[pcm_block];
bool audio1_off = false;
bool audio2_off = false;
soundtrack_filter_fn filter = soundtrack_filter_copy;
OggVorbis_File decoder;

// Process-wide: once the scripted game's player falls behind, it stays so.
bool think_mode = false;
bool think_seek_1 = false;
bool think_seek_2 = false;

Uint32 no_clock() { return 0; }
soundtrack_clock_fn play_clock = no_clock;

using stream_lock = std::lock_guard<std::recursive_mutex>;

void close_current() {
  stream_lock lock(stream_mutex);
  if (!decoder_open && !mp4_mode) return;
  stream_open = false;
  playing = false;
  leftover_len = 0;
  if (mp4_mode) {
    mp4_audio_ring_stop();
    mp4_mode = false;
  } else {
    ov_clear(&decoder);  // closes the memory stream through mmclose
    decoder_open = false;
  }
}

bool open_ogg(const std::string& folder, const std::string& name) {
  const std::string path = folder + name;
  if (ogg_buf bytes = soundtrack_prefetch_take(path)) {
    memory_stream_use_prefetched(std::move(bytes));
  } else {
    wrk_file* file = wrk_open(path.c_str(), WRK_READ);
    if (!file) {
      // The file layer leaves folders to its callers: where a soundtrack should be, one is worth a
      // line like any other refusal.
      if (lr_is_directory(path))
        LOGW("%s is a folder, not a soundtrack file; refusing it", path.c_str());
      else
        LOGD("No audio file (%s) was found to go with the opened video file", name.c_str());
      return false;
    }
    if (!memory_stream_read_file(file, name)) return false;
  }
  const ov_callbacks callbacks = {mmread, mmseek, mmclose, mmtell};
  memory_stream_begin_call(decoder_call_bytes);
  const int result = ov_open_callbacks(memory_stream_data(), &decoder, nullptr, 0, callbacks);
  if (result != 0 && memory_stream_budget_spent()) {
    LOGE("The soundtrack %s cannot be opened: the decoder read %s of it without finding where it ends; the disc "
         "plays without it",
         name.c_str(), numtext::size_text(decoder_call_bytes).c_str());
    memory_stream_release();
    return false;
  }
  if (result != 0) {
    LOGE("ov_open_callbacks failed! Error code is %d", result);
    LOGE("OV_EREAD=%d OV_ENOTVORBIS=%d OV_EVERSION=%d OV_EBADHEADER=%d OV_EFAULT=%d", OV_EREAD, OV_ENOTVORBIS,
         OV_EVERSION, OV_EBADHEADER, OV_EFAULT);
    memory_stream_release();
    return false;
  }
  const vorbis_info* info = ov_info(&decoder, -1);
  if (info && info->channels == 2 && info->rate == 44100) {
    decoder_open = true;
    stream_open = true;
    return true;
  }
  LOGE(".ogg file must have 2 channels and 44100 Hz");
  LOGE(".ogg file has %u channel(s) and is %ld Hz", info ? unsigned(info->channels) : 0u, info ? info->rate : 0L);
  LOGE(".ogg file ignored (you won't hear any audio)");
  ov_clear(&decoder);
  return false;
}

// Fills `len` bytes of `stream`: first what the previous read left over, then fresh reads. The end
// of the soundtrack or a read error silences the rest and stops delivery.
void fill(Uint8* stream, int len) {
  int c = 0;
  if (leftover_len > 0) {
    if (leftover_len > len) {
      filter(stream, leftover, len);
      std::memmove(leftover, leftover + len, size_t(leftover_len - len));
      leftover_len -= len;
      c = len;
    } else {
      filter(stream, leftover, leftover_len);
      c = leftover_len;
      leftover_len = 0;
    }
  }
  while (c < len) {
    int section = 0;
    if (!mp4_mode) memory_stream_begin_call(decoder_call_bytes);
    int n = mp4_mode ? mp4_audio_ring_read(decode_buf, pcm_block)
                     : int(ov_read(&decoder, reinterpret_cast<char*>(decode_buf), pcm_block, 0, 2, 1, &section));
    if (n <= 0) {
      if (n == 0)
        LOGW("End of audio stream detected!");
      else
        LOGE("Problem reading samples!");
      playing = false;
      std::memset(stream + c, 0, size_t(len - c));
      return;
    }
    const int room = len - c;
    if (n >= room) {
      leftover_len = n - room;
      std::memcpy(leftover, decode_buf + room, size_t(leftover_len));
      n = room;
    }
    filter(stream + c, decode_buf, n);
    c += n;
  }
}

}  // namespace

bool soundtrack_init() { return sound::provide_chip_kind(sound::disc_soundtrack, soundtrack_chip_kind()); }

bool soundtrack_open(const std::string& folder, const std::string& name) {
  stream_lock lock(stream_mutex);
  close_current();
  memory_stream_rewind();
  leftover_len = 0;
  if (mp4::is_mp4_path(name.c_str())) {
    mp4_audio_ring_start(folder + name);
    mp4_mode = true;
    stream_open = true;
    return true;
  }
  return open_ogg(folder, name);
}

bool soundtrack_seek(Uint64 sample) {
  if (!sound::is_enabled()) return false;
  stream_lock lock(stream_mutex);
  if (mp4_mode) {
    mp4_audio_ring_seek(sample);
  } else {
    if (!decoder_open || ov_seekable(&decoder) == 0) {
      LOGE("DOH! OGG stream is not seekable!");
      return false;
    }
    memory_stream_begin_call(decoder_call_bytes);
    ov_pcm_seek(&decoder, ogg_int64_t(sample));
  }
  playing = false;
  // Audio decoded for the old position must not play at the new one.
  leftover_len = 0;
  if (think_mode) {
    if (!think_seek_1)
      think_seek_1 = true;
    else
      think_seek_2 = true;
  }
  return true;
}

void soundtrack_play(Uint32 ms) {
  stream_lock lock(stream_mutex);
  start_ms = ms;
  bytes_played = 0;
  playing = true;
}

void soundtrack_stop() {
  stream_lock lock(stream_mutex);
  playing = false;
}

void soundtrack_close_stream() { close_current(); }

void soundtrack_shutdown() {
  close_current();
  soundtrack_prefetch_stop_and_clear();
}

void soundtrack_set_channel_off(int channel, bool off) {
  stream_lock lock(stream_mutex);
  (channel == 1 ? audio1_off : audio2_off) = off;
  soundtrack_update_filter();
}

void soundtrack_update_filter() {
  stream_lock lock(stream_mutex);
  filter = soundtrack_filter_for(audio1_off, audio2_off);
}

void ldp_vldp_audio_callback(Uint8* stream, int len, int) {
  std::lock_guard callback_lock(callback_mutex);
  stream_lock lock(stream_mutex);
  if (!stream_open || !playing) {
    std::memset(stream, 0, size_t(len));
    leftover_len = 0;
    return;
  }
  for (int attempts = fills_per_call; attempts > 0;) {
    fill(stream, len);
    bytes_played += Uint32(len);
    const Uint32 ms = play_clock();
    if (start_ms >= ms) {
      LOGD("LDP-VLDP-AUDIO : Timer is in the future");
      return;
    }
    if (think_mode && !think_seek_2) return;
    const Uint32 expected = Uint32(Uint64(ms - start_ms) * bytes_per_second / 1000);
    if (bytes_played >= expected || expected - bytes_played < Uint32(len)) return;
    LOGD("LDP-VLDP-AUDIO: callback behind clock played=%u expected=%u len=%d timer=%u curtime=%u", bytes_played,
         expected, len, start_ms, ms);
    machine_clock::delay(0);
    --attempts;
  }
}

sound::chip_kind soundtrack_chip_kind() {
  sound::chip_kind kind;
  kind.stream = ldp_vldp_audio_callback;
  return kind;
}

void soundtrack_set_clock(soundtrack_clock_fn clock) { play_clock = clock ? clock : no_clock; }

bool soundtrack_get_think_mode() { return think_mode; }
// Lowered (which only a test does: a game raises it for good), it also forgets the seeks it counted,
// so that raised again it waits for two new ones.
void soundtrack_set_think_mode(bool on) {
  think_mode = on;
  if (!on) think_seek_1 = think_seek_2 = false;
}

bool soundtrack_is_open() {
  stream_lock lock(stream_mutex);
  return stream_open;
}
bool soundtrack_is_playing() {
  stream_lock lock(stream_mutex);
  return playing;
}
Uint32 soundtrack_bytes_played() {
  stream_lock lock(stream_mutex);
  return bytes_played;
}
int soundtrack_leftover_bytes() {
  stream_lock lock(stream_mutex);
  return leftover_len;
}

void soundtrack_reset() {
  soundtrack_shutdown();
  soundtrack_prefetch_reset();
  mp4_audio_ring_stop();
  stream_lock lock(stream_mutex);
  playing = false;
  start_ms = bytes_played = 0;
  leftover_len = 0;
  audio1_off = audio2_off = false;
  filter = soundtrack_filter_copy;
  play_clock = no_clock;
  memory_stream_release();
}
