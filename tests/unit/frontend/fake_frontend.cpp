/*
 * The libretro callbacks carry no user pointer, so they reach the current fake_frontend through
 * the global `fake`. install() sets that global before it registers the callbacks, since the core
 * may send environment commands as soon as it has the function. Commands are recorded and answered
 * from the object's settings, while pictures and audio are reduced to sizes and an all-zero check.
 * reset_core_state undoes an install, so a test resets first and installs afterwards.
 */
#include "fake_frontend.h"

#include <cstdarg>
#include <fstream>
#include <random>
#include <sstream>

#include "frontend/arg_vector.h"
#include "frontend/callbacks.h"
#include "frontend/content_load.h"
#include "frontend/engine_co.h"
#include "frontend/input.h"
#include "frontend/message.h"
#include "frontend/run_state.h"
#include "ground/log.h"
#include "ground/quit_flag.h"

extern "C" {
void retro_set_environment(retro_environment_t);
void retro_set_video_refresh(retro_video_refresh_t);
void retro_set_audio_sample_batch(retro_audio_sample_batch_t);
void retro_set_input_poll(retro_input_poll_t);
void retro_set_input_state(retro_input_state_t);
}

fake_frontend* fake = nullptr;

namespace {

// Unlike environment, this accepts a null `fake`: the line is formatted and then dropped. The
// level is not recorded, so tests can match on text only.
void log_printf(enum retro_log_level, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = string_vprintf(fmt, args);
  va_end(args);
  if (fake) fake->log_lines.push_back(std::move(text));
}

bool environment(unsigned cmd, void* data) {
  fake_frontend& f = *fake;
  // Recorded before the switch, so count() also sees commands that are refused or unknown.
  f.commands.push_back(cmd);
  switch (cmd) {
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
      // Refusing the version query plays a front end without core options, which knows only
      // SET_VARIABLES.
      if (f.options_version < 0) return false;
      *static_cast<unsigned*>(data) = unsigned(f.options_version);
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2: {
      auto* opts = static_cast<retro_core_options_v2*>(data);
      // The array ends at the entry with a null key; the older option lists below end the same
      // way.
      for (auto* d = opts->definitions; d->key; ++d) f.v2_keys.push_back(d->key);
      return true;
    }
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS: {
      for (auto* d = static_cast<retro_core_option_definition*>(data); d->key; ++d) f.v1_keys.push_back(d->key);
      return true;
    }
    case RETRO_ENVIRONMENT_SET_VARIABLES:
      for (auto* v = static_cast<retro_variable*>(data); v->key; ++v)
        f.variable_texts.push_back(std::string(v->key) + "=" + v->value);
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* var = static_cast<retro_variable*>(data);
      auto it = f.variables.find(var->key);
      if (it == f.variables.end()) return false;
      // Points into the map's own string, so it holds only until the test changes or removes that
      // variable.
      var->value = it->second.c_str();
      return true;
    }
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return f.accept_pixel_format;
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
      *static_cast<bool*>(data) = f.can_dupe;
      return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE:
      f.messages.push_back(static_cast<retro_message*>(data)->msg);
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
      ++f.shutdowns;
      return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      if (f.save_dir.empty()) return false;
      *static_cast<const char**>(data) = f.save_dir.c_str();
      return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
      if (f.system_dir.empty()) return false;
      *static_cast<const char**>(data) = f.system_dir.c_str();
      return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS: {
      // fake_frontend starts descriptors at -1, so an empty list, counted as 0, differs from none
      // sent at all.
      int n = 0;
      for (auto* d = static_cast<retro_input_descriptor*>(data); d->description; ++d) ++n;
      f.descriptors = n;
      return true;
    }
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = &log_printf;
      return true;
    // Accepted without effect; tests see these through the recorded command numbers.
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
      return true;
    default:
      return false;
  }
}

void video_refresh(const void* data, unsigned w, unsigned h, size_t pitch) {
  fake_picture p;
  p.null_data = data == nullptr;
  p.w = w;
  p.h = h;
  p.pitch = pitch;
  // Null asks for the last picture again and RETRO_HW_FRAME_BUFFER_VALID is a marker, not an
  // address. Neither has pixels to read, so all_black stays false for them.
  if (data && data != RETRO_HW_FRAME_BUFFER_VALID) {
    p.all_black = true;
    const auto* rows = static_cast<const uint8_t*>(data);
    // The break below leaves just one row; the all_black test here ends the whole scan.
    for (unsigned y = 0; y < h && p.all_black; ++y) {
      // Pitch counts bytes and may be larger than w * 4, so rows are stepped in bytes before the
      // cast to 32-bit pixels. The whole word is compared, so a set bit in the unused top byte
      // counts as not black.
      const auto* row = reinterpret_cast<const uint32_t*>(rows + y * pitch);
      for (unsigned x = 0; x < w; ++x)
        if (row[x] != 0) {
          p.all_black = false;
          break;
        }
    }
  }
  fake->pictures.push_back(p);
}

size_t audio_batch(const int16_t* data, size_t frames) {
  fake->audio_batches.push_back(unsigned(frames));
  // A frame is a left and a right sample, so 735 frames are 1470 values.
  for (size_t i = 0; i < frames * 2; ++i)
    if (data[i] != 0) fake->audio_all_zero = false;
  return frames;
}

void input_poll() {}
int16_t input_state(unsigned, unsigned, unsigned, unsigned) { return 0; }

}  // namespace

// Clears what was recorded and keeps the settings, so the same front end can go on with a fresh
// count.
void fake_frontend::clear_records() {
  commands.clear();
  messages.clear();
  shutdowns = 0;
  pictures.clear();
  audio_batches.clear();
  audio_all_zero = true;
  variable_texts.clear();
  v1_keys.clear();
  v2_keys.clear();
  descriptors = -1;
  log_lines.clear();
}

unsigned fake_frontend::count(unsigned command) const {
  unsigned n = 0;
  for (unsigned c : commands) n += c == command;
  return n;
}

// Finds the text anywhere in a line, so callers need not know what the logger puts around it.
bool fake_frontend::logged(const std::string& text) const {
  for (const auto& line : log_lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void fake_frontend::install() {
  fake = this;
  retro_set_environment(&environment);
  retro_set_video_refresh(&video_refresh);
  retro_set_audio_sample_batch(&audio_batch);
  retro_set_input_poll(&input_poll);
  retro_set_input_state(&input_state);
}

temp_folder::temp_folder() {
  std::random_device rd;
  // create_directories accepts a folder that already exists, so it is the two random numbers in
  // the name that keep this one new and empty.
  path = std::filesystem::temp_directory_path() / ("lorvek-fe-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path);
}

temp_folder::~temp_folder() {
  std::error_code ec;
  // The error_code form does not throw when a file cannot be removed; an exception leaving a
  // destructor would end the test process.
  std::filesystem::remove_all(path, ec);
}

void write_text(const std::string& path, const std::string& text) {
  // ofstream creates no folders, and without them the write would fail silently.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void reset_core_state() {
  lr_engine_co_reset();
  lr_run_state_reset();
  lr_input_reset();
  lr_content_load_reset();
  lr_message_reset();
  // An unload raises the quit flag and only the next load lowers it.
  quit_flag_clear();
  log_reset_for_load();
  lr_install_log_interface(nullptr);
  lr_cb = lr_frontend_callbacks{};
  // Goes last: as long as lr_cb holds the callbacks, a call into environment would dereference
  // `fake`.
  fake = nullptr;
}
