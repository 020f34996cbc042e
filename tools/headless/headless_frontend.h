// A libretro front end without window, sound device or input device, for tests and the demo.
//
// It opens a built core with dlopen, answers the environment commands the core uses, feeds
// scripted input, runs frames and records everything the core hands over: pictures (hash, size,
// pitch), audio batches, log lines with their level, on-screen messages, geometry changes and
// shut-down requests. Only one front end may have a core open at a time, because libretro
// callbacks carry no user pointer.
#pragma once
#include <libretro.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "headless/core_library.h"
#include "headless/hw_render_host.h"
#include "headless/input_script.h"
#include "headless/png_file.h"

namespace headless {

// Frames count retro_run calls since the last load_game, from 1; records made outside retro_run
// (during the load) carry the number of the last frame run, 0 right after a load.
struct picture_record {
  uint64_t frame = 0;
  unsigned width = 0, height = 0;
  size_t pitch = 0;
  bool duplicate = false;  // null data: the previous picture again
  bool hardware = false;   // RETRO_HW_FRAME_BUFFER_VALID
  // FNV-1a over the visible bytes of every row (a hardware frame's read back as XRGB8888); 0 for
  // duplicates and for hardware frames that could not be read back.
  uint64_t hash = 0;
};

struct audio_record {
  uint64_t frame = 0;
  size_t frames = 0;  // stereo frames in the batch
  bool silent = true;
};

struct log_record {
  uint64_t frame = 0;
  int level = 0;  // retro_log_level
  std::string text;  // exactly as formatted, line end included
};

struct message_record {
  uint64_t frame = 0;
  std::string text;
  unsigned duration = 0;
};

struct geometry_record {
  uint64_t frame = 0;
  retro_game_geometry geometry{};
};

struct declared_option {
  std::string key, label, info, category, default_value;
  std::vector<std::string> values;
};

struct declared_category {
  std::string key, label, info;
};

struct controller_type {
  std::string description;
  unsigned id = 0;
};

struct input_descriptor {
  unsigned port = 0, device = 0, index = 0, id = 0;
  std::string description;
};

// Hashes one picture the way picture_record.hash does.
uint64_t picture_hash(const void* data, unsigned width, unsigned height, size_t pitch, unsigned bytes_per_pixel);

class frontend {
 public:
  frontend();
  ~frontend();
  frontend(const frontend&) = delete;
  frontend& operator=(const frontend&) = delete;

  // --- set-up, before open_core ------------------------------------------------------------
  // The core-options version announced through GET_CORE_OPTIONS_VERSION (0 refuses the query).
  void set_options_version(unsigned version) { options_version_ = version; }
  void set_option(const std::string& key, const std::string& value) { option_values_[key] = value; }
  // When false, GET_VARIABLE is refused for every key.
  void set_answer_variables(bool answer) { answer_variables_ = answer; }
  void set_can_dupe(bool can_dupe) { can_dupe_ = can_dupe; }
  void set_accept_xrgb8888(bool accept) { accept_xrgb8888_ = accept; }
  void set_system_directory(const std::string& dir) { system_dir_ = dir; }
  void set_save_directory(const std::string& dir) { save_dir_ = dir; }
  void set_log_interface(bool offer) { offer_log_interface_ = offer; }
  void set_input_script(input_script script) { script_ = std::move(script); }
  // What GET_PREFERRED_HW_RENDER answers (refused when unset).
  void set_preferred_hw_render(std::optional<unsigned> context) { preferred_hw_ = context; }
  // Hardware rendering: SET_HW_RENDER is refused unless a context type is offered here.
  hw_render_host& hardware() { return hw_; }
  // Stop run_frames at the first SHUTDOWN request (true by default, as a real front end does).
  void set_stop_on_shutdown(bool stop) { stop_on_shutdown_ = stop; }
  // While off, software pictures are only recorded (size, duplicate or not), neither hashed nor
  // kept as last_picture(), and sound is not kept: a benchmark then times the core rather than
  // this front end's copies.
  void set_copy_output(bool copy) { copy_output_ = copy; }
  // Called for every non-duplicate picture with its pixels (a hardware frame's read back as
  // XRGB8888).
  void set_picture_observer(std::function<void(const picture_record&, const void* data)> observer) {
    observer_ = std::move(observer);
  }

  // --- the core ---------------------------------------------------------------------------
  // dlopen, callbacks, retro_set_environment, retro_init.
  bool open_core(const std::string& path);
  // retro_deinit and dlclose; also unloads a loaded game first.
  void close_core();
  bool core_open() const { return library_.is_open(); }
  // A symbol the open core exports besides the libretro interface (null when there is none).
  void* core_symbol(const char* name) const { return library_.symbol(name); }

  retro_system_info system_info() const;
  retro_system_av_info av_info() const;

  // Clears every record, then retro_load_game with the content path (read into memory when the
  // core does not need the full path). The result is the core's.
  bool load_game(const std::string& content_path);
  void unload_game();
  bool game_loaded() const { return game_loaded_; }
  // Runs up to `count` frames; returns how many ran (fewer when a shut-down stopped it).
  uint64_t run_frames(uint64_t count);
  void reset_game();
  void set_controller(unsigned port, unsigned device);

  // --- records ----------------------------------------------------------------------------
  const std::vector<picture_record>& pictures() const { return pictures_; }
  const std::vector<audio_record>& audio_batches() const { return audio_; }
  const std::vector<int16_t>& audio_samples() const { return samples_; }  // interleaved stereo
  size_t single_samples() const { return single_samples_; }
  const std::vector<log_record>& logs() const { return logs_; }
  const std::vector<message_record>& messages() const { return messages_; }
  const std::vector<geometry_record>& geometry_changes() const { return geometry_; }
  const std::vector<uint64_t>& shutdown_requests() const { return shutdowns_; }
  const std::vector<unsigned>& unknown_commands() const { return unknown_commands_; }
  uint64_t frames_run() const { return frame_; }
  int pixel_format() const { return pixel_format_; }

  // What the core declared through retro_set_environment and load_game.
  unsigned options_command() const { return options_command_; }  // 16, 53 or 67; 0 when none
  const std::vector<declared_option>& declared_options() const { return options_; }
  const std::vector<declared_category>& declared_categories() const { return categories_; }
  const std::vector<std::vector<controller_type>>& controller_info() const { return controllers_; }
  const std::vector<input_descriptor>& input_descriptors() const { return descriptors_; }
  std::optional<bool> support_no_game() const { return support_no_game_; }
  bool keyboard_registered() const { return keyboard_ != nullptr; }

  // The last software picture as XRGB8888 (converted from RGB565 or 0RGB1555 when needed).
  const xrgb_image& last_picture() const { return last_picture_; }

  std::string error() const { return error_; }

 private:
  static bool environment_cb(unsigned cmd, void* data);
  static void video_cb(const void* data, unsigned width, unsigned height, size_t pitch);
  static void audio_sample_cb(int16_t left, int16_t right);
  static size_t audio_batch_cb(const int16_t* data, size_t frames);
  static void input_poll_cb();
  static int16_t input_state_cb(unsigned port, unsigned device, unsigned index, unsigned id);
  static void log_cb(enum retro_log_level level, const char* format, ...);

  bool environment(unsigned cmd, void* data);
  bool get_variable(retro_variable& var);
  void declare_variables(const retro_variable* vars);
  void declare_options_v1(const retro_core_option_definition* defs);
  void declare_options_v2(const retro_core_options_v2& opts);
  void picture(const void* data, unsigned width, unsigned height, size_t pitch);
  void clear_records();

  core_library library_;
  std::string error_;

  unsigned options_version_ = 2;
  std::map<std::string, std::string> option_values_;
  bool answer_variables_ = true;
  bool can_dupe_ = true;
  bool accept_xrgb8888_ = true;
  bool offer_log_interface_ = true;
  std::string system_dir_, save_dir_;
  input_script script_;
  input_state input_;
  retro_keyboard_event_t keyboard_ = nullptr;
  std::optional<unsigned> preferred_hw_;
  hw_render_host hw_;
  bool stop_on_shutdown_ = true;
  bool copy_output_ = true;
  std::function<void(const picture_record&, const void*)> observer_;

  bool game_loaded_ = false;
  std::vector<uint8_t> content_data_;
  uint64_t frame_ = 0;
  int pixel_format_ = RETRO_PIXEL_FORMAT_0RGB1555;

  std::vector<picture_record> pictures_;
  std::vector<audio_record> audio_;
  std::vector<int16_t> samples_;
  size_t single_samples_ = 0;
  std::vector<log_record> logs_;
  std::vector<message_record> messages_;
  std::vector<geometry_record> geometry_;
  std::vector<uint64_t> shutdowns_;
  std::vector<unsigned> unknown_commands_;
  xrgb_image last_picture_;

  unsigned options_command_ = 0;
  std::vector<declared_option> options_;
  std::vector<declared_category> categories_;
  std::map<std::string, std::string> option_strings_;  // keeps GET_VARIABLE answers alive
  std::vector<std::vector<controller_type>> controllers_;
  std::vector<input_descriptor> descriptors_;
  std::optional<bool> support_no_game_;
};

}  // namespace headless
