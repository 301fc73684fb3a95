#pragma once
// The library's one state record: the adapter lists with their handle counter (adapter_list.h),
// the library lock, the PCI device list of the last build and the reference count. The
// configuration pairs are kept by config_file.h.

#include <cstdint>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/base/buf_list.h"

struct PelmapiState : AdapterLists {
  int lock_id = -1;
  BUF_LIST* pci_dev_list;
  std::uint32_t ref_count;
  std::uint32_t iscsi_mode;  // 0 none, 1 the legacy offload driver, 2 the pwf2i driver
  void* ibft_loc;
  // Live records the entry pattern has handed out (entry.h): an entry that may have changed a
  // record since a build moves it on.
  std::uint64_t records_handed_out = 0;
};

extern PelmapiState pelmapi;

// 0 when the library is initialised, else 39. Called under the library lock.
std::uint32_t CheckLibraryInitialized();
