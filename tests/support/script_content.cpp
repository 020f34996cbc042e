/*
 * Lays out a script game's folder with its video, script and launcher, runs it in the headless
 * frontend and searches the log. The batch file's path that script_content returns is the content
 * run_to_end loads.
 */
#include "support/script_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace test_core {

std::string script_content(const std::string& scratch, const test_media::test_disc& disc, const std::string& name,
                           const std::string& script, const script_files& files) {
  // The disc's first video file is used, and a disc without one makes at() throw.
  return script_content(scratch, disc.video_files.at(0), name, script, files);
}

std::string script_content(const std::string& scratch, const std::string& video, const std::string& name,
                           const std::string& script, const script_files& files) {
  const std::string folder = scratch + "/" + name;
  const std::string clip = "clip" + std::filesystem::path(video).extension().string();
  std::filesystem::create_directories(folder + "/video");
  // Overwriting lets a test build the same name again in its scratch folder, where the copy would
  // otherwise throw.
  std::filesystem::copy_file(video, folder + "/video/" + clip, std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder + "/main.flarn") << script;
  for (const auto& [file, contents] : files) std::ofstream(folder + "/" + file, std::ios::binary) << contents;
  const std::string bat = folder + "/" + name + ".bat";
  // For an .m2v video the line reads "Flarn.exe -v video\clip.m2v main.flarn", with a Windows path
  // and line end.
  std::ofstream(bat) << "Flarn.exe -v video\\" << clip << " main.flarn\r\n";
  return bat;
}

uint64_t run_to_end(headless::frontend& fe, const std::string& content, uint64_t frames) {
  EXPECT_TRUE(fe.load_game(content)) << content;
  const uint64_t ran = fe.run_frames(frames);
  // A failed expectation does not leave the function, so the game is still unloaded and the frame
  // count returned.
  EXPECT_FALSE(fe.shutdown_requests().empty()) << "the run did not end within " << frames << " frames:\n"
                                               << log_text(fe);
  fe.unload_game();
  return ran;
}

std::string log_text(const headless::frontend& fe) {
  std::string all;
  for (const auto& line : fe.logs()) all += line.text;
  return all;
}

bool has_line(const headless::frontend& fe, const std::string& text) {
  for (const auto& line : fe.logs())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

std::vector<std::string> lines_starting(const headless::frontend& fe, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& line : fe.logs()) {
    // The prefix is found anywhere in the line and the text is cut from there, so "[core] FRAME 3"
    // searched for "FRAME" gives "FRAME 3".
    const size_t at = line.text.find(prefix);
    if (at == std::string::npos) continue;
    std::string text = line.text.substr(at);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    found.push_back(text);
  }
  return found;
}

}  // namespace test_core
