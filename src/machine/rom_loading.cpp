// ROM images: read from the zipped ROM set of the entry's folder when the set holds them, else
// from loose files in that folder, both found through the ROM folder. Each image must have exactly
// its declared size; its CRC-32 is compared and a difference only warned about.
#include <zlib.h>

#include <string>

#include "machine/game.h"
#include "ground/home_paths.h"
#include "ground/log.h"
#include "ground/wrk_file.h"

namespace {

// Case-insensitive member lookup, as minizip spells it.
constexpr int zip_names_ignore_case = 2;

// minizip's own stdio functions, except that the archive is opened through the file layer, which
// never blocks on a FIFO and refuses anything but a regular file.
voidpf open_archive(voidpf, const void* path, int) { return wrk_fopen(static_cast<const char*>(path), "rb"); }

unzFile open_zip(const std::string& path) {
  zlib_filefunc64_def functions;
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = open_archive;
  return unzOpen2_64(path.c_str(), &functions);
}

// The zip archive open during one load_roms call, kept while consecutive entries share a folder.
class rom_archive {
 public:
  rom_archive() = default;
  rom_archive(const rom_archive&) = delete;
  rom_archive& operator=(const rom_archive&) = delete;
  ~rom_archive() { close(); }

  // The archive at `path`, reusing the open one when it came from the same path; null when the
  // path holds no readable archive.
  unzFile open(const std::string& path) {
    if (zip_ && path == path_) return zip_;
    close();
    zip_ = path.empty() ? nullptr : open_zip(path);
    if (zip_) {
      path_ = path;
    } else if (path != refused_path_ && wrk_file_exists(path.c_str())) {
      LOGW("%s is not a zip archive that can be read; looking for loose files instead", path.c_str());
      refused_path_ = path;
    }
    return zip_;
  }

  void close() {
    if (zip_) unzClose(zip_);
    zip_ = nullptr;
    path_.clear();
  }

 private:
  unzFile zip_ = nullptr;
  std::string path_;
  std::string refused_path_;
};

}  // namespace

bool game::load_roms() {
  if (roms_.empty()) return true;
  bool result = true;
  rom_archive archive;
  for (const rom_entry& file : roms_) {
    const rom_entry* entry = &file;
    std::string folder = entry->dir ? entry->dir : short_name;
    std::string zip_path = home_paths::rom_file(folder + ".zip");
    unzFile zip = archive.open(zip_path);
    bool loaded = zip && load_compressed_rom(entry->filename, zip, entry->buf, entry->size);
    if (!loaded) loaded = load_rom((folder + "/" + entry->filename).c_str(), entry->buf, entry->size);
    if (!loaded) {
      std::string rom_folder = home_paths::rom_dir();
      if (rom_folder.empty()) rom_folder = "roms";
      LOGW("%s", ("ROM " + std::string(entry->filename) + " couldn't be found in " + rom_folder + "/" + folder +
                  "/, or in " + zip_path)
                     .c_str());
      if (entry->dir) {
        LOGW("NOTE : this ROM comes from the folder '%s', which belongs to another game.", entry->dir);
        LOGW("You also NEED to get the ROMs for the game that uses the directory '%s'.", entry->dir);
      }
      result = false;
      break;
    }
    if (!crc_disabled && entry->crc != 0) {
      Uint32 crc = Uint32(crc32(0L, entry->buf, entry->size));
      if (crc != entry->crc)
        LOGW("%.159s", string_printf("ROM CRC checked failed for %s, expected %x, got %x", entry->filename, entry->crc, crc).c_str());
    }
  }
  archive.close();
  patch_roms();
  return result;
}

bool game::load_rom(const char* name, Uint8* buf, Uint32 size) {
  std::string path = home_paths::rom_file(name);
  std::string line = "Loading " + path + " ... ";
  Uint32 count = 0;
  bool result = false;
  wrk_file* file = path.empty() ? nullptr : wrk_open(path.c_str(), WRK_READ);
  if (file) {
    if (!wrk_read(buf, size, &count, file)) count = 0;
    result = count == size;
    if (!result) line += "error in rom_load: expected " + std::to_string(size) + " but only read " + std::to_string(count);
    wrk_close(file);
  }
  line += std::to_string(count) + " bytes read into memory";
  LOGI("%s", line.c_str());
  return result;
}

bool game::load_compressed_rom(const char* name, unzFile zip, Uint8* buf, Uint32 size) {
  std::string line = "Loading compressed ROM image " + std::string(name) + " ... ";
  if (unzLocateFile(zip, name, zip_names_ignore_case) != UNZ_OK) {
    LOGW("%s", (line + "file not found in .ZIP archive!").c_str());
    return false;
  }
  // The archive's word on the member's size is checked first: a shorter member is not this image;
  // a longer one gives its first `size` bytes, as a longer loose file does. Nothing is read past
  // the entry's buffer whatever the archive says.
  unz_file_info info{};
  if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK || info.uncompressed_size < size) {
    LOGW("%s", (line + "size in archive is " + std::to_string(info.uncompressed_size) + ", expected " +
                std::to_string(size) + "!")
                   .c_str());
    return false;
  }
  if (info.uncompressed_size > size)
    LOGW("%s", (line + "size in archive is " + std::to_string(info.uncompressed_size) + ", expected " +
                std::to_string(size) + "; reading the first " + std::to_string(size) + " bytes")
                   .c_str());
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    LOGW("%s", (line + "could not open current file!").c_str());
    return false;
  }
  int got = unzReadCurrentFile(zip, buf, size);
  unzCloseCurrentFile(zip);
  if (got < 0 || Uint32(got) != size) {
    LOGW("%s", (line + "unexpected read result!").c_str());
    return false;
  }
  LOGI("%s", (line + std::to_string(got) + " bytes read.").c_str());
  return true;
}

bool game::load_rom_from_dir(const char* dir, const char* name, Uint8* buf, Uint32 size) {
  return load_rom((std::string(dir) + "/" + name).c_str(), buf, size);
}
