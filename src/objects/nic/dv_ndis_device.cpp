#include "objects/nic/dv_ndis_device.h"

#include "objects/nic/dv_ndis_device_imp.h"

namespace skelder::objects {

DvNdisDevice::DvNdisDevice() : DvPlorObj(new DvNdisDeviceImp(this)) {}

DvResult DvNdisDevice::SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info) {
  using Copied = DvResult (DvNdisDeviceImp::*)(const std::string&, std::uint32_t, const VYK_ADAPTER_INFO*);
  return Forward<DvNdisDeviceImp>("DvNdisDevice::SetIdAndHandle", static_cast<Copied>(&DvNdisDeviceImp::SetIdAndHandle),
                                  id, handle, info);
}

DvResult DvNdisDevice::SetIdAndHandle(const std::string& id, std::uint32_t handle,
                                      const SharedRecord<VYK_ADAPTER_INFO>& info) {
  using Shared =
      DvResult (DvNdisDeviceImp::*)(const std::string&, std::uint32_t, const SharedRecord<VYK_ADAPTER_INFO>&);
  return Forward<DvNdisDeviceImp>("DvNdisDevice::SetIdAndHandle", static_cast<Shared>(&DvNdisDeviceImp::SetIdAndHandle),
                                  id, handle, info);
}

DvResult DvNdisDevice::GetNdisInfo(DvNdisInfo& info) {
  return Forward<DvNdisDeviceImp>("DvNdisDevice::GetNdisInfo", &DvNdisDeviceImp::GetNdisInfo, info);
}

DvResult DvNdisDevice::GetNdisStatsInfo(DvNdisStats& stats) {
  return Forward<DvNdisDeviceImp>("DvNdisDevice::GetNdisStatsInfo", &DvNdisDeviceImp::GetNdisStatsInfo, stats);
}

DvResult DvNdisDevice::GetNdisPlorStatsInfo(DvNdisPlorStats& stats) {
  return Forward<DvNdisDeviceImp>("DvNdisDevice::GetNdisPlorStatsInfo", &DvNdisDeviceImp::GetNdisPlorStatsInfo, stats);
}

DvResult DvNdisDevice::GetPlorNicParams(PlorNicParamList& params) {
  return Forward<DvNdisDeviceImp>("DvNdisDevice::GetPlorNicParams", &DvNdisDeviceImp::GetPlorNicParams, params);
}

DvResult DvNdisDevice::SetPlorNicParams(PlorNicParamList& requests, bool noRestart, bool ignoreUnknown) {
  return Forward<DvNdisDeviceImp>("DvNdisDevice::SetPlorNicParams", &DvNdisDeviceImp::SetPlorNicParams, requests,
                                  noRestart, ignoreUnknown);
}

}  // namespace skelder::objects
