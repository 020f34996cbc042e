/*
 * Stores the path and password it is given; opening fails whatever the mode.
 */
#include "script/lua/zip_archive.h"

#include <utility>

namespace libzippp {

ZipArchive::ZipArchive(std::string path, std::string password)
    : path_(std::move(path)), password_(std::move(password)) {}

bool ZipArchive::open(OpenMode, bool) { return false; }

}  // namespace libzippp
