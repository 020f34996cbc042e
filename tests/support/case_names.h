// A parameterised case's name in test listings, made from its description: letters and digits
// kept, everything else an underscore.
#pragma once
#include <cctype>
#include <string>

namespace test_names {

inline std::string from_text(const char* text) {
  std::string name;
  for (const char* c = text; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// For INSTANTIATE_TEST_SUITE_P with parameters that carry a `name` text.
struct by_name {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return from_text(info.param.name);
  }
};

}  // namespace test_names
