/*
 * Each pull renders into the chips' buffers what they lack for the request, runs the mixer
 * function chosen beforehand, and moves what was not consumed down to the buffer start. The choice
 * sits in one function pointer and rests on the chip list, the volumes and the mute flag, so the
 * setters for masters and muting change nothing audible until reselect_mixer runs. Apart from the
 * stop flag, this state is plain and unlocked, so it belongs to one thread.
 */
#include "sound/mixer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "sound/chip_list.h"
#include "ground/log.h"

namespace sound {
namespace {

mixer_fn mixer = mix_copy_single;
unsigned int vldp_volume = 64;
unsigned int nonvldp_volume = 64;
bool is_muted = false;
// Raised by shut-down and lowered by the next start; read and written with atomics so a stream
// consumer on another thread would see it too.
std::atomic<bool> stream_stopped{false};

// Chip buffers and the output are little-endian signed 16-bit, read and written byte-wise so that
// no alignment is assumed.
int sample_at(const Uint8* bytes) { return Sint16(Uint16(bytes[0] | (bytes[1] << 8))); }
// Keeps only the low 16 bits, so the value must already be saturated; -2 is stored as the bytes
// 0xFE, 0xFF.
void put_sample(Uint8* bytes, int value) {
  bytes[0] = Uint8(value);
  bytes[1] = Uint8(value >> 8);
}
int saturate(int value) { return std::clamp(value, -32768, 32767); }

// Adds every chip's frames, each term shaped by `term(sample, chip, side)`.
template <typename Term>
void mix_frames(Uint8* out, int frames, Term term) {
  const auto list = chip_list();
  for (int f = 0; f < frames; ++f) {
    for (int side = 0; side < 2; ++side) {
      const int offset = f * int(bytes_per_frame) + side * 2;
      int sum = 0;
      for (const auto& c : list) sum += term(sample_at(c->buffer.get() + offset), *c, side);
      // Saturating once, after the last chip, lets loud chips of opposite sign cancel: 30000 +
      // 10000 - 20000 gives 20000, where clamping after each chip would give 12767.
      put_sample(out + offset, saturate(sum));
    }
  }
}

unsigned int master_for(const chip& c) { return c.type == disc_soundtrack ? vldp_volume : nonvldp_volume; }

// The unconsumed tail of the chip's buffer moves to its start.
void consume(chip& c, Uint32 used, Uint32 bytes) {
  if (bytes >= used) {
    c.write_ptr = c.buffer.get();
    c.bytes_free = chip_buffer_bytes;
    return;
  }
  // With 1000 bytes held and 400 consumed, 600 move down. Source and target can overlap, hence
  // memmove.
  const Uint32 rest = used - bytes;
  std::memmove(c.buffer.get(), c.buffer.get() + bytes, rest);
  c.bytes_free += bytes;
  c.write_ptr = c.buffer.get() + rest;
}

}  // namespace

void mix_silence(void* dest, int bytes) { std::memset(dest, 0, std::size_t(bytes)); }

void mix_copy_single(void* dest, int bytes) {
  const auto list = chip_list();
  if (list.empty() || !list.front()->buffer) {
    mix_silence(dest, bytes);
    return;
  }
  std::memcpy(dest, list.front()->buffer.get(), std::min<std::size_t>(std::size_t(bytes), chip_buffer_bytes));
}

void mix_sum(void* dest, int bytes) {
  if (bytes < 2) return;
  mix_frames(static_cast<Uint8*>(dest), bytes / int(bytes_per_frame), [](int s, const chip&, int) { return s; });
}

void mix_scaled(void* dest, int bytes) {
  if (bytes < 4 || bytes % 4 != 0) return;
  // The product is shifted arithmetically: the floor of product / 64, also for negative samples.
  mix_frames(static_cast<Uint8*>(dest), bytes / int(bytes_per_frame),
             [](int s, const chip& c, int side) { return (s * int(c.volume[side])) >> 6; });
}

void select_mixer() {
  const auto list = chip_list();
  if (list.empty()) {
    mixer = mix_copy_single;
    return;
  }
  bool any_below_full = false;
  for (const auto& c : list) {
    const unsigned int master = master_for(*c);
    for (int side = 0; side < 2; ++side) {
      c->master_volume[side] = master;
      // 64 is full volume for both factors, so a base of 32 under a master of 48 gives 24, and 64
      // under 63 already counts as below full.
      c->volume[side] = (c->base_volume[side] * master) >> 6;
      any_below_full |= c->volume[side] < 64;
    }
  }
  // One chip below full volume sends all of them through mix_scaled, since the other two mixers
  // ignore volumes.
  mixer = any_below_full ? mix_scaled : list.size() > 1 ? mix_sum : mix_copy_single;
}

void reselect_mixer() {
  // Effective volumes are not recomputed while muted; changes made meanwhile reach the chips when
  // unmuting leads back through select_mixer.
  if (is_muted)
    mixer = mix_silence;
  else
    select_mixer();
}

mixer_fn current_mixer() { return mixer; }

bool set_vldp_master(unsigned int volume) {
  if (volume > 64) {
    LOGW("request VLDP volume is out of range");
    return false;
  }
  vldp_volume = volume;
  return true;
}

bool set_nonvldp_master(unsigned int volume) {
  if (volume > 64) {
    LOGW("request non-VLDP volume is out of range");
    return false;
  }
  nonvldp_volume = volume;
  return true;
}

unsigned int vldp_master() { return vldp_volume; }
unsigned int nonvldp_master() { return nonvldp_volume; }
void set_muted(bool m) { is_muted = m; }
bool muted() { return is_muted; }

void stop_stream() { stream_stopped.exchange(true); }
void start_stream() { stream_stopped.store(false); }

void pull(Sint16* dest, unsigned int frames, bool running) {
  if (frames == 0) return;  // nothing asked, nothing consumed
  auto* out = reinterpret_cast<Uint8*>(dest);
  std::size_t requested = std::size_t(frames) * bytes_per_frame;
  if (requested > chip_buffer_bytes) {
    std::memset(out + chip_buffer_bytes, 0, requested - chip_buffer_bytes);
    requested = chip_buffer_bytes;
  }
  const Uint32 bytes = Uint32(requested);
  // Leaving here skips consume, so what the chips have buffered is kept.
  if (!running || stream_stopped.load()) {
    std::memset(out, 0, bytes);
    return;
  }
  const auto list = chip_list();
  for (const auto& c : list) {
    const Uint32 used = chip_buffer_bytes - c->bytes_free;
    // bytes_free is not updated here: a chip holding 880 bytes for a request of 2940 gets 2060
    // more, yet still counts as holding 880, so consume below finds no rest and empties its
    // buffer.
    if (used < bytes && can_stream(*c)) c->kind.stream(c->buffer.get() + used, int(bytes - used), c->internal_id);
  }
  mixer(out, int(bytes));
  for (const auto& c : list) consume(*c, chip_buffer_bytes - c->bytes_free, bytes);
}

void reset_mixer() {
  mixer = mix_copy_single;
  vldp_volume = nonvldp_volume = 64;
  is_muted = false;
  start_stream();
}

}  // namespace sound
