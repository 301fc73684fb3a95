#include "vykmapi/current/secure_nvm.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "runtime/crc32_table.h"
#include "vykmapi/core/device_change.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/current/ext_phy_status.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kBeginCommand = 0x10000;
constexpr std::uint32_t kWriteDataCommand = 0x20000;
constexpr std::uint32_t kWritePhyCommand = 0x2A0000;
constexpr std::uint32_t kVersionRefused = 29;
constexpr std::uint32_t kFailed = 1;
constexpr std::uint32_t kImageMagic = 0x669955AA;
constexpr std::uint32_t kImageHeaderVersion = 3;
constexpr std::uint32_t kImageKind = 2;

std::uint32_t RoundUp4(std::uint32_t n) { return (n & 3) != 0 ? (n & ~3u) + 4 : n; }
std::size_t RoundUp4Size(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The upgrade begun last, by the function's name: its kind and, once an image header went, the
// image's type and length. The data that completes an image upgrade is a store of a device change
// (core/device_change.h).
struct UpgradeSession {
  std::string name;
  std::uint32_t kind = 0;
  bool header = false;
  std::uint32_t type = 0;
  std::uint32_t length = 0;
};
UpgradeSession g_session;

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void Begun(const char* name, std::uint32_t kind) { g_session = {name != nullptr ? name : "", kind, false, 0, 0}; }

// Whether `stored` is the firmware's stored form of an image given as `given`: padded with zeros
// to whole words, and a storage boot block completed with its CRC-32 (little-endian).
bool IsStoredForm(std::uint32_t type, const std::vector<std::uint8_t>& stored, const std::vector<std::uint8_t>& given) {
  const std::size_t words = RoundUp4Size(given.size());
  const bool sealed = type == kIscsiBootImageType || type == kFcoeBootImageType;
  if (stored.size() != words + (sealed ? 4 : 0) || !std::equal(given.begin(), given.end(), stored.begin()) ||
      !std::all_of(stored.begin() + static_cast<std::ptrdiff_t>(given.size()),
                   stored.begin() + static_cast<std::ptrdiff_t>(words), [](std::uint8_t b) { return b == 0; })) {
    return false;
  }
  return !sealed || Le32(stored.data() + words) == skelder::runtime::StandardCrc32(stored.data(), words);
}

void LogKind(std::uint32_t kind) {
  if (kind == 1) MapiDebugPrint(kLogInfo, "Writing MFW \r\n");
  if (kind == 2) MapiDebugPrint(kLogInfo, "Writing Image \r\n");
}


std::uint32_t StoreFailed(const char* what) {
  MapiDebugPrint(kLogError, "%s", what);
  MapiDebugPrint(kLogInfo, "NVM CFG Image FAILED to Load \r\n");
  return kFailed;
}

// An upgrade write: the routine's own command, or 0 for any other value the caller gives.
std::uint32_t UpgradeWrite(const char* routine, std::uint32_t own, const char* name, std::uint32_t command,
                           std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
  const std::uint32_t sent = command == own ? own : 0;
  const std::uint32_t status = reviduv_nvm_upgrade_write(name, sent, offset, data, length);
  MapiDebugPrint(kLogInfo, "%s() cmd %u returns %u\n", routine, sent, status);
  return status;
}

}  // namespace

const ImageTableRow vykmapi_image_table_jvd[47] = {
    {"TIM1", "-tim1", 1},
    {"TIM2", "-tim2", 2},
    {"MIM1", "-mim1", 3},
    {"MIM2", "-mim2", 4},
    {"ZOT", "-zot", 5},
    {"OPT_MODULES", "-optm", 6},
    {"VPD", "-vpd", 7},
    {"MFW_TRACE1", "-mfwt1", 8},
    {"MFW_TRACE2", "-mfwt2", 9},
    {"NVM_CFG1", "-cfg", 10},
    {"L2B", "-l2b", 11},
    {"DIR1", "-dir1", 12},
    {"KESTRON_FW1", "-kestron1", 13},
    {"MERLOX_FW1", "-merlox1", 14},
    {"PCIE_FW1", "-pcie1", 15},
    {"HW_SET", "-hw_set", 16},
    {"LIM", "-lim", 17},
    {"AVS_FW1", "-avs1", 18},
    {"DIR2", "-dir2", 19},
    {"WYC", "-wyc", 20},
    {"KESTRON_FW2", "-kestron2", 21},
    {"MERLOX_FW2", "-merlox2", 22},
    {"PCIE_FW2", "-pcie2", 23},
    {"AVS_FW2", "-avs2", 24},
    {"INIT_HW", "-init_hw", 25},
    {"DEFAULT_CFG", "-def_cfg", 26},
    {"CRASH_DUMP", "-mdump", 27},
    {"META", "-meta", 28},
    {"ISCSI_CFG", "-iscsi_cfg", 29},
    {"FCOE_CFG", "-fcoe_cfg", 31},
    {"ETH_PHY_FW1", "-ethphy1", 32},
    {"ETH_PHY_FW2", "-ethphy2", 33},
    {"BDN", "-bdn", 34},
    {"PK", "-pk", 36},
    {"RECOVERY", "-recovery", 37},
    {"PLDM", "-pldm", 38},
    {"UPK1", "-upk1", 39},
    {"UPK2", "-upk2", 40},
    {"ROMTEST", "-romtest", 240},
    {"MASTER_KC", "-kc", 41},
    {"HW_DUMP", "-hw_dump", 43},
    {"HW_DUMP_OUT", "-hw_dump_out", 44},
    {"BACKUP_KC", "", 42},
    {"PHY_PZYC", "-phy_pzyc", 49},
    {"PHY_SLAVE_PZYC", "-slave_phy_pzyc", 50},
    {"IDLE_CHK", "-idle_chk", 51},
    {"NVMETCP_CFG", "-nvmetcp", 52},
};

std::uint32_t secure_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                              std::uint32_t) {
  return vyk_native_nvm_read(name, offset, length, buffer);
}

std::uint32_t secure_nvm_upgrade_begin(const char* name, std::uint32_t kind) {
  Begun(name, kind);
  LogKind(kind);
  const std::uint32_t status = reviduv_nvm_upgrade_begin(name, kind);
  MapiDebugPrint(kLogInfo, "secure_nvm_upgrade_begin cmd %u returns %u \r\n", kBeginCommand, status);
  return status;
}

std::uint32_t secure_nvm_upgrade_begin_ex(const char* name, SecureUpgradeRequest request) {
  if (request.version != 1) return kVersionRefused;
  Begun(name, request.kind);
  std::uint32_t size = 0;
  LogKind(request.kind);
  if (request.kind == 3) {
    MapiDebugPrint(kLogInfo, "Writing YZB \r\n");
    MapiDebugPrint(kLogInfo, "1. YZB size is %u", request.size);
    size = RoundUp4(request.size);
    MapiDebugPrint(kLogInfo, "2. YZB size is %u", size);
  }
  const std::uint32_t status = reviduv_nvm_upgrade_begin_with_size(name, request.kind, size);
  MapiDebugPrint(kLogInfo, "secure_nvm_upgrade_begin cmd %u returns %u \r\n", kBeginCommand, status);
  return status;
}

std::uint32_t secure_nvm_write_data(const char* name, std::uint32_t command, std::uint32_t offset,
                                    const std::uint8_t* data, std::uint32_t length) {
  const auto send = [&] { return UpgradeWrite("secure_nvm_write_data", kWriteDataCommand, name, command, offset, data, length); };
  // Only an image upload is a store of a device change. A management-firmware upload (kind 1) or a
  // bundle (kind 3) goes to the management processor whole: it alone chooses the images and the
  // directory copy the file replaces, and the NVM's commands (read by offset, upgrade begin, data
  // write) have neither a read of what it took nor a way to give it the file it replaced, so no
  // record could put such an upload back or finish it.
  UpgradeSession& s = g_session;
  if (command != kWriteDataCommand || name == nullptr || s.name != name || s.kind != kImageKind || offset != 0 ||
      data == nullptr) {
    return send();
  }
  if (!s.header) {
    if (length == 32 && Le32(data) == kImageMagic && Le32(data + 4) == kImageHeaderVersion) {
      s.header = true;
      s.type = Le32(data + 8);
      s.length = Le32(data + 24);
    }
    return send();
  }
  // The data that covers the header's length: the firmware stores the image once it has it.
  if (std::uint64_t{length} + 3 < s.length) return send();
  s.kind = 0;
  AdapterRecord* rec = pelmapi.phy_list.head;
  while (rec != nullptr && ::strcasecmp(rec->service_name, name) != 0) rec = rec->next;
  if (rec == nullptr) return send();
  return DeviceStore(rec, {"image", kNvmImageFamily, rec->function_no, {s.type}},
                     std::vector<std::uint8_t>(data, data + length), send);
}

std::uint32_t nvm_store_image(const char* name, std::uint32_t type, const std::uint8_t* data, std::uint32_t length) {
  const std::uint32_t header[8] = {kImageMagic, kImageHeaderVersion, type, 0, 0, 0, RoundUp4(length), 0};
  if (secure_nvm_upgrade_begin(name, kImageKind) != 0) return StoreFailed("Failed to begin file put command IMAGE\n");
  if (secure_nvm_write_data(name, kWriteDataCommand, 0, reinterpret_cast<const std::uint8_t*>(header), sizeof header) !=
      0) {
    return StoreFailed("Failed putting file IMAGE HEADER\n");
  }
  if (secure_nvm_write_data(name, kWriteDataCommand, 0, data, length) != 0) {
    return StoreFailed("Failed putting file DRV_MSG_CODE_NVM_PUT_FILE_DATA\n");
  }
  return 0;
}

bool nvm_image_holds(std::uint32_t type, const std::vector<std::uint8_t>& stored, const std::vector<std::uint8_t>& given) {
  return IsStoredForm(type, stored, given);
}

std::vector<std::uint8_t> nvm_image_upload_form(std::uint32_t type, const std::vector<std::uint8_t>& stored) {
  std::vector<std::uint8_t> given(stored);
  if ((type == kIscsiBootImageType || type == kFcoeBootImageType) && given.size() >= 4) given.resize(given.size() - 4);
  return given;
}

std::uint32_t secure_nvm_write_data_internal(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                             std::uint32_t length) {
  const std::uint32_t status = secure_nvm_write_data(name, kWriteDataCommand, offset, data, length);
  MapiDebugPrint(kLogInfo, "secure_nvm_write_data_internal() cmd %u returns %u\n", kWriteDataCommand, status);
  return status;
}

std::uint32_t secure_nvm_write_data_phy(const char* name, std::uint32_t command, std::uint32_t offset,
                                        const std::uint8_t* data, std::uint32_t length) {
  return UpgradeWrite("secure_nvm_write_data_phy", kWritePhyCommand, name, command, offset, data, length);
}

std::uint32_t secure_nvm_write_data_internal_phy(std::uint32_t offset, const std::uint8_t* data, std::uint32_t length,
                                                 AdapterRecord rec) {
  const std::uint32_t written = secure_nvm_write_data_phy(rec.service_name, kWritePhyCommand, offset, data, length);
  MapiDebugPrint(kLogError, "secure_nvm_write_data_internal_phy() cmd %u returns %u\n", kWritePhyCommand, written);
  std::uint32_t result = 0;
  const std::uint32_t status = jvd_ext_phy_upgrade_status(&rec, &result);
  MapiDebugPrint(kLogError, "secure_nvm_write_data_internal_phy() jvd_ext_phy_upgrade_status returns %u\n", status);
  if (status != 0) {
    MapiDebugPrint(kLogInfo, "secure_nvm_write_data_internal_phy() returning PHY FW Upgrade FAILURE\n");
    return status;
  }
  if (result == 0) {
    MapiDebugPrint(kLogInfo, "secure_nvm_write_data_internal_phy() PHY FW Upgrade SUCCESS\n");
    return 0;
  }
  MapiDebugPrint(kLogInfo, "secure_nvm_write_data_internal_phy() PHY FW Upgrade FAILURE\n");
  return kFailed;
}

std::uint32_t nvm_store_cfg(const char* name, const char* option, const std::uint8_t* data, std::uint32_t length) {
  const ImageTableRow* row = nullptr;
  for (const ImageTableRow& r : vykmapi_image_table_jvd) {
    if (option != nullptr && std::strcmp(r.option, option) == 0) {
      row = &r;
      break;
    }
  }
  if (row == nullptr) {
    MapiDebugPrint(kLogError, "Couldn't find image/bundle named %s \r\n", option != nullptr ? option : "(null)");
    return kFailed;
  }
  return nvm_store_image(name, row->type, data, length);
}
