// Which disc files are MP4-type videos: they carry their own sound, so the laserdisc player takes
// their audio from the file itself instead of a companion Ogg soundtrack.
#pragma once

namespace mp4 {
// True when the text after the path's last '.', in any case, is "mp4", "m4v" or "mkv"; false for a
// null path or one without '.'.
bool is_mp4_path(const char* path);
// The demuxer that reads such a file, by its extension alone (the file's contents never choose
// another): "mp4" for .mp4 and .m4v, "matroska" for .mkv; null for any other path.
const char* demuxer_for(const char* path);
}  // namespace mp4
