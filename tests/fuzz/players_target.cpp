// The player interpreters as a board's program drives them: byte 0 picks the interpreter (low three
// bits) and how the fake player's searches go (bit 3: refused, bit 4: failed, bits 5-7: how many
// 8 ms steps they take); then each pair of bytes is one thing the board does at the next slice end:
// the first byte's low three bits say what, its high five bits how many milliseconds the board
// waits first, and the second byte is the value (a command or data byte, a line level, a strobe).
// The board runs on the real CPU scheduler with a scripted core (the unit tests' rig), for at most
// a quarter of a second of emulated time.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "ldp/ldp.h"
#include "players/ldp1000.h"
#include "players/ldv1000.h"
#include "players/pr7820.h"
#include "players/pr8210.h"
#include "players/vip9500sg.h"
#include "players/vp380.h"
#include "players/vp931.h"
#include "players/vp932.h"
#include "unit/players/board_rig.h"

namespace fuzz {
namespace {

using players_test::board_rig;

// A player without a disc: searches take the time the input says and end as it says; every other
// operation is the base class's own model.
class scripted_player : public ldp {
 public:
  bool refuse = false, fail = false;
  uint64_t search_ms = 0;
  bool nonblocking_search(uint32_t) override {
    done_ms_ = board_rig::clock_ms() + search_ms;
    return !refuse;
  }
  int get_search_result() override {
    if (board_rig::clock_ms() < done_ms_) return SEARCH_BUSY;
    return fail ? SEARCH_FAIL : SEARCH_SUCCESS;
  }

 private:
  uint64_t done_ms_ = 0;
};

volatile unsigned sink = 0;
void keep(unsigned value) { sink = sink + value; }

void drop_text(char*, int, int) {}

// One thing the board does; `what` is 0-7, `value` the second byte.
void act(unsigned player, unsigned what, uint8_t value, uint8_t& word_low) {
  switch (player) {
    case 0:  // LD-V1000: a command byte, a status read, the strobes and vertical blank asked or given
      if (what < 3) ldv1000::write(value);
      else if (what < 5) keep(ldv1000::read());
      else if (what == 5) ldv1000::report_vsync();
      else keep(ldv1000::is_vsync_active() + ldv1000::is_status_strobe_active() + ldv1000::is_command_strobe_active());
      break;
    case 1:  // PR-7820: command bytes and the READY line
      if (what < 4) pr7820::write(value);
      else keep(pr7820::read_ready());
      break;
    case 2:  // PR-8210: 10-bit words, their low byte first
      if (what < 3) word_low = value;
      else if (what < 6) pr8210::command(unsigned(word_low) | (unsigned(value & 3) << 8));
      else keep(pr8210::get_current_frame());
      break;
    case 3:  // VP931: the data bus, the write, read and reset lines, status and the DAK handshake
      switch (what) {
        case 0: vp931::set_data_byte(value); break;
        case 1: vp931::change_write_line(value & 1); break;
        case 2: vp931::change_read_line(value & 1); break;
        case 3: if ((value & 0x1F) == 0) vp931::change_reset_line(value & 0x20); else vp931::process_cmd(value); break;
        case 4: vp931::prepare_status(); break;
        case 5: keep(vp931::read_status_byte()); break;
        case 6: if (value & 1) vp931::set_dak(); else keep(vp931::get_dak()); break;
        default: keep(vp931::get_status_ready()); break;
      }
      break;
    case 4:  // VP932: serial text lines; replies read with or without asking first
      if (what < 4) vp932::write(value);
      else if (what < 6) keep(vp932::result_ready());
      else if (what == 6) keep(vp932::read());
      else vp932::restore_audio();
      break;
    case 5:
      if (what < 4) ldp1000::write(value);
      else if (what < 6) keep(ldp1000::result_ready());
      else keep(ldp1000::read());
      break;
    case 6:
      if (what < 4) vip9500sg::write(value);
      else if (what < 6) keep(vip9500sg::result_ready());
      else keep(vip9500sg::read());
      break;
    default:
      if (what < 4) vp380::write(char(value));
      else if (what < 6) keep(vp380::result_ready());
      else keep(unsigned(vp380::read()));
      break;
  }
}

}  // namespace

int players(const uint8_t* data, size_t size) {
  reader in(data, size);
  const uint8_t setup = in.byte();
  const unsigned player = setup & 7;
  board_rig rig(4000000, 400);
  scripted_player disc;
  active_player = &disc;
  disc.refuse = setup & 0x08;
  disc.fail = setup & 0x10;
  disc.search_ms = uint64_t(setup >> 5) * 8;
  if (player == 5) {
    ldp1000::set_text_drawer(drop_text);
    rig.game.use_overlay(320, 240);
  }
  if (player == 0) rig.game.on_vblank = ldv1000::report_vsync;

  constexpr uint64_t run_limit_ms = 250;
  uint64_t due = 0;  // CPU-0 cycles, from the start of the run
  uint8_t word_low = 0;
  rig.game.on_slice = [&](uint64_t cycle) {
    while (in.left() > 0 && cycle >= due) {
      const uint8_t op = in.byte();
      const uint8_t value = in.byte();
      act(player, op & 7, value, word_low);
      due = cycle + uint64_t(op >> 3) * (rig.hz / 1000);
    }
  };
  rig.run_ms(run_limit_ms);
  rig.game.on_slice = nullptr;
  rig.game.on_vblank = nullptr;
  active_player = nullptr;
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
