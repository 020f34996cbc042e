// The core option values as a front end answers them. Byte 0: the option interface version the
// front end claims (low two bits), then per question one byte of how it answers (low two bits: the
// question fails, succeeds with no value, or succeeds with a text; bit 2: a text of the next
// length byte's bytes, else one of the values the core announced), then the text. The core
// announces its options, then reads each of them the ways a load does: the two strict reads, the
// option words of the engine's command line, and the input descriptors that follow the service
// option.
#include <libretro.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/callbacks.h"
#include "frontend/content_plan.h"
#include "frontend/options.h"
#include "fuzz/fuzz_support.h"

namespace fuzz {
namespace {

reader* answers = nullptr;
unsigned claimed_version = 0;
// The text handed out last: the front end keeps it alive until its next answer.
std::string answer_text;

bool RETRO_CALLCONV answering_environment(unsigned cmd, void* data) {
  switch (cmd) {
    case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
      *static_cast<unsigned*>(data) = claimed_version;
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const uint8_t how = answers->byte();
      if ((how & 3) == 0) return false;
      if ((how & 3) == 1) {
        variable->value = nullptr;
        return true;
      }
      if (how & 4) {
        const size_t length = std::min<size_t>(answers->byte(), answers->left());
        answer_text.assign(reinterpret_cast<const char*>(answers->rest()), length);
        for (size_t i = 0; i < length; ++i) answers->byte();
      } else {
        static const char* const values[] = {"enabled", "disabled", "Enabled", ""};
        answer_text = values[(how >> 3) & 3];
      }
      variable->value = answer_text.c_str();  // may hold NUL bytes: the core reads up to the first
      return true;
    }
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2:
    case RETRO_ENVIRONMENT_SET_CORE_OPTIONS:
    case RETRO_ENVIRONMENT_SET_VARIABLES:
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      return true;
    default:
      return false;
  }
}

}  // namespace

int core_options(const uint8_t* data, size_t size) {
  reader in(data, size);
  claimed_version = in.byte() & 3;
  answers = &in;
  const retro_environment_t saved = lr_cb.environment;
  lr_cb.environment = answering_environment;
  retro_set_environment(answering_environment);
  volatile bool sink = lr_option_is_enabled_strict("lorvek_cpu_fallback");
  const bool service = lr_option_is_enabled_strict("lorvek_service_buttons");
  lr_send_input_descriptors(service);
  std::vector<std::string> words;
  append_option_words(words);
  for (const char* key : {"lorvek_fastboot", "lorvek_unknown_key", ""}) sink = lr_option_enabled(key, sink);
  (void)sink;
  lr_cb.environment = saved;
  answers = nullptr;
  drop_log_lines();
  return 0;
}

}  // namespace fuzz
