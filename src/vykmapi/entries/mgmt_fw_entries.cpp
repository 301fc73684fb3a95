// The legacy gigabit family's management-firmware entries: the ASF tables, the firmware
// versions, the management enable state, events and one-time keys, the management data, web
// data and configuration areas, and the processor's shared memory. Every other family gets 36.
// The common shape: CanDoDiag, the argument tests, the family gate, the device test where the
// entry has one, and diagnostic mode around the chip-layer work.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "vykmapi/base/byte_text.h"
#include "vykmapi/core/diag_bracket.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/earlier/chip_access.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/gigabit/mgmt_firmware.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kBootstrapMagic = 0xAA559966;
constexpr std::uint32_t kFirmwareInfoRead = 512;
constexpr std::uint32_t kManufacturingOffset = 116;
constexpr std::uint32_t kManufacturingLength = 136;
constexpr std::uint32_t kManufacturingCrcOffset = 252;
constexpr std::uint32_t kSharedMemBase = 0x4000;
constexpr std::uint32_t kSharedMemSize = 4096;
constexpr std::uint32_t kOtpKeyFirst = 192;
constexpr std::uint32_t kOtpKeySecond = 196;

// Which adapters an entry serves.
enum class Gate { kEnableState, kConfig, kData, kSharedMem, kFirmwareInfo };

bool Legacy(const AdapterRecord& r) { return r.info.nic_type == kNicLegacyGigabit; }

bool Serves(Gate gate, AdapterRecord* r) {
  if (!Legacy(*r)) return false;
  const bool asf_or_zke = IsASFPossible(r) != 0 || IsZKEChip(r) != 0;
  switch (gate) {
    case Gate::kEnableState: return asf_or_zke && IsLegacyBootCode(r) != 0;
    case Gate::kConfig: return asf_or_zke;
    case Gate::kData: return IsMgmtDataSupported(r) != 0;
    case Gate::kSharedMem: return IsZKEChip(r) != 0;
    case Gate::kFirmwareInfo: return IsSupportedRuvoAsic(r) != 0;
  }
  return false;
}

std::uint32_t Result(const char* entry, std::uint32_t status) {
  if (status == VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_OK\r\n", entry);
  } else {
    MapiDebugPrint(kLogInfo, "%s() return %u\r\n", entry, status);
  }
  return status;
}

std::uint32_t Invalid(const char* entry) {
  MapiDebugPrint(kLogError, "%s() invalid parameter\r\n", entry);
  return VYKMAPI_INVALID_PARAMETER;
}

std::uint32_t NotServed(const char* entry) {
  MapiDebugPrint(kLogError, "%s() not supported NIC card\r\n", entry);
  return VYKMAPI_NOT_SUPPORTED_NIC;
}

std::uint32_t DeviceUp(const char* entry, const AdapterRecord& r) {
  std::uint32_t up = 0;
  GetIfconfigInfo(r.service_name, &up);
  if (up != 0) return VYKMAPI_OK;
  MapiDebugPrint(kLogError, "%s: The device is not up and running, can't access NVRAM through Ethtool.\r\n", entry);
  return VYKMAPI_DEVICE_NOT_UP;
}

// One entry's run: its name, the bracket and the record copy.
class Call {
 public:
  Call(const char* entry, std::uint32_t handle) : entry_(entry), diag_(entry, handle) {
    MapiDebugPrint(kLogInfo, "Enter %s()\r\n", entry);
  }
  const char* entry() const { return entry_; }
  AdapterRecord* rec() { return &copy_; }
  std::uint32_t Check() { return diag_.Check(&copy_); }
  std::uint32_t Gate(::Gate gate) { return Serves(gate, &copy_) ? VYKMAPI_OK : NotServed(entry_); }
  std::uint32_t Device() { return DeviceUp(entry_, copy_); }
  std::uint32_t Enter() { return diag_.Enter(); }

 private:
  const char* entry_;
  DiagBracket diag_;
  AdapterRecord copy_{};
};

// The gates of the ASF tables: 56 without ASF, 15 without the driver, 36 for self-boot images.
std::uint32_t AsfGate(Call& c) {
  AdapterRecord* r = c.rec();
  if (!Legacy(*r) || (r->flags & kFlagAsfPossible) == 0) {
    MapiDebugPrint(kLogError, "%s() return VYKMAPI_ASF_NOT_CAPABLE\r\n", c.entry());
    return VYKMAPI_ASF_NOT_CAPABLE;
  }
  if ((r->flags & kFlagDriverNotInstalled) != 0) {
    MapiDebugPrint(kLogError, "%s(): miniport driver is not installed\r\n", c.entry());
    return VYKMAPI_DRIVER_NOT_INSTALLED;
  }
  if (IsHwSelfBootImage(r) != 0 || IsSwSelfBootImage(r) != 0) return NotServed(c.entry());
  return VYKMAPI_OK;
}

std::uint32_t AsfTable(const char* entry, std::uint32_t handle, void* table, bool write) {
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (table == nullptr) return Invalid(entry);
  if (std::uint32_t s = AsfGate(c)) return s;
  if (std::uint32_t s = c.Device()) return s;
  if (std::uint32_t s = c.Enter()) return s;
  return Result(entry, write ? SetKwabAsfTable(c.rec(), table) : GetKwabAsfTable(c.rec(), table));
}

std::uint32_t RecordVersion(const void* record) {
  std::uint32_t version = 0;
  std::memcpy(&version, record, sizeof version);
  return version;
}

bool KnownFirmwareInfoVersion(const void* info) {
  const std::uint32_t v = RecordVersion(info);
  return v >= 1 && v <= 11;
}

std::uint32_t Word(const std::uint8_t* bytes, std::size_t at) {
  std::uint32_t w = 0;
  std::memcpy(&w, bytes + at, sizeof w);
  return w;
}

// The complemented CRC-32 of `length` bytes.
std::uint32_t BlockCrc(const std::uint8_t* bytes, std::uint32_t length) {
  return ~ComputeCrc32(bytes, length, 0xFFFFFFFF);
}

// The management data or web-data area: its stored length and NVRAM address.
struct Area {
  std::uint32_t length = 0;
  std::uint32_t base = 0;
};

std::uint32_t AreaOf(AdapterRecord* rec, bool web, Area* area) {
  std::vector<std::uint8_t> directory(kMgmtDirectorySize, 0);
  std::int32_t index = -1;
  const std::uint32_t status = web ? GetMgmtWebDataLen(rec, &area->length, directory.data(), &index)
                                   : GetMgmtDataLen(rec, &area->length, directory.data(), &index);
  if (status == VYKMAPI_OK && area->length != 0) area->base = MgmtDirectoryEntryBase(directory.data(), index);
  return status;
}

std::uint32_t DataLength(const char* entry, std::uint32_t handle, std::uint32_t* length, bool web) {
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (length == nullptr) return Invalid(entry);
  if (std::uint32_t s = c.Gate(Gate::kData)) return s;
  if (web) {
    if (std::uint32_t s = c.Device()) return s;
  }
  if (std::uint32_t s = c.Enter()) return s;
  Area area;
  const std::uint32_t status = AreaOf(c.rec(), web, &area);
  if (status == VYKMAPI_OK) *length = area.length;
  return Result(entry, status);
}

std::uint32_t DataAccess(const char* entry, std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer,
                         std::uint32_t length, bool web, bool write) {
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (buffer == nullptr || (offset & 3) != 0) return Invalid(entry);
  if (std::uint32_t s = c.Gate(Gate::kData)) return s;
  if (web) {
    if (std::uint32_t s = c.Device()) return s;
  }
  if (std::uint32_t s = c.Enter()) return s;
  Area area;
  if (std::uint32_t s = AreaOf(c.rec(), web, &area)) return Result(entry, s);
  if (area.length == 0) return Result(entry, write ? VYKMAPI_NOT_FOUND : VYKMAPI_OK);
  if (static_cast<std::uint64_t>(offset) + length > area.length) {
    return Result(entry, write ? VYKMAPI_BUFSHORT : VYKMAPI_MGMT_DATA_SHORT);
  }
  const std::uint32_t address = area.base + offset;
  return Result(entry, write ? RuvoWriteEeprom(c.rec(), address, buffer, length)
                             : RuvoReadEeprom(c.rec(), address, buffer, length));
}

std::uint32_t CreateArea(const char* entry, std::uint32_t handle, std::uint32_t length, std::uint32_t type) {
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (std::uint32_t s = c.Gate(Gate::kData)) return s;
  if ((length & 3) != 0) return Invalid(entry);
  if (std::uint32_t s = c.Device()) return s;
  if (std::uint32_t s = c.Enter()) return s;
  void* block = std::calloc(length != 0 ? length : 1, 1);
  if (block == nullptr) return Result(entry, VYKMAPI_MEMALLOC);
  const std::uint32_t status = DirWrite(c.rec(), type, block, length, 0, 0, 0);
  std::free(block);
  return Result(entry, status);
}

}  // namespace

std::uint32_t VykmapiGetASFTable(std::uint32_t handle, void* table) {
  return AsfTable("VykmapiGetASFTable", handle, table, false);
}

std::uint32_t VykmapiSetASFTable(std::uint32_t handle, void* table) {
  return AsfTable("VykmapiSetASFTable", handle, table, true);
}

std::uint32_t VykmapiGetFirmwareInfo(std::uint32_t handle, void* info) {
  const char* entry = "VykmapiGetFirmwareInfo";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (info == nullptr) return Invalid(entry);
  if (std::uint32_t s = c.Gate(Gate::kFirmwareInfo)) return s;
  if (IsNvramPresent(c.rec()) == 0) {
    MapiDebugPrint(kLogError, "NIC is using OTP, firmware information can't be accessed\n");
    return Result(entry, VYKMAPI_NIC_USES_OTP);
  }
  if (!KnownFirmwareInfoVersion(info)) return Result(entry, VYKMAPI_UNSUPPORTED_VERSION);
  if (std::uint32_t s = c.Enter()) return s;
  if (IsSwSelfBootImage(c.rec()) != 0 || IsHwSelfBootImage(c.rec()) != 0) {
    return Result(entry, FillSelfBootFwInfo(c.rec(), info));
  }
  std::uint8_t nvram[kFirmwareInfoRead] = {};
  if (std::uint32_t s = RuvoReadEeprom(c.rec(), 0, nvram, sizeof nvram)) return Result(entry, s);
  if (Word(nvram, 0) != kBootstrapMagic) {
    MapiDebugPrint(kLogError, "VykmapiGetFirmwareInfo() bad bootstrap magic value.");
    return Result(entry, VYKMAPI_EEPROM_CORRUPTED);
  }
  if (BlockCrc(nvram, 16) != Word(nvram, 16) ||
      BlockCrc(nvram + kManufacturingOffset, kManufacturingLength) != Word(nvram, kManufacturingCrcOffset)) {
    MapiDebugPrint(kLogError, "VykmapiGetFirmwareInfo() bad CRC.");
    return Result(entry, VYKMAPI_EEPROM_CORRUPTED);
  }
  return Result(entry, FillKwabFwInfo(c.rec(), info, nvram, sizeof nvram));
}

std::uint32_t VykmapiWriteFirmwareInfo(std::uint32_t handle, void* info, std::uint32_t options) {
  const char* entry = "VykmapiWriteFirmwareInfo";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (info == nullptr) return Invalid(entry);
  if (std::uint32_t s = c.Gate(Gate::kFirmwareInfo)) return s;
  if (!KnownFirmwareInfoVersion(info)) return Result(entry, VYKMAPI_UNSUPPORTED_VERSION);
  if (std::uint32_t s = c.Device()) return s;
  if (std::uint32_t s = c.Enter()) return s;
  if (IsSwSelfBootImage(c.rec()) != 0 || IsHwSelfBootImage(c.rec()) != 0) return NotServed(entry);
  if ((options & 1) == 0) return Invalid(entry);
  std::uint8_t block[kManufacturingLength + 4] = {};
  if (std::uint32_t s = KwabManufacturingBlock(info, block)) return Result(entry, s);
  const std::uint32_t crc = BlockCrc(block, kManufacturingLength);
  std::memcpy(block + kManufacturingLength, &crc, sizeof crc);
  return Result(entry, RuvoWriteEeprom(c.rec(), kManufacturingOffset, block, sizeof block));
}

std::uint32_t VykmapiGetMgmtProcessors(std::uint32_t handle, std::uint32_t* mask) {
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup("VykmapiGetMgmtProcessors", handle, {&pelmapi.phy_list}, &copy, &live)) return s;
  if (mask == nullptr) return Invalid("VykmapiGetMgmtProcessors");
  *mask = 0;
  if (!Legacy(copy)) return NotServed("VykmapiGetMgmtProcessors");
  const bool legacy_boot = IsLegacyBootCode(&copy) != 0;
  if (IsASFPossible(&copy) != 0 && legacy_boot) {
    *mask |= 1;
  } else {
    const std::uint32_t asic = copy.chip_rev_id >> 12;
    if (asic == 1 || asic == 2) *mask |= 2;
    if (IsZKEChip(&copy) != 0 && legacy_boot) *mask |= 4;
  }
  if (*mask == 0) MapiDebugPrint(kLogInfo, "non legacy NVRAM");
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetMgmtEnableState(std::uint32_t handle, std::uint32_t* enable) {
  const char* entry = "VykmapiGetMgmtEnableState";
  if (enable == nullptr) return Invalid(entry);
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (std::uint32_t s = c.Gate(Gate::kEnableState)) return s;
  if (std::uint32_t s = c.Device()) return s;
  if (std::uint32_t s = c.Enter()) return s;
  std::uint8_t block[kAsfReadyBlockSize] = {};
  if (std::uint32_t s = GetNvramAsfReady(c.rec(), block, 1)) return Result(entry, s);
  return Result(entry, GetMgmtEnableState(c.rec(), block, enable));
}

std::uint32_t VykmapiSetMgmtEnableState(std::uint32_t handle, std::uint32_t enable) {
  const char* entry = "VykmapiSetMgmtEnableState";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (std::uint32_t s = c.Gate(Gate::kEnableState)) return s;
  if (std::uint32_t s = c.Device()) return s;
  if (std::uint32_t s = c.Enter()) return s;
  std::uint8_t block[kAsfReadyBlockSize] = {};
  if (std::uint32_t s = GetNvramAsfReady(c.rec(), block, 1)) return Result(entry, s);
  return Result(entry, CommitMgmtEnableState(c.rec(), enable, block));
}

std::uint32_t VykmapiAssertMgmtEvent(std::uint32_t handle, std::uint32_t event, std::uint32_t state, std::int32_t data,
                                     std::uint8_t* message, std::uint32_t length) {
  const char* entry = "VykmapiAssertMgmtEvent";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (length != 0 && message == nullptr) return Invalid(entry);
  if (std::uint32_t s = c.Gate(Gate::kData)) return s;
  if (std::uint32_t s = c.Device()) return s;
  if (std::uint32_t s = c.Enter()) return s;
  if (IsZKERunning(c.rec()) == 0) return Result(entry, VYKMAPI_MGMT_FW_NOT_RUNNING);
  if ((length & 3) != 0) return Result(entry, VYKMAPI_NOT_ALIGNED);
  return Result(entry, SendZkeEvent(c.rec(), static_cast<std::uint8_t>(event), static_cast<std::uint8_t>(state),
                                    static_cast<std::uint8_t>(data), message, length));
}

std::uint32_t VykmapiGetMgmtOTPKeys(std::uint32_t handle, std::uint32_t* first, std::uint32_t* second) {
  const char* entry = "VykmapiGetMgmtOTPKeys";
  if (first == nullptr || second == nullptr) return Invalid(entry);
  AdapterRecord copy;
  AdapterRecord* live = nullptr;
  if (std::uint32_t s = EntryLookup(entry, handle, {&pelmapi.phy_list}, &copy, &live)) return s;
  if (!Serves(Gate::kData, &copy)) return NotServed(entry);
  if (std::uint32_t s = ReadZKE(&copy, kOtpKeyFirst, first)) return Result(entry, s);
  return Result(entry, ReadZKE(&copy, kOtpKeySecond, second));
}

std::uint32_t VykmapiGetMgmtDataLength(std::uint32_t handle, std::uint32_t* length) {
  return DataLength("VykmapiGetMgmtDataLength", handle, length, false);
}
std::uint32_t VykmapiGetMgmtWebDataLength(std::uint32_t handle, std::uint32_t* length) {
  return DataLength("VykmapiGetMgmtWebDataLength", handle, length, true);
}
std::uint32_t VykmapiGetMgmtData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer,
                                 std::uint32_t length) {
  return DataAccess("VykmapiGetMgmtData", handle, offset, buffer, length, false, false);
}
std::uint32_t VykmapiGetMgmtWebData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer,
                                    std::uint32_t length) {
  return DataAccess("VykmapiGetMgmtWebData", handle, offset, buffer, length, true, false);
}
std::uint32_t VykmapiSetMgmtData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer,
                                 std::uint32_t length) {
  return DataAccess("VykmapiSetMgmtData", handle, offset, buffer, length, false, true);
}
std::uint32_t VykmapiSetMgmtWebData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer,
                                    std::uint32_t length) {
  return DataAccess("VykmapiSetMgmtWebData", handle, offset, buffer, length, true, true);
}
std::uint32_t VykmapiCreateMgmtData(std::uint32_t handle, std::uint32_t length) {
  return CreateArea("VykmapiCreateMgmtData", handle, length, kMgmtDataEntry);
}
std::uint32_t VykmapiCreateMgmtWebData(std::uint32_t handle, std::uint32_t length) {
  return CreateArea("VykmapiCreateMgmtWebData", handle, length, kMgmtWebDataEntry);
}

std::uint32_t VykmapiGetMgmtConfigLength(std::uint32_t handle, std::uint32_t* length) {
  const char* entry = "VykmapiGetMgmtConfigLength";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (length == nullptr) return Invalid(entry);
  if (std::uint32_t s = c.Gate(Gate::kConfig)) return s;
  if (std::uint32_t s = c.Enter()) return s;
  std::vector<std::uint8_t> directory(kMgmtDirectorySize, 0);
  std::int32_t index = -1;
  std::uint32_t is_zke = 0;
  return Result(entry, GetMgmtCfgLen(c.rec(), length, directory.data(), &index, &is_zke));
}

std::uint32_t VykmapiGetMgmtConfig(std::uint32_t handle, std::int32_t* buffer, std::uint32_t length) {
  const char* entry = "VykmapiGetMgmtConfig";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (buffer == nullptr) return Invalid(entry);
  if (std::uint32_t s = c.Gate(Gate::kConfig)) return s;
  if (std::uint32_t s = c.Enter()) return s;
  return Result(entry, GetMgmtCfg(c.rec(), reinterpret_cast<std::uint8_t*>(buffer), length));
}

std::uint32_t VykmapiSetMgmtConfig(std::uint32_t handle, std::int32_t* buffer, std::uint32_t length) {
  const char* entry = "VykmapiSetMgmtConfig";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (buffer == nullptr) return Invalid(entry);
  if (length == 0) {
    MapiDebugPrint(kLogInfo, "VykmapiSetMgmtConfig() nothing to write, uBufLen %u\r\n", length);
    return VYKMAPI_OK;
  }
  if (std::uint32_t s = c.Gate(Gate::kConfig)) return s;
  if (std::uint32_t s = c.Device()) return s;
  if (std::uint32_t s = c.Enter()) return s;
  std::uint8_t block[kAsfReadyBlockSize] = {};
  std::uint32_t enable = 0;
  if (std::uint32_t s = GetNvramAsfReady(c.rec(), block, 1)) return Result(entry, s);
  if (std::uint32_t s = GetMgmtEnableState(c.rec(), block, &enable)) return Result(entry, s);
  if (std::uint32_t s = SetMgmtCfg(c.rec(), reinterpret_cast<const std::uint8_t*>(buffer), length)) {
    return Result(entry, s);
  }
  if (IsMgmtDataSupported(c.rec()) != 0) return Result(entry, VYKMAPI_OK);
  return Result(entry, CommitMgmtEnableState(c.rec(), enable, block));
}

std::uint32_t VykmapiGetMgmtSharedMem(std::uint32_t handle, std::uint32_t offset, std::uint8_t* buffer,
                                      std::uint32_t length) {
  const char* entry = "VykmapiGetMgmtSharedMem";
  Call c(entry, handle);
  if (std::uint32_t s = c.Check()) return s;
  if (buffer == nullptr || (length & 3) != 0 || static_cast<std::uint64_t>(offset) + length > kSharedMemSize) {
    return Invalid(entry);
  }
  if (std::uint32_t s = c.Gate(Gate::kSharedMem)) return s;
  if (std::uint32_t s = c.Enter()) return s;
  if (ReadPelrBAR1(c.rec(), offset + kSharedMemBase, buffer, length) == 0) {
    return Result(entry, VYKMAPI_MGMT_SHMEM_READ_FAILED);
  }
  return Result(entry, VYKMAPI_OK);
}
