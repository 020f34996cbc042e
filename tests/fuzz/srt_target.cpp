// SRT subtitle files: the first byte picks the disc frame rate (0, ordinary rates, and the extremes
// a script may set), the rest is the file. Every entry found has text, and the warnings stay few.
#include <cmath>
#include <limits>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "script/srt_parser.h"

namespace fuzz {

int srt(const uint8_t* data, size_t size) {
  static const double rates[] = {29.97, 25.0, 0.0, 15.0, 1e300, -23.976, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity()};
  reader in(data, size);
  const double fps = rates[in.byte() % (sizeof rates / sizeof rates[0])];
  const srt_parse_result parsed =
      parse_srt(std::string_view(reinterpret_cast<const char*>(in.rest()), in.left()), fps);
  for (const m_srtType& entry : parsed.entries)
    if (entry.text.empty()) __builtin_trap();
  if (parsed.warnings.size() > srt_warnings_kept || parsed.warnings.size() > parsed.skipped) __builtin_trap();
  return 0;
}

}  // namespace fuzz
