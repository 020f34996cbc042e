/*
 * Builds a complete sound file in memory as a byte vector and writes it to disk in one go, so a
 * failed encode leaves no file behind. The WAV path lays out its header field by field and appends
 * the samples. The Ogg path runs the samples through libvorbis, whose packets go into an Ogg
 * stream and come out as pages that are copied to the vector. Failures go through one helper that
 * prints the path and reason and returns false.
 */
#include "sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace assetgen {

namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Writes the low byte first whatever the host's byte order: 0x0102 in 2 bytes becomes 02 01.
void put_le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

bool fail(const std::string& path, const char* what) {
  std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), what);
  return false;
}

bool write_all(const std::string& path, const std::vector<uint8_t>& bytes) {
  file_ptr f(std::fopen(path.c_str(), "wb"));
  if (!f) return fail(path, "cannot open for writing");
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return fail(path, "short write");
  // Buffered data may only reach the disk on closing, so the result is checked. release() gives up
  // ownership first, or the deleter would close the file a second time.
  if (std::fclose(f.release()) != 0) return fail(path, "cannot close");
  return true;
}

// Owns the encoder's state so every exit path clears it.
struct vorbis_encoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Set once dsp, block and stream are initialised. If the encoder refuses the format they never
  // are, and the destructor must not clear them.
  bool started = false;
  vorbis_encoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~vorbis_encoder() {
    if (started) {
      ogg_stream_clear(&stream);
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

// The page points into memory owned by the stream, which later calls on it reuse, so the bytes are
// copied at once.
void append_page(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool write_wav(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate) {
  const uint32_t data_bytes = static_cast<uint32_t>(pcm.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  // The size that follows "RIFF" leaves out the first 8 bytes of the 44-byte header, hence 36 plus
  // the samples.
  put_le(out, 36 + data_bytes, 4);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, channels, 2);
  put_le(out, rate, 4);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  put_le(out, rate * channels * 2, 4);
  put_le(out, channels * 2, 2);
  put_le(out, 16, 2);
  put_tag(out, "data");
  put_le(out, data_bytes, 4);
  for (int16_t v : pcm) put_le(out, static_cast<uint16_t>(v), 2);
  return write_all(path, out);
}

bool write_ogg(const std::string& path, const std::vector<int16_t>& pcm, int channels, int rate, int serial) {
  vorbis_encoder enc;
  if (vorbis_encode_init_vbr(&enc.info, channels, rate, 0.1f) != 0) return fail(path, "encoder refused the format");
  vorbis_comment_add_tag(&enc.comment, "ENCODER", "lorvek assetgen");
  vorbis_analysis_init(&enc.dsp, &enc.info);
  vorbis_block_init(&enc.dsp, &enc.block);
  ogg_stream_init(&enc.stream, serial);
  enc.started = true;

  std::vector<uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &comments, &codebooks);
  ogg_stream_packetin(&enc.stream, &header);
  ogg_stream_packetin(&enc.stream, &comments);
  ogg_stream_packetin(&enc.stream, &codebooks);
  // Flushing forces out even a part-filled page, so the audio starts on a fresh page after the
  // three headers, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&enc.stream, &page) != 0) append_page(out, page);

  // Takes every block the encoder has ready, turns it into packets and collects the pages that
  // have filled up. It must run after each vorbis_analysis_wrote, including the last.
  const auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
      // No packet is asked for here because the bitrate engine hands the packets out below.
      vorbis_analysis(&enc.block, nullptr);
      vorbis_bitrate_addblock(&enc.block);
      while (vorbis_bitrate_flushpacket(&enc.dsp, &packet) == 1) {
        ogg_stream_packetin(&enc.stream, &packet);
        while (ogg_stream_pageout(&enc.stream, &page) != 0) append_page(out, page);
      }
    }
  };
  constexpr size_t chunk = 4096;
  const size_t frames = pcm.size() / channels;
  for (size_t done = 0; done < frames; done += chunk) {
    // The last chunk is shorter: 10000 frames go in as 4096, 4096 and 1808.
    const size_t n = std::min(chunk, frames - done);
    float** buffer = vorbis_analysis_buffer(&enc.dsp, static_cast<int>(n));
    // Splits the interleaved samples into one float array per channel, scaled to -1 up to just
    // below 1.
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) buffer[c][i] = pcm[(done + i) * channels + c] / 32768.0f;
    vorbis_analysis_wrote(&enc.dsp, static_cast<int>(n));
    drain();
  }
  // A count of zero tells the encoder that the input has ended, so it releases its remaining
  // blocks and marks the last packet as the end of the stream.
  vorbis_analysis_wrote(&enc.dsp, 0);
  drain();
  while (ogg_stream_flush(&enc.stream, &page) != 0) append_page(out, page);
  return write_all(path, out);
}

}  // namespace assetgen
