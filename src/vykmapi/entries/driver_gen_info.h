#pragma once
// The driver information refresh of a record, which the adapter queries and the link state ask
// before they answer.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Refreshes the record's link data, MTU, MAC addresses (the permanent one by the record's family)
// and iSCSI boot flags; a status.
std::uint32_t ReadDriverGenInfo(AdapterRecord* rec);
