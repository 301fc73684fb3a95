#pragma once
// Completing the adapter records from their PCI devices: ids, names, title, memory windows,
// resource addresses, the support decision and the family's chip data.

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/base/buf_list.h"
#include "vykmapi/host/pci_scan.h"

// The scan: builds the host's PCI device list into `*devices` (left as it is when the host's
// version is unknown) and completes (or drops) the records of `phy_list` from it.
void GetAllPciDevInfo(AdapterList* phy_list, BUF_LIST** devices);

// Completes one record from its device of `devices`; the last two are the database paths.
void UpdateAdapterInfo(AdapterRecord* rec, const PciDevIndex& devices, const char* sys_ids, const char* maker_ids);
// The same for a record whose device is found in the list itself.
void UpdateAdapterInfo(AdapterRecord* rec, BUF_LIST* devices, const char* sys_ids, const char* maker_ids);
