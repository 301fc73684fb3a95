#include "vykmapi/legacy/mgmt_firmware.h"

#include "vykmapi/not_built.h"

int IsLegacyBootCode(AdapterRecord*) { return 0; }
int IsZKERunning(AdapterRecord*) { return 0; }
int IsSwSelfBootImage(AdapterRecord*) { return 0; }
int IsHwSelfBootImage(AdapterRecord*) { return 0; }
int IsOtpSelfBoot(AdapterRecord*) { return 0; }

std::uint32_t GetNvramAsfReady(AdapterRecord*, void*, std::uint32_t) { return NotBuilt("GetNvramAsfReady"); }
std::uint32_t GetMgmtEnableState(AdapterRecord*, void*, std::uint32_t*) { return NotBuilt("GetMgmtEnableState"); }
std::uint32_t CommitMgmtEnableState(AdapterRecord*, std::uint32_t, void*) { return NotBuilt("CommitMgmtEnableState"); }
std::uint32_t SendZkeEvent(AdapterRecord*, std::uint8_t, std::uint8_t, std::uint8_t, const std::uint8_t*,
                           std::uint32_t) {
  return NotBuilt("SendZkeEvent");
}
std::uint32_t ReadZKE(AdapterRecord*, std::uint32_t, std::uint32_t*) { return NotBuilt("ReadZKE"); }
int ReadPelrBAR1(AdapterRecord*, std::uint32_t, void*, std::uint32_t) {
  NotBuilt("ReadPelrBAR1");
  return 0;
}
std::uint32_t GetMgmtDataLen(AdapterRecord*, std::uint32_t*, void*, std::uint32_t*) {
  return NotBuilt("GetMgmtDataLen");
}
std::uint32_t GetMgmtWebDataLen(AdapterRecord*, std::uint32_t*, void*, std::uint32_t*) {
  return NotBuilt("GetMgmtWebDataLen");
}
std::uint32_t MgmtDirectoryEntryBase(const void*, std::uint32_t) { return 0; }
std::uint32_t DirWrite(AdapterRecord*, std::uint32_t, void*, std::uint32_t, std::uint32_t, std::uint64_t,
                       std::uint32_t) {
  return NotBuilt("DirWrite");
}
std::uint32_t GetMgmtCfgLen(AdapterRecord*, std::uint32_t*, void*, std::uint32_t*, std::uint32_t*) {
  return NotBuilt("GetMgmtCfgLen");
}
std::uint32_t GetMgmtCfg(AdapterRecord*, std::int32_t*, std::uint32_t) { return NotBuilt("GetMgmtCfg"); }
std::uint32_t SetMgmtCfg(AdapterRecord*, std::int32_t*, std::uint32_t) { return NotBuilt("SetMgmtCfg"); }

std::uint32_t GetKwabAsfTable(AdapterRecord*, void*) { return NotBuilt("GetKwabAsfTable"); }
std::uint32_t SetKwabAsfTable(AdapterRecord*, void*) { return NotBuilt("SetKwabAsfTable"); }
std::uint32_t FillSelfBootFwInfo(AdapterRecord*, void*) { return NotBuilt("FillSelfBootFwInfo"); }
std::uint32_t FillKwabFwInfo(AdapterRecord*, void*, const std::uint8_t*, std::uint32_t) {
  return NotBuilt("FillKwabFwInfo");
}
std::uint32_t KwabManufacturingBlock(const void*, std::uint8_t*) { return NotBuilt("KwabManufacturingBlock"); }
