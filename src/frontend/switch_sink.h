// Where the front end's switch events go: the machine's input layer. The mouse id -1 means
// "no particular mouse", which is what every front-end delivery uses.
#pragma once
#include <cstdint>

void input_enable(uint8_t input, int8_t mouse_id);
void input_disable(uint8_t input, int8_t mouse_id);
