#pragma once
// The current family's configuration that the configuration entry points call: SR-IOV and NIC
// partitions (nic_partition.h for NVM_CFG1; through driver options for the Lkp edition) and the
// Lkp edition's DCBX mode; the firmware information (fw_info.h) and the decoded transceiver
// data (sfp_data.h). The routines declared here are not written yet: each answers 36.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/current/fw_info.h"        // the firmware information
#include "vykmapi/current/nic_partition.h"  // the NVM_CFG1 partitions and SR-IOV
#include "vykmapi/current/sfp_data.h"       // the decoded transceiver data
#include "vykmapi/param_values.h"

std::uint32_t GetSRIOVforSFLKP(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count);
std::uint32_t GetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);
std::uint32_t SetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);
// The Lkp edition's DCBX mode through the driver's options.
std::uint32_t GetLKPDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg);
std::uint32_t SetLKPDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg);
