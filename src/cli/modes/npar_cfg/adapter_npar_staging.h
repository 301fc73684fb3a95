#pragma once
// What the nparCfg staging and apply commands share inside the mode: the keys of the staged file
// "/tmp/NParCfg_<adapter>" and the tables that tie them to the fields of the two families'
// partition records, and the staging road of setportcfg and setfunccfg.
//
// The file holds "NIC_Part_Cfg_Flags" (the record's mode word, written and never read back), the
// flow control of every port and four lines per partition function (flags, relative and maximum
// bandwidth, virtual-function allocation), every value in decimal. The 10G family has functions
// 0 to 7, the current family 0 to 15, of which a one-port adapter keeps only the even ones. The
// file is read back ports first, then each function's flags, minimum, maximum and allocation, as
// strtoul reads them and cut to the field (a bandwidth taken only when at most 100).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/modes/kit/staging.h"
#include "cli/modes/npar_cfg/adapter_npar_cfg_cmds_processor.h"

namespace skelder::cli::npar_staging {

inline constexpr const char* kNicFlagsKey = "NIC_Part_Cfg_Flags";
std::string FlowControlKey(std::uint32_t port);
std::string FunctionFlagsKey(std::uint32_t function);
std::string MinBandwidthKey(std::uint32_t function);
std::string MaxBandwidthKey(std::uint32_t function);
std::string PfAllocationKey(std::uint32_t function);

// The partition functions of the family (8 or 16; 0 for another family).
std::uint32_t FunctionCount(std::uint32_t nicType);
// The ports with a line: the adapter's, at most the four a record holds.
std::uint32_t PortsWithLines(const objects::DvPhyAdapterInfo& info);
// A function with lines in the file (not the odd ones of a one-port current-family adapter).
bool FunctionHasLines(const objects::DvPhyAdapterInfo& info, std::uint32_t function);

kit::KeyTable<NIC_PART_CFG> TenGigKeys(const objects::DvPhyAdapterInfo& info);
kit::KeyTable<NUXX_NIC_PART_CFG> CurrentKeys(const objects::DvPhyAdapterInfo& info);

// The record's mode word (0: single-function mode).
std::uint32_t ModeFlags(const objects::DvPhyAdapterInfo& info, const NParRecord& record);


// The change a staging command makes: 0 with `changes`, or its refusal.
using NParUpdate = std::function<std::uint32_t(const std::vector<std::string>& args, NParTarget& target,
                                               const kit::StagedFile& file, kit::ChangeSet& changes)>;

// The road of setportcfg and setfunccfg: the adapter selected (a refusal answered), the
// single-function answer, the file created from the live record when missing, the update, one
// write of the command's changes (a refused command writes only a pending creation), and the
// staged configuration shown.
std::uint32_t RunStaging(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode,
                         NParCommand command, const char* body, const NParUpdate& update);

}  // namespace skelder::cli::npar_staging
