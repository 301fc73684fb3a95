#pragma once
// The PCI power state of an earlier-family function, from its configuration space.

#include "vykmapi/adapter_record.h"

// 1 when a function of nic_type 2, 4 or 5 is in power state D0 (its power-management
// capability says so); 0 for other types, without that capability, or when the configuration
// space cannot be read.
int IsDeviceInD0(AdapterRecord* rec);
