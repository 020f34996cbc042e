/*
 * Starts a program with posix_spawnp, feeds its standard input from the calling thread when there
 * is a writer, and waits for it to end. Writers can use write_all to push a whole buffer.
 * run_process keeps SIGPIPE blocked meanwhile, so a reader that has gone shows up as a failed
 * write.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

extern char** environ;

namespace test_media {

namespace {

// A child that exits early must not kill the writer with SIGPIPE: block it while writing and
// consume a pending one afterwards.
class sigpipe_guard {
 public:
  sigpipe_guard() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~sigpipe_guard() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    timespec zero{0, 0};
    // The zero timeout only polls. A pending signal has to be taken before the old mask returns,
    // or it would be delivered at that moment.
    while (sigtimedwait(&set, nullptr, &zero) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t old_;
};

}  // namespace

bool write_all(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

int run_process(const std::vector<std::string>& argv, const std::string& log_path, const stdin_writer& writer) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  // Close-on-exec keeps the pipe's write end out of the child, which would otherwise hold its own
  // input open and never see its end. The copy made by dup2 stays open.
  if (writer && pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (writer)
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's read end closed, writing to a child that has exited fails instead of
  // blocking on a full pipe.
  if (writer) close(pipe_fds[0]);
  if (spawned != 0) {
    if (writer) close(pipe_fds[1]);
    return -1;
  }
  if (writer) {
    sigpipe_guard guard;
    writer(pipe_fds[1]);
    // This gives the child its end of input and must come before the wait, or a child that reads
    // to the end would never exit.
    close(pipe_fds[1]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_media
