/*
 * Hosts the core's decoder thread for tests: the constructor fills a host table with callbacks and
 * starts the player, and the tests then open, search and play through it. The callbacks record
 * what the thread delivers in file-level state, since they get no pointer to the object. Sizes and
 * the picture count are atomic because the thread writes them while the test reads them. Waits
 * poll the player's status and give up after 30 seconds, so a stuck thread fails a test instead of
 * hanging it.
 */
#include "support/core_decoder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "ldp/vldp_index.h"

namespace test_core {
namespace {

vldp_host_info host;
std::atomic<int> pictures_shown{0};
std::atomic<int> announced_w{0}, announced_h{0};
std::vector<uint8_t> planes[3];
// Set while a decoder exists: it lets the constructor refuse a second one and gives
// wait_while_busy a player to poll.
vldp_player_info* running = nullptr;

// Copies row by row because a plane's pitch may be larger than its visible row. At an announced
// 320x240 this takes 320x240 bytes of Y and 160x120 each of U and V.
int prepare(uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch, int v_pitch) {
  const int w = announced_w.load(), h = announced_h.load();
  const struct {
    const uint8_t* from;
    int pitch, row_bytes, rows;
  } copies[3] = {{y, y_pitch, w, h}, {u, u_pitch, w / 2, h / 2}, {v, v_pitch, w / 2, h / 2}};
  for (int p = 0; p < 3; ++p) {
    planes[p].resize(size_t(copies[p].row_bytes) * size_t(copies[p].rows));
    for (int row = 0; row < copies[p].rows; ++row)
      std::memcpy(planes[p].data() + size_t(row) * size_t(copies[p].row_bytes),
                  copies[p].from + size_t(row) * size_t(copies[p].pitch), size_t(copies[p].row_bytes));
  }
  return 1;
}
int display() { return ++pictures_shown; }
void announce(int w, int h) {
  announced_w = w;
  announced_h = h;
}
void nothing() {}
void progress(double) {}
uint32_t wall_ms() {
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

bool wait_while_busy() {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (running->status.load() == VLDP_STAT_BUSY && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  // Reads the status again, so a wait that ran out of time returns false only if the player is
  // still busy.
  return running->status.load() != VLDP_STAT_BUSY;
}

}  // namespace

core_decoder::core_decoder(const headless::frontend& fe) {
  using init_fn = vldp_player_info* (*)(vldp_host_info*);
  const auto init = reinterpret_cast<init_fn>(fe.core_symbol("vldp_init"));
  // In both cases player_ stays null, which started() reports; open, search and play must not be
  // called then.
  if (!init || running) return;
  // The table is filled and the counters are reset before init, as the thread may use them from
  // the moment it starts.
  host.prepare_frame = prepare;
  host.display_frame = display;
  host.report_mpeg_dimensions = announce;
  host.render_blank_frame = nothing;
  host.report_parse_progress = progress;
  host.get_ticks = wall_ms;
  host.host_name = "integration test";
  host.timer_ms = 0;
  pictures_shown = 0;
  announced_w = announced_h = 0;
  player_ = running = init(&host);
}

core_decoder::~core_decoder() { stop(); }

void core_decoder::stop() {
  // Makes a second call harmless, as when a test calls stop() and the destructor follows.
  if (!player_) return;
  player_->shutdown();
  player_ = running = nullptr;
}

bool core_decoder::open(const std::string& path) { return player_->open_and_block(path.c_str()) == 1; }

bool core_decoder::search(uint32_t frame) {
  if (!player_->search(frame, 0)) return false;
  return wait_while_busy() && player_->status.load() == VLDP_STAT_PAUSED;
}

// The player clock moves on as a host's does while the disc plays, one millisecond in each short
// sleep; it stands still otherwise (a search's target is shown at once).
void core_decoder::play(uint32_t pictures) {
  // The goal counts from the pictures already shown: with 5 shown, play(10) runs until 15.
  const int goal = pictures_shown.load() + int(pictures);
  if (player_->play(host.timer_ms.load()) != 1) return;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pictures_shown.load() < goal && player_->status.load() == VLDP_STAT_PLAYING &&
         std::chrono::steady_clock::now() < give_up) {
    // One millisecond per sleep of at least 100 microseconds lets the player's clock run up to
    // about ten times as fast as wall time.
    host.timer_ms.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

namespace {
// The scan callbacks take no pointer to a file, so the open file is kept here while build_dat
// runs.
std::FILE* scanned = nullptr;
uint32_t read_scanned(void* buffer, uint32_t length) { return uint32_t(std::fread(buffer, 1, length, scanned)); }
bool scanned_failed() { return std::ferror(scanned) != 0; }
}  // namespace

std::string indexed(const std::string& video, const std::string& folder) {
  const std::string link = folder + "/" + std::filesystem::path(video).filename().string();
  // This overload throws when the name is already taken, so `folder` must not yet hold a link or
  // file of that name.
  std::filesystem::create_symlink(video, link);
  scanned = std::fopen(video.c_str(), "rb");
  if (!scanned) return link;
  vldp_index::scan_source source;
  source.read = read_scanned;
  source.read_failed = scanned_failed;
  vldp_index::build_dat(vldp_index::beside_name(link), std::filesystem::file_size(video), source);
  std::fclose(scanned);
  scanned = nullptr;
  return link;
}

int core_decoder::shown() const { return pictures_shown.load(); }
int core_decoder::announced_width() const { return announced_w.load(); }
int core_decoder::announced_height() const { return announced_h.load(); }

}  // namespace test_core
