// The allocator of script states: a state may hold at most `limit` bytes, so a script that asks
// for more (a huge string.rep, a table that never stops growing) gets Lua's "not enough memory"
// error instead of the process running out.
#pragma once
#include <cstddef>

struct script_memory {
  size_t limit = 256u << 20;
  size_t used = 0;
};

// A lua_Alloc whose user data is the script_memory.
void* capped_alloc(void* memory, void* block, size_t old_size, size_t new_size);
