#pragma once
// The 10G family's configuration in NVRAM that the configuration entry points call: resources,
// NIC partitions and their MACs, extended VPD (also the legacy gigabit family's), VN-tag
// configuration and port profile, function-level reset, SR-IOV, the VLAN table and the
// multi-function mode. Until the 10G NVRAM layouts are written the NVRAM routines answer 36;
// the SR-IOV switch and VF placeholders answer 200 as they always do.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/legacy/ten_gig_fw_info.h"

std::uint32_t GetTzraResCfg(AdapterRecord* rec, RES_CFG* cfg);
// 201 when a change was stored that takes effect after a reboot.
std::uint32_t SetTzraResCfg(AdapterRecord* rec, RES_CFG* cfg);
std::uint32_t ConfigNicPartMAC(AdapterRecord* rec);
std::uint32_t GetTzraNicPartCfg(AdapterRecord* rec, NIC_PART_CFG* cfg);
std::uint32_t SetTzraNicPartCfg(AdapterRecord* rec, NIC_PART_CFG* cfg);
std::uint32_t GetKwabExtVpd(const char* device, std::uint32_t* buffer, std::uint32_t* length);
std::uint32_t SetKwabExtVpd(AdapterRecord* rec, const void* buffer, std::uint32_t length);
std::uint32_t GetTzraNivCfg(AdapterRecord* rec, NIV_CFG* cfg);
std::uint32_t SetTzraNivCfg(AdapterRecord* rec, NIV_CFG* cfg);
std::uint32_t GetNivPortProfile(AdapterRecord* rec, NIV_PORT_PROFILE* profile);
std::uint32_t GetTzraFLRCfg(AdapterRecord* rec, std::uint32_t* setting);
std::uint32_t SetTzraFLRCfg(AdapterRecord* rec, std::uint32_t setting);
std::uint32_t GetSRIOVforSF(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count);
std::uint32_t SetSRIOVforSF(AdapterRecord* rec, std::uint32_t enable, std::uint32_t vf_count);
std::uint32_t GetTzraSRIOVSwitchInfo(AdapterRecord* rec, SRIOV_SWITCH_INFO* info);
std::uint32_t GetTzraSRIOVSwitchStats(AdapterRecord* rec, SRIOV_SWITCH_STATS* stats);
std::uint32_t GetTzraSRIOVVFInfo(AdapterRecord* rec, std::uint64_t vf, VF_INFO* info);
std::uint32_t GetTzraSRIOVVFStats(AdapterRecord* rec, std::uint64_t vf, std::uint32_t, VF_STATS* stats);
std::uint32_t GetTzraNicVLanCfg(AdapterRecord* rec, VLAN_TABLE* table);
std::uint32_t SetTzraNicVLanCfg(AdapterRecord* rec, VLAN_TABLE* table);
// The chip temperature into the record's `temperature`: 36 for now (the shared memory is not
// read yet), the record untouched.
std::uint32_t get_curr_temperature(AdapterRecord* rec);
