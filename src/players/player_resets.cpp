/*
 * Passes two kinds of reset on to the players: module_reset restores start-up state and drops the
 * LD-V1000 and LDP-1000 timings, so reset_for_cpu_init has to run after it.
 */
#include "players/player_resets.h"

#include "players/ldp1000.h"
#include "players/ldv1000.h"
#include "players/pr7820.h"
#include "players/pr8210.h"
#include "players/vip9500sg.h"
#include "players/vp380.h"
#include "players/vp931.h"
#include "players/vp932.h"

namespace players {

void module_reset() {
  ldv1000::module_reset();
  pr7820::module_reset();
  pr8210::module_reset();
  vp932::module_reset();
  ldp1000::module_reset();
  vip9500sg::module_reset();
  vp931::module_reset();
  vp380::module_reset();
}

void reset_for_cpu_init() {
  ldv1000::reset();
  ldp1000::reset();
  vp931::reset();
}

}  // namespace players
