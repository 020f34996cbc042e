// "flarn" in the test core: the scripted game with its disc set playing as the script starts, so
// that a script's overlay can be seen over a playing disc while the scripts' own disc-control
// functions are not there yet.
#include "ldp/ldp.h"
#include "script/flarn.h"
#include "test_drivers.h"

namespace {

class playing_flarn : public flarn {
 public:
  void start() override {
    active_player->pre_play();
    flarn::start();
  }
};

}  // namespace

game* make_playing_flarn(const char*) { return new playing_flarn; }
