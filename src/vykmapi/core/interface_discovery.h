#pragma once
// Discovery of the host's interfaces (native driver instances, then driver nodes in descending
// name order) and the adapter record made from each.

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/adapter_record.h"

// The interface chain, each entry logged; null when none.
IFI_INFO* GetIfiList();
IFI_INFO* GetIfiInfo();
// One entry for `name`; `sock` is -1 for a native instance. Null when memory is short.
IFI_INFO* InitIfiInfo(int sock, const char* name);
void FreeIfiList(IFI_INFO* head);

// One adapter record per interface of `interfaces` (aliases left out), appended to the
// physical list of `lists` with its next handles. 0.
int ifi_pelmapi_print_all(const IFI_INFO* interfaces, AdapterLists* lists);
// 1 when the record may be kept, 0 when it must be dropped.
int FillAdapterFromIfi(AdapterRecord* rec, const IFI_INFO* ifi);
