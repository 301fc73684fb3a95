#include "vykmapi/ten_gig/dcbx_params.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "vykmapi/base/byte_view.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/core/persistent_files.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

bool KnownVersion(std::uint32_t version) { return version >= 1 && version <= 4; }

// A run of u32 of the driver's answer copied into the record.
struct WordRun {
  std::size_t answer;
  std::size_t record;
  std::size_t words;
};
constexpr WordRun kAnswerWords[] = {
    {0x004, offsetof(DCBX_PARAMS, admin), 48},  // DcbEnable to AdminPfcBitmap
    {0x104, offsetof(DCBX_PARAMS, admin) + offsetof(DCBX_CFG_PARAMS, admin_default_priority), 1},
    {0x158, offsetof(DCBX_PARAMS, local_flags), 41},   // to local_pfc_bitmap
    {0x2FC, offsetof(DCBX_PARAMS, remote_flags), 19},  // to remote_pfc_bitmap
    {0x448, offsetof(DCBX_PARAMS, peer_flags), 2},
};
// Application-priority tables: 16-byte entries in the answer, 48-byte entries in the record.
struct AppRun {
  std::size_t answer;
  std::size_t record;
  std::size_t entries;
};
constexpr AppRun kAnswerApps[] = {
    {0x0C4, offsetof(DCBX_PARAMS, admin) + offsetof(DCBX_CFG_PARAMS, admin_priority_app_table), 4},
    {0x1FC, offsetof(DCBX_PARAMS, local_app), 16},
    {0x348, offsetof(DCBX_PARAMS, remote_app), 16},
};
constexpr std::size_t kAnswerOperWord = 0x154;
constexpr std::size_t kAnswerCounters = 0x450;

void PutWord(DCBX_PARAMS* p, std::size_t at, std::uint32_t value) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(p) + at, &value, sizeof value);
}

void FillFromAnswer(const ByteView& a, DCBX_PARAMS* p) {
  const std::uint32_t version = p->version;
  if (version == 4) p->dcbx_source = 2;
  if (version >= 2) {
    p->oper_word = a.U32(kAnswerOperWord);
    p->dcbx_counter[0] = a.U64(kAnswerCounters);  // low word first
    for (std::size_t i = 1; i < 3; ++i) {
      const std::size_t at = kAnswerCounters + 8 * i;  // {high, low}
      p->dcbx_counter[i] = (std::uint64_t{a.U32(at)} << 32) | a.U32(at + 4);
    }
  }
  for (const WordRun& run : kAnswerWords) {
    for (std::size_t i = 0; i < run.words; ++i) PutWord(p, run.record + 4 * i, a.U32(run.answer + 4 * i));
  }
  for (const AppRun& run : kAnswerApps) {
    for (std::size_t k = 0; k < run.entries; ++k) {
      for (std::size_t i = 0; i < 4; ++i) {
        PutWord(p, run.record + sizeof(DcbxAppPriorityEntry) * k + 4 * i, a.U32(run.answer + 16 * k + 4 * i));
      }
    }
  }
}

// The current family's buffer (byte fields at the driver's offsets).
void FillFromCurrentBuffer(const ByteView& b, DCBX_PARAMS* p) {
  if (p->version > 3) p->dcbx_source = 2;
  DCBX_CFG_PARAMS& admin = p->admin;
  admin.dcb_enable = b.U8(4);
  admin.overwrite_settings = b.U32(0);
  admin.admin_dcbx_version = b.U32(0x23C);
  p->local_flags[2] = 0;
  p->local_flags[3] = 0;
  p->local_flags[4] = b.U8(0x20D);
  p->local_flags[6] = b.U8(0x229);
  p->local_flags[7] = b.U8(0x20A);
  std::uint32_t pfc = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    p->local_bw_percentage[i] = b.U8(0x219 + i);
    p->local_ets_pg[i] = b.U8(0x211 + i);
    if (b.U8(0x22B + i) == 1) pfc |= 1u << i;
  }
  p->local_pfc_bitmap = pfc;
  for (std::size_t k = 0; k < 8; ++k) {
    DcbxAppPriorityEntry& e = p->local_app[k];
    e.valid = b.U8(0x10 + 16 * k);
    e.priority = b.U8(0x11 + 16 * k);
    e.traffic_type = b.U32(0x14 + 16 * k);
    e.app_id = b.U16(0x12 + 16 * k);
  }
}

std::uint32_t ReadCurrentBuffer(AdapterRecord* rec, DCBX_PARAMS* p) {
  std::uint32_t size = 0;
  if (std::uint32_t status = vyk_native_get_dcbx_buffer_size(rec->service_name, &size); status != kNativeOk) {
    return status;
  }
  // The driver delivers at most one answer's worth, whatever size it reports.
  std::vector<std::uint8_t> buffer;
  try {
    buffer.assign(size < kDcbxAnswerSize ? size : kDcbxAnswerSize, 0);
  } catch (const std::bad_alloc&) {
    return VYKMAPI_MEMALLOC;
  }
  std::uint32_t read = 0;
  std::uint32_t status = vyk_native_get_dcbx_buffer_data(rec->service_name, 0, static_cast<std::uint32_t>(buffer.size()),
                                                         buffer.data(), &read);
  MapiDebugPrint(kLogInfo, "vyk_native_get_dcbx_buffer_data returns %d size returned is %d\n", status, read);
  if (status != kNativeOk) return status;
  // The driver's claim counts only as far as the buffer goes.
  const std::size_t held = read < buffer.size() ? read : buffer.size();
  if (held < kCurrentDcbxBufferMin) {
    MapiDebugPrint(kLogError, "GetDcbxParams() DCBX buffer of %u bytes, %u needed\r\n", static_cast<std::uint32_t>(held),
                   static_cast<std::uint32_t>(kCurrentDcbxBufferMin));
    return kNativeDriverError;
  }
  FillFromCurrentBuffer(ByteView(buffer.data(), held), p);
  return VYKMAPI_OK;
}

}  // namespace

std::size_t DcbxParamsSize(std::uint32_t version) {
  if (version <= 1) return offsetof(DCBX_PARAMS, dcbx_counter);
  if (version <= 3) return offsetof(DCBX_PARAMS, dcbx_source);
  return sizeof(DCBX_PARAMS);
}

std::uint32_t GetLldpParams(AdapterRecord* rec, LLDP_PARAMS* params) {
  std::uint8_t block[kPrivateBlockSize] = {};
  if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_GET_LLDP_PARAM, block) < 0) {
    MapiDebugPrint(kLogError, "GetLldpParams ioctl() %s PLOR_VMWARE_CIM_CMD_GET_LLDP_PARAM failed! %d ",
                   rec->service_name, errno);
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  if (params->version != 2) {
    MapiDebugPrint(kLogError, "GetLldpParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const ByteView a(block, sizeof block);
  for (std::size_t i = 0; i < 6; ++i) params->lldp_word[i] = a.U32(8 + 4 * i);
  a.Copy(0x20, sizeof params->reserved, params->reserved);
  params->lldp_state = a.U32(0x70);
  std::memset(params->remote_chassis_id, 0, sizeof params->remote_chassis_id);
  std::memset(params->remote_port_id, 0, sizeof params->remote_port_id);
  a.Copy(0x74, 16, params->remote_chassis_id);
  a.Copy(0x84, 16, params->remote_port_id);
  for (std::size_t i = 0; i < 4; ++i) params->lldp_tail[i] = a.U32(0x94 + 4 * i);
  return VYKMAPI_OK;
}

std::uint32_t GetDcbxParams(AdapterRecord* rec, DCBX_PARAMS* params) {
  std::uint8_t answer[kDcbxAnswerSize] = {};
  answer[0] = 3;
  if (params->version > 3) params->dcbx_source = 0;
  if (rec->info.nic_type == kNicCurrent && rec->native_kind == kNativeCurrent) return ReadCurrentBuffer(rec, params);
  if (rec->info.nic_type == kNicTenGig && rec->native_kind == kNativeTenGig) {
    std::uint32_t read = 0;
    std::uint32_t status =
        vyk_native_get_dcbx_buffer_data(rec->service_name, 0, static_cast<std::uint32_t>(sizeof answer), answer, &read);
    MapiDebugPrint(kLogInfo, "vyk_native_get_dcbx_buffer_data returns %d size returned is %d\n", status, read);
    if (status != kNativeOk) return status;
  } else {
    std::uint8_t block[kPrivateBlockSize] = {};
    if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_GET_DCBX_PARAM, block) < 0) {
      MapiDebugPrint(kLogError, "GetDCBXParams ioctl() %s PLOR_VMWARE_CIM_CMD_GET_DCBX_PARAM failed! %d ",
                     rec->service_name, errno);
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    std::memcpy(answer, block + kPrivArg, sizeof answer);
  }
  if (!KnownVersion(params->version)) {
    MapiDebugPrint(kLogError, "GetDcbxParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  FillFromAnswer(ByteView(answer, sizeof answer), params);
  return VYKMAPI_OK;
}

std::uint32_t GetDcbxCfgParams(AdapterRecord* rec, DCBX_PARAMS* params) {
  DCBX_PARAMS read{};
  read.version = params->version;
  if (std::uint32_t status = GetDcbxParams(rec, &read); status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "GetDcbxCfgParams(): GetDcbxParams() error: %d\r\n", status);
    return status;
  }
  if (!KnownVersion(params->version)) {
    MapiDebugPrint(kLogError, "GetDcbxCfgParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  params->admin = read.admin;
  if (params->version == 4) params->dcbx_source = read.dcbx_source;
  return VYKMAPI_OK;
}

std::uint32_t SetDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg) {
  if (!KnownVersion(cfg[0])) {
    MapiDebugPrint(kLogError, "SetDcbxCfgParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  DCBX_CFG_PARAMS settings;
  std::memcpy(&settings, cfg + 1, sizeof settings);
  if (SetDcbxCfgInfoToPersistentFile(rec, &settings) != 0) {
    MapiDebugPrint(kLogError, "SetDcbxCfgParams() SetDcbxCfgInfoToPersistentFile() failed\r\n");
    return VYKMAPI_WRITE_CONFIG_FAILED;
  }
  return VYKMAPI_OK;
}

std::uint32_t CommitDcbxCfgParams(AdapterRecord* rec, const std::uint32_t* cfg) {
  if (!KnownVersion(cfg[0])) {
    MapiDebugPrint(kLogError, "CommitDcbxCfgParams() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  DCBX_CFG_PARAMS settings;
  std::memcpy(&settings, cfg + 1, sizeof settings);
  // Sub-version 3; the 48 settings words at 8; the application entries at 0xC8, 16 bytes each;
  // the default priority at 0x108.
  std::uint8_t block[kPrivateBlockSize] = {};
  SetBlockWord(block, kPrivArg, 3);
  std::memcpy(block + 8, &settings, offsetof(DCBX_CFG_PARAMS, admin_priority_app_table));
  for (std::size_t i = 0; i < 4; ++i) {
    std::memcpy(block + 0xC8 + 16 * i, &settings.admin_priority_app_table[i], 16);
  }
  SetBlockWord(block, 0x108, settings.admin_default_priority);
  if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_SET_DCBX_PARAM, block) < 0) {
    MapiDebugPrint(kLogError, "CommitDCBXParams ioctl() %s PLOR_VMWARE_CIM_CMD_SET_DCBX_PARAM failed! %d ",
                   rec->service_name, errno);
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  return VYKMAPI_OK;
}
