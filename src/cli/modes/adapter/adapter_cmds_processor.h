#pragma once
// The `adapter` command mode: lists the managed adapters by their identifiers, programs a
// firmware bundle into one, and leads to the adapter sub-modes (info, nparCfg, mode, defCfg,
// sriov, vpd, portmode, qinq). Every command that acts on one adapter finds it with the
// identifier resolver below.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"
#include "objects/dv_physical_adapter.h"
#include "objects/dv_physical_port.h"

namespace skelder::cli {

// The three numbers of an adapter identifier "Adapter_<domain>_<bus>_<device>".
struct AdapterLocation {
  std::uint32_t domain = 0xFFFFFFFFu;
  std::uint32_t bus = 0xFFFFFFFFu;
  std::uint32_t device = 0xFFFFFFFFu;
};

// Reads a typed identifier: false when its keyword (up to the first '_' or apostrophe, at most 15
// characters) is not "Adapter" in any case. Each number follows an underscore and is all decimal
// digits within 32 bits; reading stops at the first one that is not, which keeps 0xFFFFFFFF like
// every number after it. Text after the third number is not read.
bool ParseAdapterIdentifier(const std::string& text, AdapterLocation& location);

// The identifier of a port's adapter, "Adapter_%u_%u_%u" of its PCI domain, bus and device: the
// list prints it, and names made from a typed identifier (staged files) are formed from the
// port the resolver matched with it, never from the word as typed.
std::string AdapterIdentifier(const objects::DvPhyPortInfo& port);

// What the resolver found: the adapter with its record and port count, and the matched port.
struct AdapterPort {
  kit::WalkStep step;  // adapterObject, adapter, adapterInfo; portObject, port, portInfo
  std::uint8_t portCount = 0;  // the low 8 bits of the adapter's port count
};

// The staged file "/tmp/<prefix>_Adapter_%u_%u_%u" of the adapter the resolver found, named
// from the matched port (so "adapter_1_2_0" and "Adapter_1_2_0x" name one file): 0, or 6.
std::uint32_t AdapterStagedFilePath(const std::string& prefix, const AdapterPort& found, std::string& path);

class AdapterCmdsProcessor : public kit::CommandMode {
 public:
  AdapterCmdsProcessor(void* context, const std::string& name, const std::string& option,
                       const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // list and listcli: 0, 5 (a help word, nothing written) or 14 (no host, nothing written).
  static std::uint32_t CmdListCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // update and updatecli: 0 programmed; 4, 5, 6, 11, 14, 19, 21, 22 with their texts.
  static std::uint32_t CmdUpdateCommon(kit::CommandMode& mode, std::vector<std::string>& args,
                                       std::uint32_t outputMode);

  // Finds the first port (adapters of kinds 4, 5 and 6 in host order, their ports in order,
  // each port whose information can be read) at the location of the identifier in the first
  // word, which stays in `args`: 0; 5 a help word; 6 no word or not an adapter identifier; 14
  // no host; 21 no such port. Writes no output.
  static std::uint32_t GetPhyPortFromAdapterString(const std::vector<std::string>& args, AdapterPort& found);

  // Whether a Tovo board's firmware allows NIC partitioning: the current family's from boot
  // code version 8.30 on (firmware version 0); the 10G family's fixed Tovar boards from
  // management firmware "MFW2 7.15" on (version 19), every other adapter at once. False when the
  // versions cannot be read or lack the entry.
  static bool IsNuxxTovoNPARSupported(objects::DvObjPtr& adapter);
  static bool IsHoxxTovoNPARSupported(const objects::DvPhyAdapterInfo& info, objects::DvObjPtr& adapter);
};

// Reads up to numbers.size() unsigned decimal numbers joined by '.' from `at` (blanks before
// each allowed): every number is set to 0 first, a number of more than 32 bits is not read, and
// reading stops at the first one not read. The count read.
std::size_t ReadVersionNumbers(const std::string& text, std::size_t at, std::span<std::uint32_t> numbers);

// The "Message" of the "FlashUpdate" answer for a command status and, for 11, the tool's status.
const char* FlashUpdateMessage(std::uint32_t status, std::uint32_t toolStatus);

}  // namespace skelder::cli
