#pragma once
// The 10G family's configuration in NVRAM that the configuration entry points call: resources,
// NIC partitions and their MACs, extended VPD (also the legacy gigabit family's), VN-tag
// configuration and port profile, function-level reset, SR-IOV, the VLAN table and the
// multi-function mode, read from and written to the family's NVRAM images and configuration
// blocks as each routine below says. The SR-IOV switch and VF queries answer 200 (the feature is
// not available), as they always do.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/ten_gig/ten_gig_fw_info.h"

// The storage resources of the record's port (version 3 only; other versions are left as
// they are and answer 0): whether the adapter prevents FCoE and iSCSI, and the port's offloads.
// ReadTzraResCfg is the NVRAM half, after IdentifyTzraPort.
std::uint32_t GetTzraResCfg(AdapterRecord* rec, RES_CFG* cfg);
std::uint32_t ReadTzraResCfg(AdapterRecord* rec, RES_CFG* cfg);
// The port's offloads (masked to 2 bits in the caller's record): 5 when asked for while the
// adapter prevents FCoE or iSCSI; 0 when unchanged (nothing written); 201 when written.
std::uint32_t SetTzraResCfg(AdapterRecord* rec, RES_CFG* cfg);
// The NIC partitions (ten_gig_partition.cpp): 36 on the one-path chips or without a partition
// block of 512 bytes; 54 for a record version other than 1 to 5. The setter checks the
// configuration blocks it rewrites first (58), refuses settings out of range with 5 before
// anything is written, applies a bandwidth change at once while partitions run, and answers 201
// when a change takes effect after a reboot. ConfigNicPartMAC assigns the partitions' addresses
// on its boards (36 elsewhere; 0 in Tkmo mode without writing).
std::uint32_t ConfigNicPartMAC(AdapterRecord* rec);
std::uint32_t GetTzraNicPartCfg(AdapterRecord* rec, NIC_PART_CFG* cfg);
std::uint32_t SetTzraNicPartCfg(AdapterRecord* rec, NIC_PART_CFG* cfg);
std::uint32_t GetTzraNivCfg(AdapterRecord* rec, NIV_CFG* cfg);
std::uint32_t SetTzraNivCfg(AdapterRecord* rec, NIV_CFG* cfg);
std::uint32_t GetNivPortProfile(AdapterRecord* rec, NIV_PORT_PROFILE* profile);
// Function-level reset, adapter-wide (path 0's bit; a change is written to both paths): 36 on
// the one-path chips; 0 when unchanged; 201 when written.
std::uint32_t GetTzraFLRCfg(AdapterRecord* rec, std::uint32_t* setting);
std::uint32_t SetTzraFLRCfg(AdapterRecord* rec, std::uint32_t setting);
// Whether the chip and its management firmware offer SR-IOV (1 or 0).
int IsSriovSupported(AdapterRecord* rec);
// SR-IOV of the adapter and the virtual functions of the record's port, bounded by the device
// (platform/product_data.h): 36 without SR-IOV or for another device; 5 for a count that is not
// a multiple of 8 or above the port's bound; 201 when written.
std::uint32_t GetSRIOVforSF(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count);
std::uint32_t SetSRIOVforSF(AdapterRecord* rec, std::uint32_t enable, std::uint32_t vf_count);
std::uint32_t GetTzraSRIOVSwitchInfo(AdapterRecord* rec, SRIOV_SWITCH_INFO* info);
std::uint32_t GetTzraSRIOVSwitchStats(AdapterRecord* rec, SRIOV_SWITCH_STATS* stats);
std::uint32_t GetTzraSRIOVVFInfo(AdapterRecord* rec, std::uint64_t vf, VF_INFO* info);
std::uint32_t GetTzraSRIOVVFStats(AdapterRecord* rec, std::uint64_t vf, std::uint32_t, VF_STATS* stats);
std::uint32_t GetTzraNicVLanCfg(AdapterRecord* rec, VLAN_TABLE* table);
std::uint32_t SetTzraNicVLanCfg(AdapterRecord* rec, VLAN_TABLE* table);
// The chip temperature, read through function 0 of the record's adapter, into the record's
// `temperature`: 36 for another family; 39; 51 without function 0; 98 when the shared memory
// cannot be read. The current configuration method likewise (through the record itself).
std::uint32_t get_curr_temperature(AdapterRecord* rec);
std::uint32_t get_curr_config_method(AdapterRecord* rec, std::uint32_t* method);
