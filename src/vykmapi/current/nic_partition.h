#pragma once
// Current-family NIC partitions and SR-IOV in the NVM_CFG1 image (Lka and Wkb editions), the
// capability rules they share with the Lkp edition's option path, and the Lkp edition's SR-IOV
// setter. Results are library statuses; 201 when NVM_CFG1 was rewritten in a way that takes
// effect after a reboot.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

// Capability bits of a function (2 Ethernet, 4 iSCSI, 8 FCoE, 16 RoCE, 32 iWARP) from its
// NVM capability byte `function_caps` (bit 0 Ethernet, 1 FCoE, 2 iSCSI, 3 RDMA) and the
// adapter's device capabilities (bit 0 Ethernet, 1 FCoE, 2 iSCSI, 3 RoCE, 4 iWARP); a zero
// byte takes the adapter's rules by port count (the port is identified for them).
std::uint32_t GetAdjustedFuncCap(AdapterRecord* rec, std::uint32_t function, std::uint32_t function_caps,
                                 std::uint32_t device_caps);

// The partition record (versions 1 to 8, else 54) from the NVM's NVM_CFG1; 36 for a
// multi-function mode other than 1, 3 and 7.
std::uint32_t GetNUXXNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);
// Checks every value, then writes NVM_CFG1 once: 201, or 0 when only bandwidths changed and the
// driver took them at once; 5 for a value it refuses, 8 for a newer NVM_CFG1 layout, 36 for Tkmo
// on another board, 98 when the chip's live configuration or public area cannot be read.
std::uint32_t SetNUXXNicPartCfg(AdapterRecord* rec, NUXX_NIC_PART_CFG* cfg);

// SR-IOV of the record's own function in the NVM_CFG1 image.
std::uint32_t GetSRIOVforSFNUXX(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count);
// 201 when stored; 5 for more than 127 VFs; 8 and 98 as the partition setter.
std::uint32_t SetNUXXSRIOVforSF(AdapterRecord* rec, std::uint32_t enable, std::uint32_t vf_count);
// The same through the driver's options 74 (VFs of the function) and 70 (SR-IOV on), each its own
// transaction; 201 when both were written.
std::uint32_t SetLKPSRIOVforSF(AdapterRecord* rec, std::uint32_t enable, std::uint32_t vf_count);

// Flow control of the partition record (0 auto-negotiated, 1 transmit, 2 receive, 3 both, 4 none)
// and the NVM's bits (0 auto-negotiation, 1 receive, 2 transmit); false for a code above 4.
std::uint32_t FlowControlFromNvm(std::uint32_t bits);
bool FlowControlToNvm(std::uint32_t code, std::uint32_t* bits);

// Bandwidths of the partition functions that changed.
struct NparBandwidths {
  bool update[16] = {};
  std::uint32_t min[16] = {};
  std::uint32_t max[16] = {};
};
// Gives the changed bandwidths to the running functions on the record's segment and bus (device
// f / 8, function f mod 8; a minimum of 0 goes as 1); true when every one was taken. A failure is
// logged under `routine`.
bool ApplyNparBandwidths(const AdapterRecord* rec, const NparBandwidths& bw, const char* routine);
