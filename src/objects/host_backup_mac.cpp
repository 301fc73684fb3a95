// Until the adapter reads its firmware information no adapter reports a backup MAC address, so
// the MAC lookup compares ids for every adapter.

#include "objects/host_backup_mac.h"

#include "objects/dv_physical_adapter.h"
#include "runtime/trace.h"

namespace skelder::objects {

bool AdapterHasBackupMac(DvPhysicalAdapter& /*adapter*/) { return false; }

std::string BackupMacText(DvPhysicalAdapter& /*adapter*/) {
  TraceLevel(kTraceDebug, "BackupMacText: not supported\r\n");
  return std::string();
}

}  // namespace skelder::objects
