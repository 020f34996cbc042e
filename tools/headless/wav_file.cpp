/*
 * Builds the 44-byte header and the sample data in memory, byte by byte in little-endian order
 * whatever the host uses, and then writes both to the file in one go.
 */
#include "headless/wav_file.h"

#include <cstdio>
#include <memory>

namespace headless {

namespace {
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  // Lowest byte first: 44100 is 0xAC44 and comes out as 44 AC 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
}  // namespace

bool write_wav(const std::string& path, const std::vector<int16_t>& interleaved, unsigned channels,
               unsigned sample_rate, std::string& error) {
  const uint64_t data_bytes = uint64_t(interleaved.size()) * 2;
  // The RIFF size is 32 bits wide and counts 36 header bytes besides the data: 4 for WAVE, 24 for
  // the format chunk and 8 for the data chunk's head.
  if (channels == 0 || data_bytes > 0xFFFFFFFFull - 36) {
    error = "cannot describe this audio as a WAV file: " + path;
    return false;
  }
  std::vector<uint8_t> header;
  put_tag(header, "RIFF");
  put_u32(header, uint32_t(36 + data_bytes));
  put_tag(header, "WAVE");
  put_tag(header, "fmt ");
  put_u32(header, 16);
  put_u16(header, 1);  // PCM
  put_u16(header, uint16_t(channels));
  put_u32(header, sample_rate);
  // Bytes per second, then bytes per stereo frame: 44100 * 2 * 2 = 176400 and 4.
  put_u32(header, sample_rate * channels * 2);
  put_u16(header, uint16_t(channels * 2));
  put_u16(header, 16);
  put_tag(header, "data");
  put_u32(header, uint32_t(data_bytes));

  // The deleter closes the file on every return path.
  std::unique_ptr<FILE, int (*)(FILE*)> file(fopen(path.c_str(), "wb"), fclose);
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  std::vector<uint8_t> body;
  body.reserve(data_bytes);
  for (int16_t s : interleaved) put_u16(body, uint16_t(s));
  if (fwrite(header.data(), 1, header.size(), file.get()) != header.size() ||
      fwrite(body.data(), 1, body.size(), file.get()) != body.size()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace headless
