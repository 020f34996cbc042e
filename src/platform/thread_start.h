// The first thing every worker thread of ours runs: thread_start_hook with the thread's role. It
// does nothing until an upper layer installs a hook of its own (to name, pin or count threads).
#pragma once

constexpr int decoder_thread_role = 0;  // the laserdisc player's "vldp" thread
constexpr int compose_worker_role = 1;  // a compositor worker
constexpr int mp4_audio_worker_role = 2;  // the decoder of an MP4 disc file's soundtrack

using thread_start_fn = void (*)(int role);

void thread_start_hook(int role);
// Null puts the empty hook back.
void install_thread_start_hook(thread_start_fn hook);
