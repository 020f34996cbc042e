// The two versioned tables between the scripted game class (flarn) and the script engine: the
// class fills the host table with everything the engine may ask of the emulator and hands it to
// qvx_connect; the engine answers with its table of entry points. Neither side reaches the other
// any other way. Both are plain records of function pointers in a fixed slot order, version 30.
//
// Host slots whose first argument is the instance receive the host table's `instance`. The engine's
// state lives in one object, the engine table's owner: each engine slot receives the table it was
// read from, through which the engine finds its state. A slot the engine does not fill is null
// (slot 13 always, and the entries of parts of the engine not built in).
#pragma once
#include <cstdint>

#include "platform/sdl3.h"
#include "sound/samples.h"

class flarn;
struct vldp_host_info;
struct vldp_player_info;

constexpr Uint32 qvx_table_version = 30;

struct qvx_host_table {
  Uint32 version;                                                         // 0
  void (*request_quit)();                                                 // 1
  Uint8 (*set_quit_key)(flarn* instance, bool catch_quit);                // 2
  void (*print)(const char* line);                                        // 3
  void (*print_error)(const char* line);                                  // 4
  Uint16 (*get_video_width)();                                            // 5
  Uint16 (*get_video_height)();                                           // 6
  void (*draw_string)(const char* text, int x, int y, SDL_Surface* surface, SDL_Color colour,
                      bool outline);                                      // 7
  int (*samples_play)(Uint8* data, Uint32 length, unsigned int channels, int channel,
                      samples::finished_fn finished);                     // 8
  bool (*samples_set_state)(unsigned int channel, bool playing);         // 9
  bool (*samples_is_playing)(unsigned int channel);                       // 10
  bool (*samples_end_early)(unsigned int channel);                        // 11
  void (*samples_stop_all)();                                             // 12
  void (*enable_audio1)();                                                // 13
  void (*enable_audio2)();                                                // 14
  void (*disable_audio1)();                                               // 15
  void (*disable_audio2)();                                               // 16
  void (*request_screenshot)();                                           // 17
  bool (*switch_altaudio)(const char* suffix);                            // 18
  void (*set_search_blanking)(bool on);                                   // 19
  void (*set_skip_blanking)(bool on);                                     // 20
  bool (*change_speed)(Uint32 numerator, Uint32 denominator);            // 21
  Uint32 (*get_current_frame)();                                          // 22
  void (*play)();                                                         // 23
  void (*pause)();                                                        // 24
  void (*stop)();                                                         // 25
  bool (*search)(const char* frame_text, bool blocking);                  // 26
  // Writes "%06d" into a 7-byte buffer; false (buffer empty) for a frame above six digits.
  bool (*format_frame)(Uint32 frame, char* buffer);                       // 27
  bool (*skip_forward)(Uint32 frames);                                    // 28
  bool (*skip_backward)(Uint32 frames);                                   // 29
  void (*step_forward)();                                                 // 30
  void (*step_backward)();                                                // 31
  double (*get_xratio)(flarn* instance);                                  // 32
  double (*get_yratio)(flarn* instance);                                  // 33
  double (*get_fvalue)(flarn* instance);                                  // 34
  Uint8 (*get_overlay_size_mode)(flarn* instance);                        // 35
  bool (*request_full_alpha)(flarn* instance);                            // 36
  void (*set_overlay_size_mode)(flarn* instance, Uint8 mode);             // 37
  void (*set_overlay_custom_size)(flarn* instance, Uint16 width, Uint16 height);  // 38
  void (*do_rumble)(flarn* instance, Uint8 strength, Uint8 duration, Uint8 controller);  // 39
  void (*bezel_enable)(flarn* instance, bool on);                         // 40
  void (*bezel_set_type)(flarn* instance, Uint8 type);                    // 41
  void (*bezel_request_clear)(flarn* instance, bool clear);               // 42
  void (*bezel_twin_score)(flarn* instance, bool on);                     // 43
  void (*bezel_set_credits)(flarn* instance, Uint8 credits);              // 44
  void (*bezel_set_score1)(flarn* instance, Sint32 score);                // 45
  void (*bezel_set_score2)(flarn* instance, Sint32 score);                // 46
  void (*bezel_set_lives1)(flarn* instance, Sint8 lives);                 // 47
  void (*bezel_set_lives2)(flarn* instance, Sint8 lives);                 // 48
  bool (*bezel_get_state)(flarn* instance);                               // 49
  flarn* instance;                                                        // 50
  void (*set_keyboard_mode)(flarn* instance, int mode);                   // 51
  int (*get_keyboard_mode)(flarn* instance);                              // 52
  int (*get_disc_status)();                                               // 53
  double (*get_version)();                                                // 54
  void (*set_vldp_verbose)(bool on);                                      // 55
  int (*get_mouse_count)(flarn* instance);                                // 56
  void (*set_joystick_mouse)(flarn* instance, bool on);                   // 57
  bool (*get_rewrite_status)();                                           // 58
  vldp_host_info* vldp_host;                                              // 59
  const vldp_player_info* vldp_player;                                    // 60
};

struct qvx_engine_table {
  Uint32 version;                                                                          // 0
  void (*call_lua)(qvx_engine_table* engine, const char* function, const char* signature, ...);  // 1
  bool (*blit_overlay)(qvx_engine_table* engine, SDL_Surface* game_overlay);               // 2
  void (*mouse_moved)(qvx_engine_table* engine, Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel,
                      Sint8 mouse);                                                        // 3
  void (*error)(qvx_engine_table* engine, const char* format, ...);                        // 4
  void (*print)(qvx_engine_table* engine, const char* format, ...);                        // 5
  void (*set_fps_pointers)(qvx_engine_table* engine, double* disc_fps, Uint32* disc_fps_x1000);  // 6
  void (*set_surface)(qvx_engine_table* engine, int width, int height);                    // 7
  void (*shutdown)(qvx_engine_table* engine);                                              // 8
  void (*startup)(qvx_engine_table* engine, const char* script);                           // 9
  void (*set_script_dir)(qvx_engine_table* engine, const char* folder);                    // 10
  void (*set_alt_script)(qvx_engine_table* engine, const char* name);                      // 11
  void (*set_blank_frames)(qvx_engine_table* engine, int frames);                          // 12
  void (*unused)();                                                                        // 13
  void (*key_event)(qvx_engine_table* engine, Sint32 keycode, bool down);                  // 14
  void (*controller_axis)(qvx_engine_table* engine, Uint8 axis, Sint16 value, Uint8 controller);  // 15
  void (*disable_crosshair)(qvx_engine_table* engine);                                     // 16
  void (*set_zip_mode)(qvx_engine_table* engine);                                          // 17
  void (*overlay_mode_32bit)(qvx_engine_table* engine);                                    // 18
  void (*overlay_mode_full_alpha)(qvx_engine_table* engine);                               // 19
  void (*enable_trace)(qvx_engine_table* engine);                                          // 20
};

// Makes the engine for one run: its table holds version 30 and its entries, and it keeps `host`
// (filled completely before the call) until it is released. Starts nothing.
qvx_engine_table* qvx_connect(qvx_host_table* host);
// Destroys the engine made by qvx_connect (null does nothing). After its shutdown entry has run.
void qvx_release(qvx_engine_table* engine);
