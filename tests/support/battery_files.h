// Battery-backed RAM files as the core keeps them: gzip streams in the RAM folder, named after the
// game. Tests read what a board saved and give a board a file of their own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_core {

// The whole image of the first "<name>.gz" below `folder`; nullopt when there is none or it
// cannot be read.
std::optional<std::vector<uint8_t>> saved_battery_file(const std::string& folder, const std::string& name);
// Writes `image` gzip-compressed to `path`, making its folders; false when it cannot.
bool write_battery_file(const std::string& path, const std::vector<uint8_t>& image);

}  // namespace test_core
