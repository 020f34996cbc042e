// A board with a main CPU (id 0) and a sound CPU (id 1) that share the board's memory handlers:
// each access is made with its CPU active, as the scheduler would make it; and what a test reads
// of the scheduler's interrupt requests and of the board's overlay (overlay_probe.h).
#pragma once
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "overlay_probe.h"
#include "machine/cpu.h"
#include "platform/sdl3.h"

template <class board_type>
class dual_cpu_fixture : public board_fixture<board_type> {
 protected:
  Uint8 main_read(Uint16 a) { return read_as(0, a); }
  void main_write(Uint16 a, Uint8 v) { write_as(0, a, v); }
  Uint8 sound_read(Uint16 a) { return read_as(1, a); }
  void sound_write(Uint16 a, Uint8 v) { write_as(1, a, v); }
  static Uint32 pending_nmi(Uint8 id) { return cpu_find(id)->pending_nmi; }
  static Uint32 pending_irq(Uint8 id) { return cpu_find(id)->pending_irq[0]; }
  Uint8 pixel(int x, int y) { return overlay_pixel(*this->board, x, y); }
  void draw() { redraw_overlay(*this->board); }

 private:
  Uint8 read_as(Uint8 id, Uint16 a) {
    cpu_set_active_id(id);
    return this->board->cpu_mem_read(a);
  }
  void write_as(Uint8 id, Uint16 a, Uint8 v) {
    cpu_set_active_id(id);
    this->board->cpu_mem_write(a, v);
  }
};
