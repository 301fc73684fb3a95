// The port's FCoE and iSCSI boot configuration. The 10G family's blocks are converted here
// between the NVRAM's big-endian words and host order, with their CRC-32 check word and the
// iSCSI block's older layout; the current family's records pass through as the library gives
// them, checked only for their reply size.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "objects/port/dv_physical_port_imp.h"
#include "objects/port/iscsi_boot_layout.h"
#include "objects/base/library_entries.h"
#include "runtime/helpers.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr DvResult kRebootRequired = 16;
constexpr std::uint32_t kStoredForReboot = 201;
constexpr std::uint32_t kFcoeBlockSize = 1024;
constexpr std::uint32_t kFcoeRecordReply = 8200;
constexpr std::uint32_t kIscsiRecordReply = 24584;
// No boot block reply is larger; a size query beyond it is refused.
constexpr std::uint32_t kReplyLimit = 64 * 1024;

void SwapWords(std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
}

// Swaps the block's words but the last, and stores the standard CRC-32 of the bytes before it
// in the last word.
void ToNvramOrder(std::uint8_t* block, std::size_t size) {
  const std::size_t checked = size - 4;
  SwapWords(block, checked);
  const std::uint32_t check = ~Crc32Bitwise(block, static_cast<std::uint32_t>(checked), 0xFFFFFFFF);
  std::memcpy(block + checked, &check, sizeof check);
}

DvResult WriteResult(std::uint32_t status) {
  if (status == VYKMAPI_OK) return kDvOk;
  return status == kStoredForReboot ? kRebootRequired : 1;
}

// The traces of one kind of boot-block read.
struct ReadTexts {
  const char* queryFailed;
  const char* readFailed;
  const char* sizeMismatch;
  const char* refused;
  const char* succeeded;
};
constexpr ReadTexts kFcoeTexts{
    "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg returned (%u).\n",
    "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - 2 returned (%u).\n",
    "DvFunctionImp::GetFcoeCfg(): VykmapiGetIscsiCfg ResponseBufferSize(%u) and sizeof(cfgBlock) = %u mismatch - "
    "failed.\n",
    "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - 3 - failed.\n",
    "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - successful.\n"};
constexpr ReadTexts kIscsiTexts{
    "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg returned (%u).\n",
    "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg returned (%u).\n",
    "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg ResponseBufferSize(%u) and sizeof(cfgBlock) = %u mismatch - "
    "failed.\n",
    "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg - 3 - failed.\n",
    "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg - successful.\n"};

void TraceText(const char* text) { TraceLevel(kTraceDebug, "%s", text); }

// A block read in two calls: the size, then the bytes (within what was allocated); a failed
// call is traced.
template <class Word, class Get>
bool ReadBlock(Get get, std::uint32_t handle, std::uint32_t firstSize, const ReadTexts& texts,
               std::vector<std::uint8_t>& reply) {
  std::uint32_t size = firstSize;
  std::uint32_t status = get(handle, nullptr, &size);
  if (status == VYKMAPI_OK && size > kReplyLimit) status = VYKMAPI_BUFSHORT;
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, std::string(texts.queryFailed), status);
    return false;
  }
  std::vector<Word> words((size + sizeof(Word) - 1) / sizeof(Word) + 1, 0);
  const std::uint32_t allocated = size;
  status = get(handle, words.data(), &size);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, std::string(texts.readFailed), status);
    return false;
  }
  size = std::min(size, allocated);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
  reply.assign(bytes, bytes + size);
  return true;
}

// The iSCSI reply of a port of the family the caller serves, after the traced checks of handle
// and family.
bool ReadIscsiReply(const PortHandleList& handles, bool ofFamily, std::vector<std::uint8_t>& reply) {
  TraceText("DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg Entered.\n");
  if (handles.empty()) return false;
  TraceText("DvFunctionImp::GetIscsiCfg(): Before nic_type check.\n");
  if (!ofFamily) return false;
  TraceText("DvFunctionImp::GetIscsiCfg(): After nic_type check.\n");
  return ReadBlock<std::uint16_t>(AdapterFirmware().GetIscsiCfg, handles[0], 0, kIscsiTexts, reply);
}

// A current-family record from a reply of exactly the size the library gives for it.
template <std::size_t N>
bool CopyRecordReply(const std::vector<std::uint8_t>& reply, std::size_t replySize, std::uint8_t (&record)[N],
                     const ReadTexts& texts) {
  if (reply.size() != replySize) {
    TraceLevel(kTraceDebug, std::string(texts.sizeMismatch), static_cast<unsigned>(reply.size()),
               static_cast<unsigned>(N));
    TraceText(texts.refused);
    return false;
  }
  std::memcpy(record, reply.data(), N);
  TraceText(texts.succeeded);
  return true;
}

}  // namespace

bool DvPhysicalPortImp::IsTenGigBootPort() const { return !muHdls.empty() && m_uNicType != kNicCurrent; }
bool DvPhysicalPortImp::IsCurrentBootPort() const { return !muHdls.empty() && m_uNicType == kNicCurrent; }

// ---- 10G family ----

DvResult DvPhysicalPortImp::SetFcoeCfg(DvTenGigFcoeBootBlock& block) {
  if (!IsTenGigBootPort()) return 1;
  ToNvramOrder(block.bytes, sizeof block.bytes);
  return WriteResult(
      AdapterFirmware().SetFcoeCfg(muHdls[0], reinterpret_cast<std::uint32_t*>(block.bytes), sizeof block.bytes));
}

DvResult DvPhysicalPortImp::GetFcoeCfg(DvTenGigFcoeBootBlock& block) {
  if (!IsTenGigBootPort()) return 1;
  std::vector<std::uint8_t> reply;
  if (!ReadBlock<std::uint32_t>(AdapterFirmware().GetFcoeCfg, muHdls[0], kFcoeBlockSize, kFcoeTexts, reply)) return 1;
  if (reply.size() < sizeof block.bytes) return 1;
  SwapWords(reply.data(), reply.size());
  std::memcpy(block.bytes, reply.data(), sizeof block.bytes);
  TraceText(kFcoeTexts.succeeded);
  return kDvOk;
}

DvResult DvPhysicalPortImp::SetIscsiCfg(DvTenGigIscsiBootBlock& block) {
  if (!IsTenGigBootPort()) return 1;
  const std::uint16_t version = IscsiBlockVersion(block.bytes);
  std::uint32_t status = 0;
  if (version == kIscsiBlockVersion) {
    ToNvramOrder(block.bytes, sizeof block.bytes);
    status = AdapterFirmware().SetIscsiCfg(muHdls[0], reinterpret_cast<std::uint32_t*>(block.bytes),
                                           sizeof block.bytes);
  } else if (version == kIscsiOldBlockVersion) {
    alignas(4) std::uint8_t old[kIscsiOldBlockSize] = {};
    IscsiBlockToOldLayout(std::span<const std::uint8_t, kIscsiBlockSize>(block.bytes), old);
    ToNvramOrder(old, sizeof old);
    status = AdapterFirmware().SetIscsiCfg(muHdls[0], reinterpret_cast<std::uint32_t*>(old), sizeof old);
  } else {
    return 1;
  }
  return WriteResult(status);
}

DvResult DvPhysicalPortImp::GetIscsiCfg(DvTenGigIscsiBootBlock& block) {
  std::vector<std::uint8_t> reply;
  if (!ReadIscsiReply(muHdls, IsTenGigBootPort(), reply)) return 1;
  VYK_ADAPTER_INFO record{};
  record.version = kAdapterInfoVersion;
  if (Nic().GetPhyNic(muHdls[0], &record) == VYKMAPI_OK &&
      (record.block.nic_type == kNicGigabit || record.block.nic_type == kNicTenGig) && reply.size() >= 4) {
    SwapWords(reply.data(), reply.size());
  }
  // The version is read only from a reply that holds it.
  const std::uint16_t version = IscsiBlockVersion(reply);
  if (version == kIscsiBlockVersion && reply.size() == kIscsiBlockSize) {
    std::memcpy(block.bytes, reply.data(), kIscsiBlockSize);
  } else if (version == kIscsiOldBlockVersion && reply.size() == kIscsiOldBlockSize) {
    IscsiOldLayoutToBlock(std::span<const std::uint8_t, kIscsiOldBlockSize>(reply.data(), kIscsiOldBlockSize),
                          block.bytes);
  } else {
    TraceText(kIscsiTexts.refused);
    return 1;
  }
  TraceText(kIscsiTexts.succeeded);
  return kDvOk;
}

// ---- Current family ----

DvResult DvPhysicalPortImp::SetFcoeCfg(DvFcoeBootCfg& record) {
  if (!IsCurrentBootPort()) return 1;
  return WriteResult(
      AdapterFirmware().SetFcoeCfg(muHdls[0], reinterpret_cast<std::uint32_t*>(record.bytes), sizeof record.bytes));
}

DvResult DvPhysicalPortImp::SetIscsiCfg(DvIscsiBootCfg& record) {
  if (!IsCurrentBootPort()) return 1;
  return WriteResult(
      AdapterFirmware().SetIscsiCfg(muHdls[0], reinterpret_cast<std::uint32_t*>(record.bytes), sizeof record.bytes));
}

DvResult DvPhysicalPortImp::GetFcoeCfg(DvFcoeBootCfg& record) {
  if (!IsCurrentBootPort()) return 1;
  std::vector<std::uint8_t> reply;
  if (!ReadBlock<std::uint32_t>(AdapterFirmware().GetFcoeCfg, muHdls[0], sizeof record.bytes, kFcoeTexts, reply)) {
    return 1;
  }
  return CopyRecordReply(reply, kFcoeRecordReply, record.bytes, kFcoeTexts) ? kDvOk : 1;
}

DvResult DvPhysicalPortImp::GetIscsiCfg(DvIscsiBootCfg& record) {
  std::vector<std::uint8_t> reply;
  if (!ReadIscsiReply(muHdls, IsCurrentBootPort(), reply)) return 1;
  TraceLevel(kTraceDebug,
             "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg successful-2 returned ResponseBufferSize (%u).\n",
             static_cast<unsigned>(reply.size()));
  return CopyRecordReply(reply, kIscsiRecordReply, record.bytes, kIscsiTexts) ? kDvOk : 1;
}

}  // namespace skelder::objects
