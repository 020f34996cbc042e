// The built-in sound effects as synthesiser recipes, listed by file name in table order.
#pragma once
#include <string>
#include <vector>

#include "synth.h"

namespace assetgen {

struct sound_recipe {
  std::string name;  // file name below "sound/", ".wav" or ".ogg"
  sound recipe;
};

std::vector<sound_recipe> sound_recipes();

}  // namespace assetgen
