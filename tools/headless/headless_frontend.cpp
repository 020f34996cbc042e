/*
 * Drives a libretro core through its function table and turns what the core calls back with into
 * records held by the front end. The core's calls land in static functions, which find the object
 * through one file-wide pointer that open_core sets and close_core clears. The needed order is
 * open_core, load_game, run_frames; loading starts fresh records and input, and closing unloads
 * first. During a frame, scripted input is applied before the core runs, and pictures, sound and
 * environment requests come back from inside that call.
 */
#include "headless/headless_frontend.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

namespace headless {

namespace {

// The front end whose core is open. It is set before the first call into the core and cleared
// after the last, so callbacks made during init and deinit still find their object.
frontend* g_active = nullptr;
std::mutex g_log_mutex;  // a core may log from a worker thread

std::string text_or_empty(const char* s) { return s ? s : ""; }

// XRGB8888 takes four bytes, while RGB565 and 0RGB1555 both take two.
unsigned bytes_per_pixel(int format) { return format == RETRO_PIXEL_FORMAT_XRGB8888 ? 4 : 2; }

// Reads one pixel byte by byte, low byte first, so the source needs no alignment. Narrow channels
// are scaled to 0..255 by value * 255 / max rather than shifted, so full intensity stays full:
// RGB565 0xF800 has r = 31 and gives 0xFF0000. The fourth byte of an XRGB8888 pixel is dropped,
// which leaves the top byte 0.
uint32_t to_xrgb(const uint8_t* p, int format) {
  if (format == RETRO_PIXEL_FORMAT_XRGB8888) return (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
  uint16_t v = uint16_t(p[0] | p[1] << 8);
  unsigned r, g, b;
  if (format == RETRO_PIXEL_FORMAT_RGB565) {
    r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31);
  }
  r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
  return (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | (b * 255 / 31);
}

}  // namespace

// Steps from row to row by pitch but hashes just width * bpp bytes of each, so padding after a row
// does not change the result. The same picture delivered with another pitch hashes alike; another
// pixel format does not, as the raw bytes are hashed.
uint64_t picture_hash(const void* data, unsigned width, unsigned height, size_t pitch, unsigned bpp) {
  uint64_t h = 1469598103934665603ull;
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (unsigned y = 0; y < height; ++y) {
    const uint8_t* row = bytes + size_t(y) * pitch;
    for (size_t i = 0; i < size_t(width) * bpp; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

frontend::frontend() = default;
frontend::~frontend() { close_core(); }

bool frontend::open_core(const std::string& path) {
  if (g_active && g_active != this) {
    error_ = "another headless front end already has a core open";
    return false;
  }
  close_core();
  if (!library_.open(path, error_)) return false;
  // Must precede the calls below: a core may issue environment commands from inside
  // set_environment, and without the pointer they would be refused.
  g_active = this;
  const core_api& api = library_.api();
  api.set_environment(&frontend::environment_cb);
  api.set_video_refresh(&frontend::video_cb);
  api.set_audio_sample(&frontend::audio_sample_cb);
  api.set_audio_sample_batch(&frontend::audio_batch_cb);
  api.set_input_poll(&frontend::input_poll_cb);
  api.set_input_state(&frontend::input_state_cb);
  api.init();
  return true;
}

// Does nothing when no core is open, so the destructor and open_core can call it freely. The game
// goes before deinit, and the library is closed after the last call through its pointers.
void frontend::close_core() {
  if (!library_.is_open()) return;
  unload_game();
  library_.api().deinit();
  library_.close();
  // The callback points into the library just closed, so it must not outlive it.
  keyboard_ = nullptr;
  if (g_active == this) g_active = nullptr;
}

retro_system_info frontend::system_info() const {
  retro_system_info info{};
  if (library_.is_open()) library_.api().get_system_info(&info);
  return info;
}

retro_system_av_info frontend::av_info() const {
  retro_system_av_info info{};
  if (library_.is_open()) library_.api().get_system_av_info(&info);
  return info;
}

// Takes the log lock because a worker thread of the core may be appending to logs_. What the core
// declared (options, controllers, descriptors) is kept, since cores may declare it before any
// load.
void frontend::clear_records() {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  pictures_.clear();
  audio_.clear();
  samples_.clear();
  single_samples_ = 0;
  logs_.clear();
  messages_.clear();
  geometry_.clear();
  shutdowns_.clear();
  unknown_commands_.clear();
  last_picture_ = xrgb_image{};
  frame_ = 0;
}

bool frontend::load_game(const std::string& content_path) {
  if (!library_.is_open()) {
    error_ = "no core is open";
    return false;
  }
  unload_game();
  clear_records();
  input_ = input_state{};
  // Fields left unset stay null or zero; a core that needs the full path gets only the path.
  retro_game_info game{};
  game.path = content_path.c_str();
  if (!system_info().need_fullpath) {
    std::ifstream in(content_path, std::ios::binary);
    // The bytes live in a member, not a local, so the pointer given to the core stays valid until
    // unload_game clears them.
    content_data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    game.data = content_data_.data();
    game.size = content_data_.size();
  }
  // Has to come before the core's load_game, because a core asks for hardware rendering from
  // inside that call.
  hw_.forget();
  game_loaded_ = library_.api().load_game(&game);
  if (!game_loaded_) {
    error_ = "the core refused " + content_path;
    return false;
  }
  std::string hw_error;
  // The context is reset only after the core has accepted the game. A failure here shows in
  // error() while the result stays true, as the game itself is loaded.
  if (hw_.accepted() != hw_api::none && !hw_.context_reset(hw_error)) error_ = hw_error;
  return true;
}

// The hardware context is destroyed while the game is still loaded, so the core can release its
// graphics objects before its own unload. Without a loaded game this does nothing.
void frontend::unload_game() {
  if (!game_loaded_) return;
  hw_.context_destroy();
  library_.api().unload_game();
  game_loaded_ = false;
  content_data_.clear();
}

uint64_t frontend::run_frames(uint64_t count) {
  uint64_t ran = 0;
  if (!game_loaded_) return 0;
  for (; ran < count; ++ran) {
    // Checked before each frame, so a request made during the load gives 0 frames. One made in
    // frame 5 lets that frame finish and count, then stops the loop.
    if (stop_on_shutdown_ && !shutdowns_.empty()) break;
    // Counted up before the core runs, so records made during the first frame carry number 1.
    ++frame_;
    hw_.next_frame();
    // Device changes from the script go to port 0, the one port input_state_cb answers for.
    for (unsigned device : script_.apply(frame_, input_)) set_controller(0, device);
    // The state of each key in input_.keys is sent again every frame, not just on a change;
    // character and modifiers are passed as 0.
    if (keyboard_)
      for (const auto& [key, down] : input_.keys) keyboard_(down, key, 0, 0);
    library_.api().run();
  }
  return ran;
}

void frontend::reset_game() {
  if (game_loaded_) library_.api().reset();
}

void frontend::set_controller(unsigned port, unsigned device) {
  if (library_.is_open()) library_.api().set_controller_port_device(port, device);
}

// --- callbacks --------------------------------------------------------------------------------

bool frontend::environment_cb(unsigned cmd, void* data) { return g_active && g_active->environment(cmd, data); }

void frontend::video_cb(const void* data, unsigned width, unsigned height, size_t pitch) {
  if (g_active) g_active->picture(data, width, height, pitch);
}

void frontend::audio_sample_cb(int16_t left, int16_t right) {
  if (!g_active) return;
  g_active->samples_.push_back(left);
  g_active->samples_.push_back(right);
  ++g_active->single_samples_;
}

// Reports the whole batch as consumed, even with no active front end, so a core that resends the
// remainder has nothing left to send. A null batch is recorded as silent.
size_t frontend::audio_batch_cb(const int16_t* data, size_t frames) {
  if (!g_active) return frames;
  // Starts as silent and one nonzero sample clears it. With frames = 2 the loop looks at four
  // values, left and right for each.
  audio_record rec{g_active->frame_, frames, true};
  for (size_t i = 0; data && i < frames * 2; ++i) rec.silent = rec.silent && data[i] == 0;
  g_active->audio_.push_back(rec);
  if (data && g_active->copy_output_) g_active->samples_.insert(g_active->samples_.end(), data, data + frames * 2);
  return frames;
}

void frontend::input_poll_cb() {}

int16_t frontend::input_state_cb(unsigned port, unsigned device, unsigned index, unsigned id) {
  if (!g_active || port != 0) return 0;
  return g_active->input_.query(device, index, id);
}

// Formats into a local buffer before taking the lock, which is then held just for the append. Text
// beyond 4095 characters is cut, and a formatting error is recorded as an empty line.
void frontend::log_cb(enum retro_log_level level, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) buffer[0] = '\0';
  std::lock_guard<std::mutex> lock(g_log_mutex);
  if (g_active) g_active->logs_.push_back({g_active->frame_, int(level), buffer});
}

// Sorts a delivery into duplicate (null), hardware (the marker pointer) or software (real pixels).
// Each one is recorded, but a duplicate leaves last_picture_ as it was.
void frontend::picture(const void* data, unsigned width, unsigned height, size_t pitch) {
  picture_record rec;
  rec.frame = frame_;
  rec.width = width;
  rec.height = height;
  rec.pitch = pitch;
  rec.duplicate = data == nullptr;
  // The marker is not an address of pixels and must never be read through; the pixels come from
  // read_frame.
  rec.hardware = data == RETRO_HW_FRAME_BUFFER_VALID;
  if (rec.hardware && hw_.read_frame(width, height, last_picture_)) {
    rec.hash = picture_hash(last_picture_.pixels.data(), width, height, size_t(width) * 4, 4);
    if (observer_) observer_(rec, last_picture_.pixels.data());
  } else if (!rec.duplicate && !rec.hardware && copy_output_) {
    unsigned bpp = bytes_per_pixel(pixel_format_);
    rec.hash = picture_hash(data, width, height, pitch, bpp);
    last_picture_.width = width;
    last_picture_.height = height;
    last_picture_.pixels.resize(size_t(width) * height);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x)
        last_picture_.pixels[size_t(y) * width + x] = to_xrgb(bytes + size_t(y) * pitch + size_t(x) * bpp, pixel_format_);
    if (observer_) observer_(rec, data);
  }
  pictures_.push_back(rec);
}

// --- environment ------------------------------------------------------------------------------

bool frontend::environment(unsigned cmd, void* data) {
  switch (cmd) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      if (!offer_log_interface_) return false;
      static_cast<retro_log_callback*>(data)->log = &frontend::log_cb;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
      int format = int(*static_cast<const retro_pixel_format*>(data));
      if (format == RETRO_PIXEL_FORMAT_XRGB8888 && !accept_xrgb8888_) return false;
      // RGB565 is the highest format number libretro defines, so anything above it is unknown. A
      // refused format leaves pixel_format_ unchanged.
      if (format > RETRO_PIXEL_FORMAT_RGB565) return false;
      pixel_format_ = format;
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE:
      return get_variable(*static_cast<retro_variable*>(data));
    // Always answers that nothing changed, so a core that relies on this query does not pick up a
    // set_option made after its first read.
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = false;
      return true;
    case RETRO_ENVIRONMENT_SET_VARIABLES:
      declare_variables(static_cast<const retro_variable*>(data));
      return true;
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
      // Version 0 sends a core to the older SET_VARIABLES. With version 1, the V2 command below is
      // refused but the V1 command still works.
      if (options_version_ == 0) return false;
      *static_cast<unsigned*>(data) = options_version_;
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
      if (options_version_ < 1) return false;
      declare_options_v1(static_cast<const retro_core_option_definition*>(data));
      return true;
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2:
      if (options_version_ < 2) return false;
      declare_options_v2(*static_cast<const retro_core_options_v2*>(data));
      return true;
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
      *static_cast<bool*>(data) = can_dupe_;
      return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
      if (system_dir_.empty()) return false;
      *static_cast<const char**>(data) = system_dir_.c_str();
      return true;
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      if (save_dir_.empty()) return false;
      *static_cast<const char**>(data) = save_dir_.c_str();
      return true;
    case RETRO_ENVIRONMENT_SET_GEOMETRY:
      geometry_.push_back({frame_, *static_cast<const retro_game_geometry*>(data)});
      return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE: {
      const auto* msg = static_cast<const retro_message*>(data);
      messages_.push_back({frame_, text_or_empty(msg->msg), msg->frames});
      return true;
    }
    case RETRO_ENVIRONMENT_SHUTDOWN:
      shutdowns_.push_back(frame_);
      return true;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      descriptors_.clear();
      // The list has no count; it ends at the entry whose description is null.
      for (const auto* d = static_cast<const retro_input_descriptor*>(data); d && d->description; ++d)
        descriptors_.push_back({d->port, d->device, d->index, d->id, d->description});
      return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      keyboard_ = data ? static_cast<const retro_keyboard_callback*>(data)->callback : nullptr;
      return true;
    case RETRO_ENVIRONMENT_SET_CONTROLLER_INFO:
      controllers_.clear();
      for (const auto* port = static_cast<const retro_controller_info*>(data); port && port->types; ++port) {
        std::vector<controller_type> types;
        for (unsigned i = 0; i < port->num_types; ++i)
          types.push_back({text_or_empty(port->types[i].desc), port->types[i].id});
        controllers_.push_back(std::move(types));
      }
      return true;
    case RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME:
      support_no_game_ = *static_cast<const bool*>(data);
      return true;
    case RETRO_ENVIRONMENT_GET_PREFERRED_HW_RENDER:
      if (!preferred_hw_) return false;
      *static_cast<unsigned*>(data) = *preferred_hw_;
      return true;
    case RETRO_ENVIRONMENT_SET_HW_RENDER:
    case RETRO_ENVIRONMENT_GET_HW_RENDER_INTERFACE:
      return hw_.environment(cmd, data);
    default:
      unknown_commands_.push_back(cmd);
      return false;
  }
}

// A value from set_option wins over the declared default, even for a key the core never declared.
// A key found in neither place is refused with a null value.
bool frontend::get_variable(retro_variable& var) {
  var.value = nullptr;
  if (!answer_variables_ || !var.key) return false;
  std::string value;
  if (auto it = option_values_.find(var.key); it != option_values_.end()) {
    value = it->second;
  } else {
    bool found = false;
    for (const declared_option& o : options_)
      if (o.key == var.key) {
        value = o.default_value;
        found = true;
      }
    if (!found) return false;
  }
  // The core gets a pointer into this map entry. Entries do not move when other keys are added, so
  // the pointer holds until the same key is asked for again.
  std::string& kept = option_strings_[var.key];
  kept = value;
  var.value = kept.c_str();
  return true;
}

// Splits the old one-string form: "Speed; slow|fast" gives the label "Speed", the values "slow"
// and "fast", and the default "slow", as the first value is the default. Text without "; " becomes
// the label with a single empty value.
void frontend::declare_variables(const retro_variable* vars) {
  options_command_ = RETRO_ENVIRONMENT_SET_VARIABLES;
  options_.clear();
  categories_.clear();
  for (; vars && vars->key; ++vars) {
    declared_option o;
    o.key = vars->key;
    std::string text = text_or_empty(vars->value);
    size_t semi = text.find("; ");
    o.label = text.substr(0, semi);
    std::string rest = semi == std::string::npos ? "" : text.substr(semi + 2);
    for (size_t start = 0; start <= rest.size();) {
      size_t bar = rest.find('|', start);
      // For the last value bar is npos, so the length is huge and substr stops at the end of the
      // text.
      o.values.push_back(rest.substr(start, bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    if (!o.values.empty()) o.default_value = o.values.front();
    options_.push_back(std::move(o));
  }
}

// This form has no categories, so the category is left empty. Values end at a null entry or at the
// array's fixed size, whichever comes first.
void frontend::declare_options_v1(const retro_core_option_definition* defs) {
  options_command_ = RETRO_ENVIRONMENT_SET_CORE_OPTIONS;
  options_.clear();
  categories_.clear();
  for (; defs && defs->key; ++defs) {
    declared_option o{defs->key, text_or_empty(defs->desc), text_or_empty(defs->info), "",
                      text_or_empty(defs->default_value), {}};
    for (unsigned i = 0; i < RETRO_NUM_CORE_OPTION_VALUES_MAX && defs->values[i].value; ++i)
      o.values.push_back(defs->values[i].value);
    options_.push_back(std::move(o));
  }
}

// Replaces earlier declarations like the other two forms. Either array may be null, which leaves
// its list empty.
void frontend::declare_options_v2(const retro_core_options_v2& opts) {
  options_command_ = RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2;
  options_.clear();
  categories_.clear();
  for (const retro_core_option_v2_category* c = opts.categories; c && c->key; ++c)
    categories_.push_back({c->key, text_or_empty(c->desc), text_or_empty(c->info)});
  for (const retro_core_option_v2_definition* d = opts.definitions; d && d->key; ++d) {
    declared_option o{d->key, text_or_empty(d->desc), text_or_empty(d->info), text_or_empty(d->category_key),
                      text_or_empty(d->default_value), {}};
    for (unsigned i = 0; i < RETRO_NUM_CORE_OPTION_VALUES_MAX && d->values[i].value; ++i)
      o.values.push_back(d->values[i].value);
    options_.push_back(std::move(o));
  }
}

}  // namespace headless
