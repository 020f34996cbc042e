// The engine's sprites: images a script loads once and draws on its overlay as often as it likes.
// A sprite's handle is its place in the list; records are only appended (unloading empties one in
// place), so a handle is never reused within a run. Transforms rebuild `display` (or a strip's
// `frame_surface`) from the untouched `source`.
#pragma once
#include <vector>

#include "platform/sdl3.h"
#include "script/lua/lua_api.h"

class script_engine;

enum sprite_flag : Uint8 {
  SPRITE_TRANSFORMABLE = 0x01,  // rotate and scale act on it
  SPRITE_SMOOTH = 0x02,         // rebuilds interpolate
  SPRITE_BLEND = 0x04,          // draws switch `display` to blending
  SPRITE_REKEY = 0x08,          // rebuilt surfaces get pixel value 0 as colour key
  SPRITE_NO_REKEY = 0x10,       // made while the engine's colour-key flag was clear
  SPRITE_LOOP = 0x20,           // a playing animation starts again after its last frame
  SPRITE_PLAYING = 0x40,        // draws advance the animation
};

struct qvx_sprite {
  Uint8 flags = 0;
  Sint32 frame_count = 0;  // frames of a strip, 0 for every other sprite
  Sint32 frame_width = 0;
  Sint32 current_frame = 0;
  Sint32 last_tick_ms = 0;
  Sint32 elapsed_ms = 0;
  double angle = 0.0;  // degrees, the script's value reduced by 360
  double scale_x = 1.0, scale_y = 1.0;
  SDL_Surface* source = nullptr;
  SDL_Surface* frame_surface = nullptr;
  SDL_Surface* display = nullptr;
  IMG_Animation* animation = nullptr;

  // Destroys the surfaces and releases the animation; the record stays, empty.
  void release();
};

// The surface of a record that a sprite function needs.
enum class sprite_surface { display, source, frame_surface };

struct sprite_list {
  // One empty record until the first creation empties the list.
  sprite_list() : records(1) {}
  ~sprite_list() { clear(); }
  sprite_list(const sprite_list&) = delete;
  sprite_list& operator=(const sprite_list&) = delete;

  // Every record released, the list empty.
  void clear();

  std::vector<qvx_sprite> records;
  bool invalid_sprite_reported = false;
  bool invalid_animation_reported = false;
};

// Appends a record (emptying the list first while the engine's fresh-list bit is set) and gives
// its index.
int append_sprite(script_engine& engine, const qvx_sprite& record);
// Rle on, colour key 0 while the engine's colour-key flag is set, no blending.
void prepare_sprite_image(script_engine& engine, SDL_Surface* image, bool rle = true);
// True when the index is in the list and the record's surface is there; otherwise, the first time
// in the run, tracing on, the call stack and "Call on invalid Sprite: <name>()" (which ends the run).
bool qvx_sprite_valid(script_engine& engine, lua_State* L, int index, sprite_surface which, const char* name);
// The record at a valid index.
qvx_sprite& sprite_at(script_engine& engine, int index);
