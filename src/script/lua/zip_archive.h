// The engine's zip archive interface. Zip archives are refused: no archive ever opens, so a game
// that comes as one zip archive fails at start ("Failed opening Zip file: %s") and nothing of the
// engine ever works on an archive's entries.
#pragma once
#include <string>

namespace libzippp {

class ZipArchive {
 public:
  enum OpenMode { NotOpen, ReadOnly };

  explicit ZipArchive(std::string path, std::string password = "");
  virtual ~ZipArchive() = default;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Always false: the archive stays closed.
  bool open(OpenMode mode = ReadOnly, bool check_consistency = false);
  int close() { return 0; }
  bool isOpen() const { return archive_ != nullptr; }
  const std::string& getPath() const { return path_; }

 private:
  std::string path_;
  std::string password_;
  void* archive_ = nullptr;
};

}  // namespace libzippp
