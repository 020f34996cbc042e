/*
 * Holds one record of callbacks for each type number and copies a record out on request, so the
 * chip list can drive unlike chips through the same slots. append_chip stores its copy in the
 * chip, so callbacks installed for a type reach only the chips added afterwards.
 */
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

// Indexed by type; entry 0 is unused. The kinds built into the sound module are filled here; the
// disc soundtrack's arrives through provide_chip_kind and stays for the life of the library.
constinit std::array<chip_kind, last_chip_type + 1> kinds = {
    chip_kind{},
    chip_kind{.init = samples::initialize, .shutdown = samples::shutdown, .stream = samples::stream,
              .reset = samples::reset},
    chip_kind{},
    chip_kind{.init = tms9919_chip_init, .shutdown = tms9919_chip_shutdown, .write_byte = tms9919_chip_write,
              .stream = tms9919_chip_stream, .reset = tms9919_chip_reset},
    chip_kind{.init = gisound::initialize, .shutdown = gisound::shutdown, .write_register = gisound::write_register,
              .stream = gisound::stream, .reset = gisound::reset},
    chip_kind{.init = beeper::initialize, .write_register = beeper::write_port, .stream = beeper::stream,
              .reset = beeper::reset},
    chip_kind{.init = dac::initialize, .write_register = dac::write, .stream = dac::stream, .reset = dac::reset},
    chip_kind{.init = tonegen::initialize, .write_register = tonegen::write_frequency, .stream = tonegen::stream,
              .reset = tonegen::reset},
};

}  // namespace

bool is_known_chip_type(Uint32 type) { return type >= first_chip_type && type <= last_chip_type; }

// The range check keeps the index inside the table; type 0 is refused as well and gets the same
// all-null record.
chip_kind chip_kind_for(Uint32 type) { return is_known_chip_type(type) ? kinds[type] : chip_kind{}; }

// Replaces the whole record: a slot left null in `kind` clears the one that was there.
bool provide_chip_kind(Uint32 type, const chip_kind& kind) {
  if (!is_known_chip_type(type)) return false;
  kinds[type] = kind;
  return true;
}

// The records stay installed; only the state behind them is reset.
void reset_chip_kinds() {
  for (const chip_kind& k : kinds)
    if (k.reset) k.reset();
}

}  // namespace sound
