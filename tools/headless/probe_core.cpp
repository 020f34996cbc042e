// A tiny libretro core that exercises every service of the headless front end, so that the
// front end itself can be tested without the real core. It is built only with the tests.
//
// Option "probe_colour" (red|blue) picks the picture colour; "probe_shutdown" (never|5) asks for
// a shut-down on frame 5. Each frame: a 64x48 XRGB8888 picture (pitch 288) whose first pixel
// holds the RetroPad buttons, a batch of 735 stereo frames holding the frame number, and a debug
// log line with what input_state answered.
#include <libretro.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Handed over by the front end through the retro_set_* functions, and needed before the game is
// loaded and run. Only log_cb may stay null, which log() checks.
retro_environment_t env_cb;
retro_video_refresh_t video_cb;
retro_audio_sample_batch_t audio_cb;
retro_input_poll_t poll_cb;
retro_input_state_t input_cb;
retro_log_printf_t log_cb;

// Counts retro_run calls since the last load or reset; the special cases in retro_run depend on
// it.
unsigned frame;
uint32_t colour;
bool shutdown_at_5;
unsigned port_device = RETRO_DEVICE_JOYPAD;

// Each row has 72 pixels of storage for 64 visible ones, giving the pitch of 72 * 4 = 288 bytes. A
// front end that took the width for the pitch would get skewed rows.
constexpr unsigned width = 64, kHeight = 48, kPitchPixels = 72;
std::vector<uint32_t> pixels(size_t(kPitchPixels) * kHeight);
// 44100 / 60 = 735 stereo frames per video frame, with two samples each; this must agree with the
// timing in retro_get_system_av_info.
std::vector<int16_t> audio(735 * 2);

retro_core_option_v2_category categories[] = {{"look", "Look", "How the probe draws."}, {nullptr, nullptr, nullptr}};
// The same two options are declared in three forms, one per options version. Keys, values and
// defaults must stay equal across them and match what retro_load_game compares with. Each table
// ends with a null entry.
retro_core_option_v2_definition definitions_v2[] = {
    {"probe_colour", "Colour", nullptr, "Picture colour.", nullptr, "look", {{"red", nullptr}, {"blue", nullptr}, {nullptr, nullptr}}, "red"},
    {"probe_shutdown", "Shut down", nullptr, "Ask to shut down on frame 5.", nullptr, nullptr, {{"never", nullptr}, {"5", nullptr}, {nullptr, nullptr}}, "never"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr}};
retro_core_options_v2 options_v2 = {categories, definitions_v2};
retro_core_option_definition definitions_v1[] = {
    {"probe_colour", "Colour", "Picture colour.", {{"red", nullptr}, {"blue", nullptr}, {nullptr, nullptr}}, "red"},
    {"probe_shutdown", "Shut down", "Ask to shut down on frame 5.", {{"never", nullptr}, {"5", nullptr}, {nullptr, nullptr}}, "never"},
    {nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr}};
// This oldest form has no default field: the first value listed is the default, so red and never
// must come first.
retro_variable variables[] = {{"probe_colour", "Colour; red|blue"}, {"probe_shutdown", "Shut down; never|5"}, {nullptr, nullptr}};

retro_controller_description port0_types[] = {{"RetroPad", RETRO_DEVICE_JOYPAD}, {"Mouse", RETRO_DEVICE_MOUSE}};
retro_controller_info controller_info[] = {{port0_types, 2}, {nullptr, 0}};
retro_input_descriptor descriptors[] = {{0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "Fire"}, {0, 0, 0, 0, nullptr}};

// Returns an empty string when the front end refuses the query or has no value, so callers can
// compare without a null check.
std::string variable(const char* key) {
  retro_variable var{key, nullptr};
  return env_cb(RETRO_ENVIRONMENT_GET_VARIABLE, &var) && var.value ? var.value : "";
}

void log(retro_log_level level, const std::string& text) {
  // The text is passed as an argument and not as the format, so a percent sign in a path is
  // printed literally.
  if (log_cb) log_cb(level, "[probe] %s\n", text.c_str());
}

}  // namespace

extern "C" {

RETRO_API unsigned retro_api_version() { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t cb) {
  env_cb = cb;
  unsigned version = 0;
  // A front end that does not know the query counts as version 0 and gets the plain variables.
  if (!cb(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
  if (version >= 2)
    cb(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &options_v2);
  else if (version == 1)
    cb(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, definitions_v1);
  else
    cb(RETRO_ENVIRONMENT_SET_VARIABLES, variables);
  cb(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, controller_info);
  bool no_game = false;
  cb(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
  retro_log_callback logging{};
  // Without a log interface the pointer becomes null and log() drops its lines.
  log_cb = cb(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) ? logging.log : nullptr;
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { video_cb = cb; }
// Left empty because all sound goes through the batch callback.
RETRO_API void retro_set_audio_sample(retro_audio_sample_t) {}
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { audio_cb = cb; }
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { poll_cb = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { input_cb = cb; }
RETRO_API void retro_set_controller_port_device(unsigned port, unsigned device) {
  // The device is only remembered for the log line; retro_run queries pad, mouse and gun whatever
  // is plugged in.
  if (port == 0) port_device = device;
}
RETRO_API void retro_init() {}
RETRO_API void retro_deinit() {}

// The first flag asks for a full path instead of loaded data, and retro_load_game indeed uses only
// game->path.
RETRO_API void retro_get_system_info(retro_system_info* info) {
  *info = retro_system_info{"Probe", "1", "txt", true, false};
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) {
  info->geometry = {width, kHeight, width, kHeight, 4.0f / 3.0f};
  info->timing = {60.0, 44100.0};
}

// Fails without content or when XRGB8888 is refused, as the pixels are stored in that format only.
// Options are read once here, so a later change has no effect until the next load.
RETRO_API bool retro_load_game(const retro_game_info* game) {
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!game || !env_cb(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) return false;
  env_cb(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
  frame = 0;
  // Any answer other than "blue", including none, gives red.
  colour = variable("probe_colour") == "blue" ? 0x0000FF : 0xFF0000;
  shutdown_at_5 = variable("probe_shutdown") == "5";
  const char* dir = nullptr;
  std::string system = env_cb(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &dir) && dir ? dir : "(none)";
  log(RETRO_LOG_INFO, std::string("loaded ") + game->path + ", system folder " + system);
  // The second value is how many frames the message should stay up.
  retro_message msg{"probe loaded", 60};
  env_cb(RETRO_ENVIRONMENT_SET_MESSAGE, &msg);
  return true;
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }
RETRO_API void retro_unload_game() { log(RETRO_LOG_INFO, "unloaded"); }

RETRO_API void retro_run() {
  ++frame;
  // Input has to be polled before input_state is asked, so that the answers belong to this frame.
  poll_cb();
  unsigned pad = 0;
  // Packs the 16 button ids into one bit each: ids 0 and 8 held together give 0x101, or 257 in the
  // log.
  for (unsigned id = 0; id < 16; ++id) pad |= unsigned(input_cb(0, RETRO_DEVICE_JOYPAD, 0, id) != 0) << id;
  int mouse_x = input_cb(0, RETRO_DEVICE_MOUSE, 0, RETRO_DEVICE_ID_MOUSE_X);
  int gun_x = input_cb(0, RETRO_DEVICE_LIGHTGUN, 0, RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X);
  int trigger = input_cb(0, RETRO_DEVICE_LIGHTGUN, 0, RETRO_DEVICE_ID_LIGHTGUN_TRIGGER);
  for (uint32_t& p : pixels) p = colour;
  // Must follow the fill, which would overwrite it. Tests can read the buttons back from the
  // picture.
  pixels[0] = pad;
  // A null picture tells the front end to show the previous one again. Sound and log go on as
  // usual, so only the video path differs on this frame.
  if (frame == 3) {
    video_cb(nullptr, width, kHeight, kPitchPixels * 4);  // a duplicate
  } else {
    video_cb(pixels.data(), width, kHeight, kPitchPixels * 4);
  }
  // Every sample of frame 7 is 7, so a lost or repeated batch can be seen in the recorded audio.
  for (int16_t& s : audio) s = int16_t(frame);
  audio_cb(audio.data(), 735);
  log(RETRO_LOG_DEBUG, "frame " + std::to_string(frame) + " device " + std::to_string(port_device) + " pad " +
                           std::to_string(pad) + " mouse " + std::to_string(mouse_x) + " gun " +
                           std::to_string(gun_x) + " trigger " + std::to_string(trigger));
  // Changes only the aspect ratio, from 4:3 to 16:9, while the size stays the same.
  if (frame == 2) {
    retro_game_geometry g{width, kHeight, width, kHeight, 16.0f / 9.0f};
    env_cb(RETRO_ENVIRONMENT_SET_GEOMETRY, &g);
  }
  // Asked for at the very end, so frame 5 has already delivered its picture, sound and log line.
  if (shutdown_at_5 && frame == 5) env_cb(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
}

// Starting the count over makes the events of frames 2, 3 and 5 happen again.
RETRO_API void retro_reset() { frame = 0; }
// A size of 0 tells the front end that there are no save states, in line with the two refusals
// below.
RETRO_API size_t retro_serialize_size() { return 0; }
RETRO_API bool retro_serialize(void*, size_t) { return false; }
RETRO_API bool retro_unserialize(const void*, size_t) { return false; }
RETRO_API void retro_cheat_reset() {}
RETRO_API void retro_cheat_set(unsigned, bool, const char*) {}
RETRO_API unsigned retro_get_region() { return RETRO_REGION_NTSC; }
RETRO_API void* retro_get_memory_data(unsigned) { return nullptr; }
RETRO_API size_t retro_get_memory_size(unsigned) { return 0; }

}  // extern "C"
