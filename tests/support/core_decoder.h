// The built core's decoder thread, driven through the one player export it has (vldp_init), with no
// game or player of the core's in between. The host here takes each picture at the size the thread
// announced, as the core's own host does, so a picture smaller than announced reads past its
// buffer (which the sanitizer build reports). One decoder at a time: the thread's callbacks carry
// no pointer of ours.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "headless/headless_frontend.h"
#include "ldp/vldp.h"

namespace test_core {

class core_decoder {
 public:
  // Starts the core's decoder thread; `started()` tells whether it runs.
  explicit core_decoder(const headless::frontend& fe);
  ~core_decoder();
  core_decoder(const core_decoder&) = delete;
  core_decoder& operator=(const core_decoder&) = delete;

  bool started() const { return player_ != nullptr; }
  vldp_player_info& player() { return *player_; }
  // Opens a file and waits for the outcome; true when it is open. The thread finds a file's frame
  // index beside it or in the core's cache folder, which only a loaded game names: `indexed` (below)
  // gives a file one beside it.
  bool open(const std::string& path);
  // A search, waited for: true when the target is shown.
  bool search(uint32_t frame);
  // Plays until `pictures` more are shown or the file ends.
  void play(uint32_t pictures);
  // Stops the thread (the destructor does it too).
  void stop();

  // Pictures shown since the start, and the size the thread last announced.
  int shown() const;
  int announced_width() const;
  int announced_height() const;

 private:
  vldp_player_info* player_ = nullptr;
};

// A link to `video` in `folder` with the video's frame index beside it (built by the tests' own copy
// of the index code); returns the link's path.
std::string indexed(const std::string& video, const std::string& folder);

}  // namespace test_core
