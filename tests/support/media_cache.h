// Test media kept in the build tree, generated on first use (see test_disc.h).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "support/test_disc.h"

namespace test_media {

std::string media_cache_dir();  // <build>/test-media
// A disc without soundtracks or B pictures: the pictures come in display order.
disc_recipe silent_disc(const std::string& game, int width, int height, std::vector<disc_file> files);
std::optional<test_disc> disc_in_cache(const disc_recipe& recipe, std::string& error);
// A lone Ogg Vorbis file of tones (440 Hz left, 660 Hz right; 440 Hz when mono).
std::optional<std::string> soundtrack_in_cache(int sample_rate, int channels, double seconds, std::string& error);

}  // namespace test_media
