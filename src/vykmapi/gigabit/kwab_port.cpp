// Port identification of the legacy gigabit chips and the per-port configuration of their
// legacy NVRAM layout.

#include "vykmapi/gigabit/kwab_port.h"

#include <cstring>
#include <vector>

#include "vykmapi/core/boot_block.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/gigabit/kwab_boot.h"
#include "vykmapi/gigabit/kwab_bytes.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/earlier/nvram_kind.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

using namespace skelder::product::kwab;

namespace {

constexpr std::uint32_t kPortRegister = 0x362C;  // port of the Thornlea and Tellbury chips
constexpr std::uint32_t kDualMacRegister = 0xB8;

std::uint32_t Unreadable(const char* text) {
  MapiDebugPrint(kLogDiag, "%s", text);
  return VYKMAPI_READ_REGISTER_FAILED;
}

// The sibling function of the same PCI bus and device in the physical list.
AdapterRecord* Sibling(const AdapterRecord* rec) {
  LibraryLock lock;
  for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (r != rec && r->pci_bus == rec->pci_bus && r->pci_device == rec->pci_device && r->function_no != rec->function_no) {
      return r;
    }
  }
  return nullptr;
}

}  // namespace

std::uint32_t IdentifyKwabPort(AdapterRecord* rec) {
  if (rec->info.nic_type != kNicLegacyGigabit) {
    MapiDebugPrint(kLogDiag, "IdentifyKwabPort() Invalid NIC type.\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  rec->legacy_port_word = 0;
  if (IsRuvoMultiPortChip(rec) == 0) {
    rec->function_id = 0;
    return VYKMAPI_OK;
  }
  std::uint32_t value = 0;
  if (IsThornlea(rec) != 0 || IsTellburyA(rec) != 0 || IsTellburyB(rec) != 0) {
    if (ReadPelrReg(rec, kPortRegister, &value) == 0) return Unreadable("IdentifyKwabPort: failed to read register\r\n");
    if (IsThornlea(rec) != 0) {
      rec->function_id = (value >> 29) & 1;
    } else if (IsTellburyA(rec) != 0) {
      rec->function_id = (value >> 30) & 3;
    } else {
      rec->function_id = (value >> 30) & 1;
    }
    return VYKMAPI_OK;
  }
  if (RuvoRegRd(rec, kDualMacRegister, &value) == 0) {
    return Unreadable("IdentifyKwabPort() read Ruvo_DUAL_MAC_REG failed\r\n");
  }
  rec->legacy_port_word = value;
  if ((value & 3) == 3) {
    MapiDebugPrint(kLogError, "IdentifyKwabPort() Turbo Teaming not supported\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  rec->function_id = (value >> 2) & 1;
  return VYKMAPI_OK;
}

void IsLOMDevice(AdapterRecord* rec) {
  if ((rec->lom_state & kLomTested) != 0) return;
  rec->lom_state |= kLomTested;
  if (rec->info.nic_type != kNicLegacyGigabit || IsFlashNVRM(rec) != 0 || IsRuvoDualMacChip(rec) == 0 ||
      IdentifyKwabPort(rec) != VYKMAPI_OK || rec->function_id > 3) {
    return;
  }
  std::uint8_t word[4] = {};
  if (std::uint32_t s = RuvoReadEeprom(rec, PortConfigOffset(rec->function_id), word, sizeof word)) {
    MapiDebugPrint(kLogError, "IsLOMDevice() RuvoReadEeprom() failed %u\r\n", s);
    return;
  }
  if ((kwab::Be32(word) & kCfgLom) == 0) return;
  rec->lom_state = (rec->lom_state & ~0xFFu) | 0xFF;
  if (rec->lom_peer != nullptr) return;
  AdapterRecord* sibling = Sibling(rec);
  if (sibling == nullptr) return;
  rec->lom_peer = sibling;
  sibling->lom_peer = rec;
  sibling->lom_state = rec->lom_state;
}

std::uint32_t GetMgmtEnableState(AdapterRecord* rec, const std::uint8_t* nvram, std::uint32_t* enable) {
  if (std::uint32_t s = IdentifyKwabPort(rec)) return s;
  const std::uint32_t port = rec->function_id;
  std::uint32_t word = 0;
  if (port < 2) {
    word = kwab::Be32(nvram + PortConfigOffset(port));
  } else if (port < 4) {
    std::uint8_t block[kBlockSize] = {};
    if (std::uint32_t s = ReadManufactB(rec, block)) return s;
    word = kwab::Be32(block + kBlockConfig[port & 1]);
  } else {
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  *enable = (word & kCfgMgmtEnabled) != 0 ? 1 : 0;
  return VYKMAPI_OK;
}

std::uint32_t SetMgmtCfg(AdapterRecord* rec, const std::uint8_t* buf, std::uint32_t len) {
  std::uint8_t nvram[kHeadSize] = {};
  std::uint32_t entry_len = 0;
  std::int32_t index = -1;
  std::uint32_t is_zke = 0;
  if (std::uint32_t s = GetMgmtCfgLen(rec, &entry_len, nvram, &index, &is_zke)) return s;
  if (len > entry_len) {
    MapiDebugPrint(kLogError, "SetMgmtCfg() uBufLen %u, require %u\r\n", len, entry_len);
    return VYKMAPI_BUFSHORT;
  }
  const std::uint32_t start = MgmtDirectoryEntryBase(nvram, index);
  if (is_zke == 0) return kwab::Write(rec, start, buf, len, "SetMgmtCfg");
  std::vector<std::uint8_t> whole;
  try {
    whole.assign(entry_len, 0xFF);
  } catch (const std::bad_alloc&) {
    return VYKMAPI_MEMALLOC;
  }
  if (len != 0) std::memcpy(whole.data(), buf, len);
  return kwab::Write(rec, start, whole.data(), entry_len, "SetMgmtCfg");
}

std::uint32_t WriteManufactB(AdapterRecord* rec, std::uint8_t* block) {
  kwab::SealCrc32(block, kBlockData);
  return kwab::Write(rec, kBlock1, block, kBlockSize, "WriteManufactB");
}

std::uint32_t GetKwabIscsiCfgOffsetLen(AdapterRecord* rec, std::uint32_t* offset, std::uint32_t* len) {
  if (IsLegacyBootCode(rec) == 0) {
    MapiDebugPrint(kLogError, "GetKwabIscsiCfgOffsetLen() non legacy NVRAM, does not support iSCSI boot\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  std::uint8_t nvram[kHeadSize] = {};
  if (std::uint32_t s = GetNvramAsfReady(rec, nvram, 1)) return s;
  if (std::uint32_t s = IdentifyKwabPort(rec)) return s;
  static constexpr std::uint32_t kTypes[4] = {kTypeIscsiCfg0, kTypeIscsiCfg1, kTypeIscsiCfg2, kTypeIscsiCfg3};
  const std::uint32_t port = rec->function_id;
  if (port > 3) return VYKMAPI_NOT_SUPPORTED_NIC;
  const std::int32_t index = DirFindInNvram(rec, kTypes[port], nvram);
  std::uint8_t entry[kEntrySize] = {};
  bool found = false;
  if (port < 2 && index >= 0) {
    std::memcpy(entry, nvram + kDirectory + kEntrySize * static_cast<std::uint32_t>(index), kEntrySize);
    found = true;
  } else if (port >= 2 && index >= 0 && (static_cast<std::uint32_t>(index) & kExtendedIndex) != 0) {
    if (std::uint32_t s = FindKwabEntryInfoInExtendDir(rec, nvram, static_cast<std::uint32_t>(index), entry)) return s;
    found = true;
  }
  if (!found) {
    MapiDebugPrint(kLogError, "GetKwabIscsiCfgOffsetLen() can not find iSCSI CFG.\r\n");
    return VYKMAPI_NOT_FOUND;
  }
  *offset = kwab::Be32(entry + 8);
  *len = EntryBytes(kwab::Be32(entry + 4));
  return VYKMAPI_OK;
}

std::uint32_t GetKwabIscsiCfg(AdapterRecord* rec, void* buffer, std::uint32_t* length) {
  std::uint32_t offset = 0;
  std::uint32_t image_length = 0;
  if (std::uint32_t s = GetKwabIscsiCfgOffsetLen(rec, &offset, &image_length)) {
    *length = 0;
    return s;
  }
  return HandOutBootBlock("GetKwabIscsiCfg", "iSCSI", image_length, buffer, length,
                          [&] { return kwab::Read(rec, offset, buffer, image_length, "GetKwabIscsiCfg"); });
}

std::uint32_t SetKwabIscsiCfg(AdapterRecord* rec, const void* buffer, std::uint32_t length) {
  std::uint32_t offset = 0;
  std::uint32_t image_length = 0;
  if (std::uint32_t s = GetKwabIscsiCfgOffsetLen(rec, &offset, &image_length)) return s;
  if (!BootBlockLengthMatches("SetKwabIscsiCfg", "iSCSI", image_length, length)) return VYKMAPI_INVALID_PARAMETER;
  return kwab::Write(rec, offset, buffer, length, "SetKwabIscsiCfg");
}
