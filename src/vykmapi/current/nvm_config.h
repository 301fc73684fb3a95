#pragma once
// The current family's configuration that the configuration entry points call: SR-IOV and NIC
// partitions (nic_partition.h for NVM_CFG1; through driver options for the Lkp edition) and the
// Lkp edition's DCBX mode; the firmware information (fw_info.h) and the decoded transceiver
// data (sfp_data.h). SR-IOV and the DCBX mode are global options, read and written for entity 0.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/current/fw_info.h"        // the firmware information
#include "vykmapi/current/nic_partition.h"  // the NVM_CFG1 partitions and SR-IOV
#include "vykmapi/current/sfp_data.h"       // the decoded transceiver data
#include "vykmapi/core/dcb_nvram_cfg.h"

std::uint32_t GetSRIOVforSFLKP(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count);
// The partition record (versions up to 8) from the options; 36 for an unknown multi-function mode.
std::uint32_t GetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);
// Checks every value, then writes the changed options as one list: 0 when only bandwidths
// changed and the running functions took them, else 201; 5 for a refused value, 98 when the
// chip's configuration cannot be read.
std::uint32_t SetLKPNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);
// The Lkp edition's DCBX mode through the driver's options.
std::uint32_t GetLKPDcbNvramCfg(AdapterRecord* rec, DcbNvramCfg* cfg);
std::uint32_t SetLKPDcbNvramCfg(AdapterRecord* rec, const DcbNvramCfg* cfg);
