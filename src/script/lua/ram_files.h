// The files scripts write, all inside the RAM folder, and the opening of the files they read.
//
// Every RAM path is walked from the RAM folder one folder at a time with openat and O_NOFOLLOW, so
// a symlink inside the folder (to a file or to a folder) never leads a write, a removal, a rename
// or a lock outside it, and what a script opens to write is always a regular file, never a device
// or a FIFO. Paths come mapped already (sandbox_map_path): relative, "/"-separated, without "..".
// Each operation answers 0 or the errno value of its failure.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace ram_files {

// The largest file copied into the RAM folder.
constexpr size_t copy_limit = 64u << 20;

// Opens the file in a mode that writes (fopen's "r+", "w", "w+", "a", "a+", "b" allowed), making
// the folders it needs. In an "r" mode, when nothing is there yet, the file `copy_from` (anywhere)
// is copied in first when it is a regular file of at most copy_limit bytes.
int open_for_writing(const std::string& inside, const char* mode, const std::string& copy_from, FILE*& file);
int remove(const std::string& inside);
int rename(const std::string& from, const std::string& to);

// A lock on a folder inside the RAM folder: the lock file "lockfile.lfs" in it, made only when it
// does not exist and removed again on release.
struct folder_lock {
  int folder = -1;
  int file = -1;
};
constexpr const char* lock_file_name = "lockfile.lfs";
// EEXIST when the folder is locked already.
int lock_folder(const std::string& inside, folder_lock& lock);
void release(folder_lock& lock);

}  // namespace ram_files

// Opens a file (or a folder) anywhere in a mode that only reads. A FIFO, socket or device is refused
// with EACCES, without waiting on it: reading one could block the game for ever. Null with `error`
// set when it does not open.
FILE* open_for_reading(const std::string& path, const char* mode, int& error);
