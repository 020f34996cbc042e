#include "script/lua/capped_allocator.h"

#include <cstdlib>

void* capped_alloc(void* memory, void* block, size_t old_size, size_t new_size) {
  auto& m = *static_cast<script_memory*>(memory);
  // Lua passes the block's size as old_size (0 for a new block).
  if (!block) old_size = 0;
  if (new_size == 0) {
    std::free(block);
    m.used -= old_size;
    return nullptr;
  }
  if (new_size > old_size && new_size - old_size > m.limit - m.used) return nullptr;
  void* moved = std::realloc(block, new_size);
  if (!moved) return nullptr;
  m.used = m.used - old_size + new_size;
  return moved;
}
