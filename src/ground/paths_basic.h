// Path text helpers shared by content loading and the folder set. Both separators ('/' and '\\')
// are understood, since launcher files come from Windows collections.
#pragma once
#include <string>

// The text before the last separator; "." when there is none.
std::string path_dirname(const std::string& path);
// The text after the last separator; the whole text when there is none.
std::string path_basename(const std::string& path);
// The path unchanged when it is absolute (leading separator or a drive letter); otherwise the
// working folder + "/" + path (unchanged when the working folder cannot be read).
std::string make_absolute_path(const std::string& path);
// Creates every folder along the path; failures (mostly "exists") are ignored.
void mkdir_recursive(const std::string& path);
bool lr_is_directory(const std::string& path);
bool path_is_regular_file(const std::string& path);
std::string lower_moved(std::string text);
// True when every character before the terminator (or before max_len characters) is a letter, a
// digit or one of " -./:\_". A max_len of 0 or less gives true.
bool path_text_is_valid(const char* text, int max_len);
// The "-datadir" request of the command line: the working folder stays; ignored with a warning.
bool change_dir(const char* path);
