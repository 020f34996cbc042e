#include "script/asset_path.h"

#include <cerrno>
#include <cstring>

#include "machine/machine_clock.h"
#include "script/lua/asset_reads.h"
#include "script/lua/path_translation.h"
#include "script/reporting.h"
#include "script/script_engine.h"

std::string script_asset_path(script_engine& engine, const char* path) {
  if (!engine.host.get_rewrite_status || !engine.host.get_rewrite_status()) return path;
  return qvx_translate_path(engine.paths, path);
}

bool read_asset_file(script_engine& engine, const char* kind, const std::string& path, size_t limit,
                     std::string& bytes) {
  // Loads give the front end its frame back when the frame's time is spent.
  machine_clock::delay(0);
  const int error = read_script_asset(engine.paths, path, limit, bytes);
  if (error == EFBIG)
    QVX_LOG(plog::warning, "%s %s: the file is larger than %zu bytes; not read", kind, path.c_str(), limit);
  else if (error)
    QVX_LOG(plog::warning, "%s %s: %s", kind, path.c_str(), std::strerror(error));
  else if (bytes.empty())
    QVX_LOG(plog::warning, "%s %s: the file is empty", kind, path.c_str());
  return error == 0 && !bytes.empty();
}
