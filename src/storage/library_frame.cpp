#include "storage/library_frame.h"

#include <cstring>

#include "storage/api_status.h"
#include "storage/backend.h"
#include "storage/database.h"
#include "storage/debug_log.h"
#include "storage/library_config.h"
#include "storage/mgmt_channel.h"
#include "storage/shared_data.h"

namespace skelder::storage {

namespace {

u32 InstanceCount() {
  u32 n = 0;
  if (priv_database == nullptr) return 0;
  for (dl_node* e = priv_database->head->next; e != nullptr && e != priv_database->head; e = e->next) {
    if (!is_vn_port(*static_cast<priv_db*>(e->data))) ++n;
  }
  return n;
}

bool NoRecords() { return priv_database == nullptr || priv_database->count == 0; }

}  // namespace

u32 library_get_version(u8* version, u32 size) {
  if (version != nullptr) {
    u32 n = static_cast<u32>(std::strlen(kApiVersionText) + 1);
    std::memcpy(version, kApiVersionText, size < n ? size : n);
  }
  return kApiVersionNumber;
}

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

u32 library_get_port_count(u32* count) {
  const char* fn = "GetPortCount";
  if (NoRecords()) return api_fail(fn, kStGeneral, "no adapters found.");
  if (!shared_data_ready()) return api_fail(fn, kStGeneral, "error in shared database setup. Exiting.");
  if (count == nullptr) return api_fail(fn, kStInvalidParameter, "invalid parameter.");
  *count = InstanceCount();
  return kOk;
}

u32 library_open_adapter(u32 instance, u32* handle) {
  const char* fn = "OpenAdapter";
  set_debug_level();
  if (handle == nullptr) return api_fail(fn, instance, kStInvalidParameter, "invalid parameter.");
  if (NoRecords()) return api_fail(fn, instance, kStGeneral, "no adapters found.");
  priv_db* pdb = get_pdb_from_user_instance(instance);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, instance, kStInstanceNotFound, "pdb not found, exiting");
  u32 rval = kOk;
  u32 opened = 0;
  Backend b = backend_of(*pdb);
  if (!b.on_channel()) {
    u32 error = 0;
    if (open_adapter(pdb, &opened, &error) != 0) {
      // The system's error number of the failed open goes to the caller as it is.
      ApiLine(kDbgError, fn, instance).text("open failed.");
      rval = error != 0 ? error : api_status(kStGeneral);
    }
  } else if (mgmt_open_adapter(*b.channel, pdb, instance, &opened) != 0) {
    rval = api_fail(fn, instance, kStGeneral, "native open failed.");
  }
  if (rval == kOk) *handle = opened;
  ApiLine(kDbgTrace, fn, instance).text("exiting, Return Handle=").dec(opened).text(" rval=").hex(rval);
  return rval;
}

u32 library_close_adapter(u32 handle) {
  const char* fn = "CloseAdapter";
  priv_db* pdb = get_pdb_from_user_handle(handle);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, handle, kStGeneral, "get pdb failed.");
  Backend b = backend_of(*pdb);
  if (!b.on_channel()) {
    int error = 0;
    if (close_adapter(pdb, &error) != 0) {
      ApiLine(kDbgError, fn, handle).text("close failed.");
      return error != 0 ? static_cast<u32>(error) : api_status(kStGeneral);
    }
  } else if (mgmt_close_adapter(*b.channel, pdb) != 0) {
    return api_fail(fn, handle, kStGeneral, "native close failed.");
  }
  return kOk;
}

}  // namespace skelder::storage
