// Nothing a game sets in an interpreter reaches the next game: the module reset puts each back to
// its load-time state, and the engine's reset sequence makes the scheduler reset them at start.
#include "players/player_resets.h"

#include <gtest/gtest.h>

#include "machine/cpu.h"
#include "machine/player_link.h"
#include "startup/layer_links.h"
#include "player_trace.h"
#include "players/ldp1000.h"
#include "players/ldv1000.h"
#include "players/pr7820.h"
#include "players/pr8210.h"
#include "players/vip9500sg.h"
#include "players/vp380.h"
#include "players/vp931.h"
#include "players/vp932.h"
#include "startup/module_reset.h"
#include "support/log_capture.h"

namespace players_test {
namespace {

void ldv_cmd(uint8_t command) {
  ldv1000::write(0xFF);
  ldv1000::write(command);
}
void vp932_line(const std::string& text) {
  for (char c : text) vp932::write(uint8_t(c));
}
void vp380_line(const std::string& text) {
  for (char c : text) vp380::write(c);
}
void vip_bytes(const std::string& text) {
  for (char c : text) vip9500sg::write(uint8_t(c));
}
void vp931_byte(uint8_t byte) {
  vp931::set_data_byte(byte);
  vp931::change_write_line(true);
  vp931::change_write_line(false);
}
void noop_drawer(char*, int, int) {}

struct reset_case {
  const char* name;
  std::function<void(recording_player&)> set;    // what a game leaves behind
  std::function<void(recording_player&)> check;  // carried out on the next game's fresh state
  std::vector<std::string> expected;             // the trace of the check alone
};

const reset_case kCases[] = {
    {"LD-V1000: status, entry, instant seeking and audio states",
     [](recording_player&) {
       ldv1000::enable_instant_seeking();
       ldv_cmd(0xF4);  // channel 1 off
       ldv_cmd(0x0F);
     },
     [](recording_player&) {
       note_read(ldv1000::read());
       ldv_cmd(0xF4);  // from the load-time "on": off
       ldv_cmd(0x0F);
       ldv_cmd(0xF7);
       note_read(ldv1000::read());  // no instant seeking: still searching
     },
     {"0 read FC", "0 audio1 off", "0 search 1", "0 read 50"}},
    {"PR-7820: busy and digits",
     [](recording_player&) {
       pr7820::write(0x0F);
       pr7820::write(0xF7);
       pr7820::read_ready();  // the search ends: not busy
       pr7820::write(0x8F);
     },
     [](recording_player&) {
       note(pr7820::read_ready() ? "busy" : "ready");
       pr7820::write(0x4F);
       pr7820::write(0xF7);
     },
     {"0 busy", "0 search 3"}},
    {"PR-8210: armed entry, previous word and audio switches",
     [](recording_player&) {
       pr8210::command(0x80 | 26 << 2);  // seek: entry armed
       pr8210::command(0x80 | 14 << 2);  // audio 1 muted
     },
     [](recording_player&) {
       pr8210::command(0x80 | 14 << 2);  // taken again (no previous word): mutes
       pr8210::command(0x80 | 17 << 2);  // digit 1 before any seek: lost
       pr8210::command(0x80 | 26 << 2);  // only arms
     },
     {"0 audio1 off"}},
    {"VP932: audio flags, a partial line and queued replies",
     [](recording_player&) {
       vp932_line("A0\r?F\rB0\rF00");
     },
     [](recording_player&) {
       note(vp932::result_ready() ? "reply" : "none");
       vp932_line("N\r");
     },
     {"0 none", "0 audio1 on", "0 audio2 on", "0 play"}},
    {"LDP-1000: answers, a pending command, index text and its drawer",
     [](recording_player&) {
       ldp1000::set_text_drawer(noop_drawer);
       for (uint8_t b : std::vector<uint8_t>{0x81, 0x5B, 0x43, 0x80, 0x01, 'A', 'B', 0x1A, 0x80}) ldp1000::write(b);
     },
     [](recording_player&) {
       note(ldp1000::result_ready() || ldp1000::index_lines[0].text[0] != 0 ? "left over" : "clean");
       ldp1000::write('1');
       ldp1000::write(0x40);  // no search command before it
       note(ldp1000::index_display_enabled == 0 ? "display off" : "display on");
     },
     {"0 clean", "0 display off"}},
    {"VIP9500SG: digits, answers and a pending search",
     [](recording_player& p) {
       p.search_ms = 1000;
       vip_bytes("n+5A12");
     },
     [](recording_player&) {
       note(vip9500sg::result_ready() ? "answer" : "none");
       vip_bytes("+3A");
     },
     {"0 none", "0 search 3"}},
    {"VP931: a half-received command and the acknowledge",
     [](recording_player&) {
       vp931::prepare_status();
       vp931_byte(0x00);
     },
     [](recording_player& p) {
       note(vp931::get_dak() ? "dak" : "no dak");
       p.show(10, LDP_PLAYING);
       for (uint8_t b : {0x00, 0x20, 0x00}) vp931_byte(b);
     },
     {"0 no dak", "0 pause"}},
    {"VP380: replies and a partial line",
     [](recording_player&) { vp380_line(",1\r?"); },
     [](recording_player&) {
       note(vp380::read() < 0 ? "none" : "reply");
       vp380_line("N\r");
     },
     {"0 none", "0 play"}},
};

TEST(PlayerResets, AModuleResetForgetsWhatTheLastGameSet) {
  for (const reset_case& c : kCases) {
    SCOPED_TRACE(c.name);
    test_log::log_capture quiet;
    board_rig rig;
    {
      recording_player previous;
      c.set(previous);
    }
    players::module_reset();
    cpu_init();
    recording_player player;
    c.check(player);
    EXPECT_EQ(trace(), c.expected) << c.name;
  }
}

TEST(PlayerResets, TheEngineInstallsTheInterpretersResetForTheScheduler) {
  test_log::log_capture quiet;
  module_reset::reset_engine_modules();
  install_layer_links();
  ldv1000::write(0xF9);  // a status the reset replaces
  ASSERT_EQ(ldv1000::read(), 0x7C);
  player_link::reset_interpreters();
  EXPECT_EQ(ldv1000::read(), 0xFC);
  players::module_reset();
}

}  // namespace
}  // namespace players_test
