/*
 * Builds a bus whose functions turn the board pointer back into a game and call its virtual memory
 * and port handlers. The address width selects the Uint16 or the Uint32 overload. Only the game's
 * address is kept, so the game must outlive the use of the bus.
 */
#include "machine/game_bus.h"

#include "machine/game.h"

namespace {

game& of(void* board) { return *static_cast<game*>(board); }

Uint8 mem_read(void* board, Uint16 address) { return of(board).cpu_mem_read(address); }
void mem_write(void* board, Uint16 address, Uint8 value) { of(board).cpu_mem_write(address, value); }
Uint8 mem_read_wide(void* board, Uint32 address) { return of(board).cpu_mem_read(address); }
void mem_write_wide(void* board, Uint32 address, Uint8 value) { of(board).cpu_mem_write(address, value); }
Uint8 port_read(void* board, Uint16 port) { return of(board).port_read(port); }
void port_write(void* board, Uint16 port, Uint8 value) { of(board).port_write(port, value); }

}  // namespace

cpu_bus game_cpu_bus(game& board) {
  // Sets no pc_changed entry, unlike the bus built in game.cpp, so this one does not lead to
  // game::pc_changed.
  return {.board = &board,
          .mem_read = mem_read,
          .mem_write = mem_write,
          .mem_read_wide = mem_read_wide,
          .mem_write_wide = mem_write_wide,
          .port_read = port_read,
          .port_write = port_write};
}
