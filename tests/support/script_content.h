// Script-game content for tests through the built core: a folder of its own with the disc's video
// as "video/clip.m2v" (or "video/clip.mp4": the video file's own extension), the start script
// "main.flarn", any other files the script reads, and the launcher batch file "<name>.bat" that
// starts the scripted game ("Flarn.exe -v video\clip.m2v main.flarn"); and the core's log read back
// line by line.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "headless/headless_frontend.h"
#include "support/test_disc.h"

namespace test_core {

// Files beside the script: (name, contents).
using script_files = std::vector<std::pair<std::string, std::string>>;

// Returns the batch file's path.
std::string script_content(const std::string& scratch, const test_media::test_disc& disc, const std::string& name,
                           const std::string& script, const script_files& files = {});
// The same with `video` (an .m2v or .mp4 file) as the disc.
std::string script_content(const std::string& scratch, const std::string& video, const std::string& name,
                           const std::string& script, const script_files& files = {});

// Loads the content and runs it until the core asks to shut down (the engine finished), at most
// `frames` frames (a test failure when it does not), then unloads it; the frames run.
uint64_t run_to_end(headless::frontend& fe, const std::string& content, uint64_t frames);

// The core's log, one line after the other.
std::string log_text(const headless::frontend& fe);
bool has_line(const headless::frontend& fe, const std::string& text);
// The text of every log line that begins with `prefix`, without its line end, in order.
std::vector<std::string> lines_starting(const headless::frontend& fe, const std::string& prefix);

}  // namespace test_core
