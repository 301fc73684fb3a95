#pragma once
// The physical port facade: one port of an adapter, owning its PCI functions.
//
// Until its implementation class exists, the facade is backed by the implementation base with
// the facade's type code, and its methods answer as a facade without implementation does.

#include <cstdint>

#include "objects/dv_obj_ptr.h"
#include "objects/dv_plor_obj.h"

namespace skelder::objects {

// The port's boot-agent settings for one function (selected by its PCI location).
struct DvBootCfgInfo {
  std::uint8_t OptionROM = 0;
  std::uint32_t BootProtocol = 0;  // 0 none, 4 iSCSI boot, 5 FCoE boot
  std::uint32_t BootStrapType = 0;
  std::uint8_t BannerEnabled = 0;
  std::uint32_t BannerTimeout = 0;
  std::uint32_t HotKey = 0;
  std::uint32_t LinkSpeed = 0;
  std::uint8_t PrebootWakeOnLAN = 0;
  std::uint8_t VLANMode = 0;
  std::uint32_t VLANID = 0;
  std::uint32_t BootRetryCount = 0;
  std::uint32_t valid = 0;  // 1 once read; a write refuses a record never read
  std::uint32_t BusNo = 0;
  std::uint32_t DeviceNo = 0;
  std::uint32_t FunctionNo = 0;
  std::uint32_t DomainNo = 0;
};

inline constexpr std::uint32_t kBootNone = 0;
inline constexpr std::uint32_t kBootIscsi = 4;
inline constexpr std::uint32_t kBootFcoe = 5;

class DvPhysicalPort : public DvPlorObj {
 public:
  DvPhysicalPort();
  explicit DvPhysicalPort(WithoutImplementation) : DvPlorObj(nullptr) {}

  // ---- Functions and port information ----

  // The walks over a port's functions (virtual, so a stand-in port can answer them).
  virtual std::uint32_t GetFunctionCount();
  // 1 for an index at or beyond the functions.
  virtual DvResult GetFunction(std::uint16_t index, DvObjPtr& function);

  // ---- DCBX and LLDP ----

  // ---- Boot agent ----

  // 0; 1 the port has no NIC handle; 32 (GetMBAParamsFailed) the read failed.
  virtual DvResult GetBootCfgInfo(DvBootCfgInfo& info);
  // 0; 1 no NIC handle or a record never read; 71 a value out of range; 74 the write failed.
  virtual DvResult SetBootCfgInfo(DvBootCfgInfo& info);

  // ---- FCoE and iSCSI boot blocks ----

  // ---- Transceiver data ----

  // ---- Link settings ----
};

}  // namespace skelder::objects
