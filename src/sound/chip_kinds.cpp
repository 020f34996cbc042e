#include "sound/chip_kinds.h"

#include <array>

#include "sound/samples.h"
#include "sound/sound.h"

namespace sound {
namespace {

chip_kind sample_player_kind() {
  chip_kind k;
  k.init = samples::initialize;
  k.shutdown = samples::shutdown;
  k.stream = samples::stream;
  k.reset = samples::reset;
  return k;
}

// Indexed by type; entry 0 is unused. The kinds built into the sound module are filled here; the
// others arrive through provide_chip_kind and stay for the life of the library.
std::array<chip_kind, last_chip_type + 1> kinds = {chip_kind{}, sample_player_kind()};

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
