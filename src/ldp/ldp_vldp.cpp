/*
 * Plays the disc from video files, with a framefile that maps disc frames to a file and a picture
 * in it, and a soundtrack kept beside the picture. start_player loads the framefile, then readies
 * the soundtrack and the decoder, which runs on a thread of its own. Searches choose and open the
 * file, then position picture and sound separately, because the two may count at different rates.
 * The decoder gets its time only from think, and its state is read after vldp_catch_up, so results
 * follow the engine's clock and not the speed of decoding.
 */
#include "ldp/ldp_vldp.h"

#include <strings.h>

#include <algorithm>

#include "ldp/framemod.h"
#include "ldp/soundtrack.h"
#include "ldp/vldp.h"
#include "ldp/vldp_backend_state.h"
#include "ldp/vldp_host_callbacks.h"
#include "ldp/vldp_pacing.h"
#include "machine/game.h"
#include "machine/machine_clock.h"
#include "sound/sound.h"
#include "ground/log.h"
#include "ground/quit_flag.h"
#include "video/video_settings.h"
#include "video/yuv_buffers.h"

using vldp_backend::player_info;

namespace {

constexpr Uint32 ntsc_fpks = 29970;

// Handed to the soundtrack as a plain function, so it finds the player through active_player and
// reads 0 when there is none.
Uint32 player_time_since_play() { return active_player ? active_player->get_ms_since_play() : 0; }

}  // namespace

// The default framefile is named after the game, so active_game has to be set before construction;
// without it the name is just ".txt".
ldp_vldp::ldp_vldp() {
  player_is_vldp = true;
  const char* short_name = active_game ? active_game->get_short_name() : nullptr;
  framefile_name = std::string(short_name ? short_name : "") + ".txt";
  ldp_vldp::enable_audio1();
  ldp_vldp::enable_audio2();
}

// Shuts down here, while the overrides of this class can still be reached; the base destructor
// would run only the generic ones.
ldp_vldp::~ldp_vldp() { pre_shutdown(); }

// A selected frame modifier takes precedence over the game, since the frames then belong to the
// disc in use and run at its rate.
Uint32 ldp_vldp::disc_fpks() const {
  const Uint32 fpks = framemod_enabled() ? get_frame_conversion_fpks() : active_game ? active_game->get_disc_fpks() : 0;
  // A game that names no rate plays as an NTSC disc; a rate of 0 would divide by zero below.
  return fpks != 0 ? fpks : ntsc_fpks;
}

// Frames to 44100 Hz samples, with the rate in frames per kilosecond: 300 frames at 29970 give
// 441441. The product passes 32 bits from 98 frames on, hence the 64-bit arithmetic.
Uint64 ldp_vldp::sample_of_offset(Uint32 offset) const { return Uint64(offset) * 44100000ull / disc_fpks(); }

// A failed start has to clean up here: pre_init records the failure in player_initialized, and
// pre_shutdown does nothing for a player that is not initialized.
bool ldp_vldp::fail_start() {
  shutdown_player();
  return false;
}

bool ldp_vldp::init_player() {
  const bool ok = start_player();
  if (vldptest) LOGW("%s", vldp_host_name());
  return ok;
}

bool ldp_vldp::start_player() {
  if (!read_framefile()) {
    if (!framefile_given) LOGW("You must specify a -framefile argument when using VLDP.");
    return fail_start();
  }
  if (!first_video_file_exists(frames)) return fail_start();
  const bool parse_all = !index_file_exists();
  if (parse_all) printnotice("Parsing video file(s). This may take a while. ");

  const bool soundtrack_ready = soundtrack_init();
  // Tested before the soundtrack's result, so a quit during its set-up is reported as a quit and
  // not as an audio failure.
  if (quit_flag_get()) {
    LOGI("Quit requested, shutting down!");
    return fail_start();
  }
  if (!soundtrack_ready) {
    LOGW("Could not initialize VLDP audio!");
    return fail_start();
  }

  vldp_host_info& host = vldp_backend::host_info();
  ldp_vldp_install_callbacks(host);
  host.blank_during_searches = blank_during_searches ? 1 : 0;
  host.blank_during_skips = blank_during_skips ? 1 : 0;
  host.host_name = vldp_host_name();
  player_info() = vldp_init(&host);
  if (!player_info()) {
    LOGW("vldp_init returned NULL (which shouldn't ever happen)");
    return fail_start();
  }

  if (precache) {
    const bool precached = precache_all_video();
    if (parse_all) parse_all_video();
    if (!precached) {
      LOGW("precaching failed");
      return fail_start();
    }
  } else if (parse_all) {
    parse_all_video();
  }

  // Opens the video alone, to prove that it can be opened and to learn the picture size. The
  // soundtrack is opened with the file by the first search or play.
  if (!open_mpeg(frames.entries.front().name)) {
    LOGW("LDP-VLDP: first video file could not be opened!");
    return fail_start();
  }
  // The first search opens its file again, even the first entry's.
  current_file.clear();
  video_width = player_info()->width.load();
  video_height = player_info()->height.load();

  soundtrack_set_clock(player_time_since_play);
  if (sound::is_enabled()) {
    chip soundtrack_chip;
    soundtrack_chip.type = sound::disc_soundtrack;
    sound_chip_id = sound::add_chip(&soundtrack_chip);
    // Remembers that the chip exists, so shutdown_player deletes only a chip that was added,
    // whatever the sound setting has become.
    sound_chip_added = true;
  }
  return true;
}

// The player, the chip and the YUV buffers are released only where they exist, so this can follow
// a start that stopped at any step. The decoder goes first, before the buffers are freed.
void ldp_vldp::shutdown_player() {
  if (player_info()) {
    player_info()->shutdown();
    player_info() = nullptr;
  }
  if (sound_chip_added) {
    if (sound::is_enabled() && !sound::delete_chip(sound_chip_id)) LOGW("sound chip could not be deleted");
    sound_chip_added = false;
  }
  soundtrack_shutdown();
  soundtrack_set_clock(nullptr);
  if (video::yuv_exists()) video::yuv_free();
}

int ldp_vldp::get_search_result() {
  if (!player_info()) return SEARCH_FAIL;
  // The outcome as of the engine's present, however fast the thread decoded: a search completes at
  // the same emulated moment on every run.
  vldp_catch_up();
  // A finished search rests paused on its picture, so paused means success; any status other than
  // paused or error still counts as busy.
  switch (player_info()->status.load()) {
    case VLDP_STAT_PAUSED:
      return SEARCH_SUCCESS;
    case VLDP_STAT_ERROR:
      return SEARCH_FAIL;
    default:
      return SEARCH_BUSY;
  }
}

// Has to run before the search changes file_start_frame, which turns the old file's picture
// numbers into disc frames: picture 25 of a file starting at 1000 is frame 1025, and -1 means no
// picture.
void ldp_vldp::log_cut(Uint32 target) const {
  if (!logger_accepts(plog::debug)) return;
  // What the thread shows as of the engine's present, as everything else the engine reads of it.
  vldp_catch_up();
  if (player_info()->status.load() != VLDP_STAT_PLAYING) return;
  auto on_disc = [this](int picture) { return picture < 0 ? -1LL : (long long)file_start_frame + picture; };
  LOGD("Cut at frame %u (search to %u): last picture displayed %lld, last given to the frontend %lld", current_frame,
       target, on_disc(vldp_shown_picture.load()), on_disc(vldp_presented_picture.load()));
}

bool ldp_vldp::nonblocking_search(uint32_t frame) {
  // Disc frames are at most six digits (the generic player refuses any other), so the frame fits.
  const Sint32 target = Sint32(frame);
  soundtrack_stop();
  if (!player_info()) return false;
  log_cut(Uint32(target));

  // Still the frame before the search, as complete_search has not run. The distance gives the
  // simulated seek time: 600 frames at 20 per ms make 30 ms. A rate of 0 means no such delay and
  // avoids the division.
  const Uint32 here = get_current_frame();
  const Uint32 distance = here > Uint32(target) ? here - Uint32(target) : Uint32(target) - here;
  const Uint32 delay = seek_frames_per_ms > 0 ? Uint32(distance / seek_frames_per_ms) : 0;

  std::string name;
  search_file_frame = mpeg_info(frames, name, target, file_start_frame);
  if (name.empty()) {
    LOGW(
        "LDP-VLDP ERROR: frame could not be converted to file, probably due to a framefile error.Your framefile "
        "must begin no later than frame This most likely is your problem!");
    return false;
  }
  // Within one file, the video and its soundtrack stay open and soundtrack_open keeps its value.
  if (name != current_file) {
    if (!open_mpeg(name)) {
      LOGW("LDP-VLDP: Could not open video file %s", name.c_str());
      return false;
    }
    if (sound::is_enabled()) soundtrack_open = open_audio_stream(audio_file_for(name));
  }
  video_width = player_info()->width.load();
  video_height = player_info()->height.load();
  // Taken before the conversion below, because sample_of_offset expects disc frames and not
  // pictures of the file.
  const Uint64 sample = sample_of_offset(search_file_frame);

  const Uint32 file_fpks = player_info()->fpks.load();
  const Uint32 game_fpks = active_game ? active_game->get_disc_fpks() : 0;
  if (!framemod_enabled() && file_fpks != game_fpks && game_fpks != 0) {
    LOGI("NOTE: converting FPKS from %d to %d. This may be less accurate.", int(game_fpks), int(file_fpks));
    // Keeps the moment and changes the count: disc offset 300 at 29970 becomes picture 240 in a
    // file of 23976. With a frame modifier this is skipped, as the target is already a frame of
    // the disc in use.
    search_file_frame = Uint32(Uint64(file_fpks) * search_file_frame / game_fpks);
  }

  // A search the thread did not take is a failed search: the picture on screen is still the old one.
  if (!player_info()->search(search_file_frame, std::max(min_seek_delay, delay))) {
    LOGW("Search failed in video file");
    return false;
  }
  // A file without an open soundtrack still counts as found, but a failed seek in an open one
  // fails the whole search.
  return soundtrack_open ? seek_audio(sample) : true;
}

unsigned int ldp_vldp::play() {
  if (!player_info()) return 0;
  // Playing without a search first starts from the beginning of the first file, which is opened
  // here along with its soundtrack.
  if (current_file.empty()) {
    const std::string& first = frames.entries.front().name;
    if (!open_mpeg(first)) {
      LOGW("in play() function, could not open mpeg file %s", first.c_str());
      LOGW("play command failed!");
      return 0;
    }
    if (sound::is_enabled()) soundtrack_open = open_audio_stream(audio_file_for(first));
  }
  // Sound and picture both start at time 0 because pre_play has just zeroed ms_since_play and
  // passed that on through think.
  soundtrack_play(0);
  if (!player_info()->play(0)) {
    LOGW("play command failed!");
    return 0;
  }
  return unsigned(machine_clock::now_ms());
}

void ldp_vldp::pause() {
  if (player_info()) player_info()->pause();
  soundtrack_stop();
}

// Jumps inside the open file without stopping. Since the offset is not converted, the file must
// have the disc's own rate.
bool ldp_vldp::skip_forward(uint32_t, uint32_t target) {
  if (!player_info()) return false;
  const Uint32 file_fpks = player_info()->fpks.load();
  const Uint32 game_fpks = active_game ? active_game->get_disc_fpks() : 0;
  if (file_fpks != game_fpks) {
    LOGW("Skipping not supported when the mpeg's framerate differs from the disc's (%f vs %f)", file_fpks / 1000.0,
         game_fpks / 1000.0);
    return false;
  }
  if (player_info()->uses_fields.load()) {
    LOGW("Skipping not supported with mpegs that use fields (such as this one)");
    return false;
  }
  // Counted from the open file's first disc frame: target 1250 in a file starting at 1000 is
  // picture 250.
  const Uint32 offset = target - Uint32(file_start_frame);
  // A skip does not restart the player's clock, so the sound resumes at the present ms_since_play
  // and not at 0 as in play().
  if (soundtrack_open && seek_audio(sample_of_offset(offset))) soundtrack_play(ms_since_play);
  if (!player_info()->skip(offset)) {
    LOGW("video skip failed");
    return false;
  }
  return true;
}

// Only 1X has sound. Coming back to it, the soundtrack is sought to the current frame, as it stood
// still while the picture ran at another speed; if that fails, the picture still changes speed.
bool ldp_vldp::change_speed(unsigned int numerator, unsigned int denominator) {
  if (!player_info()) return false;
  if (numerator == 1 && denominator == 1) {
    std::string name;
    // A copy, so that looking up the current frame leaves file_start_frame as the last search set
    // it.
    Sint32 start = file_start_frame;
    const Uint32 offset = mpeg_info(frames, name, Sint32(get_current_frame()), start);
    if (sound::is_enabled()) {
      if (seek_audio(sample_of_offset(offset)))
        soundtrack_play(ms_since_play);
      else
        LOGW("trying to seek audio after playing at 1X failed");
    }
  } else {
    soundtrack_stop();
  }
  // Passes the two counts that pre_change_speed has just derived, not the fraction.
  return player_info()->speedchange(speed_step, speed_hold) != 0;
}

void ldp_vldp::think() {
  // Ticks plus time spent in blocking searches: 500 ms played and 120 ms waited give 620. Without
  // the second part the decoder's clock would stop during the very search being waited for.
  const uint32_t timer = ms_since_play + blocking_ms;
  vldp_backend::host_info().timer_ms.store(timer);
  vldp_clock_moved(timer);
}

void ldp_vldp::enable_audio1() { soundtrack_set_channel_off(1, false); }
void ldp_vldp::enable_audio2() { soundtrack_set_channel_off(2, false); }
void ldp_vldp::disable_audio1() { soundtrack_set_channel_off(1, true); }
void ldp_vldp::disable_audio2() { soundtrack_set_channel_off(2, true); }

bool ldp_vldp::switch_altaudio(const char* suffix) {
  if (!sound::is_enabled()) return false;
  const std::string& last = vldp_backend::last_video_name();
  // A name without the four characters of an extension has nothing to replace.
  if (last.size() < 4 || !suffix) return false;
  // Swaps the extension for the suffix and ".ogg": "disc.m2v" with "-alt" becomes "disc-alt.ogg".
  const std::string name = last.substr(0, last.size() - 4) + suffix + ".ogg";
  altaudio_suffix = suffix;
  soundtrack_stop();
  const bool ok = open_audio_stream(name);
  if (ok && get_status() == LDP_PLAYING) {
    soundtrack_play(0);
    // Used for its side effect: change_speed at 1X seeks the new soundtrack to the current frame.
    // It also ends any other speed.
    pre_change_speed(1, 1);
  }
  return ok;
}

void ldp_vldp::request_screenshot() { screenshot_requested = true; }
// start_player copies both blanking settings to the decoder's host information, so they have to be
// set before the player starts.
void ldp_vldp::set_search_blanking(bool value) { blank_during_searches = value; }
void ldp_vldp::set_skip_blanking(bool value) { blank_during_skips = value; }
void ldp_vldp::set_seek_frames_per_ms(double value) { seek_frames_per_ms = value; }
void ldp_vldp::set_min_seek_delay(unsigned int ms) { min_seek_delay = ms; }
unsigned int ldp_vldp::get_min_seek_delay() { return min_seek_delay; }

// Without a decoder, locking and unlocking fail, whereas the generic player reports success.
bool ldp_vldp::lock_overlay(uint32_t timeout_ms) { return player_info() && player_info()->lock(timeout_ms) == 1; }
bool ldp_vldp::unlock_overlay(uint32_t timeout_ms) { return player_info() && player_info()->unlock(timeout_ms) == 1; }

// Options match in any letter case; false tells the caller that the option is not one of these.
bool ldp_vldp::handle_cmdline_arg(const char* option) {
  auto is = [option](const char* word) { return strcasecmp(option, word) == 0; };
  if (is("-monochrome")) {
    video::set_yuv_monochrome(true);
  } else if (is("-blend")) {
    video::set_yuv_blend(true);
  } else if (is("-scanlines")) {
    video::set_scanlines(true);
  } else if (is("-vldptest")) {
    vldptest = true;
  } else if (is("-precache")) {
    precache = true;
  } else if (is("-precache_force")) {
    // Forcing implies precaching, so this option works without -precache.
    precache = precache_force = true;
  } else {
    return false;
  }
  return true;
}

// framefile_given only silences the hint to use -framefile when the file cannot be read; a null
// path counts as given but empty.
void ldp_vldp::set_framefile(const char* path) {
  framefile_name = path ? path : "";
  framefile_given = true;
}

void ldp_vldp::set_altaudio(const char* suffix) { altaudio_suffix = suffix ? suffix : ""; }
