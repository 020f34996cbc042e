/*
 * Translates between game_class values and driver objects in both directions. One function builds
 * the driver for a value, and the other finds the value for an existing object by testing its
 * dynamic type. The two lists must agree: a new driver needs a case in the first and a test in the
 * second, placed before the tests for its base classes.
 */
#include "game/drivers.h"

#include "game/astron.h"
#include "game/badlands.h"
#include "game/bega.h"
#include "game/cliff.h"
#include "game/cobraconv.h"
#include "game/esh.h"
#include "game/gpworld.h"
#include "game/interstellar.h"
#include "game/lair.h"
#include "game/laireuro.h"
#include "game/superd.h"
#include "game/thayers.h"

// The caller receives a newly allocated object and owns it. The enumerators brought in below hide
// the classes of the same names, which is why each class is written with a leading "::".
game* make_driver(game_class driver) {
  using enum game_class;
  switch (driver) {
    case lair: return new ::lair;
    case ace: return new ::ace;
    case sae: return new ::sae;
    case dle2: return new ::dle2;
    case dle11: return new ::dle11;
    case lairalt: return new ::lairalt;
    case superd: return new ::superd;
    case sdqshort: return new ::sdqshort;
    case sdqshortalt: return new ::sdqshortalt;
    case cliff: return new ::cliff;
    case cliff_ox: return new ::cliff_ox;
    case cliffalt: return new ::cliffalt;
    case cliffalt2: return new ::cliffalt2;
    case gtg: return new ::gtg;
    case laireuro: return new ::laireuro;
    case aceeuro: return new ::aceeuro;
    case esh: return new ::esh;
    case thayers: return new ::thayers;
    case astron: return new ::astron;
    case blazer: return new ::blazer;
    case galaxyp: return new ::galaxyp;
    case astronh: return new ::astronh;
    case galaxy: return new ::galaxy;
    case cobraab: return new ::cobraab;
    case gpworld: return new ::gpworld;
    case interstellar: return new ::interstellar;
    case bega: return new ::bega;
    case cobra: return new ::cobra;
    case roadblaster: return new ::roadblaster;
    case cobraconv: return new ::cobraconv;
    case badlands: return new ::badlands;
    case badlandp: return new ::badlandp;
    // A value without a driver gives null, so the result needs a check before use.
    default: return nullptr;
  }
}

namespace {
template <class driver_type>
bool is(const game* g) {
  // The cast also succeeds for classes derived from driver_type, so a match alone does not prove
  // the exact class. A null pointer matches nothing.
  return dynamic_cast<const driver_type*>(g) != nullptr;
}
}  // namespace

std::optional<game_class> driver_class_of(const game* g) {
  using enum game_class;
  // Most derived first.
  if (is<::sae>(g)) return sae;
  if (is<::ace>(g)) return ace;
  if (is<::dle2>(g)) return dle2;
  if (is<::dle11>(g)) return dle11;
  if (is<::lairalt>(g)) return lairalt;
  if (is<::lair>(g)) return lair;
  if (is<::sdqshortalt>(g)) return sdqshortalt;
  if (is<::sdqshort>(g)) return sdqshort;
  if (is<::superd>(g)) return superd;
  // A gtg or cliff_ox object is also a cliff, so the four variants are tested before it; with
  // cliff first, all of them would be reported as cliff.
  if (is<::cliff_ox>(g)) return cliff_ox;
  if (is<::cliffalt>(g)) return cliffalt;
  if (is<::cliffalt2>(g)) return cliffalt2;
  if (is<::gtg>(g)) return gtg;
  if (is<::cliff>(g)) return cliff;
  if (is<::aceeuro>(g)) return aceeuro;
  if (is<::laireuro>(g)) return laireuro;
  if (is<::esh>(g)) return esh;
  if (is<::thayers>(g)) return thayers;
  if (is<::galaxy>(g)) return galaxy;
  if (is<::cobraab>(g)) return cobraab;
  if (is<::astronh>(g)) return astronh;
  if (is<::blazer>(g)) return blazer;
  if (is<::galaxyp>(g)) return galaxyp;
  if (is<::astron>(g)) return astron;
  if (is<::gpworld>(g)) return gpworld;
  if (is<::interstellar>(g)) return interstellar;
  if (is<::cobra>(g)) return cobra;
  if (is<::roadblaster>(g)) return roadblaster;
  if (is<::bega>(g)) return bega;
  if (is<::cobraconv>(g)) return cobraconv;
  if (is<::badlandp>(g)) return badlandp;
  if (is<::badlands>(g)) return badlands;
  // Reached for a null pointer or for a game of none of the classes above.
  return std::nullopt;
}
