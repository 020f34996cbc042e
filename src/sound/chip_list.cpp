/*
 * Owns the chips and drives each one through the callbacks copied into it when it was added. A
 * chip whose kind has an `init` stays idle until init_chips gives it an instance: writes, steps
 * and shutdowns pass it by. step_chips then appends audio at each chip's write pointer, for the
 * mixer to consume.
 */
#include "sound/chip_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sound/chip_kinds.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

namespace sound {
namespace {

// Held by pointer so that a chip keeps its address when the vector grows; pointers from the find
// functions last until that chip is removed.
std::vector<std::unique_ptr<chip>> chips;
// Ids are never handed out twice in a process: a second run continues the count.
Uint32 next_chip_id = 0;

// A chip whose instance does not exist (its init failed or never ran) is never handed to its
// kind: -1 would be taken as an instance number.
bool has_instance(const chip& c) { return c.internal_id != no_instance; }

void shut_down(chip& c) {
  if (c.kind.shutdown && has_instance(c)) c.kind.shutdown(c.internal_id);
}

}  // namespace

Uint32 append_chip(const chip& candidate) {
  auto c = std::make_unique<chip>();
  c->type = candidate.type;
  c->hz = candidate.hz;
  c->id = next_chip_id++;
  // Full volume throughout, and consistent: 64 x 64 >> 6 is 64.
  for (int side = 0; side < 2; ++side) c->volume[side] = c->base_volume[side] = c->master_volume[side] = 64;
  c->buffer = std::make_unique<Uint8[]>(chip_buffer_bytes);  // zero-filled
  c->write_ptr = c->buffer.get();
  c->bytes_free = chip_buffer_bytes;
  if (is_known_chip_type(c->type)) {
    c->kind = chip_kind_for(c->type);
    // Relies on the order of the enum: a type numbered from tms9919 up is stepped.
    c->per_ms = c->type >= tms9919;
    // A kind without `init` counts as having instance 0, so it is usable at once.
    c->internal_id = c->kind.init ? no_instance : 0;
  } else {
    LOGW("FATAL ERROR : unknown sound chip added");
    quit_flag_set();
  }
  Uint32 id = c->id;
  chips.push_back(std::move(c));
  return id;
}

bool remove_chip(Uint32 id) {
  auto it = std::find_if(chips.begin(), chips.end(), [id](const auto& c) { return c->id == id; });
  if (it == chips.end()) return false;
  shut_down(**it);
  chips.erase(it);
  return true;
}

// Asks for a new instance on every call, so it belongs once after the chips are added. A failure
// does not stop the loop; the remaining chips still get theirs.
void init_chips() {
  for (auto& c : chips) {
    if (!c->kind.init) continue;
    c->internal_id = c->kind.init(c->hz);
    if (c->internal_id == no_instance) {
      LOGW("Error : sound chip failed to initialize");
      quit_flag_set();
    }
  }
}

void step_chips() {
  for (auto& c : chips) {
    // An unconsumed buffer takes 46 steps (8096 bytes); the 96 bytes left are too few for another,
    // so the chip waits.
    if (!c->per_ms || c->bytes_free < step_bytes || !can_stream(*c)) continue;
    c->kind.stream(c->write_ptr, int(step_bytes), c->internal_id);
    c->bytes_free -= step_bytes;
    c->write_ptr += step_bytes;
  }
}

void free_chips() {
  for (auto& c : chips) shut_down(*c);
  chips.clear();
}

// Ids 1 and 257 share the low byte 1, so both chips would get the write.
void write_register_to(Uint32 a, Uint32 b, Uint8 id) {
  for (auto& c : chips)
    if (Uint8(c->id) == id && c->kind.write_register && has_instance(*c)) c->kind.write_register(a, b, c->internal_id);
}

void write_byte_to(Uint8 id, Uint8 value) {
  for (auto& c : chips)
    if (Uint8(c->id) == id && c->kind.write_byte && has_instance(*c)) c->kind.write_byte(value, c->internal_id);
}

// Stores the chip's own volume only; the effective `volume` is not recomputed here.
bool set_base_volume(chip& c, unsigned int channel, unsigned int volume) {
  if (channel > 1) {
    LOGW("ERROR : channel is out of range");
    quit_flag_set();
    return false;
  }
  if (volume > 64) {
    LOGW("ERROR: volume is out of range");
    quit_flag_set();
    return false;
  }
  c.base_volume[channel] = volume;
  return true;
}

chip* find_chip_by_byte(Uint8 id) {
  for (auto& c : chips)
    if (Uint8(c->id) == id) return c.get();
  return nullptr;
}

chip* chip_with_id(Uint32 id) {
  for (auto& c : chips)
    if (c->id == id) return c.get();
  return nullptr;
}

bool can_stream(const chip& c) { return c.kind.stream && has_instance(c); }

// The span views the vector directly, so adding or removing a chip can invalidate it.
std::span<const std::unique_ptr<chip>> chip_list() { return chips; }

void reset_chip_list() {
  free_chips();
  next_chip_id = 0;
}

}  // namespace sound
