/*
 * Opens, removes, renames and locks files inside the RAM folder by walking the path one folder
 * descriptor at a time. The path operations start with open_parent, which steps through the
 * folders without following symlinks below the root and hands back the last folder and the final
 * name, on which the *at calls then act. Failures come back as errno values, and descriptors close
 * themselves unless released to a stream or a lock. open_for_reading stands apart and takes a
 * plain disk path.
 */
#include "script/lua/ram_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "script/lua/path_translation.h"

namespace {

// A file descriptor closed at the end of its scope.
class descriptor {
 public:
  explicit descriptor(int fd = -1) : fd_(fd) {}
  ~descriptor() { reset(); }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t new_folder_mode = 0777, new_file_mode = 0666;
constexpr size_t copy_buffer = 16384;

int errno_or(int fallback) { return errno ? errno : fallback; }

// Every folder of the path, one level at a time (the host's RAM folder may not exist yet).
void make_folders(const std::string& folder) {
  // Searching from index 1 skips a leading slash: "/data/ram/" makes /data, then /data/ram.
  // Failures are ignored here, since open_root's second open reports them.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), new_folder_mode);
  mkdir(folder.c_str(), new_folder_mode);
}

// The RAM folder itself is the host's choice and may be reached through a symlink.
int open_root(bool create, descriptor& root) {
  const std::string folder = ram_folder();
  root.reset(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root) return 0;
  if (errno != ENOENT || !create) return errno;
  make_folders(folder);
  root.reset(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return root ? 0 : errno;
}

// A symlink where a folder is walked through answers as one opened with O_NOFOLLOW does.
int symlink_refusal(int folder, const std::string& name, int error) {
  struct stat status;
  // Opening a symlink with both O_DIRECTORY and O_NOFOLLOW fails with ENOTDIR on Linux, so the
  // name is looked at again to tell a link from a plain file.
  if (error == ENOTDIR && fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
    return ELOOP;
  return error;
}

int step_into(descriptor& folder, const std::string& name, bool create) {
  int next = openat(folder.get(), name.c_str(), folder_flags);
  if (next < 0 && errno == ENOENT && create) {
    // EEXIST means something else made the folder in between, and the open below can use it.
    if (mkdirat(folder.get(), name.c_str(), new_folder_mode) != 0 && errno != EEXIST) return errno;
    next = openat(folder.get(), name.c_str(), folder_flags);
  }
  if (next < 0) return symlink_refusal(folder.get(), name, errno);
  folder.reset(next);
  return 0;
}

// Opens the folder that holds the path's last component, and names that component.
int open_parent(const std::string& inside, bool create, descriptor& folder, std::string& name) {
  if (const int error = open_root(create, folder)) return error;
  size_t start = 0;
  // `inside` must have passed sandbox_map_path, which refuses "..", as this walk gives it no
  // special treatment. "saves//./slot/a.sav" enters saves and slot and names "a.sav"; "saves/"
  // leaves an empty name.
  for (size_t slash; (slash = inside.find('/', start)) != std::string::npos; start = slash + 1) {
    const std::string part = inside.substr(start, slash - start);
    if (part.empty() || part == ".") continue;
    if (const int error = step_into(folder, part, create)) return error;
  }
  name = inside.substr(start);
  return 0;
}

bool names_the_folder(const std::string& name) { return name.empty() || name == "."; }

int refuse_unless_regular(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return 0;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (S_ISLNK(status.st_mode)) return ELOOP;
  return EACCES;
}

int set_blocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return errno;
  return 0;
}

// `truncate` is kept out of `flags` so that the file can be checked before it is emptied; `stream`
// must agree with the access in `flags` for fdopen.
struct open_mode {
  int flags = 0;
  bool truncate = false;
  const char* stream = "r";
};

// fopen's modes: the first character says what, a "+" anywhere after it adds the other direction.
bool parse_mode(const char* mode, open_mode& out) {
  const bool both = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'r':
      out = {both ? O_RDWR : O_RDONLY, false, both ? "r+" : "r"};
      return true;
    case 'w':
      out = {(both ? O_RDWR : O_WRONLY) | O_CREAT, true, both ? "w+" : "w"};
      return true;
    case 'a':
      out = {(both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND, false, both ? "a+" : "a"};
      return true;
    default:
      return false;
  }
}

// write may take only part of the data: if 4096 of 16384 bytes go, the loop sends the other 12288.
// Writing zero bytes counts as failure, so the loop cannot spin.
bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Copies a regular file of at most copy_limit bytes to the new file `name`; a copy that fails
// part-way is removed again. Failures are not reported: the open that follows decides.
void copy_in(const std::string& source, int folder, const std::string& name) {
  descriptor from(open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status;
  if (!from || fstat(from.get(), &status) != 0 || !S_ISREG(status.st_mode) || size_t(status.st_size) > ram_files::copy_limit)
    return;
  descriptor to(openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_file_mode));
  if (!to) return;
  char buffer[copy_buffer];
  size_t total = 0;
  bool copied = true;
  for (;;) {
    const ssize_t n = read(from.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    total += size_t(n < 0 ? 0 : n);
    // The limit is checked again on the bytes read, as the source may grow after fstat.
    if (n < 0 || total > ram_files::copy_limit || !write_all(to.get(), buffer, size_t(n))) {
      copied = false;
      break;
    }
  }
  // close can report a late write error, so its result counts; release keeps the destructor from
  // closing the same number again.
  if (close(to.release()) != 0) copied = false;
  if (!copied) unlinkat(folder, name.c_str(), 0);
}

}  // namespace

namespace ram_files {

int open_for_writing(const std::string& inside, const char* mode, const std::string& copy_from, FILE*& file) {
  file = nullptr;
  open_mode how;
  if (!parse_mode(mode, how)) return EINVAL;
  descriptor folder;
  std::string name;
  if (const int error = open_parent(inside, true, folder, name)) return error;
  if (names_the_folder(name)) return EISDIR;
  struct stat status;
  if (fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
    if (const int error = refuse_unless_regular(status)) return error;
  } else if (mode[0] == 'r') {
    // Modes starting with "r" carry no O_CREAT, so if nothing was copied the openat below fails
    // with ENOENT.
    copy_in(copy_from, folder.get(), name);
  }
  // Opened without truncating and without waiting, so that nothing happens to what is there until
  // it is known to be a regular file.
  descriptor opened(openat(folder.get(), name.c_str(), how.flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, new_file_mode));
  if (!opened) return errno;
  // Checked again on the descriptor, as the name may have been given to something else since
  // fstatat.
  if (fstat(opened.get(), &status) != 0) return errno;
  if (const int error = refuse_unless_regular(status)) return error;
  if (how.truncate && ftruncate(opened.get(), 0) != 0) return errno;
  if (const int error = set_blocking(opened.get())) return error;
  // Cleared so that an fdopen failure that sets no errno answers EINVAL and not a stale code.
  errno = 0;
  file = fdopen(opened.get(), how.stream);
  if (!file) return errno_or(EINVAL);
  // The stream owns the descriptor from here, and closing the stream closes it.
  opened.release();
  return 0;
}

int remove(const std::string& inside) {
  descriptor folder;
  std::string name;
  if (const int error = open_parent(inside, false, folder, name)) return error;
  if (unlinkat(folder.get(), name.c_str(), 0) == 0) return 0;
  // unlinkat answers EISDIR for a folder; the second call removes it if it is empty.
  if (errno != EISDIR) return errno;
  return unlinkat(folder.get(), name.c_str(), AT_REMOVEDIR) == 0 ? 0 : errno;
}

int rename(const std::string& from, const std::string& to) {
  descriptor from_folder, to_folder;
  std::string from_name, to_name;
  if (const int error = open_parent(from, false, from_folder, from_name)) return error;
  // No folders are created for the target, so a missing one gives ENOENT. renameat replaces an
  // existing target file.
  if (const int error = open_parent(to, false, to_folder, to_name)) return error;
  if (renameat(from_folder.get(), from_name.c_str(), to_folder.get(), to_name.c_str()) != 0) return errno;
  return 0;
}

int lock_folder(const std::string& inside, folder_lock& lock) {
  descriptor folder;
  std::string name;
  if (const int error = open_parent(inside, false, folder, name)) return error;
  if (!names_the_folder(name))
    if (const int error = step_into(folder, name, false)) return error;
  // Creating the file is the lock: O_EXCL makes this fail with EEXIST while another holder's file
  // is there. `lock` is written only after success.
  const int file =
      openat(folder.get(), lock_file_name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_file_mode);
  if (file < 0) return errno;
  lock.folder = folder.release();
  lock.file = file;
  return 0;
}

// The folder descriptor kept since locking lets unlinkat find the lock file even if the folder was
// renamed. The reset at the end matters because a script's free call and the later collection both
// come here with the same object.
void release(folder_lock& lock) {
  if (lock.file >= 0) {
    close(lock.file);
    unlinkat(lock.folder, lock_file_name, 0);
  }
  if (lock.folder >= 0) close(lock.folder);
  lock = folder_lock{};
}

}  // namespace ram_files

FILE* open_for_reading(const std::string& path, const char* mode, int& error) {
  if (mode[0] != 'r') {
    error = EINVAL;
    return nullptr;
  }
  // Without O_NONBLOCK, opening a named pipe would wait for a writer before its type could be
  // checked.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  descriptor opened(fd);
  struct stat status;
  if (fstat(fd, &status) != 0) {
    error = errno;
    return nullptr;
  }
  if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    error = EACCES;
    return nullptr;
  }
  error = set_blocking(fd);
  // The stream is read-only whatever follows the "r" in the mode.
  FILE* file = error ? nullptr : fdopen(fd, "r");
  if (!file) {
    if (!error) error = errno;
    return nullptr;
  }
  opened.release();
  return file;
}
