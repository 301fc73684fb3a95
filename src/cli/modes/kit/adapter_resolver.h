#pragma once
// The adapter identifier "Adapter_<domain>_<bus>_<device>" by which a user names one adapter, and
// its resolver, which every command that acts on one adapter runs first (the adapter mode's
// `update` and the commands of its sub-modes). The resolver is the adapter mode's static member as
// well: AdapterCmdsProcessor derives from AdapterResolver.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/device_walk.h"
#include "objects/port/dv_physical_port.h"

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

struct AdapterResolver {
  // Finds the first port (adapters of kinds 4, 5 and 6 in host order, their ports in order,
  // each port whose information can be read) at the location of the identifier in the first
  // word, which stays in `args`: 0; 5 a help word; 6 no word or not an adapter identifier; 14
  // no host; 21 no such port. Writes no output.
  static std::uint32_t GetPhyPortFromAdapterString(const std::vector<std::string>& args, AdapterPort& found);
};

}  // namespace skelder::cli
