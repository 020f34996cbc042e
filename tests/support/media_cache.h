// Test media kept in the build tree, generated on first use (see test_disc.h).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_disc.h"

namespace test_media {

std::string media_cache_dir();  // <build>/test-media
// A disc without soundtracks or B pictures: the pictures come in display order.
disc_recipe silent_disc(const std::string& game, int width, int height, std::vector<disc_file> files);
std::optional<test_disc> disc_in_cache(const disc_recipe& recipe, std::string& error);
// Writes a file to `path`, ffmpeg's output to `log_path`; false with the reason in `error`.
using file_maker = std::function<bool(const std::string& path, const std::string& log_path, std::string& error)>;
// The file <cache>/<folder>/<name>, made with `make` once: concurrent callers (tests run in
// parallel) build private copies and the first to finish publishes its own.
std::optional<std::string> file_in_cache(const std::string& folder, const std::string& name, const file_maker& make,
                                         std::string& error);
// A lone Ogg Vorbis file of tones (440 Hz left, 660 Hz right; 440 Hz when mono).
std::optional<std::string> soundtrack_in_cache(int sample_rate, int channels, double seconds, std::string& error);

}  // namespace test_media
