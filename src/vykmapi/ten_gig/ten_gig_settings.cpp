// The 10G settings kept in the configuration blocks: the storage resources of a port, SR-IOV
// with the virtual functions of a port, and function-level reset.

#include <algorithm>
#include <cstring>

#include "platform/product_data.h"
#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace product = skelder::product;

namespace {

constexpr std::uint32_t kShmemAddr = 0xA2B4;
constexpr std::uint32_t kSriovMfwVersion = 0x07040000;
constexpr std::uint32_t kHideSriovBlock = 0xC0;
constexpr unsigned kHideSriovBit = 9;
constexpr unsigned kSriovBit = 30;
constexpr std::uint32_t kSriovWord = 0x14;    // in the manufacturing block
constexpr std::uint32_t kVfCountWord = 0x180;  // + 400 p

// The SR-IOV limits of a device.
enum class VfLimit { kUnknown, kTenGig, kGigabitPorts, kFourPort };
VfLimit LimitOf(const AdapterRecord* rec) {
  if (rec->device_id == product::kHoxxAllTenGigDeviceId) return VfLimit::kTenGig;
  if (rec->device_id == product::kHoxxGigabitPortsDeviceId) return VfLimit::kGigabitPorts;
  if (std::ranges::find(product::kHoxxFourPortDeviceIds, rec->device_id) != std::end(product::kHoxxFourPortDeviceIds)) {
    return VfLimit::kFourPort;
  }
  return VfLimit::kUnknown;
}
// The most virtual functions a port of a known device may offer (0 for the 1G port).
std::uint32_t MostVfs(const AdapterRecord* rec, VfLimit limit) {
  if (limit == VfLimit::kGigabitPorts && TzraPortOf(rec) == 1) return 0;
  if (limit == VfLimit::kFourPort && rec->uMaxPhyPorts > 3) return 32;
  return 64;
}

std::uint32_t VfCountWord(const AdapterRecord* rec) {
  return TzraManufacturingWord(TzraPathOf(rec), kVfCountWord + static_cast<std::uint32_t>(tzra::kPortStride) * TzraPortOf(rec));
}

bool ReadWord(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value) {
  const int read = address == kShmemAddr ? ReadSteadyPelrReg(rec, address, value) : ReadPelrReg(rec, address, value);
  if (read != 0) return true;
  MapiDebugPrint(kLogError, "IsSriovSupported() ReadPelrReg() failed(%u)\r\n", 0u);
  return false;
}

// The checks the SR-IOV routines share: the port, SR-IOV offered, the blocks read.
std::uint32_t SriovBlocks(AdapterRecord* rec, const char* routine, TzraBlocks* blocks) {
  if (std::uint32_t s = IdentifyTzraPort(rec)) return s;
  if (IsSriovSupported(rec) == 0) {
    MapiDebugPrint(kLogError, "%s() SRIOV not supported\r\n", routine);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return ReadTzraBlocks(rec, blocks);
}

// The chips with one path have no FLR setting.
std::uint32_t FlrBlocks(AdapterRecord* rec, const char* routine, TzraBlocks* blocks) {
  if (IsJvax(rec) != 0) {
    MapiDebugPrint(kLogError, "%s() only Jvb and later chips are supported\r\n", routine);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = IdentifyTzraPort(rec)) return s;
  return ReadTzraBlocks(rec, blocks);
}

// The resource fields of a version-3 record from the blocks of the record's path and port.
void DecodeResources(const AdapterRecord* rec, const TzraBlocks& blocks, RES_CFG* cfg) {
  const std::uint32_t shared = TzraSharedFeatureWord(TzraPathOf(rec));
  cfg->prevent_fcoe = blocks.Bit(shared, kTzraFcoePreventedBit) ? 1 : 0;
  cfg->prevent_iscsi = blocks.Bit(shared, kTzraIscsiPreventedBit) ? 1 : 0;
  cfg->enabled_protocols = (blocks.Word(TzraPortFeatureWord(rec, 0)) >> kTzraOffloadShift) & 3;
}

}  // namespace

int IsSriovSupported(AdapterRecord* rec) {
  if (IsJvax(rec) != 0) {
    MapiDebugPrint(kLogError, "IsSriovSupported() only Jvb and later chips are supported\r\n");
    return 0;
  }
  std::uint32_t base = 0;
  std::uint32_t mfw = 0;
  if (!ReadWord(rec, kShmemAddr, &base) || !ReadWord(rec, base + 8, &mfw)) return 0;
  if (mfw < kSriovMfwVersion) {
    MapiDebugPrint(kLogError, "IsSriovSupported() uMfwVer 0x%08X does not support SRIOV\r\n", mfw);
    return 0;
  }
  std::uint32_t base2 = 0;
  if (std::uint32_t s = GetShmemBase2(rec, &base2)) {
    MapiDebugPrint(kLogError, "IsSriovSupported() GetShmemBase2() failed(%u)\r\n", s);
    return 0;
  }
  std::uint32_t block = 0;
  if (!ReadWord(rec, base2 + kHideSriovBlock, &block)) return 0;
  if (block == 0) return 1;
  std::uint32_t flags = 0;
  if (!ReadWord(rec, block + 16, &flags)) return 0;
  if (((flags >> kHideSriovBit) & 1) != 0) {
    MapiDebugPrint(kLogError, "IsSriovSupported() hide SRIOV menu is set\r\n");
    return 0;
  }
  return 1;
}

std::uint32_t GetSRIOVforSF(AdapterRecord* rec, std::uint32_t* enabled, std::uint32_t* vf_count) {
  TzraBlocks blocks;
  if (std::uint32_t s = SriovBlocks(rec, "GetSRIOVforSF", &blocks)) return s;
  // Path 0's bit holds for both paths.
  *enabled = blocks.Bit(TzraManufacturingWord(0, kSriovWord), kSriovBit) ? 1 : 0;
  const VfLimit limit = LimitOf(rec);
  if (limit == VfLimit::kUnknown) {
    MapiDebugPrint(kLogError, "GetSRIOVforSF() unknown devices are not supported\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const std::uint32_t stored = blocks.Word(VfCountWord(rec)) & 0xFF;
  const std::uint32_t most = MostVfs(rec, limit);
  // A count the port cannot offer reads as the most it can.
  *vf_count = most == 0 ? 0 : (stored > most || stored % 8 != 0 ? most : stored);
  return VYKMAPI_OK;
}

std::uint32_t SetSRIOVforSF(AdapterRecord* rec, std::uint32_t enable, std::uint32_t vf_count) {
  TzraBlocks blocks;
  if (std::uint32_t s = SriovBlocks(rec, "SetSRIOVforSF", &blocks)) return s;
  if (vf_count % 8 != 0) {
    MapiDebugPrint(kLogError, "SetSRIOVforSF() 'uNumOfVF' must be modulo 8\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  const VfLimit limit = LimitOf(rec);
  if (limit == VfLimit::kUnknown) {
    MapiDebugPrint(kLogError, "SetSRIOVforSF() unknown devices are not supported\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const std::uint32_t most = MostVfs(rec, limit);
  if (vf_count > most) {
    MapiDebugPrint(kLogError, most == 0    ? "SetSRIOVforSF() 1G port must be 0\r\n"
                              : most == 32 ? "SetSRIOVforSF() 4 port mode exceed 32\r\n"
                                           : "SetSRIOVforSF() 10G port exceed 64\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  blocks.SetBits(VfCountWord(rec), 0xFF, vf_count);
  for (std::uint32_t path = 0; path < 2; ++path) {
    const std::uint32_t start = TzraManufacturingWord(path, 0);
    blocks.SetBits(TzraManufacturingWord(path, kSriovWord), 1u << kSriovBit, enable != 0 ? 1u << kSriovBit : 0);
    blocks.Seal(start, kTzraManufacturingBytes);
    if (std::uint32_t s =
            WriteTzraBytes(rec, blocks.bytes + start, start, kTzraManufacturingBytes + 4, "SetSRIOVforSF")) {
      return s;
    }
  }
  MapiDebugPrint(kLogInfo, "SetSRIOVforSF() return %u\r\n", 0u);
  return VYKMAPI_REBOOT_REQUIRED;
}

std::uint32_t ReadTzraResCfg(AdapterRecord* rec, RES_CFG* cfg) {
  TzraBlocks blocks;
  if (std::uint32_t s = ReadTzraBlocks(rec, &blocks)) {
    MapiDebugPrint(kLogError, "GetTzraResCfg() BTzraRdTestNVRAM() failed(%u)\r\n", s);
    return s;
  }
  if (cfg->version == 3) DecodeResources(rec, blocks, cfg);
  return VYKMAPI_OK;
}

std::uint32_t GetTzraResCfg(AdapterRecord* rec, RES_CFG* cfg) {
  if (std::uint32_t s = IdentifyTzraPort(rec)) {
    MapiDebugPrint(kLogError, "GetTzraResCfg() IdentifyTzraPort() failed(%u)\r\n", s);
    return s;
  }
  return ReadTzraResCfg(rec, cfg);
}

std::uint32_t SetTzraResCfg(AdapterRecord* rec, RES_CFG* cfg) {
  if (cfg->version != 3) return VYKMAPI_OK;
  if (std::uint32_t s = IdentifyTzraPort(rec)) {
    MapiDebugPrint(kLogError, "SetTzraResCfg() IdentifyTzraPort() failed(%u)\r\n", s);
    return s;
  }
  TzraBlocks blocks;
  if (std::uint32_t s = ReadTzraBlocks(rec, &blocks)) return s;
  RES_CFG current{};
  current.version = 3;
  DecodeResources(rec, blocks, &current);
  cfg->enabled_protocols &= 3;
  if (cfg->enabled_protocols != 0 && (current.prevent_fcoe != 0 || current.prevent_iscsi != 0)) {
    MapiDebugPrint(kLogError, "SetTzraResCfg() prevent iSCSI or FCoE is set\r\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (cfg->enabled_protocols == current.enabled_protocols) return VYKMAPI_OK;
  blocks.SetBits(TzraPortFeatureWord(rec, 0), 3u << kTzraOffloadShift, cfg->enabled_protocols << kTzraOffloadShift);
  if (std::uint32_t s = UpdatePortFeatCfg(rec, &blocks)) {
    MapiDebugPrint(kLogError, "SetTzraResCfg() UpdatePortFeatCfg() failed %u\r\n", s);
    return s;
  }
  MapiDebugPrint(kLogInfo, "SetTzraResCfg() return VYKMAPI_REBOOT_REQUIRED\r\n");
  return VYKMAPI_REBOOT_REQUIRED;
}

std::uint32_t GetTzraFLRCfg(AdapterRecord* rec, std::uint32_t* setting) {
  TzraBlocks blocks;
  if (std::uint32_t s = FlrBlocks(rec, "GetTzraFLRCfg", &blocks)) return s;
  *setting = blocks.Bit(TzraSharedFeatureWord(0), kTzraFlrBit) ? 1 : 0;
  return VYKMAPI_OK;
}

std::uint32_t SetTzraFLRCfg(AdapterRecord* rec, std::uint32_t setting) {
  TzraBlocks blocks;
  if (std::uint32_t s = FlrBlocks(rec, "SetTzraFLRCfg", &blocks)) return s;
  const bool on = setting != 0;
  if (blocks.Bit(TzraSharedFeatureWord(0), kTzraFlrBit) == on) {
    MapiDebugPrint(kLogInfo, "SetTzraFLRCfg() no change in configuraiton\r\n");
    return VYKMAPI_OK;
  }
  for (std::uint32_t path = 0; path < 2; ++path) {
    blocks.SetBits(TzraSharedFeatureWord(path), 1u << kTzraFlrBit, on ? 1u << kTzraFlrBit : 0);
    blocks.Seal(TzraSharedFeatureWord(path), kTzraFeatureBytes);
  }
  // Path 1's word and CRC first, then path 0's.
  for (std::uint32_t path : {1u, 0u}) {
    const std::uint32_t word = TzraSharedFeatureWord(path);
    const std::uint32_t crc = word + kTzraFeatureBytes;
    if (std::uint32_t s = WriteTzraBytes(rec, blocks.bytes + word, word, 4, "SetTzraFLRCfg")) return s;
    if (std::uint32_t s = WriteTzraBytes(rec, blocks.bytes + crc, crc, 4, "SetTzraFLRCfg")) return s;
  }
  return VYKMAPI_REBOOT_REQUIRED;
}
