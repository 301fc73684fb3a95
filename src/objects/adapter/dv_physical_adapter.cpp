#include "objects/adapter/dv_physical_adapter.h"

#include "objects/adapter/dv_physical_adapter_imp.h"

namespace skelder::objects {

DvPhysicalAdapter::DvPhysicalAdapter() : DvPlorObj(new DvPhysicalAdapterImp(this)) {}

DvResult DvPhysicalAdapter::SetIdAndHandles(const char* id, const NicHandleList& nicHandles,
                                            const AdapterRecordList& records) {
  using Network = DvResult (DvPhysicalAdapterImp::*)(const char*, const NicHandleList&, const AdapterRecordList&);
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::SetIdAndHandles",
                                       static_cast<Network>(&DvPhysicalAdapterImp::SetIdAndHandles), id, nicHandles,
                                       records);
}

DvResult DvPhysicalAdapter::SetIdAndHandles(const char* id, const NicHandleList& nicHandles,
                                            const SharedAdapterRecordList& records) {
  using Shared = DvResult (DvPhysicalAdapterImp::*)(const char*, const NicHandleList&, const SharedAdapterRecordList&);
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::SetIdAndHandles",
                                       static_cast<Shared>(&DvPhysicalAdapterImp::SetIdAndHandles), id, nicHandles,
                                       records);
}

DvResult DvPhysicalAdapter::SetIdAndHandles(const char* id, const NicHandleList& fcoeHandles,
                                            const FcoePortRecordList& records) {
  using Fcoe = DvResult (DvPhysicalAdapterImp::*)(const char*, const NicHandleList&, const FcoePortRecordList&);
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::SetIdAndHandles",
                                       static_cast<Fcoe>(&DvPhysicalAdapterImp::SetIdAndHandles), id, fcoeHandles,
                                       records);
}

DvResult DvPhysicalAdapter::SetIdAndHandles(const char* id, const NicHandleList& iscsiHandles,
                                            const IscsiPortRecordList& records) {
  using Iscsi = DvResult (DvPhysicalAdapterImp::*)(const char*, const NicHandleList&, const IscsiPortRecordList&);
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::SetIdAndHandles",
                                       static_cast<Iscsi>(&DvPhysicalAdapterImp::SetIdAndHandles), id, iscsiHandles,
                                       records);
}

bool DvPhysicalAdapter::IsPelorin() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::IsPelorin", &DvPhysicalAdapterImp::IsPelorin);
}

std::uint32_t DvPhysicalAdapter::NicType() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::NicType", &DvPhysicalAdapterImp::NicType);
}

DvResult DvPhysicalAdapter::GetPhyAdapterInfo(DvPhyAdapterInfo& info) {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetPhyAdapterInfo", &DvPhysicalAdapterImp::GetPhyAdapterInfo,
                                       info);
}

std::uint32_t DvPhysicalAdapter::GetPhyPortsCount() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetPhyPortsCount", &DvPhysicalAdapterImp::GetPhyPortsCount);
}

DvResult DvPhysicalAdapter::GetPhyPort(std::uint16_t index, DvObjPtr& port) {
  using ByIndex = DvResult (DvPhysicalAdapterImp::*)(std::uint16_t, DvObjPtr&) const;
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetPhyPort",
                                       static_cast<ByIndex>(&DvPhysicalAdapterImp::GetPhyPort), index, port);
}

DvResult DvPhysicalAdapter::GetPhyPort(const char* id, DvObjPtr& port) {
  using ById = DvResult (DvPhysicalAdapterImp::*)(const char*, DvObjPtr&) const;
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetPhyPort",
                                       static_cast<ById>(&DvPhysicalAdapterImp::GetPhyPort), id, port);
}

std::uint32_t DvPhysicalAdapter::IsVantixSupported() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::IsVantixSupported",
                                       &DvPhysicalAdapterImp::IsVantixSupported);
}

std::uint32_t DvPhysicalAdapter::IsUlmAdapter() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::IsUlmAdapter", &DvPhysicalAdapterImp::IsUlmAdapter);
}

DvResult DvPhysicalAdapter::GetFwVersion(DvFwVersionMap& versions) {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetFwVersion", &DvPhysicalAdapterImp::GetFwVersion,
                                       versions);
}

DvResult DvPhysicalAdapter::GetVPDValue(const char* keyword, std::string& value) {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetVPDValue", &DvPhysicalAdapterImp::GetVPDValue,
                                       keyword, value);
}

DvResult DvPhysicalAdapter::GetVPDCnt(DvVPDMap& vpd, std::uint32_t* count) {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetVPDCnt", &DvPhysicalAdapterImp::GetVPDCnt, vpd,
                                       count);
}

const char* DvPhysicalAdapter::GetBackupMACAddress() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetBackupMACAddress",
                                       &DvPhysicalAdapterImp::GetBackupMACAddress);
}

DvDirEntriesMap DvPhysicalAdapter::GetDirEntriesMap() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetDirEntriesMap",
                                       &DvPhysicalAdapterImp::GetDirEntriesMap);
}

DvDirEntriesMap DvPhysicalAdapter::GetDirEntriesTypeMap() {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetDirEntriesTypeMap",
                                       &DvPhysicalAdapterImp::GetDirEntriesTypeMap);
}

DvResult DvPhysicalAdapter::GetPortModeParams(PlorNicParamList& params, VykEnumParamList& enums,
                                              std::uint8_t /*readAll*/) {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::GetPortModeParams",
                                       &DvPhysicalAdapterImp::GetPortModeAdvancedParams, params, enums);
}

DvResult DvPhysicalAdapter::SetPortModeAdvancedParams(PlorNicParamList& requested, std::uint8_t flag1,
                                                      std::uint8_t ignoreUnknown) {
  return Forward<DvPhysicalAdapterImp>("DvPhysicalAdapter::SetPortModeAdvancedParams",
                                       &DvPhysicalAdapterImp::SetPortModeAdvancedParams, requested, flag1 != 0,
                                       ignoreUnknown != 0);
}

}  // namespace skelder::objects
