#pragma once
// The PCI device list of a scan, as the earlier-family layer releases it.

#include "vykmapi/base/buf_list.h"

// Releases every entry of the list and the list itself; nothing for a null list.
void FreePciDevList(BUF_LIST* list);
