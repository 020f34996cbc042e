/*
 * Turns phone text into the byte triples that the element renderer takes. The first phone_to_elm
 * call fills a file-wide trie through enter_phones, which maps each phone to a count-prefixed list
 * of indexes into g_elements. From then on trie_match walks the trie from the cursor, and
 * phone_to_elm either expands the value it gets back or deals with one character itself. Matching
 * relinks sibling nodes, so even a lookup writes to the shared trie.
 */
#include "sound/speech/phones.h"

#include <initializer_list>

#include "sound/speech/elements.h"
#include "ground/log.h"

namespace tqsynth {
namespace {

phone_trie g_phone_trie;

// Stores the phone with the indexes of its elements; a name not in the table is left out.
void enter(const char* phone, std::initializer_list<const char*> names) {
  // Slot 0 is held for the count, which is known only after the lookups: "v" becomes 3, V, QQ, V,
  // but 2, V, V if QQ were not found.
  std::vector<Uint8> value{0};
  for (const char* name : names) {
    const element* e = find_element(name);
    if (!e) {
      LOGW("Cannot find element %s", name);
      continue;
    }
    value.push_back(Uint8(e - g_elements));
  }
  value[0] = Uint8(value.size() - 1);
  trie_insert(g_phone_trie, phone, std::move(value));
}

void enter_phones() {
  enter(" ", {"Q"});
  enter("p", {"P", "PY", "PZ"});
  enter("t", {"T", "TY", "TZ"});
  enter("k", {"K", "KY", "KZ"});
  enter("b", {"B", "BY", "BZ"});
  enter("d", {"D", "DY", "DZ"});
  enter("g", {"G", "GY", "GZ"});
  enter("m", {"M"});
  enter("n", {"N"});
  enter("N", {"NG"});
  enter("f", {"F"});
  enter("T", {"TH"});
  enter("s", {"S"});
  enter("S", {"SH"});
  enter("h", {"H"});
  enter("v", {"V", "QQ", "V"});
  enter("D", {"DH", "QQ", "DI"});
  enter("z", {"Z", "QQ", "ZZ"});
  enter("Z", {"ZH", "QQ", "ZH"});
  // Shares the 't' node with "t", so a 't' directly followed by 'S' is read as this one phone,
  // while "ts" gives "t" and then "s".
  enter("tS", {"CH", "CI"});
  enter("dZ", {"J", "JY", "QQ", "JY"});
  enter("l", {"L"});
  enter("r", {"R"});
  enter("rr", {"R", "QQ", "R"});
  enter("R", {"RX"});
  enter("w", {"W"});
  enter("x", {"X"});
  enter("%", {"QQ"});
  enter("j", {"Y"});
  enter("I", {"I"});
  enter("e", {"E"});
  enter("&", {"AA"});
  enter("V", {"U"});
  enter("0", {"O"});
  enter("U", {"OO"});
  enter("@", {"A"});
  enter("i", {"EE"});
  enter("3", {"ER"});
  enter("A", {"AR"});
  enter("O", {"AW"});
  enter("u", {"UU"});
  enter("o", {"OI"});
  enter("eI", {"AI", "I"});
  enter("aI", {"IE", "I"});
  enter("oI", {"OI", "I"});
  enter("aU", {"OU", "OV"});
  enter("@U", {"OA", "OV"});
  enter("I@", {"IA", "IB"});
  enter("e@", {"AIR", "IB"});
  enter("U@", {"OOR", "IB"});
  enter("O@", {"OR", "IB"});
  enter("oU", {"OI", "OV"});
}

}  // namespace

phone_node* trie_insert(phone_trie& trie, const char* key, std::vector<Uint8> value) {
  // Points at a link rather than a node, so an empty child list and the tail of a sibling list are
  // extended by the same assignment.
  phone_node** level = &trie.root;
  phone_node* node = nullptr;
  for (const char* c = key; *c; ++c) {
    phone_node** link = level;
    while (*link && (*link)->character != *c) link = &(*link)->next;
    if (!*link) {
      // A deque keeps existing elements in place when it grows at the end; the raw next, child and
      // root pointers depend on that.
      trie.nodes.emplace_back();
      *link = &trie.nodes.back();
      (*link)->character = *c;
    }
    node = *link;
    level = &node->child;
  }
  if (node) node->value = std::move(value);
  return node;
}

const Uint8* trie_match(phone_trie& trie, const char** cursor, const char* end) {
  phone_node** level = &trie.root;
  const Uint8* value = nullptr;
  while (*cursor < end && **cursor) {
    phone_node** link = level;
    while (*link && (*link)->character != **cursor) link = &(*link)->next;
    phone_node* found = *link;
    if (!found) break;
    *link = found->next;
    // The list head is read after the unlinking. If the node was already first, *level now holds
    // its successor and the order comes back unchanged.
    found->next = *level;
    *level = found;
    ++*cursor;
    // Overwrites the value of a shorter match too. For "a", a mere prefix of "aI" and "aU", the
    // result is null although the cursor has moved.
    value = found->value.empty() ? nullptr : found->value.data();
    level = &found->child;
  }
  return value;
}

Uint32 phone_to_elm(const char* phones, int len, std::vector<Uint8>& elements) {
  if (!g_phone_trie.root) enter_phones();
  const char* cursor = phones;
  const char* const end = phones + (len > 0 ? len : 0);
  // Local to the call, so a mark in one phrase does not carry over into the next.
  Uint8 stress = 0;
  Uint32 total = 0;
  while (cursor < end && *cursor) {
    if (const Uint8* value = trie_match(g_phone_trie, &cursor, end)) {
      for (int i = 1; i <= value[0]; ++i) {
        // The total adds the same narrowed byte that is stored, so it agrees with the triples;
        // phones_to_wave sizes its sample buffer from it.
        const Uint8 frames = Uint8(g_elements[value[i]].frames());
        elements.insert(elements.end(), {value[i], frames, stress});
        total += frames;
      }
      continue;
    }
    // Nothing to speak at the cursor: a stress mark, a hyphen or a stray character. What a
    // dangling prefix matched before it is dropped.
    if (cursor >= end || !*cursor) break;
    const char c = *cursor++;
    switch (c) {
      case '\'': stress = 3; break;
      case ',': stress = 2; break;
      case '+': stress = 1; break;
      case '-': break;
      default: LOGD("Ignoring %c in '%.*s'", c, len, phones);
    }
  }
  return total;
}

// The null root makes the next phone_to_elm call rebuild the trie; value pointers from trie_match
// end here.
void reset_phones() { g_phone_trie = phone_trie{}; }

}  // namespace tqsynth
