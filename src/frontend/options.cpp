/*
 * Tells the front end what the core offers and reads the user's option choices back. One version-2
 * table is the source of the options; it is sent as it is or rebuilt into one of two older forms,
 * depending on the version the front end reports. The callback is stored before anything is
 * announced. Input descriptors pair the button texts here with the pad map's rows by index.
 */
#include "frontend/options.h"

#include <cstring>
#include <string>

#include "frontend/callbacks.h"
#include "frontend/input.h"
#include "ground/log.h"

#include "frontend/export.h"

namespace {

// lr_option_enabled compares against the word "enabled", so the spelling here must match it. The
// null pair ends the list for the loops below.
#define LR_TWO_VALUES {{"enabled", nullptr}, {"disabled", nullptr}, {nullptr, nullptr}}

retro_core_option_v2_category lr_option_categories[] = {
    {"video", "Video", "Rendering and laserdisc video decoding."},
    {"system", "System", "Game startup and sound."},
    {"input", "Input", "Controller mapping."},
    {nullptr, nullptr, nullptr},
};

retro_core_option_v2_definition lr_core_options[] = {
    {"lorvek_cpu_fallback", "CPU Fallback", nullptr,
     "Render on the CPU instead of the GPU, and decode laserdisc video in software (MPEG-2 with libmpeg2, "
     "Flarn 2's MP4 with FFmpeg). For comparison and troubleshooting: much slower on most devices. Takes "
     "effect when a game is loaded.",
     nullptr, "video", LR_TWO_VALUES, "disabled"},
    {"lorvek_blank_searches", "Blank Video During Searches", nullptr,
     "Show black while the laserdisc player seeks, as most players did. Takes effect when a game is loaded.",
     nullptr, "video", LR_TWO_VALUES, "enabled"},
    {"lorvek_fastboot", "Fast Boot", nullptr,
     "Skip ROM and RAM tests at startup where the game supports it. Takes effect when a game is loaded.", nullptr,
     "system", LR_TWO_VALUES, "enabled"},
    {"lorvek_prefer_samples", "Prefer Sound Samples", nullptr,
     "Use recorded sound samples instead of emulated sound hardware where a game has both. Takes effect when "
     "a game is loaded.",
     nullptr, "system", LR_TWO_VALUES, "enabled"},
    {"lorvek_service_buttons", "Service and Test on L3/R3", nullptr,
     "Map the operator's Service and Test switches to the stick clicks. Off by default: on many setups the "
     "stick clicks also carry Coin or Start, and Test reboots most games into their diagnostics. Takes effect "
     "when a game is loaded.",
     nullptr, "input", LR_TWO_VALUES, "disabled"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {{nullptr, nullptr}}, nullptr},
};
// Must equal the rows of lr_core_options without the closing null row. A row added without raising
// it would be missing from both older forms.
constexpr int option_count = 5;

retro_core_options_v2 lr_options_v2 = {lr_option_categories, lr_core_options};

// Version-1 definitions made from the version-2 table (categories and categorised texts dropped).
retro_core_option_definition lr_options_v1[option_count + 1];
// The plain variable texts: "label; default|other|...".
std::string lr_variable_texts[option_count];
// These entries point into lr_variable_texts, so both arrays have static storage and outlive the
// call that announces them.
retro_variable lr_variables[option_count + 1];

// Copies pointers, not texts; the strings stay those of the version-2 table.
void build_v1() {
  for (int i = 0; i < option_count; ++i) {
    const auto& v2 = lr_core_options[i];
    auto& v1 = lr_options_v1[i];
    v1 = {};
    v1.key = v2.key;
    v1.desc = v2.desc;
    v1.info = v2.info;
    // Stops at the null value or the array's limit. Clearing v1 first leaves the entries after the
    // last value null, which ends the list.
    for (int k = 0; k < RETRO_NUM_CORE_OPTION_VALUES_MAX && v2.values[k].value; ++k) v1.values[k] = v2.values[k];
    v1.default_value = v2.default_value;
  }
  lr_options_v1[option_count] = {};
}

// The default goes first because front ends take the first value of this form as the default; the
// loop then skips it so that it is not listed twice. The first option becomes "CPU Fallback;
// disabled|enabled".
void build_variables() {
  for (int i = 0; i < option_count; ++i) {
    const auto& def = lr_core_options[i];
    std::string text = std::string(def.desc) + "; " + def.default_value;
    for (int k = 0; def.values[k].value; ++k)
      if (std::strcmp(def.values[k].value, def.default_value) != 0) text += std::string("|") + def.values[k].value;
    lr_variable_texts[i] = text;
    // Points at the stored string, since the local `text` is gone after this pass.
    lr_variables[i] = {def.key, lr_variable_texts[i].c_str()};
  }
  lr_variables[option_count] = {nullptr, nullptr};
}

const retro_controller_description lr_port0_types[] = {
    {"RetroPad", RETRO_DEVICE_JOYPAD},
    {"Lightgun", RETRO_DEVICE_LIGHTGUN},
    {"Mouse", RETRO_DEVICE_MOUSE},
};
// The 3 must match the number of entries in lr_port0_types, which has no closing row of its own.
const retro_controller_info lr_controller_info[] = {
    {lr_port0_types, 3},
    {nullptr, 0},
};

// Row i describes row i of lr_retropad_map, so both must keep the same order. Service and Test
// have to stay last, because lr_send_input_descriptors leaves them out by shortening the count by
// two.
const char* const lr_button_texts[retropad_rows] = {
    "Up",      "Down",    "Left",    "Right",  "Button 1 (Action/Sword)", "Button 2", "Button 3", "Skill 1",
    "Skill 2", "Skill 3", "Coin 1",  "Start 1", "Coin 2", "Start 2", "Service", "Test",
};

void announce_options() {
  unsigned version = 0;
  // A front end that does not know the question gets the plain variables, the oldest form.
  if (!lr_environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
  if (version >= 2) {
    lr_environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2, &lr_options_v2);
  } else if (version == 1) {
    build_v1();
    lr_environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS, lr_options_v1);
  } else {
    build_variables();
    lr_environment(RETRO_ENVIRONMENT_SET_VARIABLES, lr_variables);
  }
}

}  // namespace

bool lr_option_enabled(const char* key, bool fallback) {
  retro_variable var{key, nullptr};
  if (!lr_environment(RETRO_ENVIRONMENT_GET_VARIABLE, &var) || !var.value) return fallback;
  return std::strcmp(var.value, "enabled") == 0;
}

bool lr_option_is_enabled_strict(const char* key) { return lr_option_enabled(key, false); }

void lr_send_input_descriptors(bool service_buttons) {
  // The extra zeroed row ends the list through its null description. With 14 rows filled, row 14
  // is already the end.
  retro_input_descriptor descriptors[retropad_rows + 1] = {};
  const int rows = service_buttons ? retropad_rows : retropad_rows - 2;
  for (int i = 0; i < rows; ++i)
    descriptors[i] = {0, RETRO_DEVICE_JOYPAD, 0, lr_retropad_map[i].button, lr_button_texts[i]};
  lr_environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
}

LR_EXPORT void retro_set_environment(retro_environment_t environment) {
  lr_cb.environment = environment;
  announce_options();
  lr_environment(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(lr_controller_info));
  bool no_game = false;
  lr_environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &no_game);
  retro_log_callback logging{};
  if (lr_environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &logging) && logging.log)
    lr_install_log_interface(logging.log);
  log_set_main_thread();
}

// Ports other than 0 are ignored. A device that is neither mouse nor light gun, "none" included,
// counts as the RetroPad.
LR_EXPORT void retro_set_controller_port_device(unsigned port, unsigned device) {
  if (port != 0) return;
  lr_set_port_device(device == RETRO_DEVICE_MOUSE || device == RETRO_DEVICE_LIGHTGUN ? device : RETRO_DEVICE_JOYPAD);
}
