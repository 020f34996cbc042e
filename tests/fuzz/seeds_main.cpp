// Writes the fuzz targets' seed corpora: lorvek_fuzz_seeds <out folder> [shared test data folder].
// Each target gets a folder of small, valid (and a few nearly valid) inputs in its own format; the
// video and soundtrack seeds are made with ffmpeg. With the shared test data folder given, the
// hostile-media reproducers join the corpora of the targets that read them. The picture seeds are
// drawn here (the GIF by ffmpeg); the font seeds are the smallest fonts installed on the system.
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "chunkwriter/chunk_writer.h"
#include "platform/sdl3.h"
#include "support/process.h"
#include "support/test_disc.h"

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

namespace {

// Builds starting inputs for the fuzz targets and stores each one under out_root, in a folder
// named after its target. main sets out_root before it calls the seed functions. They put a
// target's settings bytes in front of media, text or packed data, then hand the result to
// write_seed, directly or through a small helper. Intermediate files live in a work folder that
// main removes at the end. Problems are counted through fail, so one missing tool does not stop
// the other seeds.
fs::path out_root;
// Raised only by fail; main turns any non-zero count into exit status 1.
int failures = 0;

// The name is the file name within the target's folder, so two seeds of one target with the same
// name overwrite each other.
void write_seed(const std::string& target, const std::string& name, const bytes& data) {
  const fs::path folder = out_root / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// Copies by iterator range, so NUL bytes inside the text reach the file; several formats use them
// as separators.
void write_text_seed(const std::string& target, const std::string& name, const std::string& text) {
  write_seed(target, name, bytes(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty vector, not an error, so callers check or report
// failures themselves.
bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes head by value because it is extended in place. This also lets callers pass a braced list
// of settings bytes.
bytes concat(bytes head, const bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Appends the lowest count bytes of value, least significant first, and drops the higher ones.
// With 5000 (0x1388) and a count of 8 it adds 88 13 and six zero bytes.
void put_le(bytes& out, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Reports and counts, then returns, so the caller goes on unless it returns itself.
void fail(const std::string& what) {
  std::fprintf(stderr, "lorvek_fuzz_seeds: %s\n", what.c_str());
  ++failures;
}

// A small MPEG-2 stream (pictures out of display order) and a short Ogg soundtrack, from ffmpeg.
bytes make_video(const fs::path& work, int width, int height, int count) {
  // The width is part of the name, so the 32-pixel and 48-pixel clips that main asks for do not
  // overwrite each other.
  const std::string path = (work / ("clip" + std::to_string(width) + ".m2v")).string();
  std::string error;
  if (!test_media::make_mpeg2_file(path, width, height, 0, count, 4, 2, (work / "ffmpeg.log").string(), error))
    fail("video: " + error);
  return read_file(path);
}

bytes make_soundtrack(const fs::path& work, int rate, int channels) {
  // Rate and channel count both go into the name, which keeps the three tracks of soundtrack_seeds
  // apart.
  const std::string path = (work / ("track" + std::to_string(rate) + "-" + std::to_string(channels) + ".ogg")).string();
  std::string error;
  if (!test_media::make_vorbis_file(path, 0.3, rate, channels, 440, 660, (work / "ffmpeg.log").string(), error))
    fail("soundtrack: " + error);
  return read_file(path);
}

void framefile_seeds() {
  write_text_seed("framefile", "two-files", "/videos\n0 a.m2v\n1000 b.m2v\n");
  write_text_seed("framefile", "relative-crlf", "clips\r\n\r\n-5 first.m2v trailing words\r\n300\tsecond.m2v\r\n");
  // The frame numbers are the largest and the smallest a signed 32-bit integer holds, followed by
  // a 0 that is again out of order.
  write_text_seed("framefile", "limits", ".\n2147483647 a.m2v\n-2147483648 b.m2v\n0 c.m2v\n");
  write_text_seed("framefile", "bad-line", "C:\\discs\\lair\n0 a.m2v\nx\n");
}

// Eight header bytes, then the video size and each entry as 8 bytes. Five entries give 8 + 8 + 40
// = 56 bytes.
bytes dat_v3(uint64_t video_size, const std::vector<uint64_t>& entries) {
  bytes out = {3, 1, 0, 0, 0, 0, 0, 0};
  put_le(out, video_size, 8);
  for (const uint64_t e : entries) put_le(out, e, 8);
  return out;
}

// The narrower layout: four header bytes, then 4 bytes for the size and for each entry, so three
// entries give 4 + 4 + 12 = 20 bytes.
bytes dat_v2(uint32_t video_size, const std::vector<uint32_t>& entries) {
  bytes out = {2, 1, 0, 0};
  put_le(out, video_size, 4);
  for (const uint32_t e : entries) put_le(out, e, 4);
  return out;
}

void frame_index_seeds(const bytes& video) {
  // The prefix is a zero byte and the size 5000 in 8 bytes. The same 5000 goes into the index
  // itself, so the two agree; change them together.
  bytes size = {0};
  put_le(size, 5000, 8);
  write_seed("frame_index", "dat-v3", concat(size, dat_v3(5000, {0, ~0ull, ~0ull, 1200, ~0ull})));
  write_seed("frame_index", "dat-v2", concat(size, dat_v2(5000, {0, 0xFFFFFFFFu, 900})));
  write_seed("frame_index", "scan-video", concat({1, 0xFF, 0x0F}, video));
  // Only the first 600 bytes of the clip are used, so the stream most likely stops in the middle
  // of its data.
  write_seed("frame_index", "scan-small-chunks", concat({1, 2, 0}, bytes(video.begin(), video.begin() + 600)));
}

void vldp_seeds(const bytes& video, const bytes& other_size, const fs::path& shared) {
  // Operations: search 3, play 5, skip 9, speed 2x, pause, step, search 11, open again...
  const std::vector<std::pair<std::string, bytes>> scripts = {
      {"search", {1, 3 << 3, 7 << 3}},
      {"play-skip", {3, 0, 1 | (5 << 3), 2 | (9 << 3), 1}},
      {"speed-pause-step", {6, 1 | (2 << 3), 5 | (1 << 3), 1 | (3 << 3), 3, 4, 0 | (11 << 3)}},
      {"reopen-precache", {3, 6, 0 | (2 << 3), 7, 1 | (4 << 3)}},
  };
  // The two MPEG-2 targets read the same layout (their operations differ): both get every seed.
  for (const char* target : {"vldp", "mpeg2_decode"}) {
    // The operation bytes come first and the stream follows directly. In an operation byte the low
    // three bits are the operation and the high five its number: 1 | (5 << 3) is 41, a play with
    // 5.
    for (const auto& [name, ops] : scripts) write_seed(target, name, concat(ops, video));
    write_seed(target, "other-size", concat({2, 1 | (31 << 3), 0 | (1 << 3), 1 | (31 << 3)}, other_size));
    if (shared.empty()) continue;
    // This iterator throws when the folder does not exist. main passes a non-empty shared path
    // only after it has found hostile-media in it, and the check above skips the empty one.
    for (const auto& entry : fs::directory_iterator(shared / "hostile-media"))
      if (entry.path().extension() == ".m2v")
        write_seed(target, entry.path().stem().string(),
                   concat({3, 0, 0, 0 | (7 << 3), 2 | (31 << 3), 0 | (1 << 3)}, read_file(entry.path())));
  }
}

// A small MP4-family file from ffmpeg's own test pictures and tones: H.264 (key pictures every 4,
// B pictures between) with AAC, or as asked.
bytes make_mp4(const fs::path& work, const std::string& name, const std::vector<std::string>& options) {
  const std::string path = (work / name).string();
  // The -y is needed because mp4_seeds makes clip.mp4 twice in the same folder, and -nostdin keeps
  // ffmpeg from waiting on the terminal.
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                   "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1",
                                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1",
                                   "-c:v", "libx264", "-preset", "veryfast", "-g", "4", "-bf", "2",
                                   "-c:a", "aac", "-b:a", "32k"};
  // ffmpeg applies output options to the next output file named, so the caller's options must go
  // in before the path, which comes last.
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(path);
  if (test_media::run_process(argv, (work / "ffmpeg.log").string()) != 0) fail("mp4: ffmpeg could not make " + path);
  return read_file(path);
}

void mp4_seeds(const fs::path& work) {
  // Operations: hand out pictures, seek, read audio, open again; bit 0 of the first byte: Matroska.
  const bytes play_seek_audio = {3 << 1, 0 | (2 << 2), 1 | (1 << 2), 2 | (3 << 2), 0};
  // After the first byte, the low two bits pick the operation in the order listed above and the
  // high six carry its number: 2 | (3 << 2) is 14, an audio read with 3. The first byte is shifted
  // left by one to leave bit 0 clear for the container choice.
  const bytes seeks_and_reopen = {5 << 1, 1 | (0 << 2), 0, 1 | (1 << 2), 3, 0 | (1 << 2), 2};
  write_seed("mp4", "h264-aac", concat(play_seek_audio, make_mp4(work, "clip.mp4", {"-pix_fmt", "yuv420p"})));
  write_seed("mp4", "h264-aac-reopen", concat(seeks_and_reopen, make_mp4(work, "clip.mp4", {"-pix_fmt", "yuv420p"})));
  bytes matroska_ops = play_seek_audio;
  // Sets the container bit and leaves the rest of the byte alone: 3 << 1 is 6 and becomes 7.
  matroska_ops[0] |= 1;
  write_seed("mp4", "matroska", concat(matroska_ops, make_mp4(work, "clip.mkv", {"-pix_fmt", "yuv420p"})));
  write_seed("mp4", "ten-bit", concat(play_seek_audio, make_mp4(work, "deep.mp4", {"-pix_fmt", "yuv420p10le"})));
  // The -an option drops the sound although the AAC options stay on the command line. The audio
  // read at the end of these operations then meets a file without an audio stream.
  write_seed("mp4", "video-only",
             concat(seeks_and_reopen, make_mp4(work, "mute.mp4", {"-pix_fmt", "yuv420p", "-an"})));
}

void soundtrack_seeds(const fs::path& work) {
  const bytes stereo = make_soundtrack(work, 44100, 2);
  // std::to_string promotes the byte to int, so the names carry decimal numbers; the last one, 3 |
  // (2 << 2), is stereo-11.
  for (uint8_t how : {0, 1, 2, 3 | (2 << 2)}) write_seed("soundtrack", "stereo-" + std::to_string(how), concat({how}, stereo));
  write_seed("soundtrack", "mono", concat({0}, make_soundtrack(work, 44100, 1)));
  write_seed("soundtrack", "48k", concat({0}, make_soundtrack(work, 48000, 2)));
}

// A repeatable filler, so that every run writes the same seeds. The step of 31 is odd, which makes
// the bytes pass through all 256 values before they repeat; image(16, 1) starts 7, 38, 69.
bytes image(size_t size, unsigned seed) {
  bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = uint8_t(i * 31 + seed * 7);
  return out;
}

// Returns true only if every member and the final close succeeded.
bool write_zip(const fs::path& path, const std::vector<std::pair<std::string, bytes>>& members, int method) {
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const auto& [name, data] : members) {
    zip_fileinfo info{};
    // The && chain skips the remaining members after the first failure.
    ok = ok && zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, 9) == ZIP_OK &&
         zipWriteInFileInZip(zf, data.data(), unsigned(data.size())) == ZIP_OK && zipCloseFileInZip(zf) == ZIP_OK;
  }
  // The close stands before ok in the condition, so it runs, and releases the handle, even when a
  // member failed.
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

void rom_loading_seeds(const fs::path& work) {
  // The lengths 16 and 2048 are those the rom_loading target lists for a.bin and b.rom. The second
  // name is in capitals here but in small letters there, and the set's third file is left out.
  const std::vector<std::pair<std::string, bytes>> members = {{"a.bin", image(16, 1)}, {"B.ROM", image(2048, 2)}};
  // Method 0 stores the members and Z_DEFLATED (8) compresses them, which gives the seeds zip-0
  // and zip-8.
  for (const int method : {0, Z_DEFLATED}) {
    const fs::path zip = work / ("roms" + std::to_string(method) + ".zip");
    if (!write_zip(zip, members, method)) fail("zip " + zip.string());
    write_seed("rom_loading", "zip-" + std::to_string(method), concat({0}, read_file(zip)));
  }
  // The odd first byte selects loose files, which the target cuts off in order as 16, 2049 and 1
  // bytes. The second file is therefore one byte longer than its listed 2048, and the final 7
  // becomes the whole third file.
  write_seed("rom_loading", "loose", concat({1}, concat(image(16, 1), concat(image(2049, 2), {7}))));
}

bytes gzip_of(const bytes& data) {
  z_stream z{};
  // Window bits of 31 mean 15 for the largest window plus 16, which makes zlib write a gzip header
  // and trailer instead of its own.
  deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH has room to
  // complete.
  bytes out(deflateBound(&z, uLong(data.size())) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  // Must come before deflateEnd, while the stream's total is still there to read; it cuts the
  // buffer to the bytes really written.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void sram_seeds() {
  // Read low byte first, the two leading bytes are 2048 here, the exact unpacked length. In the
  // next seed they are 16 against 100 unpacked bytes, and in the last 16 again, before 16 bytes
  // that are not compressed.
  write_seed("sram", "gzip-2048", concat({0x00, 0x08}, gzip_of(image(2048, 3))));
  write_seed("sram", "gzip-longer", concat({0x10, 0x00}, gzip_of(image(100, 4))));
  write_seed("sram", "plain-16", concat({16, 0}, image(16, 5)));
}

void launcher_seeds() {
  write_text_seed("launcher", "game", "@echo off\r\ncd ..\r\n\"C:\\Games\\lorvek.exe\" lair vldp -framefile ..\\vldp\\lair.txt "
                                      "-fullscreen -x 640 -y 480 -homedir . -blank_searches\r\n");
  write_text_seed("launcher", "scripted", "@Flarn.exe -v video/clip.m2v -l 80 -e 50 -d x script.flarn\r\n");
  write_text_seed("launcher", "one-word", "lorvek.exe lair\n-nosound \"quoted word\" \"\"\n-ramdir elsewhere\n");
}

// Words joined by NUL bytes, as the target splits them.
std::string words(const std::vector<std::string>& list) {
  // Every word gets its own NUL, the last one too, so an empty word still shows as a lone NUL.
  // Adding the character '\0' works where adding the literal "\0" would append nothing.
  std::string text;
  for (const std::string& w : list) text += w + '\0';
  return text;
}

void cmdline_seeds() {
  write_text_seed("cmdline", "lair",
                  words({"lair", "vldp", "-framefile", "lair.txt", "-homedir", "home", "-noissues", "-fastboot"}));
  write_text_seed("cmdline", "options",
                  words({"ace", "vldp", "-min_seek_delay", "1000", "-seek_frames_per_ms", "20", "-bank", "0",
                         "00000010", "-useoverlaysb", "1", "-nosound", "-volume_vldp", "64"}));
  // Separates the words by newlines instead of NULs and leaves the last one without an end mark.
  write_text_seed("cmdline", "folders", "cliff\nvldp\n-romdir\nroms\n-ramdir\nsaves\n-bezeldir\nart\n-luma\n9");
  write_text_seed("cmdline", "unknown", words({"nosuch", "ldp"}));
}

// Writes a 16-bit PCM file at 44100 Hz. The RIFF size is left as four zero bytes at offset 4 and
// filled in last, once the total length is known.
bytes wav_bytes(int channels, uint32_t frames, bool list_chunk) {
  bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put_le(out, 16, 4);
  put_le(out, 1, 2);
  put_le(out, uint64_t(channels), 2);
  put_le(out, 44100, 4);
  // Bytes per second, then bytes per frame below; both follow from the channel count. Stereo gives
  // 176400 and 4.
  put_le(out, 44100u * 2u * uint32_t(channels), 4);
  put_le(out, uint64_t(2 * channels), 2);
  put_le(out, 16, 2);
  // The chunk declares 3 bytes but takes up 4, because RIFF pads odd chunks to an even length. A
  // reader that skips only 3 would miss the data chunk behind it.
  if (list_chunk) out.insert(out.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  const uint32_t data = frames * 2 * uint32_t(channels);
  put_le(out, data, 4);
  const bytes samples = image(data, 6);
  out.insert(out.end(), samples.begin(), samples.end());
  // The RIFF size leaves out the first 8 bytes of the file. For 50 stereo frames without the extra
  // chunk the file is 44 + 200 = 244 bytes, so 236 is stored.
  const uint32_t riff = uint32_t(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = uint8_t(riff >> (8 * i));
  return out;
}

void wav_seeds(const fs::path& shared) {
  write_seed("wav", "stereo", wav_bytes(2, 50, false));
  write_seed("wav", "mono-list", wav_bytes(1, 33, true));
  if (!shared.empty())
    write_seed("wav", "declared-too-much", read_file(shared / "hostile-media/wav-declared-3.8GB-data-chunk.wav"));
}

void numtext_seeds() {
  int n = 0;
  // Signed 32-bit limits, a hex prefix, a fraction, a number too large for 32 bits, mixed line
  // ends and a path with backslashes; the seeds are named text0 to text6.
  for (const char* text : {"12345", "-2147483648", "0x1F", "1.5", "99999999999999", "frame 1234\nnext line\r\n\tword rest",
                           "C:\\folder\\file.txt"})
    write_text_seed("numtext", "text" + std::to_string(n++), text);
}


// A picture with the LED strip's lit and unlit colours, a transparent black and a few others.
SDL_Surface* drawn_picture(int w, int h, Uint32 format) {
  // The caller owns the surface and must destroy it; null means it could not be created.
  SDL_Surface* s = SDL_CreateSurface(w, h, format);
  if (!s) return nullptr;
  // Only indexed formats have a palette. It must be filled before the colours are mapped below,
  // since SDL_MapRGBA picks the closest palette entry for such a surface.
  if (SDL_Palette* palette = s->format->palette) {
    const SDL_Color colours[] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {80, 74, 74, 255}, {255, 0, 255, 255}, {20, 90, 200, 128}};
    SDL_SetPaletteColors(palette, colours, 0, int(std::size(colours)));
  }
  const Uint32 pixels[] = {SDL_MapRGBA(s->format, 0, 0, 0, 0), SDL_MapRGBA(s->format, 255, 255, 255, 255),
                           SDL_MapRGBA(s->format, 80, 74, 74, 255), SDL_MapRGBA(s->format, 255, 0, 255, 255),
                           SDL_MapRGBA(s->format, 20, 90, 200, 128)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 2) {
      // Cells are two pixels wide and one high, and the pattern shifts by one colour on each row:
      // x = 4, y = 1 gives 2 + 1 = 3, the magenta. On an odd width SDL clips the last cell to the
      // surface.
      SDL_Rect r = {x, y, 2, 1};
      SDL_FillRect(s, &r, pixels[unsigned(x / 2 + y) % std::size(pixels)]);
    }
  return s;
}

// Byte 0 the target's settings, byte 1 its first LED cell, then the file.
void picture_seed(const std::string& name, uint8_t settings, uint8_t cell, const fs::path& file) {
  // Catches a picture that was never saved: it is counted as a failure and no seed is written.
  if (!fs::exists(file)) return fail("picture " + file.string());
  write_seed("picture", name, concat({settings, cell}, read_file(file)));
}

enum class picture_file { bmp, png, jpg };

// The results of the save calls are not looked at here; picture_seed notices when no file came
// out.
void save_picture(SDL_Surface* s, picture_file kind, const fs::path& file) {
  if (kind == picture_file::bmp) SDL_SaveBMP(s, file.c_str());
  if (kind == picture_file::png) IMG_SavePNG(s, file.c_str());
  if (kind == picture_file::jpg) IMG_SaveJPG(s, file.c_str(), 80);
}

void picture_seeds(const fs::path& work) {
  struct drawn {
    const char* name;
    picture_file kind;
    int w, h;
    Uint32 format;
    uint8_t settings, cell;
  };
  // The last two numbers are the target's settings and cell bytes. For bmp-indexed, 4 | 16 picks
  // the first strip set and border clip. The cell also picks the LDP-1450 text by its low two
  // bits, so 7 draws the fourth one.
  const drawn pictures[] = {{"bmp-argb", picture_file::bmp, 24, 13, SDL_PIXELFORMAT_ARGB8888, 0, 1},
                            {"bmp-indexed", picture_file::bmp, 24, 13, SDL_PIXELFORMAT_INDEX8, 4 | 16, 2},
                            {"bmp-rgb24", picture_file::bmp, 17, 16, SDL_PIXELFORMAT_RGB24, 1 | 64, 40},
                            {"bmp-rgb565", picture_file::bmp, 12, 5, SDL_PIXELFORMAT_RGB565, 8 | 32, 3},
                            {"png-rgba", picture_file::png, 16, 16, SDL_PIXELFORMAT_ABGR8888, 2, 0},
                            {"png-indexed", picture_file::png, 9, 7, SDL_PIXELFORMAT_INDEX8, 2 | 4, 7},
                            {"jpg", picture_file::jpg, 8, 8, SDL_PIXELFORMAT_RGB24, 0, 5}};
  for (const drawn& d : pictures) {
    SDL_Surface* s = drawn_picture(d.w, d.h, d.format);
    const fs::path file = work / d.name;
    if (s) save_picture(s, d.kind, file);
    // SDL accepts null here, so a surface that could not be created needs no branch of its own;
    // its missing file is reported by the next call.
    SDL_DestroySurface(s);
    picture_seed(d.name, d.settings, d.cell, file);
  }
  const fs::path gif = work / "moving.gif";
  // On failure the function returns at once, so the two header-only seeds below are not written
  // either.
  if (test_media::run_process({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "testsrc=size=16x12:rate=10", "-frames:v", "3", "-loop", "0", gif.string()},
                              (work / "ffmpeg.log").string()) != 0)
    return fail("gif: see " + (work / "ffmpeg.log").string());
  picture_seed("gif", 2 | 8, 4, gif);
  // Headers that declare pictures far larger than the cap (100000 x 100000; a GIF screen and image
  // of 65535 x 65535), which the loaders refuse before decoding.
  const std::string png_bomb("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06\0\0\0\0\0\0\0", 33);
  // The explicit length of 33 is needed because the literal contains NULs, at which a plain string
  // constructor would stop. It is 8 bytes of signature, 4 of length, 4 of chunk name, 13 of header
  // data and 4 of checksum.
  write_seed("picture", "png-bomb", concat({2, 0}, std::vector<uint8_t>(png_bomb.begin(), png_bomb.end())));
  const std::string gif_bomb("GIF89a\xff\xff\xff\xff\0\0\0,\0\0\0\0\xff\xff\xff\xff\0\x02\x02\x44\x01\0;", 29);
  write_seed("picture", "gif-bomb", concat({2, 0}, std::vector<uint8_t>(gif_bomb.begin(), gif_bomb.end())));
}

// The smallest TrueType or OpenType font of each font folder installed (up to 320 KB: a larger
// seed slows every run), each at two sizes (byte 0: twice the size in points), and the start of a
// font that is always there.
void font_seeds() {
  // The first byte asks for 12 points (24 halves); just ten bytes of font follow.
  write_seed("font", "header-only", {24, 0, 1, 0, 0, 0, 0, 0x80, 0, 3, 0});
  // Keyed by folder. The value pairs size with path, so comparing two of them goes by size first
  // and settles ties by path, whatever order the directories are read in.
  std::map<fs::path, std::pair<uintmax_t, fs::path>> smallest;
  std::error_code error;
  // With the error code, a missing or unreadable font folder ends the loop instead of throwing,
  // and no system font seeds are made.
  for (fs::recursive_directory_iterator it("/usr/share/fonts", error), end; !error && it != end; it.increment(error)) {
    const std::string extension = it->path().extension().string();
    if (!it->is_regular_file() || (extension != ".ttf" && extension != ".otf")) continue;
    const std::pair<uintmax_t, fs::path> font = {it->file_size(), it->path()};
    // emplace leaves an existing entry untouched and returns it, so the line below replaces it
    // only when this font is smaller.
    auto [at, added] = smallest.emplace(it->path().parent_path(), font);
    if (!added && font < at->second) at->second = font;
  }
  // The number in a seed's name is the byte, not the point size: 12 stands for 6 points and 48 for
  // 24.
  for (const auto& [folder, font] : smallest)
    if (font.first <= 320u * 1024u)
      for (const uint8_t points : {12, 48})
        write_seed("font", font.second.stem().string() + "-" + std::to_string(points), concat({points}, read_file(font.second)));
}

// Byte 0 which files lie around the path, then the path, a NUL, and the files' text.
void content_seed(const std::string& name, uint8_t layout, const std::string& path, const std::string& text) {
  // The layout byte passes through char and back to uint8_t unchanged, even above 127: 2 | 64 |
  // 128 arrives in the file as 194.
  write_text_seed("content_path", name, std::string(1, char(layout)) + path + '\0' + text);
}

void content_path_seeds() {
  content_seed("rom-set", 2 | 16, "roms/lair.zip", "");
  content_seed("framefile", 1 | 16, "framefile/lair.txt", "/videos\n0 a.m2v\n");
  content_seed("vldp-framefile", 1, "vldp/ace/ace.txt", ".\n0 ace.m2v\n");
  content_seed("g2g", 1 | 16, "framefile/g2g.txt", "");
  content_seed("batch", 1, "launch/lair.bat",
               "@echo off\r\nlorvek.exe lair vldp -framefile ..\\vldp\\lair.txt -x 640 -fullscreen -homedir .\r\n");
  content_seed("scripted", 1, "flarn/game.bat", "@Flarn.exe -v game.bat -l 80 script.flarn\r\n");
  content_seed("found-launcher", 32, "roms/cliff.zip", "lorvek cliff vldp -framefile x.txt\n");
  content_seed("commands", 2 | 64 | 128, "roms/sdq.zip", "-nosound -ramdir /elsewhere \"two words\" \"\"\n");
  content_seed("windows", 1, "C:\\Games\\vldp\\tq\\tq.txt", "");
  content_seed("climbing", 4 | 8, "/../roms/../../esh", "");
}

// One board action of the player target: what (0-7), the milliseconds waited first, the value.
void board_action(bytes& out, unsigned what, unsigned wait_ms, uint8_t value) {
  // Packs the action into the low three bits and the wait into the high five, so a wait can be at
  // most 31 ms; action 5 with 16 ms is 133. The players target counts the wait from the moment the
  // action runs, so it delays the action that follows.
  out.push_back(uint8_t(what | (wait_ms << 3)));
  out.push_back(value);
}

// The written bytes all go out with the action write_as and no wait, so the target feeds them in
// one slice. The actions in then follow with their own waits and the value 0.
bytes player_seed(uint8_t setup, const bytes& written, unsigned write_as, const std::vector<std::pair<unsigned, unsigned>>& then) {
  bytes out = {setup};
  for (const uint8_t b : written) board_action(out, write_as, 0, b);
  for (const auto& [what, wait] : then) board_action(out, what, wait, 0);
  return out;
}

bytes text_bytes(const std::string& text) { return bytes(text.begin(), text.end()); }

void player_seeds() {
  // LD-V1000: digits 1 0 0, search, then status reads across the search and vertical blanks.
  write_seed("players", "ldv1000-search",
             player_seed(0 | (2 << 5), {0x0F, 0x3F, 0x3F, 0xF7, 0xFD}, 0, {{3, 1}, {5, 16}, {3, 16}, {6, 2}, {3, 20}}));
  // PR-7820: digits, search, play, with the READY line read.
  write_seed("players", "pr7820-search", player_seed(1 | (1 << 5), {0x0F, 0x3F, 0xF7, 0xFD}, 0, {{4, 5}, {4, 30}}));
  // PR-8210: 10-bit words, low byte then high bits.
  write_seed("players", "pr8210-words",
             concat({2}, {0, 0, 0x29, 3, 0, 1, 0x14, 4, 3, 1, 0x2C, 0, 3, 2, 6, 8}));
  // VP931: a command on the data bus with the write line, then status and the handshake.
  write_seed("players", "vp931-command", concat({3 | (1 << 5)}, {0, 0, 0x02, 1, 1, 0, 3, 0x20, 4, 8, 5, 0, 6, 1, 7, 0}));
  // The setup byte packs player 4 with 3 steps of 8 ms, so the search takes 24 ms. The 30 ms wait
  // after the second readiness check outlasts it, and the last two reads come after the search has
  // ended.
  write_seed("players", "vp932-search",
             player_seed(4 | (3 << 5), text_bytes("F00100N\r?F\r"), 0, {{4, 1}, {6, 0}, {4, 30}, {6, 0}, {6, 0}}));
  // Bit 3 of the setup byte makes the fake player refuse the search.
  write_seed("players", "vp932-refused", player_seed(4 | 8, text_bytes("F00200R\r"), 0, {{4, 1}, {6, 0}}));
  // The search lasts 8 ms; the 10 ms wait after the second read puts the final readiness check
  // behind its end.
  write_seed("players", "ldp1000-search",
             player_seed(5 | (1 << 5), {0x43, 0x31, 0x30, 0x30, 0x40, 0x3A}, 0, {{4, 1}, {6, 0}, {6, 10}, {4, 1}}));
  write_seed("players", "vip9500sg-search",
             player_seed(6 | (1 << 5), {0x2B, 0x31, 0x30, 0x30, 0x41}, 0, {{4, 1}, {6, 0}, {6, 12}}));
  write_seed("players", "vp380-search", player_seed(7 | (2 << 5), text_bytes("F00100R\r"), 0, {{4, 1}, {6, 0}, {6, 20}}));
  // Sets both the refused and the failed bit, and sends a second command after the refused search.
  write_seed("players", "vp380-refused-failing", player_seed(7 | 8 | 16, text_bytes("F00100N\rP\r"), 0, {{4, 3}, {6, 0}}));
}

// Two game samples and the grumble, each file behind its 16-bit length (the last takes the rest).
void sample_set_seeds() {
  const bytes mono = wav_bytes(1, 21, false), stereo = wav_bytes(2, 10, true), grumble = wav_bytes(2, 7, false);
  // The target reads this length low byte first to find where the next file starts. The 21-frame
  // mono file is 44 + 42 = 86 bytes, so its prefix is 86, 0.
  auto sized = [](const bytes& file) {
    bytes out;
    put_le(out, file.size(), 2);
    return concat(out, file);
  };
  // 2 | 4 means two samples with the grumble played. The grumble goes last and has no length,
  // since the target gives it whatever is left.
  write_seed("sample_set", "two-and-grumble", concat(concat({2 | 4}, sized(mono)), concat(sized(stereo), grumble)));
  write_seed("sample_set", "mono-grumble", concat({0 | 4}, wav_bytes(1, 5, false)));
  // The sample is cut to 30 bytes, which ends inside its format chunk (bytes 20 to 35). Its prefix
  // says 30 as well, so the grumble behind it is still found; with bit 2 clear it is loaded but
  // not played.
  write_seed("sample_set", "wrong-rate", concat(concat({1}, sized(bytes(mono.begin(), mono.begin() + 30))), grumble));
}

// How the front end answers each question: a text of its own, one of the announced values, no
// value, or a failed question.
void core_options_seeds() {
  write_seed("core_options", "v2-values", {2, 2, 2 | (1 << 3), 2, 2, 2 | (1 << 3), 2});
  write_seed("core_options", "v1-none-fails", {1, 1, 0, 1, 0, 2 | (2 << 3), 0});
  bytes texts = {0};
  // Each text goes in as the byte 2 | 4, a length byte and its characters; "disabled" becomes 6, 8
  // and eight letters.
  for (const std::string& text : {std::string("enabled\0x"), std::string(300, 'e'), std::string("disabled")}) {
    texts.push_back(2 | 4);
    texts.push_back(uint8_t(text.size()));
    texts.insert(texts.end(), text.begin(), text.end());
  }
  write_seed("core_options", "own-texts", texts);
}

}  // namespace

// Subtitle files: plain and CR LF line ends, several lines, a broken timing line and broken times;
// the first byte picks the frame rate.
void srt_seeds() {
  const std::pair<const char*, std::string> files[] = {
      {"plain", "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nWorld\n"},
      {"crlf", "1\r\n00:00:01,000 --> 00:00:02,500\r\n  two \r\n\tlines\r\n\r\n"},
      {"broken", "1\nno arrow\ntext\n\n2\n00:00:01.000 --> 00:00:02,000\nx\n\n3\n-1:+2: 3,4 --> 99999999999:0:0,0\ny"},
  };
  // Counts up with each file, so plain gets 0, crlf 1 and broken 2; reordering the list changes
  // which rate a text is tried with.
  uint8_t rate = 0;
  for (const auto& [name, text] : files) write_text_seed("srt", name, std::string(1, char(rate++)) + text);
}

// Precompiled chunks of the engine's layout: plain, enciphered, without debug information, nested
// functions, and a few nearly valid ones.
void chunk_seeds() {
  // The inner function changes a local of the outer one, so the chunk holds a nested function with
  // an upvalue, besides number, string, boolean and nil values.
  const std::string source = "local n = 0\nlocal function add(k) n = n + k return n end\n"
                             "local t = {1.5, 'two', true, nil}\nreturn add(#t), string.format('%d', n)";
  struct variant {
    const char* name;
    chunk_writer::options options;
  };
  const variant variants[] = {{"plain", {.extended = false}},
                              {"enciphered", {.extended = true, .flags = 1, .seed = 12345}},
                              {"extended_clear", {.extended = true, .flags = 0x10, .seed = 1}},
                              {"stripped", {.extended = true, .flags = 0x0F, .seed = 7, .strip_debug = true}}};
  for (const variant& v : variants) {
    std::string error;
    const auto chunk = chunk_writer::compile(source, "=seed", v.options, error);
    // A variant that does not compile is reported and skipped; the others are still written.
    if (!chunk) {
      fail("chunk seed " + std::string(v.name) + ": " + error);
      continue;
    }
    write_text_seed("chunk", v.name, *chunk);
    // The nearly valid seeds are all derived from this one variant: a text line put in front, the
    // first half alone, and a copy with one header byte changed.
    if (std::string(v.name) == "enciphered") {
      write_text_seed("chunk", "hash_line", "#!engine\n" + *chunk);
      write_text_seed("chunk", "cut", chunk->substr(0, chunk->size() / 2));
      std::string wide = *chunk;
      // Only the ninth byte is overwritten; everything behind it stays as compiled and no longer
      // has to fit what the header says.
      wide[8] = 0x08;
      write_text_seed("chunk", "wide_sizes", wide);
    }
  }
}

// Script paths of the translation tables, with buffer sizes that cut them, and string patterns.
void script_path_seeds() {
  auto seed = [](const std::string& name, uint8_t buffer, uint8_t base, const std::string& path,
                 const std::string& pattern, const std::string& subject) {
    // The braces make a string of exactly two characters, buffer size and base flag. The order
    // then matches how the target splits its input: path up to a NUL, pattern up to a NUL, and the
    // subject as the rest.
    write_text_seed("script_path", name, std::string{char(buffer), char(base)} + path + '\0' + pattern + '\0' + subject);
  };
  seed("game", 255, 0, "flarn/Game/x.lua", "^(%w+)%.lua$", "x.lua");
  // A buffer of 26 leaves room for 25 characters and the NUL, the bound the target checks on the
  // cut translation.
  seed("cut", 26, 0, "flarn/Game/x.lua", "[%a_][%w_]*", "name_1 = 2");
  seed("framework", 40, 1, "flarn/Framework//x", "(a?)(b*)(c-)(d+)", "abbcccd");
  seed("backslashes", 12, 1, "flarn/Game\\x\\y.png", "%b()%f[%w]", "(x)y");
  seed("slashes", 255, 0, "a" + std::string(17, '/') + "b/c", std::string(300, '?'), "aaaa");
  seed("climbing", 255, 0, "../a/..\\b", "[^%]]", "]");
  // The lone % is a malformed Lua pattern; the error it raises is caught by the target's protected
  // call. The buffer of 3 leaves two characters of the path.
  seed("drive", 3, 0, "c:\\a\\b", "%", "");
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder> [shared test data folder]\n", argv[0]);
    return 2;
  }
  out_root = argv[1];
  // The argument counts only if it contains hostile-media. Otherwise shared stays empty, and the
  // seeds taken from it are left out without counting as failures.
  const fs::path shared = argc > 2 && fs::is_directory(fs::path(argv[2]) / "hostile-media") ? argv[2] : "";
  // Lies inside the output folder, so it has to go before the folder is used as a set of corpora,
  // or it would sit among the targets.
  const fs::path work = out_root / "work";
  fs::create_directories(work);
  // Made once and shared by the frame index and the MPEG-2 seeds.
  const bytes video = make_video(work, 32, 32, 12);
  framefile_seeds();
  frame_index_seeds(video);
  // The second clip differs from the first in both width and height, for the seed that tries
  // another picture size.
  vldp_seeds(video, make_video(work, 48, 16, 6), shared);
  soundtrack_seeds(work);
  mp4_seeds(work);
  rom_loading_seeds(work);
  sram_seeds();
  launcher_seeds();
  cmdline_seeds();
  wav_seeds(shared);
  numtext_seeds();
  picture_seeds(work);
  font_seeds();
  content_path_seeds();
  chunk_seeds();
  script_path_seeds();
  player_seeds();
  sample_set_seeds();
  core_options_seeds();
  srt_seeds();
  fs::remove_all(work);
  // Status 1 means that at least one seed could not be made; the others have still been written.
  return failures == 0 ? 0 : 1;
}
