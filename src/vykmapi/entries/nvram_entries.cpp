// The keyed raw-access entries. Their first steps are common: the caller's diagnostic mode, the
// family, the buffer, the key, then the offset's alignment.

#include "vykmapi/core/diag_checks.h"
#include "vykmapi/vykmapi.h"

#include <cstdint>

#include "vykmapi/core/access_key.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/current/chip_access.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/earlier/chip_access.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/earlier/legacy_driver.h"
#include "vykmapi/ten_gig/ext_phy_fw.h"
#include "vykmapi/vykmapi.h"

namespace {

struct KeyedEntry {
  const char* name;
  bool phy_firmware;         // only nic_type 5 and 6
  std::uint32_t key_refused;  // the status of a refused key
  const char* key_log;        // what a refused key is logged as
  const char* nvram_only_log; // the NIC-memory entries: the NVRAM-only key's log line
  const char* line_end;       // of the alignment line
};

constexpr KeyedEntry kReadFirmware{"VykmapiReadFirmware", false, VYKMAPI_NO_READ_EEPROM_RIGHT,
                                   "No read priviledge to EEPROM", nullptr, ""};
constexpr KeyedEntry kWriteFirmware{"VykmapiWriteFirmware", false, VYKMAPI_NO_WRITE_EEPROM_RIGHT,
                                    "No write priviledge to EEPROM", nullptr, ""};
constexpr KeyedEntry kWritePhyFirmware{"VykmapiWritePhyFirmware", true, VYKMAPI_NO_WRITE_EEPROM_RIGHT,
                                       "No write priviledge to external PHY", nullptr, ""};
constexpr KeyedEntry kReadNicMem{"VykmapiReadNicMem", false, VYKMAPI_NO_READ_NIC_MEM_RIGHT,
                                 "No read priviledge to NIC memory", "No read priviledge to EEPROM", "\r\n"};
constexpr KeyedEntry kWriteNicMem{"VykmapiWriteNicMem", false, VYKMAPI_NO_WRITE_NIC_MEM_RIGHT,
                                  "No write priviledge to NIC memory", "No write priviledge to EEPROM", "\r\n"};

std::uint32_t Result(const KeyedEntry& e, std::uint32_t status) {
  if (status == VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "%s() return VYKMAPI_OK", e.name);
  } else {
    MapiDebugPrint(kLogInfo, "%s() return %u", e.name, status);
  }
  return status;
}

// Steps 1 to 4: diagnostic mode held by the caller, the family, the buffer, the key. The key is
// never logged.
std::uint32_t CommonChecks(const KeyedEntry& e, std::uint32_t handle, AdapterRecord* copy, bool buffer_missing,
                           const char* key) {
  MapiDebugPrint(kLogInfo, "Enter %s()", e.name);
  if (std::uint32_t status = ValidateDiag(handle, copy); status != VYKMAPI_OK) return Result(e, status);
  const std::uint32_t type = copy->info.nic_type;
  const bool family = e.phy_firmware ? (type == kNicTenGig || type == kNicCurrent)
                                     : (IsEthtoolDriver(copy) != 0 || IsSupportedRuvoAsic(copy) != 0);
  if (!family) {
    MapiDebugPrint(kLogError, "%s(): the NIC is not supported.", e.name);
    return Result(e, VYKMAPI_NOT_SUPPORTED_NIC);
  }
  if (buffer_missing) {
    MapiDebugPrint(kLogError, "%s(): data buffer is NULL", e.name);
    return Result(e, VYKMAPI_INVALID_PARAMETER);
  }
  if (e.nvram_only_log != nullptr && IsNvramOnlyKey(key)) {
    MapiDebugPrint(kLogError, "%s(): %s", e.name, e.nvram_only_log);
    return Result(e, e.key_refused);
  }
  if (!AccessKeyMatches(key)) {
    MapiDebugPrint(kLogError, "%s(): %s", e.name, e.key_log);
    return Result(e, e.key_refused);
  }
  return VYKMAPI_OK;
}

std::uint32_t Aligned(const KeyedEntry& e, std::uint32_t offset) {
  if ((offset & 3) == 0) return VYKMAPI_OK;
  MapiDebugPrint(kLogError, "%s(): offset or length must be at 32-bit boundary%s", e.name, e.line_end);
  return Result(e, VYKMAPI_NOT_ALIGNED);
}

// 4 x dwords bytes from `offset`, both within 32 bits; 5 when they are not.
std::uint32_t NvramSpan(const KeyedEntry& e, std::uint32_t offset, std::uint32_t dwords, std::uint32_t* bytes) {
  const std::uint64_t length = 4ULL * dwords;
  if (length > UINT32_MAX || offset + length > UINT32_MAX) {
    MapiDebugPrint(kLogError, "%s(): offset 0x%x and %u dwords go past the 32-bit range", e.name, offset, dwords);
    return Result(e, VYKMAPI_INVALID_PARAMETER);
  }
  *bytes = static_cast<std::uint32_t>(length);
  return VYKMAPI_OK;
}

using WordRead = int (*)(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);
using WordWrite = int (*)(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value);

int PhyRead(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value) { return ReadPhyReg(rec, reg, value) == 1; }
int PhyWrite(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value) { return WritePhyReg(rec, reg, value) == 1; }
int MacRegisterRead(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value) {
  if (rec->info.nic_type == kNicCurrent) return reg_read(rec, offset, value) == 0;
  return ReadPelrRegIfSupported(rec, offset, value);
}

struct MemAccess {
  WordRead read;
  const char* read_failed;
  WordWrite write;
  const char* write_failed;
};

// Indexed by NicMemType.
constexpr MemAccess kMemAccess[] = {
    {RuvoRegRd, "VykmapiReadNicMem() indirect register read failed\r\n", RuvoRegWr,
     "VykmapiWriteNicMem() indirect register write failed\r\n"},
    {RuvoMemRd, "VykmapiReadNicMem() indirect memory read failed\r\n", RuvoMemWr,
     "VykmapiWriteNicMem() indirect memory write failed\r\n"},
    {PhyRead, "VykmapiReadNicMem() phy register read failed.\r\n", PhyWrite,
     "VykmapiWriteNicMem() phy register write failed.\r\n"},
    {MacRegisterRead, "VykmapiReadNicMem() mac register read failed.\r\n", WritePelrRegIfSupported,
     "VykmapiWriteNicMem() mac register write failed.\r\n"},
    {ReadPelrRegIfSupported, "VykmapiReadNicMem() memory read failed.\r\n", WritePelrRegIfSupported,
     "VykmapiWriteNicMem() memory write failed.\r\n"},
    {ReadPelrCfgReg, "Failed to read PCI config data from offset = 0x%x", nullptr, nullptr},
};

bool KwadOrTzra(const AdapterRecord* rec) {
  return rec->info.nic_type == kNicGigabit || rec->info.nic_type == kNicTenGig;
}

std::uint32_t Invalid(const KeyedEntry& e, const char* line) {
  MapiDebugPrint(kLogError, "%s", line);
  return Result(e, VYKMAPI_INVALID_PARAMETER);
}

}  // namespace

std::uint32_t VykmapiReadFirmware(std::uint32_t handle, std::uint32_t offset, std::uint32_t* buffer,
                                  std::uint32_t dwords, const char* key) {
  const KeyedEntry& e = kReadFirmware;
  AdapterRecord copy;
  if (std::uint32_t s = CommonChecks(e, handle, &copy, dwords != 0 && buffer == nullptr, key)) return s;
  if (std::uint32_t s = Aligned(e, offset)) return s;
  std::uint32_t bytes = 0;
  if (std::uint32_t s = NvramSpan(e, offset, dwords, &bytes)) return s;
  std::uint32_t status = VYKMAPI_OK;
  if (copy.info.nic_type == kNicCurrent) {
    status = secure_nvm_read(copy.service_name, offset, bytes, reinterpret_cast<std::uint8_t*>(buffer), 1);
    if (status != VYKMAPI_OK) MapiDebugPrint(kLogError, "VykmapiReadFirmware(): secure_nvm_read failed %u", status);
  } else {
    status = RuvoReadEeprom(&copy, offset, buffer, bytes);
    if (status != VYKMAPI_OK) MapiDebugPrint(kLogError, "VykmapiReadFirmware(): read EEPROM failed %u", status);
  }
  return Result(e, status);
}

std::uint32_t VykmapiWriteFirmware(std::uint32_t handle, std::uint32_t offset, std::uint32_t* buffer,
                                   std::uint32_t dwords, const char* key) {
  const KeyedEntry& e = kWriteFirmware;
  AdapterRecord copy;
  if (std::uint32_t s = CommonChecks(e, handle, &copy, dwords != 0 && buffer == nullptr, key)) return s;
  if (std::uint32_t s = Aligned(e, offset)) return s;
  std::uint32_t bytes = 0;
  if (std::uint32_t s = NvramSpan(e, offset, dwords, &bytes)) return s;
  std::uint32_t status = VYKMAPI_OK;
  if (copy.info.nic_type == kNicCurrent) {
    status = secure_nvm_write_data_internal(copy.service_name, offset, reinterpret_cast<std::uint8_t*>(buffer), bytes);
    if (status != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "VykmapiWriteFirmware(): secure_nvm_write_data_internal() failed %u", status);
    }
  } else {
    status = RuvoWriteEeprom(&copy, offset, buffer, bytes);
    if (status != VYKMAPI_OK) MapiDebugPrint(kLogError, "VykmapiWriteFirmware(): write EEPROM failed %u", status);
  }
  return Result(e, status);
}

std::uint32_t VykmapiWritePhyFirmware(std::uint32_t handle, std::uint8_t* image, std::uint32_t length,
                                      const char* key) {
  const KeyedEntry& e = kWritePhyFirmware;
  AdapterRecord copy;
  if (std::uint32_t s = CommonChecks(e, handle, &copy, length != 0 && image == nullptr, key)) return s;
  std::uint32_t status = VYKMAPI_OK;
  if (copy.info.nic_type == kNicCurrent) {
    status = secure_nvm_write_data_internal_phy(0, image, length, copy);
    if (status != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "VykmapiWritePhyFirmware(): secure_nvm_write_data_internal_phy() failed %u", status);
    }
  } else {
    status = WriteTzraPhyFw(&copy, image, length);
    if (status != VYKMAPI_OK) MapiDebugPrint(kLogError, "VykmapiWritePhyFirmware(): write external PHY failed %u", status);
  }
  return Result(e, status);
}

std::uint32_t VykmapiReadNicMem(std::uint32_t handle, std::uint32_t type, std::uint32_t offset, std::uint32_t* value,
                                const char* key) {
  const KeyedEntry& e = kReadNicMem;
  AdapterRecord copy;
  if (std::uint32_t s = CommonChecks(e, handle, &copy, value == nullptr, key)) return s;
  std::uint32_t loaded = 0;
  GetIfconfigInfo(copy.service_name, &loaded);
  MapiDebugPrint(kLogDetail, "VykmapiReadNicMem(): driver_loaded = %u\n", loaded);
  if (type != kNicMemPhyRegister) {
    if (std::uint32_t s = Aligned(e, offset)) return s;
    if (type > kNicMemPciConfig) return Invalid(e, "VykmapiReadNicMem() invalid type\r\n");
    if (type <= kNicMemIndirectMemory && KwadOrTzra(&copy)) {
      return Invalid(e, "VykmapiReadNicMem() invalid type for Kwad\r\n");
    }
    const bool mac_family = KwadOrTzra(&copy) || (type == kNicMemMacRegister && copy.info.nic_type == kNicCurrent);
    if ((type == kNicMemMacRegister || type == kNicMemWord) && !mac_family) {
      return Invalid(e, "VykmapiReadNicMem() invalid type for Kwxx\r\n");
    }
    if (type == kNicMemPciConfig && offset > 0xFF) {
      MapiDebugPrint(kLogError, "The uOffset = 0x%x should be less than 0x100", offset);
      return Result(e, VYKMAPI_INVALID_PARAMETER);
    }
  }
  const MemAccess& access = kMemAccess[type];
  std::uint32_t word = 0;
  if (access.read(&copy, offset, &word) != 1) {
    if (type == kNicMemPciConfig) {
      MapiDebugPrint(kLogError, "Failed to read PCI config data from offset = 0x%x", offset);
    } else {
      MapiDebugPrint(kLogError, "%s", access.read_failed);
    }
    return Result(e, VYKMAPI_READ_NIC_MEM_FAILED);
  }
  *value = word;
  return Result(e, VYKMAPI_OK);
}

std::uint32_t VykmapiWriteNicMem(std::uint32_t handle, std::uint32_t type, std::uint32_t offset, std::uint32_t value,
                                 const char* key) {
  const KeyedEntry& e = kWriteNicMem;
  AdapterRecord copy;
  if (std::uint32_t s = CommonChecks(e, handle, &copy, false, key)) return s;
  if (type != kNicMemPhyRegister) {
    if (std::uint32_t s = Aligned(e, offset)) return s;
    if (type > kNicMemWord) return Invalid(e, "VykmapiWriteNicMem(): invalid type \r\n");
    if (type <= kNicMemIndirectMemory && KwadOrTzra(&copy)) {
      return Invalid(e, "VykmapiWriteNicMem() invalid type for Kwad and Tzra NICs\r\n");
    }
    if ((type == kNicMemMacRegister || type == kNicMemWord) && !KwadOrTzra(&copy)) {
      return Invalid(e, "VykmapiWriteNicMem() invalid type for Kwxx\r\n");
    }
  }
  const MemAccess& access = kMemAccess[type];
  if (access.write(&copy, offset, value) != 1) {
    MapiDebugPrint(kLogError, "%s", access.write_failed);
    return Result(e, VYKMAPI_WRITE_NIC_MEM_FAILED);
  }
  return Result(e, VYKMAPI_OK);
}

std::uint32_t VykmapiReadFirmwareEx(std::uint32_t) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
std::uint32_t VykmapiWriteFirmwareEx(std::uint32_t) { return VYKMAPI_FEATURE_NOT_AVAILABLE; }
