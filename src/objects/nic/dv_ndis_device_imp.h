#pragma once
// The NIC device of a PCI function: the network side behind one vmnic interface. It keeps the
// function's adapter record and, for the managed chip families (nic types 4 to 6), the two words
// of the adapter details it uses, read when the NIC information or a parameter change first needs
// them; it answers the NIC information, the two statistics queries and the advanced parameters.

#include <cstdint>
#include <string>
#include <vector>

#include "objects/nic/dv_ndis_device.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/base/plor_nic_param.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

class DvNdisDeviceImp : public DvPlorObjImp {
 public:
  // The most bytes GetIpAddrList gives the address list.
  static constexpr std::uint32_t kMaxIpAddrBuffer = 64 * 1024;

  explicit DvNdisDeviceImp(DvNdisDevice* facade);
  ~DvNdisDeviceImp() override;

  // Sets the id and the handle and takes the record (read from the library by the handle when
  // null: 1 when that fails), then refreshes.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info);
  // The same with the record its function keeps, shared.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const SharedRecord<VYK_ADAPTER_INFO>& info);
  // Drops the adapter-details words (read again on their next use); 0.
  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;

  DvResult GetNdisInfo(DvNdisInfo& info);
  DvResult GetNdisStatsInfo(DvNdisStats& stats);
  DvResult GetNdisPlorStatsInfo(DvNdisPlorStats& stats);
  DvResult GetPlorNicParams(PlorNicParamList& params);
  DvResult SetPlorNicParams(PlorNicParamList& requests, bool noRestart, bool ignoreUnknown);
  // The gateway address texts of the NIC; 1 success, 0 failure.
  std::uint32_t GetIpAddrList(std::vector<std::string>& addresses);

  // The descriptor builder for a handle (BuildPlorNicParams).
  static DvResult VykmapiGetPlorNicParamList(std::uint32_t handle, PlorNicParamList& params);

 private:
  bool IsPelorin() const;
  // SetIdAndHandle with the record to share, or null to read it.
  DvResult TakeIdAndHandle(const std::string& id, std::uint32_t handle, const SharedRecord<VYK_ADAPTER_INFO>* info);
  // The adapter-details words the device uses.
  struct DetailsWords {
    std::uint32_t supported_flag;
    std::uint32_t max_speed_code;
  };
  // The adapter-details words for nic types 4 to 6 in `words`, read when first asked for and kept
  // until a refresh; false without them.
  bool Details(DetailsWords& words);

  std::uint32_t m_uHdl = 0;
  // The details' supported flags (beside the handle, in the room before the record).
  std::uint32_t mDetailsSupported = 0;
  SharedRecord<VYK_ADAPTER_INFO> m_AdaptEx;
  std::uint32_t mDetailsSpeed = 0;
  bool mDetailsRead = false;
};

}  // namespace skelder::objects
