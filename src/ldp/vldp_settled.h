// The "vldp" thread's word to its host on what it does next, so that the host can wait until the
// thread has done all that the host's present asks of it (every command posted so far, every
// picture due by the host's player clock) and then read the thread: a search's outcome, the
// picture on show. What it reads then does not depend on how fast the thread ran, so the same
// input gives the same output at any pace of the front end.
//
// The thread says it just before it goes to sleep, and only when no command waits to be taken (a
// command it refused aside): nothing more until a new command, or nothing more until the host's
// clock reaches a due time or a new command comes. Work that takes as long as it takes (building a
// frame index, precaching a file, waiting for the engine to draw a progress report) says so, and
// the host does not wait for it.
#pragma once
#include <cstdint>

struct vldp_host_info;

namespace vldp_settled {

// Thread side. `posts` is the mailbox's post count (vldp_mailbox::posted_count) read before the
// thread last looked for a pending command.
void until_command(uint32_t posts);
void until_clock(uint32_t posts, uint32_t due);
void long_work();
// The thread is at work again after long work: the host waits for it as for any other.
void working();

// Host side: true when, with the host's player clock at `timer`, the thread will do nothing before
// a new command comes or the clock reaches the time it waits for.
bool at(uint32_t timer);
// Waits until `at` the host's present clock holds, for at most `limit_ns` of wall time; false when
// the thread did not get there in time (logged the first time after a start).
bool wait(const vldp_host_info& host, uint64_t limit_ns);

// A new thread: nothing said yet, nothing logged.
void reset();

}  // namespace vldp_settled
