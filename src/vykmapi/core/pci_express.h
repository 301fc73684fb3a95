#pragma once
// Whether a record's device is PCI Express: the current, second gigabit and 10G families' always
// are; another device when its configuration header in the state's PCI device list carries the
// PCI Express capability.

#include "vykmapi/base/adapter_record.h"

int IsPCIE(const AdapterRecord* rec);
