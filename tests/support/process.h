// Runs a program without a shell: the argument vector goes to the program as it is.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace test_media {

// Writes to the child's standard input; returns false to stop early.
using stdin_writer = std::function<bool(int fd)>;

// Runs argv[0] (looked up on PATH) with its standard output and error appended to `log_path`
// and its standard input fed by `writer` through a pipe (or /dev/null without one). Returns the
// exit status, or -1 when the program could not be started or did not exit normally.
int run_process(const std::vector<std::string>& argv, const std::string& log_path, const stdin_writer& writer = {});

// Writes the whole buffer to a pipe; false when the reader has gone.
bool write_all(int fd, const void* data, size_t size);

}  // namespace test_media
