#include "storage/library_frame.h"

#include "storage/database.h"
#include "storage/debug_log.h"
#include "storage/library_config.h"
#include "storage/shared_data.h"

namespace skelder::storage {

u32 library_load() {
  const LibraryConfig& lib = library();
  const char* fn = "LoadLibrary";
  set_debug_level();
  if (shared_data_ready()) {
    LogLine(kDbgError, lib.api_prefix, fn).text(": already loaded.");
    return kOk;
  }
  u32 r = load_lib();
  if (r != 0) {
    LogLine(kDbgError, lib.api_prefix, fn).text(": load failed. rval=").dec(r);
    return lib.status_base | 0x1;
  }
  if (priv_database == nullptr) {
    LogLine(kDbgError, lib.api_prefix, fn).text(": no adapters found.");
    return kOk;
  }
  if (!shared_data_ready()) {
    LogLine(kDbgError, lib.api_prefix, fn).text(": shared db setup failed.");
    return lib.status_base | 0x1;
  }
  return kOk;
}

u32 library_free() {
  const LibraryConfig& lib = library();
  u32 r = unload_lib();
  if (r != 0) {
    LogLine(kDbgError, lib.api_prefix, "FreeLibrary").text(": unload failed. rval=").dec(r);
    return lib.status_base | 0x1;
  }
  return kOk;
}

}  // namespace skelder::storage
