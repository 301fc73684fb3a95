#pragma once
// The adapter's backup MAC address, which the host's MAC lookup compares for the adapters that
// keep one.

#include <string>

namespace skelder::objects {

class DvPhysicalAdapter;

// True when the adapter is one that keeps a backup MAC address.
bool AdapterHasBackupMac(DvPhysicalAdapter& adapter);
// The adapter's backup MAC address as 12 hex digits.
std::string BackupMacText(DvPhysicalAdapter& adapter);

}  // namespace skelder::objects
