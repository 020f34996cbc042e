// The framefile: the text file that turns a set of video files into one disc. Line 1 names the
// folder of the video and soundtrack files; every further line gives the disc frame at which a
// video file starts and the file's name. CR LF, LF and CR line ends are all accepted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t MAX_MPEG_FILES = 500;

struct framefile_entry {
  std::string name;
  int32_t start_frame = 0;
};

struct framefile {
  std::string video_folder;  // ends with "/" once parsed
  std::vector<framefile_entry> entries;
};

// Parses a NUL-terminated framefile text. `path` is the framefile's own path (a relative folder
// line is taken relative to its folder). Entries read before an error stay in `entries`.
bool parse_framefile(const char* text, const std::string& path, std::string& folder,
                     std::vector<framefile_entry>& entries, uint32_t limit, std::string& error);

// Finds (the name itself, else the "framefile" folder of the home or data folder), reads and
// parses the framefile, logging why when it fails.
bool read_frame_conversions(const std::string& framefile_name, framefile& out);

// The first entry's video exists; when it does not, the error screen's message names it.
bool first_video_file_exists(const framefile& frames);

// The file that holds a disc frame and the frame's offset in it. An empty name means the frame is
// not on the disc; `file_start_frame` is set only when a file was found.
uint32_t mpeg_info(const framefile& frames, std::string& name, int32_t disc_frame, int32_t& file_start_frame);
