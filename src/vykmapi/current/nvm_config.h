#pragma once
// The current family's configuration that the configuration entry points call: SR-IOV and NIC
// partitions (nic_partition.h for NVM_CFG1; through driver options for the Lkp edition), the
// firmware information and the decoded transceiver data (oem_report.h: the OEM information
// report). The routines declared here are not written yet: each answers 36.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/current/nic_partition.h"  // the NVM_CFG1 partitions and SR-IOV
#include "vykmapi/param_values.h"

std::uint32_t GetSRIOVforSFLKP(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count);
std::uint32_t GetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);
std::uint32_t SetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);
// The Lkp edition's DCBX mode through the driver's options.
std::uint32_t GetLKPDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg);
std::uint32_t SetLKPDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg);
std::uint32_t GetNUXXFwInfo(AdapterRecord* rec, NUXX_FW_INFO* info);
std::uint32_t GetNUXXFwInfoEx(AdapterRecord* rec, NUXX_FW_INFO_EX* info);
std::uint32_t JVD_SFP_Decode_Cmd(AdapterRecord* rec, DECODED_SFP_DATA* data);
