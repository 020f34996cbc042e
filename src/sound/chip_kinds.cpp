#include "sound/chip_kinds.h"

#include <array>

#include "sound/dac.h"
#include "sound/gi_psg.h"
#include "sound/pc_beeper.h"
#include "sound/samples.h"
#include "sound/sound.h"
#include "sound/tms9919.h"
#include "sound/tone_generator.h"

namespace sound {
namespace {

constexpr chip_kind sample_player_kind() {
  chip_kind k;
  k.init = samples::initialize;
  k.shutdown = samples::shutdown;
  k.stream = samples::stream;
  k.reset = samples::reset;
  return k;
}

constexpr chip_kind tms9919_kind() {
  chip_kind k;
  k.init = tms9919_chip_init;
  k.shutdown = tms9919_chip_shutdown;
  k.write_byte = tms9919_chip_write;
  k.stream = tms9919_chip_stream;
  k.reset = tms9919_chip_reset;
  return k;
}

constexpr chip_kind gi_psg_kind() {
  chip_kind k;
  k.init = gisound::initialize;
  k.shutdown = gisound::shutdown;
  k.write_register = gisound::write_register;
  k.stream = gisound::stream;
  k.reset = gisound::reset;
  return k;
}

constexpr chip_kind pc_beeper_kind() {
  chip_kind k;
  k.init = beeper::initialize;
  k.write_register = beeper::write_port;
  k.stream = beeper::stream;
  k.reset = beeper::reset;
  return k;
}

constexpr chip_kind dac_kind() {
  chip_kind k;
  k.init = dac::initialize;
  k.write_register = dac::write;
  k.stream = dac::stream;
  k.reset = dac::reset;
  return k;
}

constexpr chip_kind tone_generator_kind() {
  chip_kind k;
  k.init = tonegen::initialize;
  k.write_register = tonegen::write_frequency;
  k.stream = tonegen::stream;
  k.reset = tonegen::reset;
  return k;
}

// Indexed by type; entry 0 is unused. The kinds built into the sound module are filled here; the
// disc soundtrack's arrives through provide_chip_kind and stays for the life of the library.
constinit std::array<chip_kind, last_chip_type + 1> kinds = {
    chip_kind{},   sample_player_kind(), chip_kind{}, tms9919_kind(), gi_psg_kind(), pc_beeper_kind(),
    dac_kind(), tone_generator_kind()};

}  // namespace

bool is_known_chip_type(Uint32 type) { return type >= first_chip_type && type <= last_chip_type; }

chip_kind chip_kind_for(Uint32 type) { return is_known_chip_type(type) ? kinds[type] : chip_kind{}; }

bool provide_chip_kind(Uint32 type, const chip_kind& kind) {
  if (!is_known_chip_type(type)) return false;
  kinds[type] = kind;
  return true;
}

void reset_chip_kinds() {
  for (const chip_kind& k : kinds)
    if (k.reset) k.reset();
}

}  // namespace sound
