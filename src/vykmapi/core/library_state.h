#pragma once
// The library's one state record: the adapter lists, the library lock, the log mask, the
// configuration pairs, the interface and PCI device lists of the last build, the handle counter
// and the reference count.

#include <cstdint>

#include "vykmapi/core/adapter_record.h"
#include "vykmapi/core/buf_list.h"
#include "vykmapi/core/config_file.h"

struct AdapterList {
  AdapterRecord* head;
  AdapterRecord* tail;
};

struct PelmapiState {
  AdapterList phy_list;
  AdapterList second_list;  // searched by some entries; nothing appends to it
  AdapterList third_list;   // as the second list
  AdapterList iscsi_list;
  AdapterList fcoe_list;
  int lock_id = -1;
  std::uint32_t config_count;
  ConfigPair* config_pairs;
  char* config_block;
  IFI_INFO* ifi_list;
  BUF_LIST* pci_dev_list;
  std::uint32_t handle_count;
  std::uint32_t ref_count;
  std::uint32_t iscsi_mode;  // 0 none, 1 the legacy offload driver, 2 the pwf2i driver
  void* ibft_loc;
};

extern PelmapiState pelmapi;

// 0 when the library is initialised, else 39. Called under the library lock.
std::uint32_t CheckLibraryInitialized();

std::uint32_t InitInternalData();
std::uint32_t ReadConfigLinux();
std::uint32_t FreeInternalData();
