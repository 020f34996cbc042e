// ThreadSanitizer sees only what is built with it. FFmpeg's libraries (Debian's) hand frames and
// buffers between their decoder threads through atomics it cannot see, so memory they allocate on
// one thread and free on another looks to it like a race. Their insides are left out of its view
// (their calls to the allocator, to memset and to the thread library); our code stays in view.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "called_from_lib:libavcodec.so\n"
         "called_from_lib:libavformat.so\n"
         "called_from_lib:libavutil.so\n";
}
