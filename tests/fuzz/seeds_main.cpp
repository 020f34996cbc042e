// Writes the fuzz targets' seed corpora: lorvek_fuzz_seeds <out folder> [shared test data folder].
// Each target gets a folder of small, valid (and a few nearly valid) inputs in its own format; the
// video and soundtrack seeds are made with ffmpeg. With the shared test data folder given, the
// hostile-media reproducers join the corpora of the targets that read them.
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_disc.h"

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

namespace {

fs::path out_root;
int failures = 0;

void write_seed(const std::string& target, const std::string& name, const bytes& data) {
  const fs::path folder = out_root / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

void write_text_seed(const std::string& target, const std::string& name, const std::string& text) {
  write_seed(target, name, bytes(text.begin(), text.end()));
}

bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bytes concat(bytes head, const bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

void put_le(bytes& out, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

void fail(const std::string& what) {
  std::fprintf(stderr, "lorvek_fuzz_seeds: %s\n", what.c_str());
  ++failures;
}

// A small MPEG-2 stream (pictures out of display order) and a short Ogg soundtrack, from ffmpeg.
bytes make_video(const fs::path& work, int width, int height, int count) {
  const std::string path = (work / ("clip" + std::to_string(width) + ".m2v")).string();
  std::string error;
  if (!test_media::make_mpeg2_file(path, width, height, 0, count, 4, 2, (work / "ffmpeg.log").string(), error))
    fail("video: " + error);
  return read_file(path);
}

bytes make_soundtrack(const fs::path& work, int rate, int channels) {
  const std::string path = (work / ("track" + std::to_string(rate) + "-" + std::to_string(channels) + ".ogg")).string();
  std::string error;
  if (!test_media::make_vorbis_file(path, 0.3, rate, channels, 440, 660, (work / "ffmpeg.log").string(), error))
    fail("soundtrack: " + error);
  return read_file(path);
}

void framefile_seeds() {
  write_text_seed("framefile", "two-files", "/videos\n0 a.m2v\n1000 b.m2v\n");
  write_text_seed("framefile", "relative-crlf", "clips\r\n\r\n-5 first.m2v trailing words\r\n300\tsecond.m2v\r\n");
  write_text_seed("framefile", "limits", ".\n2147483647 a.m2v\n-2147483648 b.m2v\n0 c.m2v\n");
  write_text_seed("framefile", "bad-line", "C:\\discs\\lair\n0 a.m2v\nx\n");
}

bytes dat_v3(uint64_t video_size, const std::vector<uint64_t>& entries) {
  bytes out = {3, 1, 0, 0, 0, 0, 0, 0};
  put_le(out, video_size, 8);
  for (const uint64_t e : entries) put_le(out, e, 8);
  return out;
}

bytes dat_v2(uint32_t video_size, const std::vector<uint32_t>& entries) {
  bytes out = {2, 1, 0, 0};
  put_le(out, video_size, 4);
  for (const uint32_t e : entries) put_le(out, e, 4);
  return out;
}

void frame_index_seeds(const bytes& video) {
  bytes size = {0};
  put_le(size, 5000, 8);
  write_seed("frame_index", "dat-v3", concat(size, dat_v3(5000, {0, ~0ull, ~0ull, 1200, ~0ull})));
  write_seed("frame_index", "dat-v2", concat(size, dat_v2(5000, {0, 0xFFFFFFFFu, 900})));
  write_seed("frame_index", "scan-video", concat({1, 0xFF, 0x0F}, video));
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
    for (const auto& [name, ops] : scripts) write_seed(target, name, concat(ops, video));
    write_seed(target, "other-size", concat({2, 1 | (31 << 3), 0 | (1 << 3), 1 | (31 << 3)}, other_size));
    if (shared.empty()) continue;
    for (const auto& entry : fs::directory_iterator(shared / "hostile-media"))
      if (entry.path().extension() == ".m2v")
        write_seed(target, entry.path().stem().string(),
                   concat({3, 0, 0, 0 | (7 << 3), 2 | (31 << 3), 0 | (1 << 3)}, read_file(entry.path())));
  }
}

void soundtrack_seeds(const fs::path& work) {
  const bytes stereo = make_soundtrack(work, 44100, 2);
  for (uint8_t how : {0, 1, 2, 3 | (2 << 2)}) write_seed("soundtrack", "stereo-" + std::to_string(how), concat({how}, stereo));
  write_seed("soundtrack", "mono", concat({0}, make_soundtrack(work, 44100, 1)));
  write_seed("soundtrack", "48k", concat({0}, make_soundtrack(work, 48000, 2)));
}

bytes image(size_t size, unsigned seed) {
  bytes out(size);
  for (size_t i = 0; i < size; ++i) out[i] = uint8_t(i * 31 + seed * 7);
  return out;
}

bool write_zip(const fs::path& path, const std::vector<std::pair<std::string, bytes>>& members, int method) {
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const auto& [name, data] : members) {
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, 9) == ZIP_OK &&
         zipWriteInFileInZip(zf, data.data(), unsigned(data.size())) == ZIP_OK && zipCloseFileInZip(zf) == ZIP_OK;
  }
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

void rom_loading_seeds(const fs::path& work) {
  const std::vector<std::pair<std::string, bytes>> members = {{"a.bin", image(16, 1)}, {"B.ROM", image(2048, 2)}};
  for (const int method : {0, Z_DEFLATED}) {
    const fs::path zip = work / ("roms" + std::to_string(method) + ".zip");
    if (!write_zip(zip, members, method)) fail("zip " + zip.string());
    write_seed("rom_loading", "zip-" + std::to_string(method), concat({0}, read_file(zip)));
  }
  write_seed("rom_loading", "loose", concat({1}, concat(image(16, 1), concat(image(2049, 2), {7}))));
}

bytes gzip_of(const bytes& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  bytes out(deflateBound(&z, uLong(data.size())) + 32);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void sram_seeds() {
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
  write_text_seed("cmdline", "folders", "cliff\nvldp\n-romdir\nroms\n-ramdir\nsaves\n-bezeldir\nart\n-luma\n9");
  write_text_seed("cmdline", "unknown", words({"nosuch", "ldp"}));
}

bytes wav_bytes(int channels, uint32_t frames, bool list_chunk) {
  bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  put_le(out, 16, 4);
  put_le(out, 1, 2);
  put_le(out, uint64_t(channels), 2);
  put_le(out, 44100, 4);
  put_le(out, 44100u * 2u * uint32_t(channels), 4);
  put_le(out, uint64_t(2 * channels), 2);
  put_le(out, 16, 2);
  if (list_chunk) out.insert(out.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  const uint32_t data = frames * 2 * uint32_t(channels);
  put_le(out, data, 4);
  const bytes samples = image(data, 6);
  out.insert(out.end(), samples.begin(), samples.end());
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
  for (const char* text : {"12345", "-2147483648", "0x1F", "1.5", "99999999999999", "frame 1234\nnext line\r\n\tword rest",
                           "C:\\folder\\file.txt"})
    write_text_seed("numtext", "text" + std::to_string(n++), text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out folder> [shared test data folder]\n", argv[0]);
    return 2;
  }
  out_root = argv[1];
  const fs::path shared = argc > 2 && fs::is_directory(fs::path(argv[2]) / "hostile-media") ? argv[2] : "";
  const fs::path work = out_root / "work";
  fs::create_directories(work);
  const bytes video = make_video(work, 32, 32, 12);
  framefile_seeds();
  frame_index_seeds(video);
  vldp_seeds(video, make_video(work, 48, 16, 6), shared);
  soundtrack_seeds(work);
  rom_loading_seeds(work);
  sram_seeds();
  launcher_seeds();
  cmdline_seeds();
  wav_seeds(shared);
  numtext_seeds();
  fs::remove_all(work);
  return failures == 0 ? 0 : 1;
}
