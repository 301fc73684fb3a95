#pragma once
// The driver information refresh of a record: link data, MTU, MAC addresses, boot flags.

#include <cstdint>

#include "vykmapi/core/adapter_record.h"

// Refreshes the record's link data, MTU, MAC addresses and iSCSI boot flags; a status.
std::uint32_t ReadDriverGenInfo(AdapterRecord* rec);
