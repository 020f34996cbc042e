// The body of the engine coroutine: brings the emulator up from the argument vector, reports ready,
// runs the game until the quit flag is raised, takes everything down, reports the outcome and
// parks. Never returns.
#pragma once

[[noreturn]] void lr_engine_main();
