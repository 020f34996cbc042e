// The script engine's state for one run: the Lua state and everything the engine keeps beside it.
// The scripted game class makes it through qvx_connect when it starts and releases it at its end;
// the engine's entries (the table this object is) and the host functions reach it from the table
// or from the Lua state. Parts of the engine built later add their state here.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "script/frame_hooks.h"
#include "script/lua/lua_api.h"
#include "script/lua/script_paths.h"
#include "script/overlay_geometry.h"
#include "script/picture_copy.h"
#include "script/qvx_tables.h"
#include "script/script_fonts.h"
#include "script/script_input.h"
#include "script/script_overlay.h"
#include "script/script_sounds.h"
#include "script/sprites.h"
#include "script/subtitles.h"
#include "script/text_banner.h"

// Bits of the engine's flags word.
enum : Uint16 {
  QVX_TRACE = 0x0001,
  QVX_ZIP_ASSETS = 0x0002,
  QVX_SCRIPT_PAUSED = 0x0004,
  QVX_EMPTY_SPRITES = 0x0008,
  QVX_EMPTY_FONTS = 0x0010,
  QVX_MUSIC_NOT_STARTED = 0x0020,
  QVX_EMPTY_SOUNDS = 0x0040,
  QVX_DRAW_OPAQUE = 0x0080,
  QVX_ZIP_MODE = 0x0100,
  QVX_KEEP_PICTURES = 0x0200,
  QVX_SUBTITLES = 0x0400,
  QVX_CROSSHAIRS = 0x0800,
};
constexpr Uint16 qvx_initial_flags = 0x08F8;

class script_engine : public qvx_engine_table {
 public:
  explicit script_engine(qvx_host_table* host);
  ~script_engine();
  script_engine(const script_engine&) = delete;
  script_engine& operator=(const script_engine&) = delete;

  static script_engine& of(qvx_engine_table* table) { return *static_cast<script_engine*>(table); }
  // The engine whose script state this is.
  static script_engine& of(lua_State* L);
  // Makes this the engine of the script state (and its path state the libraries'), in the state's
  // registry.
  void bind(lua_State* L);

  qvx_host_table& host;
  lua_State* lua = nullptr;
  // The picture hooks read it on the decoder's thread, so it is changed atomically.
  std::atomic<Uint16> qvx_flags{qvx_initial_flags};
  // Set until the first fatal report (after its grumble and pause) or a user quit.
  bool qvx_running = true;
  // After a Lua error outside every protected call of the script: the state is not called again.
  bool panicked = false;
  bool zip_trace_noticed = false;
  Uint8 call_errors = 0;
  // The text results of the last script call, kept for its caller until the next call.
  std::vector<std::string> call_texts;
  std::string script_path;
  std::string alt_script;
  script_path_state paths;
  double* disc_fps = nullptr;
  Uint32* disc_fps_x1000 = nullptr;
  Uint8 overlay_mode = 0;
  overlay_geometry geometry;
  script_overlay overlay;
  draw_colours colours;
  font_list fonts;
  sprite_list sprites;
  seek_blanking blanking;
  saved_picture_hooks player_hooks;
  picture_copy pictures;
  script_sounds sounds;
  script_input input;
  subtitles subs;
  text_banner banner;
  // When vldpSetScale last changed the scale, in seconds of the engine clock.
  double scale_accepted_at = 0;
};
