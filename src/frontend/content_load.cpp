/*
 * Turns a content path into a started engine: the path is planned, the folders are chosen, the
 * argument vector is filled, and the engine is entered again and again until it leaves its
 * starting state. A launcher launch also changes the working folder, and the failure paths after
 * that change it back. Only a missing path or a refused pixel format makes the load return false;
 * later failures show the error screen and return true. The chosen folders stay readable until the
 * next load or reset.
 */
#include "frontend/content_load.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "frontend/arg_vector.h"
#include "frontend/asset_table.h"
#include "frontend/callbacks.h"
#include "frontend/content_plan.h"
#include "frontend/engine_co.h"
#include "frontend/export.h"
#include "frontend/input.h"
#include "frontend/launcher.h"
#include "frontend/message.h"
#include "frontend/options.h"
#include "frontend/profiling.h"
#include "frontend/run_state.h"
#include "ldp/vldp.h"
#include "startup/engine_main.h"
#include "startup/engine_state.h"
#include "ground/log.h"
#include "ground/paths_basic.h"
#include "ground/quit_flag.h"
#include "ground/wall_clock.h"
#include "ground/wrk_file.h"
#include "gpu/lr_gpu.h"

std::atomic<bool> lr_gpu_allowed{true};

namespace {

constexpr uint64_t startup_limit_ns = 300ull * 1'000'000'000ull;
constexpr unsigned startup_limit_s = 300;

lr_load_folders folders;

// A refused command, a null pointer and an empty text all come back as an empty string, so callers
// test for one case only.
std::string front_end_folder(unsigned command) {
  const char* folder = nullptr;
  if (lr_environment(command, &folder) && folder && folder[0]) return folder;
  return {};
}

void write_built_in_files(const std::string& data) {
  mkdir_recursive(data + "/pics");
  mkdir_recursive(data + "/sound");
  for (const lr_asset* row = lr_asset_table; row->name; ++row) {
    const std::string path = data + "/" + row->name;
    struct stat st;
    // Only the size is compared: a file of the right size is kept whatever it holds, while a
    // missing or shortened one is written again.
    if (stat(path.c_str(), &st) == 0 && uint64_t(st.st_size) == row->size) continue;
    FILE* file = wrk_fopen(path.c_str(), "wb");
    bool ok = file != nullptr;
    if (file) {
      ok = std::fwrite(row->data, 1, size_t(row->size), file) == size_t(row->size);
      // Buffered bytes may fail to reach the disk only at closing, so the result of fclose counts
      // too. It stands first in the condition so that the file is closed even after a short write.
      ok = std::fclose(file) == 0 && ok;
    }
    if (!ok) lr_log(LR_LOG_WARN, "Could not write %s", path.c_str());
  }
}

// Appends a launcher's words after word 0 and returns nothing on success, or the text to show the
// user. Both failure returns first undo the change of working folder.
std::optional<std::string> build_launch_args(batch_launch& launch, const content_names& names,
                                             const std::string& system) {
  auto& args = lr_args();
  // Only the first folder is remembered. If one is still saved, the process may already be in a
  // launcher's folder, and saving that would lose the way back.
  if (lr_saved_cwd().empty()) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) lr_saved_cwd() = cwd;
  }
  // This has to come before the words are filtered, because the filter tests relative file names
  // against the working folder.
  if (chdir(launch.bat_dir.c_str()) != 0) lr_log(LR_LOG_WARN, "Could not change to %s", launch.bat_dir.c_str());
  if (launch.scripted) {
    std::string error;
    if (!launch.make_script_framefile(names.display, folders.cache, launch.args, error)) {
      lr_restore_cwd_if_saved();
      return error;
    }
  }
  const std::vector<std::string> kept = filter_launcher_words(launch.args);
  if (kept.empty()) {
    lr_restore_cwd_if_saved();
    return path_basename(launch.bat_path) + " names no game";
  }
  args.insert(args.end(), kept.begin(), kept.end());
  lr_set_pointer_mode(lower_moved(kept[0]) == "flarn");
  // The filter has removed any "-homedir" of the launcher together with its value, so this one
  // stands alone among the words gathered so far.
  args.insert(args.end(), {"-homedir", folders.home, "-noissues"});
  append_option_words(args);
  if (!system.empty()) apply_commands_file(system + "/lorvek/" + names.display + ".commands");
  return std::nullopt;
}

// The user reads these lines: they go to the front end as they are, without the logger's
// function@line.
void show_error_screen() {
  lr_log(LR_LOG_ERROR, "The game cannot start; showing the error, then quitting");
  lr_start_error_screen();
}

// Returns true on purpose: the load counts as done, so the front end goes on running the core and
// the error screen can be seen.
bool fail_load(const std::string& text) {
  lr_log(LR_LOG_ERROR, "%s", text.c_str());
  lr_set_message(text.c_str());
  show_error_screen();
  return true;
}

void reset_frame_counters() {
  lr_run.frame_count = 0;
  lr_run.frames_sent = 0;
  lr_run.decoder_behind_count = 0;
  lr_profile_reset();
}

// Switches into the engine until it reports ready or failed, or the start-up time runs out.
void run_startup() {
  const uint64_t t0 = wall_clock::now_ns();
  while (lr_engine_state == ENGINE_STARTING) {
    // The limit is tested only between switches into the engine, so one long stay inside it can
    // run past the 300 s.
    if (wall_clock::now_ns() >= t0 + startup_limit_ns) {
      lr_log(LR_LOG_ERROR, "The engine did not start within %u s", startup_limit_s);
      lr_set_message("The game did not start in time (see the log)");
      lr_engine_abandoned(lr_engine_unwind);
      lr_engine_state = ENGINE_FAILED;
      break;
    }
    lr_enter_engine();
    // The pass in which the engine becomes ready or fails is not counted as a start-up pass.
    if (lr_engine_state == ENGINE_STARTING) lr_clock_startup_pass();
  }
  lr_clock_end_startup();
}

// Vulkan is requested only when the front end prefers it; OpenGL is tried whenever Vulkan did not
// become active. If both flags stay false, rendering is on the CPU, so they must have been cleared
// earlier in the load.
void choose_renderer(bool cpu_fallback) {
  if (!cpu_fallback) {
    unsigned preferred = 0;
    if (lr_environment(RETRO_ENVIRONMENT_GET_PREFERRED_HW_RENDER, &preferred) && preferred == RETRO_HW_CONTEXT_VULKAN)
      lr_run.vk_active = lr_vk_request_context(lr_cb.environment, &lr_log);
    if (!lr_run.vk_active) lr_run.gl_active = lr_gl_request_context(lr_cb.environment, &lr_log);
  }
  lr_log(LR_LOG_INFO, "Video rendering: %s",
         lr_run.vk_active ? "GPU (Vulkan)" : lr_run.gl_active ? "GPU (OpenGL)" : "CPU");
}

}  // namespace

const lr_load_folders& lr_loaded_folders() { return folders; }

void lr_restore_cwd_if_saved() {
  if (!lr_saved_cwd().empty()) lr_restore_cwd();
}

// The saved working folder is forgotten here without changing back to it, so a caller that wants
// it restored must do that first.
void lr_content_load_reset() {
  folders = {};
  lr_gpu_allowed = true;
  lr_args_reset();
  lr_saved_cwd().clear();
}

LR_EXPORT bool retro_load_game(const retro_game_info* info) {
  if (!info || !info->path) {
    lr_log(LR_LOG_ERROR, "No content path");
    return false;
  }
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!lr_environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    lr_log(LR_LOG_ERROR, "XRGB8888 is not supported");
    return false;
  }

  // The renderer choice only sets these flags after a good start. Without clearing them here, a
  // load that ends in the error screen would keep the previous game's values.
  lr_run.vk_active = lr_run.gl_active = false;
  lr_input_reset_for_load();
  lr_register_keyboard();
  lr_message_reset();
  log_reset_for_load();
  lr_run.error_screen = false;
  lr_run.error_frames = 0;

  const bool cpu_fallback = lr_option_is_enabled_strict("lorvek_cpu_fallback");
  lr_gpu_allowed = !cpu_fallback;
  const bool service_buttons = lr_option_is_enabled_strict("lorvek_service_buttons");
  lr_set_service_buttons(service_buttons);
  lr_send_input_descriptors(service_buttons);

  content_names names = name_content(info->path);
  content_plan plan;
  if (auto failure = plan_content(names, plan)) return fail_load(*failure);

  std::string save = front_end_folder(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY);
  if (save.empty()) save = plan.rom;
  const std::string system = front_end_folder(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY);
  folders = {};
  folders.base = plan.base;
  folders.rom = plan.rom;
  folders.home = make_absolute_path(save + "/lorvek");
  const std::string system_data = system.empty() ? std::string() : make_absolute_path(system + "/lorvek");
  // A "pics" folder under the system folder selects that whole tree, and nothing is written.
  // Otherwise the embedded files go to the home folder's "assets".
  if (!system_data.empty() && lr_is_directory(system_data + "/pics")) {
    folders.data = system_data;
  } else {
    folders.data = folders.home + "/assets";
    write_built_in_files(folders.data);
  }
  folders.content = plan.launch ? plan.launch->bat_dir : plan.base;
  folders.ram = folders.home + "/ram";
  mkdir_recursive(folders.ram);
  folders.cache = folders.home + "/cache";
  mkdir_recursive(folders.cache);
  vldp_set_cache_dir(folders.cache.c_str());

  // Word 0 must be in place before either builder runs, since both append, starting with the game
  // word.
  lr_args_reset();
  lr_args().push_back("lorvek");
  if (plan.launch) {
    if (auto failure = build_launch_args(*plan.launch, names, system)) return fail_load(*failure);
  } else {
    build_game_args(names, plan, folders.home, system);
  }
  // The thayers on-screen keyboard is played with the mouse or the light gun.
  const auto& words = lr_args();
  // The search runs over the finished vector, so it does not matter which source added the word.
  // It only turns pointer mode on; without a match, the mode chosen earlier stays.
  if (std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "-tq_keyboard" || w == "-tqkeys"; }))
    lr_set_pointer_mode(true);
  std::string joined;
  for (const auto& word : lr_args()) joined += word + " ";
  lr_log(LR_LOG_INFO, "Engine arguments: %s", joined.c_str());
  // The pointers are taken once the last word is in: adding a word can move the strings and leave
  // earlier pointers dangling.
  lr_argv_build();

  quit_flag_clear();
  // run_startup loops only while this state holds, so it must be set before the call.
  lr_engine_state = ENGINE_STARTING;
  reset_frame_counters();
  lr_run.can_dupe = false;
  lr_environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &lr_run.can_dupe);
  lr_run.last_w = lr_run.last_h = 0;
  lr_clock_reset();
  if (!lr_engine_create(&lr_engine_main)) {
    lr_restore_cwd_if_saved();
    lr_log(LR_LOG_ERROR, "Could not create the emulation coroutine");
    lr_set_message("Out of memory");
    show_error_screen();
    return true;
  }
  run_startup();
  if (lr_engine_state == ENGINE_FAILED) {
    lr_engine_delete();
    lr_restore_cwd_if_saved();
    lr_set_message("The game could not start (see the log)");
    show_error_screen();
    return true;
  }

  // A context is requested only once the engine is up, so a failed start leaves both flags false.
  choose_renderer(cpu_fallback);
  lr_input_clear_pad_state();
  return true;
}

