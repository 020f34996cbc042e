/*
 * Makes test discs by piping generated YUV pictures into ffmpeg and writing a framefile that lists
 * the results. cached_test_disc hashes the recipe text into a folder name, and on a miss has
 * make_test_disc_at build the disc in a private folder, which is then renamed into place.
 * make_test_disc_at calls the video and sound makers per file, at paths from test_disc_layout. The
 * cache takes its paths from there too, so both agree on where things lie. Failures come back as
 * false or nullopt with a reason in `error`.
 */
#include "support/test_disc.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/frame_code.h"
#include "support/process.h"

namespace test_media {

namespace fs = std::filesystem;

namespace {

constexpr unsigned char sequence_end[4] = {0x00, 0x00, 0x01, 0xB7};
// Written last, inside the private folder, so a published folder that holds it has a whole disc.
constexpr const char* complete_mark = ".complete";

// Stream formatting gives up to six significant digits without trailing zeros: 1.001 stays
// "1.001".
std::string number_text(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// ffmpeg's raw MPEG-2 writer may stop without the sequence end code; decoders then hold back the
// last pictures, so the code is added when it is missing.
bool ensure_sequence_end(const std::string& path, std::string& error) {
  // Opened at the end, so that tellg gives the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "ffmpeg wrote no " + path;
    return false;
  }
  auto size = std::streamoff(in.tellg());
  // Stays zero for a file under four bytes, which is then treated as lacking the code.
  unsigned char tail[4] = {0, 0, 0, 0};
  if (size >= 4) {
    in.seekg(size - 4);
    in.read(reinterpret_cast<char*>(tail), 4);
  }
  in.close();
  if (size >= 4 && std::equal(tail, tail + 4, sequence_end)) return true;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(sequence_end), 4);
  if (!out) {
    error = "cannot append the sequence end code to " + path;
    return false;
  }
  return true;
}

std::string ffmpeg_failure(const std::string& what, const std::string& log_path) {
  return "ffmpeg could not make " + what + " (see " + log_path + ")";
}

}  // namespace

// The text is hashed into the cache folder's name, so a change of its format makes cached discs be
// built anew. The default recipe gives "testdisc 720x480 gop12 b2 tones440/660 ogg 0+30".
std::string disc_recipe::describe() const {
  std::ostringstream s;
  s << game << " " << width << "x" << height << " gop" << gop << " b" << b_frames << " tones" << left_hz << "/"
    << right_hz << (soundtracks ? " ogg" : " mute");
  for (const disc_file& f : files) s << " " << f.first_frame << "+" << f.frame_count;
  return s.str();
}

// Returns the planes packed as Y, U, V without padding, the layout ffmpeg expects of raw yuv420p;
// it cuts the pipe into pictures by size alone. 720x480 takes 345600 + 2 * 86400 = 518400 bytes.
// Sizes must be even, which the callers check.
std::vector<unsigned char> test_picture_yuv420(int width, int height, int frame) {
  const int cw = width / 2, ch = height / 2;
  std::vector<unsigned char> yuv(size_t(width) * height + 2 * size_t(cw) * ch);
  unsigned char* y_plane = yuv.data();
  unsigned char* u_plane = y_plane + size_t(width) * height;
  unsigned char* v_plane = u_plane + size_t(cw) * ch;
  // A diagonal ramp that moves every frame, so that the encoder has motion to code.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) y_plane[size_t(y) * width + x] = (unsigned char)(48 + ((x + y + 3 * frame) % 160));
  // Painted after the ramp, which would otherwise overwrite the code.
  paint_frame_code(y_plane, width, height, width, frame);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      // One chroma row covers luma rows 2y and 2y+1; if either lies in the code band, the row
      // stays grey so that no colour mixes with the code.
      bool neutral = in_frame_code_band(2 * y, height) || in_frame_code_band(2 * y + 1, height);
      // U rises from 96 at the left to 159 at the right for cw = 360, while V falls from 160 down
      // the picture.
      u_plane[size_t(y) * cw + x] = neutral ? 128 : (unsigned char)(96 + 64 * x / cw);
      v_plane[size_t(y) * cw + x] = neutral ? 128 : (unsigned char)(160 - 64 * y / ch);
    }
  return yuv;
}

bool make_mpeg2_file(const std::string& path, int width, int height, int first_frame, int count, int gop,
                     int b_frames, const std::string& log_path, std::string& error) {
  // 4:2:0 chroma needs even sizes, and the last picture's number must still fit the frame code: 30
  // pictures from 100 end at 129.
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || count <= 0 || first_frame < 0 ||
      first_frame + count - 1 > max_frame_code) {
    error = "unsupported test video: " + std::to_string(width) + "x" + std::to_string(height) + ", frames " +
            std::to_string(first_frame) + "+" + std::to_string(count);
    return false;
  }
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  // Options before "-i" describe the raw input on the pipe, those after it the output. "-f
  // mpeg2video" writes a bare elementary stream without a container.
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                   "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size", size,
                                   "-framerate", "30000/1001", "-i", "pipe:0",
                                   "-an", "-c:v", "mpeg2video", "-pix_fmt", "yuv420p", "-q:v", "2",
                                   "-g", std::to_string(gop), "-bf", std::to_string(b_frames),
                                   "-aspect", "4:3", "-f", "mpeg2video", path};
  // Pictures are made and sent one at a time, so memory use does not grow with `count`. A failed
  // write ends the feed.
  int status = run_process(argv, log_path, [&](int fd) {
    for (int i = 0; i < count; ++i) {
      std::vector<unsigned char> picture = test_picture_yuv420(width, height, first_frame + i);
      if (!write_all(fd, picture.data(), picture.size())) return false;
    }
    return true;
  });
  if (status != 0) {
    error = ffmpeg_failure(path, log_path);
    return false;
  }
  return ensure_sequence_end(path, error);
}

bool make_vorbis_file(const std::string& path, double seconds, int sample_rate, int channels, int left_hz,
                      int right_hz, const std::string& log_path, std::string& error) {
  // Builds a lavfi source such as "sine=frequency=440:sample_rate=44100:duration=1.001".
  auto tone = [&](int hz) {
    return "sine=frequency=" + std::to_string(hz) + ":sample_rate=" + std::to_string(sample_rate) +
           ":duration=" + number_text(seconds);
  };
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                   "-f", "lavfi", "-i", tone(left_hz)};
  if (channels == 2) {
    // amerge joins the two mono sources into one stereo stream, the first input becoming the left
    // channel, so the order of the inputs matters.
    argv.insert(argv.end(), {"-f", "lavfi", "-i", tone(right_hz), "-filter_complex",
                             "[0:a][1:a]amerge=inputs=2[a]", "-map", "[a]"});
  } else if (channels != 1) {
    error = "test soundtracks are mono or stereo";
    return false;
  }
  argv.insert(argv.end(), {"-ac", std::to_string(channels), "-ar", std::to_string(sample_rate), "-c:a", "libvorbis",
                           "-q:a", "4", "-f", "ogg", path});
  if (run_process(argv, log_path) != 0) {
    error = ffmpeg_failure(path, log_path);
    return false;
  }
  return true;
}

// Computes paths without touching the disk. soundtrack_files runs parallel to video_files, or
// stays empty for a mute recipe.
test_disc test_disc_layout(const disc_recipe& recipe, const std::string& root) {
  test_disc disc;
  disc.root = root;
  disc.video_folder = (fs::path(root) / "vldp" / recipe.game).string();
  disc.framefile = (fs::path(disc.video_folder) / (recipe.game + ".txt")).string();
  for (size_t i = 0; i < recipe.files.size(); ++i) {
    std::string stem = (fs::path(disc.video_folder) / (recipe.game + "-" + std::to_string(i + 1))).string();
    disc.video_files.push_back(stem + ".m2v");
    if (recipe.soundtracks) disc.soundtrack_files.push_back(stem + ".ogg");
  }
  return disc;
}

// A failure part way leaves the files made so far; cached_test_disc removes them with its private
// folder.
std::optional<test_disc> make_test_disc_at(const disc_recipe& recipe, const std::string& root, std::string& error) {
  if (recipe.files.empty() || recipe.game.empty()) {
    error = "a test disc needs a name and at least one file";
    return std::nullopt;
  }
  test_disc disc = test_disc_layout(recipe, root);
  std::error_code ec;
  fs::create_directories(disc.video_folder, ec);
  if (ec) {
    error = "cannot create " + disc.video_folder + ": " + ec.message();
    return std::nullopt;
  }
  const std::string log_path = (fs::path(root) / "ffmpeg.log").string();
  std::ofstream framefile(disc.framefile);
  framefile << ".\n";
  for (size_t i = 0; i < recipe.files.size(); ++i) {
    const disc_file& f = recipe.files[i];
    if (!make_mpeg2_file(disc.video_files[i], recipe.width, recipe.height, f.first_frame, f.frame_count, recipe.gop,
                         recipe.b_frames, log_path, error))
      return std::nullopt;
    // The sound lasts as long as the pictures at 30000/1001 a second: 30 frames give 30 * 1001 /
    // 30000 = 1.001 s.
    if (recipe.soundtracks &&
        !make_vorbis_file(disc.soundtrack_files[i], f.frame_count * 1001.0 / 30000.0, 44100, 2, recipe.left_hz,
                          recipe.right_hz, log_path, error))
      return std::nullopt;
    // One line per file, such as "0 testdisc-1.m2v": the disc frame it starts at and its bare
    // name, with no folder.
    framefile << f.first_frame << " " << fs::path(disc.video_files[i]).filename().string() << "\n";
  }
  // Closed before the check, so that an error in flushing the last lines is seen too.
  framefile.close();
  if (!framefile) {
    error = "cannot write " + disc.framefile;
    return std::nullopt;
  }
  return disc;
}

std::optional<test_disc> cached_test_disc(const disc_recipe& recipe, const std::string& cache_dir, std::string& error) {
  std::ostringstream key;
  key << recipe.game << "-" << std::hex << std::hash<std::string>{}(recipe.describe());
  const fs::path final_root = fs::path(cache_dir) / key.str();
  if (fs::exists(final_root / complete_mark)) return test_disc_layout(recipe, final_root.string());

  // Process and thread ids keep concurrent builders of the same recipe in separate folders.
  std::ostringstream private_name;
  private_name << key.str() << ".tmp." << getpid() << "." << std::hash<std::thread::id>{}(std::this_thread::get_id());
  const fs::path building = fs::path(cache_dir) / private_name.str();
  std::error_code ec;
  // Clears what an earlier, interrupted run with the same ids may have left.
  fs::remove_all(building, ec);
  if (!make_test_disc_at(recipe, building.string(), error)) {
    fs::remove_all(building, ec);
    return std::nullopt;
  }
  // The temporary stream is closed at the end of this statement, before the folder is renamed.
  std::ofstream(building / complete_mark) << recipe.describe() << "\n";
  // The framefile names its video folder relatively, so the finished folder can be moved whole.
  fs::rename(building, final_root, ec);
  if (ec) fs::remove_all(building, ec);  // another process published first
  // The mark decides, not the rename's result: a rename fails onto a folder that already has
  // files, yet the disc published there serves this caller as well.
  if (!fs::exists(final_root / complete_mark)) {
    error = "cannot publish the test disc in " + final_root.string();
    return std::nullopt;
  }
  // Computed afresh, because the paths make_test_disc_at returned point into the private folder,
  // which is gone by now.
  return test_disc_layout(recipe, final_root.string());
}

}  // namespace test_media
