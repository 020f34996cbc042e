/*
 * Forwards word requests to the installed function; installing null brings back the empty-string
 * default.
 */
#include "machine/cmdline_link.h"

namespace cmdline_link {
namespace {

std::string no_word() { return {}; }

next_word_fn installed = no_word;

}  // namespace

void install(next_word_fn next_word) { installed = next_word ? next_word : no_word; }

std::string next_word() { return installed(); }

}  // namespace cmdline_link
