#include "game/drivers.h"

#include "game/laireuro.h"

game* make_driver(game_class driver) {
  using enum game_class;
  switch (driver) {
    case laireuro: return new ::laireuro;
    case aceeuro: return new ::aceeuro;
    default: return nullptr;
  }
}

namespace {
template <class driver_type>
bool is(const game* g) {
  return dynamic_cast<const driver_type*>(g) != nullptr;
}
}  // namespace

std::optional<game_class> driver_class_of(const game* g) {
  using enum game_class;
  // Most derived first.
  if (is<::aceeuro>(g)) return aceeuro;
  if (is<::laireuro>(g)) return laireuro;
  return std::nullopt;
}
