// Stand-in for the machine's input layer until it lands: switch events go nowhere.
#include "frontend/switch_sink.h"

void input_enable(uint8_t, int8_t) {}
void input_disable(uint8_t, int8_t) {}
