#pragma once
// The port identifier "Port_%u_%u_%u_%u" (PCI domain, bus, device and a NIC function number of
// the port) by which a user names one port, the resolvers that turn it back into the port for
// every port-level command, and two media predicates beside them. The resolvers are the port
// mode's static members as well: PhysicalPortCmdsProcessor derives from PortResolver.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/device_walk.h"
#include "objects/function/dv_function.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli {

struct PortResolver {
  // The port the first word names, on adapters of kinds 4, 5 and 6 (Hoxx: 4 and 5; Nuxx: 6):
  // 0 found; 5 a help word (nothing touched); 6 not a port identifier; 14 no host; 21 no port
  // holds a NIC function of that domain, bus, device and number. On 0, portCount is the
  // adapter's number of port objects and portNumber the function number modulo the adapter's
  // port count (0 when the adapter reports none); the other out-values hold the port's adapter
  // and port with their records. Only the first word is read.
  static std::uint32_t GetPhyPortFromPortString(const std::vector<std::string>& args, std::uint8_t& portCount,
                                                std::uint8_t& portNumber, objects::DvObjPtr& adapter,
                                                objects::DvPhyAdapterInfo& adapterInfo, objects::DvObjPtr& port,
                                                objects::DvPhyPortInfo& portInfo);
  static std::uint32_t GetHoxxPhyPortFromPortString(const std::vector<std::string>& args, std::uint8_t& portCount,
                                                    std::uint8_t& portNumber, objects::DvObjPtr& adapter,
                                                    objects::DvPhyAdapterInfo& adapterInfo, objects::DvObjPtr& port,
                                                    objects::DvPhyPortInfo& portInfo);
  static std::uint32_t GetNuxxPhyPortFromPortString(const std::vector<std::string>& args, std::uint8_t& portCount,
                                                    std::uint8_t& portNumber, objects::DvObjPtr& adapter,
                                                    objects::DvPhyAdapterInfo& adapterInfo, objects::DvObjPtr& port,
                                                    objects::DvPhyPortInfo& portInfo);
};

// A port identifier as typed: the keyword before the first "_" or apostrophe (at most 15
// characters) and up to four decimal numbers after it, joined by "_"; a number that is missing,
// malformed or beyond 32 bits keeps all its bits set and so matches nothing. Text after the
// fourth number is ignored.
struct PortIdentifier {
  std::string keyword;
  std::uint32_t numbers[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};
PortIdentifier ParsePortIdentifier(const std::string& word);

// The staged file "/tmp/<prefix>_Port_%u_%u_%u_%u" of the numbers read from the identifier the
// resolver matched (so "port_0_5_0_1" and "Port_0_5_0_1x" name one file): 0, or 6.
std::uint32_t PortStagedFilePath(const std::string& prefix, const std::string& identifier, std::string& path);

// The number of the NIC function a walk stands at (the resolvers and the port list read it);
// false, traced under `owner`, when it has no NIC device or its information cannot be read.
bool NicFunctionNumber(kit::WalkStep& at, const char* owner, std::uint32_t& number);

// The port's transceiver interface is of the SFP kind: on kinds 5 and 6 bit 25 of the port
// hardware configuration word, else (and on other kinds) PHY type 0x09, 0x0F or 0xFF.
bool IsSfpMedia(std::uint32_t nicType, const objects::DvPhyPortInfo& portInfo,
                const objects::DvFunctionInfo& functionInfo);
// A 10G-family port (kind 5) whose second external PHY type is neither 0x00 nor 0xFF.
bool HasSecondExternalPhy(std::uint32_t nicType, const objects::DvPhyPortInfo& portInfo);

}  // namespace skelder::cli
