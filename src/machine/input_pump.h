// The input pump the run loops call: first the events the front end queued for the scripted game,
// then any SDL events through the controller layer, then the idle exit and the due coin switches.
#pragma once

void check_input();

// The front end's delivery of its queued pointer motion and switch events. It installs it when it
// starts; until then nothing is queued and the pump starts with the SDL events.
using pending_input_fn = void (*)();
void input_pump_set_delivery(pending_input_fn deliver);
