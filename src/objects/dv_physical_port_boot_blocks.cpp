// The port's FCoE and iSCSI boot configuration. The 10G family's blocks are converted here
// between the NVRAM's big-endian words and host order, with their CRC-32 check word and the
// iSCSI block's older layout; the current family's records pass through as the library gives
// them, checked only for their reply size.

#include <algorithm>
#include <cstring>
#include <vector>

#include "objects/dv_physical_port_imp.h"
#include "objects/iscsi_boot_layout.h"
#include "objects/library_entries.h"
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

// A block read in two calls: the size, then the bytes (within what was allocated).
template <class Word, class Get>
std::uint32_t ReadBlock(Get get, std::uint32_t handle, std::uint32_t firstSize, std::vector<std::uint8_t>& reply,
                        std::uint32_t& queryStatus) {
  std::uint32_t size = firstSize;
  queryStatus = get(handle, nullptr, &size);
  if (queryStatus != VYKMAPI_OK) return queryStatus;
  if (size > kReplyLimit) {
    queryStatus = VYKMAPI_BUFSHORT;
    return queryStatus;
  }
  std::vector<Word> words((size + sizeof(Word) - 1) / sizeof(Word) + 1, 0);
  const std::uint32_t allocated = size;
  const std::uint32_t status = get(handle, words.data(), &size);
  if (status != VYKMAPI_OK) return status;
  size = std::min(size, allocated);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
  reply.assign(bytes, bytes + size);
  return VYKMAPI_OK;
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
  std::uint32_t queryStatus = 0;
  const std::uint32_t status =
      ReadBlock<std::uint32_t>(AdapterFirmware().GetFcoeCfg, muHdls[0], kFcoeBlockSize, reply, queryStatus);
  if (queryStatus != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg returned (%u).\n", queryStatus);
    return 1;
  }
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - 2 returned (%u).\n", status);
    return 1;
  }
  if (reply.size() < sizeof block.bytes) return 1;
  SwapWords(reply.data(), reply.size());
  std::memcpy(block.bytes, reply.data(), sizeof block.bytes);
  TraceLevel(kTraceDebug, "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - successful.\n");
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
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg Entered.\n");
  if (muHdls.empty()) return 1;
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): Before nic_type check.\n");
  if (!IsTenGigBootPort()) return 1;
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): After nic_type check.\n");
  std::vector<std::uint8_t> reply;
  std::uint32_t queryStatus = 0;
  const std::uint32_t status =
      ReadBlock<std::uint16_t>(AdapterFirmware().GetIscsiCfg, muHdls[0], 0, reply, queryStatus);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg returned (%u).\n", status);
    return 1;
  }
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
    TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg - 3 - failed.\n");
    return 1;
  }
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg - successful.\n");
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
  std::uint32_t queryStatus = 0;
  const std::uint32_t status =
      ReadBlock<std::uint32_t>(AdapterFirmware().GetFcoeCfg, muHdls[0], sizeof record.bytes, reply, queryStatus);
  if (queryStatus != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg returned (%u).\n", queryStatus);
    return 1;
  }
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - 2 returned (%u).\n", status);
    return 1;
  }
  if (reply.size() != kFcoeRecordReply) {
    TraceLevel(kTraceDebug,
               "DvFunctionImp::GetFcoeCfg(): VykmapiGetIscsiCfg ResponseBufferSize(%u) and sizeof(cfgBlock) = %u "
               "mismatch - failed.\n",
               static_cast<unsigned>(reply.size()), static_cast<unsigned>(sizeof record.bytes));
    TraceLevel(kTraceDebug, "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - 3 - failed.\n");
    return 1;
  }
  std::memcpy(record.bytes, reply.data(), sizeof record.bytes);
  TraceLevel(kTraceDebug, "DvFunctionImp::GetFcoeCfg(): VykmapiGetFcoeCfg - successful.\n");
  return kDvOk;
}

DvResult DvPhysicalPortImp::GetIscsiCfg(DvIscsiBootCfg& record) {
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg Entered.\n");
  if (muHdls.empty()) return 1;
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): Before nic_type check.\n");
  if (!IsCurrentBootPort()) return 1;
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): After nic_type check.\n");
  std::vector<std::uint8_t> reply;
  std::uint32_t queryStatus = 0;
  const std::uint32_t status =
      ReadBlock<std::uint16_t>(AdapterFirmware().GetIscsiCfg, muHdls[0], 0, reply, queryStatus);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg returned (%u).\n", status);
    return 1;
  }
  TraceLevel(kTraceDebug,
             "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg successful-2 returned ResponseBufferSize (%u).\n",
             static_cast<unsigned>(reply.size()));
  if (reply.size() != kIscsiRecordReply) {
    TraceLevel(kTraceDebug,
               "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg ResponseBufferSize(%u) and sizeof(cfgBlock) = %u "
               "mismatch - failed.\n",
               static_cast<unsigned>(reply.size()), static_cast<unsigned>(sizeof record.bytes));
    TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg - 3 - failed.\n");
    return 1;
  }
  std::memcpy(record.bytes, reply.data(), sizeof record.bytes);
  TraceLevel(kTraceDebug, "DvFunctionImp::GetIscsiCfg(): VykmapiGetIscsiCfg - successful.\n");
  return kDvOk;
}

}  // namespace skelder::objects
