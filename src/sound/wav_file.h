// Reading a WAV file for the media library's decoder. The decoder allocates whatever size a chunk
// declares before it reads a byte, so a small file that declares gigabytes would take that much
// memory: every chunk's declared size is first checked against what the file actually holds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl3.h"

namespace sound {

// A file larger than any sound the engine plays is not read at all.
constexpr uint64_t max_wav_file_bytes = 256ull << 20;

// False when the bytes are a RIFF/WAVE file (or one whose RIFF header was stripped, starting at
// "WAVE", which the decoder reads too) one of whose chunks, up to and including the first
// data chunk (the decoder reads no further), declares more bytes than follow its header; `why`
// then says which. Anything else is left to the decoder, which refuses what is no WAV file.
bool wav_chunks_fit(const uint8_t* bytes, size_t size, std::string& why);
bool wav_chunks_fit(const std::vector<uint8_t>& bytes, std::string& why);

// Loads `path` as SDL_LoadWAV does (the samples are freed with SDL_free), after the chunk check.
// False on failure, with the media library's error text saying why.
bool load_wav(const std::string& path, SDL_AudioSpec& spec, Uint8** samples, Uint32* length);
// The same for the bytes of a WAV file in memory; `name` stands for them in the messages.
bool load_wav_bytes(const std::string& name, const uint8_t* bytes, size_t size, SDL_AudioSpec& spec, Uint8** samples,
                    Uint32* length);

}  // namespace sound
