// What the speech chip needs of the board it sits on. The board's driver implements it: the chip
// lives below the machine framework and reaches the emulation clock, the front end and the game's
// own text only through here.
#pragma once
#include "platform/sdl3.h"

namespace ssi263 {

class speech_host {
 public:
  // Shows the phrase the game composed as an on-screen subtitle when the game's subtitles are on.
  virtual void show_speech_subtitle() = 0;
  // Holds emulated time (the CPUs stand still) while a phrase is spoken, then lets it run on; the
  // held span does not count as emulated time.
  virtual void pause_emulation() = 0;
  virtual void resume_emulation() = 0;
  // Gives control back to the front end for `ms` milliseconds of the virtual clock, so frames
  // keep being delivered and the phrase is mixed and heard meanwhile.
  virtual void wait_ms(Uint32 ms) = 0;
  // Takes the front end's pending input.
  virtual void poll_input() = 0;

 protected:
  ~speech_host() = default;
};

}  // namespace ssi263
