#pragma once
// The Lkp edition's partition settings as NVM configuration options: the values read option by
// option (every field a u32; an 8-byte option two words, first word first), and the option list
// of what a new set of values changes against the old one.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

struct NicPartOptionValues {
  std::uint32_t device_capabilities;     // 117
  std::uint32_t sriov_enable;            // 70
  std::uint32_t mf_mode;                 // 9
  std::uint32_t dcbx_mode;               // 26
  std::uint32_t zot_option_rom[4];       // 59, per port
  std::uint32_t zot_banner_enabled[4];   // 63
  std::uint32_t zot_banner_timeout[4];   // 61
  std::uint32_t zot_hot_key[4];          // 62
  std::uint32_t zot_link_speed[4];       // 31
  std::uint32_t option_28[4];            // 28
  std::uint32_t option_22[4];            // 22
  std::uint32_t zot_preboot_wol[4];      // 23
  std::uint32_t drvr_flow_control[4];    // 30
  std::uint32_t default_enabled_protocol[4];  // 122
  std::uint32_t port_mac[4][2];          // 99
  std::uint32_t zot_vlan_enabled[16];    // 133, per NVM function
  std::uint32_t zot_vlan_id[16];         // 132
  std::uint32_t zot_boot_protocol[16];   // 69
  std::uint32_t num_vfs_per_pf[16];      // 74
  std::uint32_t bandwidth_weight[16];    // 95
  std::uint32_t max_bandwidth[16];       // 96
  std::uint32_t func_personality[16];    // 92
  std::uint32_t func_hide[16];           // 187
  std::uint32_t rdma_enablement[16];     // 202
  std::uint32_t npar_enabled_protocol[16];  // 213
  std::uint32_t mac[16][2];              // 1
  std::uint32_t node_wwn[16][2];         // 93
  std::uint32_t port_wwn[16][2];         // 94
};

// How many of the compared values differ between `now` and `before`: SR-IOV, the
// multi-function mode, the per-port flow control and enabled protocols, and the per-function VF
// counts, bandwidths, personalities, hiding and RDMA enablement.
void CountNicPartNVMCfgChanges(const NicPartOptionValues* now, const NicPartOptionValues* before,
                               std::uint32_t* count);
// Appends one option per differing value to `out` (room for the count above), in the same
// order: its id, size 1, its entity (0, the port or the function) and the new value's low byte.
void FillNicPartNVMCfgValues(const NicPartOptionValues* now, const NicPartOptionValues* before, NvmCfgOption* out);
// Every array on standard output.
void DumpNicPartOptionValues(const NicPartOptionValues* values);

// The partition options read option by option through the driver (globals once, port options
// for ports 0 to 3, function options for functions 0 to 15) in one transaction, closed by a read
// of option 9: 0, or the first failed read's status (the record cleared first).
std::uint32_t GetLkPNvmCfgConfig(AdapterRecord* rec, NicPartOptionValues* values);
// The same over the boot agent's options (the multi-function mode and the boot-agent fields).
std::uint32_t GetLkPNvmCfgBootConfig(AdapterRecord* rec, NicPartOptionValues* values);
