#pragma once
// A function's iSCSI boot flags from the host's boot firmware table that the library state keeps
// (host/iscsi_boot_flags.h reads the table).

#include "vykmapi/base/adapter_record.h"

// Clears the boot flags of the record and sets them again from the state's boot table.
void SetIscsiBootFlagsForDevice(AdapterRecord* rec);
