// The engine's hooks on every decoded disc picture. While a script game runs they stand in the
// player's record in place of its own picture hand-overs: each picture first passes the post-seek
// blanking (the disc picture stays dark for a set number of pictures after a search or skip the
// player blanks), then goes on to the player's own hand-over, and once a script has asked for a
// pixel its planes are copied for the pixel queries. The hooks run on the decoder's thread.
#pragma once
#include <atomic>
#include <optional>

#include "ldp/vldp.h"

class script_engine;

// The most pictures a search or skip is followed by dark.
constexpr int qvx_max_blank_frames = 32;

// The post-seek blanking: raised on the engine's thread, counted down on the decoder's.
class seek_blanking {
 public:
  // The count after each raise: above 32 is 32 (a signed comparison, so a negative count is kept
  // as given, and blanks nothing: the picture is shown again at once).
  void configure(int frames);
  void raise() { active_.store(true); }
  // One picture: while blanking, whether the disc picture is to be shown (false while pictures
  // remain, true at the last step, which ends the blanking and reloads the count); nothing when
  // not blanking. Raising again while up does not restart the count.
  std::optional<bool> picture_step();

  bool active() const { return active_.load(); }
  int countdown() const { return countdown_.load(); }
  int reload() const { return reload_.load(); }

 private:
  std::atomic<bool> active_{false};
  std::atomic<int> countdown_{0};
  std::atomic<int> reload_{0};
};

// The player's own hand-overs, kept while the engine's hooks stand in their place.
struct saved_picture_hooks {
  bool installed = false;
  vldp_prepare_fn planar = nullptr;
  vldp_prepare_nv12_fn nv12 = nullptr;
  vldp_prepare_lent_fn lent = nullptr;
};

// Puts the engine's hooks into the record of host slot `vldp_host`, keeping the player's; the NV12
// and lent hand-overs are hooked only where the player has them. Nothing without a record.
void qvx_hook_vldp_callbacks(script_engine& engine);
// Puts the player's hand-overs back.
void qvx_restore_vldp_callbacks(script_engine& engine);

// The hooks' work for one picture, as the installed hooks do it for the engine they find in the
// running decoder's record. The planar and NV12 forms take the picture's size from the decoder's
// published size (host slot `vldp_player`).
int qvx_frame_planar(script_engine& engine, uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch,
                     int v_pitch);
int qvx_frame_nv12(script_engine& engine, uint8_t* y, int y_pitch, uint8_t* uv, int uv_pitch);
int qvx_frame_lent(script_engine& engine, const video::lent_picture& picture);
