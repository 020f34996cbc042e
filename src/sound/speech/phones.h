// Phones: the compact phonetic notation the synthesizer reads (one or two characters per sound,
// blanks for pauses, stress marks), found by longest match in a trie, and their element
// sequences.
#pragma once
#include <deque>
#include <vector>

#include "platform/sdl3.h"

namespace tqsynth {

struct phone_node {
  phone_node* next = nullptr;   // next sibling
  phone_node* child = nullptr;  // first child
  std::vector<Uint8> value;     // element count, then the element indexes; empty for a mere prefix
  char character = 0;
};

// The trie owns its nodes.
struct phone_trie {
  phone_node* root = nullptr;
  std::deque<phone_node> nodes;
};

// Stores `value` under the non-empty key, adding the nodes it lacks at the end of their sibling
// lists; returns the key's last node.
phone_node* trie_insert(phone_trie& trie, const char* key, std::vector<Uint8> value);
// Longest match without backtracking from *cursor, never reading at or past `end` or a zero byte:
// each character found moves the cursor past it (and its node to the front of its siblings, so
// frequent phones are found first); the walk stops at the first character not found. Returns the
// value of the last node matched, null when that node only prefixes longer phones or nothing
// matched.
const Uint8* trie_match(phone_trie& trie, const char** cursor, const char* end);

// Appends three bytes per element to `elements` (element index, frames, stress 0-3) for the
// phones of the first `len` characters of `phones` (or up to a zero byte) and returns the total
// number of frames. Stress marks "'" (3), "," (2) and "+" (1) hold until the next mark; "-" is
// skipped; any other character that starts no phone is logged and skipped, and so is a prefix of
// longer phones that matched no phone.
Uint32 phone_to_elm(const char* phones, int len, std::vector<Uint8>& elements);

// Forgets the phone trie; it is built again on first use.
void reset_phones();

}  // namespace tqsynth
