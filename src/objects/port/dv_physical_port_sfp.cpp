// The port's transceiver memory as the management library decodes it (current family only);
// the last record read is kept in the port information.

#include <cstring>

#include "objects/port/dv_physical_port_imp.h"
#include "objects/base/library_entries.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kSfpDataVersion = 2;
constexpr std::size_t kSfpDataFilled = offsetof(DECODED_SFP_DATA, reserved520);
static_assert(PortSfpBytes::size() == sizeof(DECODED_SFP_DATA));

}  // namespace

DvResult DvPhysicalPortImp::GetPhyPortDMIData(DECODED_SFP_DATA& data) {
  if (muHdls.empty() || mAdapterInfos.empty() || mAdapterInfos[0]->block.nic_type != kNicCurrent) return 1;
  data = DECODED_SFP_DATA{};
  DECODED_SFP_DATA work{};
  work.version = kSfpDataVersion;
  const std::uint32_t status = AdapterFirmware().GetDecodedSFPData(muHdls[0], &work);
  if (status != VYKMAPI_OK) {
    data.version = 0;
    const std::uint32_t none = 0;
    std::memcpy(m_info.sfp_data.data(), &none, sizeof none);
    TraceLevel(kTraceDebug,
               "VykmapiGetDecodedSFPData() call in DvPhysicalPortImp::GetPhyPortDMIData()failed return code = %lu\r\n",
               static_cast<unsigned long>(status));
    return 1;
  }
  std::memcpy(&data, &work, kSfpDataFilled);
  std::memcpy(m_info.sfp_data.data(), &work, kSfpDataFilled);
  return kDvOk;
}

}  // namespace skelder::objects
