/*
 * Finds generated test media in the build tree and makes it on first use. Discs are handed to
 * cached_test_disc together with the cache folder. Single files go through file_in_cache, which
 * returns a file that is already there or lets the caller's maker write a private copy and then
 * renames it into place. soundtrack_in_cache supplies such a maker for Ogg Vorbis tones.
 */
#include "support/media_cache.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "support/paths.h"

namespace test_media {

namespace fs = std::filesystem;

std::string media_cache_dir() { return (fs::path(test_paths::binary_dir()) / "test-media").string(); }

disc_recipe silent_disc(const std::string& game, int width, int height, std::vector<disc_file> files) {
  disc_recipe recipe;
  recipe.game = game;
  recipe.width = width;
  recipe.height = height;
  recipe.b_frames = 0;
  recipe.files = std::move(files);
  recipe.soundtracks = false;
  return recipe;
}

std::optional<test_disc> disc_in_cache(const disc_recipe& recipe, std::string& error) {
  std::error_code ec;
  fs::create_directories(media_cache_dir(), ec);
  return cached_test_disc(recipe, media_cache_dir(), error);
}

std::optional<std::string> file_in_cache(const std::string& folder, const std::string& name, const file_maker& make,
                                         std::string& error) {
  const fs::path dir = fs::path(media_cache_dir()) / folder;
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path final_path = dir / name;
  // A file is found by name alone and its contents are not compared, so the name has to carry
  // every setting that shapes them.
  if (fs::exists(final_path)) return final_path.string();
  std::ostringstream private_name;
  // The process id keeps parallel test processes apart and the thread id keeps threads of one
  // process apart. The name then ends in a number, not in the extension, so a maker cannot tell
  // the format from its path.
  private_name << name << ".tmp." << getpid() << "." << std::hash<std::thread::id>{}(std::this_thread::get_id());
  const fs::path building = dir / private_name.str();
  if (!make(building.string(), (dir / "ffmpeg.log").string(), error)) {
    fs::remove(building, ec);
    return std::nullopt;
  }
  fs::rename(building, final_path, ec);  // replacing a file another process published is harmless
  if (ec) {
    error = "cannot publish " + final_path.string() + ": " + ec.message();
    fs::remove(building, ec);
    return std::nullopt;
  }
  return final_path.string();
}

std::optional<std::string> soundtrack_in_cache(int sample_rate, int channels, double seconds, std::string& error) {
  std::ostringstream name;
  // For 44100, 2 and 1.5 the name is "tones-44100hz-2ch-1.5s.ogg".
  name << "tones-" << sample_rate << "hz-" << channels << "ch-" << seconds << "s.ogg";
  return file_in_cache("soundtracks", name.str(),
                       [&](const std::string& path, const std::string& log_path, std::string& why) {
                         return make_vorbis_file(path, seconds, sample_rate, channels, 440, 660, log_path, why);
                       },
                       error);
}

}  // namespace test_media
