/*
 * Places the script engine between the disc decoder and the player's own picture hand-overs. A
 * decoder callback finds its engine through the hook_state pointer of the running host record; the
 * matching qvx_frame function then steps the blanking, calls the saved hand-over, copies the
 * planes if pictures are kept, and returns the hand-over's answer. Installing and restoring form a
 * pair, guarded by the installed flag.
 */
#include "script/frame_hooks.h"

#include "script/script_engine.h"
#include "video/yuv_buffers.h"

void seek_blanking::configure(int frames) {
  const int n = frames > qvx_max_blank_frames ? qvx_max_blank_frames : frames;
  // Both counts are set, so the first blanking already uses the new length. During a blanking this
  // also replaces the pictures still left.
  countdown_.store(n);
  reload_.store(n);
}

// With a count of 2, the pictures after a raise give false (2 to 1), false (1 to 0) and then true,
// which ends the blanking and sets the count back to 2. The next picture gives nothing.
std::optional<bool> seek_blanking::picture_step() {
  if (!active_.load()) return std::nullopt;
  const int left = countdown_.load();
  if (left > 0) {
    countdown_.store(left - 1);
  } else {
    active_.store(false);
    countdown_.store(reload_.load());
  }
  return left <= 0;
}

namespace {

// The decoder's published picture size: what the planar and NV12 hand-overs do not carry.
struct picture_size {
  int width = 0, height = 0;
};
picture_size decoded_size(const script_engine& engine) {
  const vldp_player_info* player = engine.host.vldp_player;
  if (!player) return {};
  return {int(player->width.load()), int(player->height.load())};
}

// Outside a blanking there is no value, and the YUV switch keeps whatever state others gave it.
void blank_step(script_engine& engine) {
  if (const std::optional<bool> shown = engine.blanking.picture_step()) set_yuv_enabled(*shown);
}

bool keeps_pictures(const script_engine& engine) { return engine.qvx_flags.load() & QVX_KEEP_PICTURES; }

// The engine whose hooks the running decoder calls.
script_engine* hooked_engine() {
  // Without a running host or a stored engine the hooks answer 0 and do nothing.
  const vldp_host_info* host = vldp_running_host();
  return host ? static_cast<script_engine*>(host->hook_state.load()) : nullptr;
}

int hook_planar(uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch, int v_pitch) {
  script_engine* engine = hooked_engine();
  return engine ? qvx_frame_planar(*engine, y, u, v, y_pitch, u_pitch, v_pitch) : 0;
}

int hook_nv12(uint8_t* y, int y_pitch, uint8_t* uv, int uv_pitch) {
  script_engine* engine = hooked_engine();
  return engine ? qvx_frame_nv12(*engine, y, y_pitch, uv, uv_pitch) : 0;
}

int hook_lent(const video::lent_picture& picture) {
  script_engine* engine = hooked_engine();
  return engine ? qvx_frame_lent(*engine, picture) : 0;
}

}  // namespace

int qvx_frame_planar(script_engine& engine, uint8_t* y, uint8_t* u, uint8_t* v, int y_pitch, int u_pitch,
                     int v_pitch) {
  // Comes before the hand-over, so the switch is already set for this picture when the player
  // takes it.
  blank_step(engine);
  const auto prepare = engine.player_hooks.planar;
  // Without a hand-over the answer is 0, yet the copy below is still made.
  const int taken = prepare ? prepare(y, u, v, y_pitch, u_pitch, v_pitch) : 0;
  if (keeps_pictures(engine)) {
    const picture_size size = decoded_size(engine);
    engine.pictures.copy_planar({y, u, v, y_pitch, u_pitch, v_pitch, size.width, size.height});
  }
  return taken;
}

int qvx_frame_nv12(script_engine& engine, uint8_t* y, int y_pitch, uint8_t* uv, int uv_pitch) {
  blank_step(engine);
  const auto prepare = engine.player_hooks.nv12;
  const int taken = prepare ? prepare(y, y_pitch, uv, uv_pitch) : 0;
  if (keeps_pictures(engine)) {
    const picture_size size = decoded_size(engine);
    engine.pictures.copy_nv12(y, y_pitch, uv, uv_pitch, size.width, size.height);
  }
  return taken;
}

int qvx_frame_lent(script_engine& engine, const video::lent_picture& picture) {
  blank_step(engine);
  const auto prepare = engine.player_hooks.lent;
  const int taken = prepare ? prepare(picture) : 0;
  // A lent picture carries its own size, so the decoder's published one is not needed, and its
  // single chroma pitch serves both U and V.
  if (keeps_pictures(engine))
    engine.pictures.copy_planar({picture.y, picture.u, picture.v, picture.y_pitch, picture.chroma_pitch,
                                 picture.chroma_pitch, picture.width, picture.height});
  return taken;
}

void qvx_hook_vldp_callbacks(script_engine& engine) {
  vldp_host_info* host = engine.host.vldp_host;
  saved_picture_hooks& saved = engine.player_hooks;
  // A second installation would save the engine's hooks as the player's own, and hook_planar would
  // then call itself without end.
  if (!host || saved.installed) return;
  saved = {true, host->prepare_frame.load(), host->prepare_frame_nv12.load(), host->prepare_lent_frame.load()};
  // The engine is stored before the hooks go in, so that a hook called at once finds it. Restoring
  // goes the other way round: hand-overs first, then the pointer.
  host->hook_state.store(&engine);
  host->prepare_frame = hook_planar;
  if (saved.nv12) host->prepare_frame_nv12 = hook_nv12;
  if (saved.lent) host->prepare_lent_frame = hook_lent;
}

void qvx_restore_vldp_callbacks(script_engine& engine) {
  vldp_host_info* host = engine.host.vldp_host;
  saved_picture_hooks& saved = engine.player_hooks;
  if (!host || !saved.installed) return;
  host->prepare_frame = saved.planar;
  if (saved.nv12) host->prepare_frame_nv12 = saved.nv12;
  if (saved.lent) host->prepare_lent_frame = saved.lent;
  host->hook_state.store(nullptr);
  // Also clears the installed flag, so the hooks can be put in again later.
  saved = {};
}
