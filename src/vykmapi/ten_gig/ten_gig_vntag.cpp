// The 10G VN-tag configuration: the NIV image (0xD0000001, 1,124 bytes and their CRC) with its
// port words and eight function entries, its default, and the port profiles of the NIVPROFILES
// image (0xD0000003: two 5,120-byte blocks and their CRC). The table is kept in NVRAM byte order
// and read through big-endian words.

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_partition.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kNivType = 0xD0000001;
constexpr std::uint32_t kNivImageBytes = 1128;
constexpr std::uint32_t kNivBytes = 1124;
constexpr std::uint32_t kProfilesType = 0xD0000003;
constexpr std::uint32_t kProfilesImageBytes = 10244;
constexpr std::uint32_t kProfileBytes = 5120;
constexpr std::uint32_t kModeNiv = 0x400, kModeSingle = 0x100, kModeMask = 0x700;
// The NVRAM port word of record port k, and the entry of function i with its fields.
constexpr std::uint32_t kPortWord[4] = {12, 20, 16, 24};
constexpr std::uint32_t Entry(std::uint32_t i) { return 36 + 136 * i; }
constexpr std::uint32_t kBw = 0, kFlags = 4, kL2 = 8, kIscsi = 16, kFcoe = 24, kWwpn = 32, kWwnn = 40, kProfile = 48;
constexpr std::uint32_t kProfileNameBytes = 80;

struct NivTable {
  std::uint8_t bytes[kNivImageBytes] = {};
  std::uint32_t Word(std::uint32_t at) const { return tzra::Be32(bytes + at); }
  void SetWord(std::uint32_t at, std::uint32_t v) { tzra::PutBe32(bytes + at, v); }
  std::uint64_t Pair(std::uint32_t at) const { return (std::uint64_t{Word(at)} << 32) | Word(at + 4); }
  void SetPair(std::uint32_t at, std::uint64_t v) {
    SetWord(at, static_cast<std::uint32_t>(v >> 32));
    SetWord(at + 4, static_cast<std::uint32_t>(v));
  }
};

std::uint64_t WithUpper(std::uint64_t pair, std::uint32_t bits) { return pair | (std::uint64_t{bits} << 32); }

// The profile name: text kept as big-endian words, the record's bytes those words in host order.
void NameToRecord(const NivTable& t, std::uint32_t i, char* name) {
  for (std::uint32_t k = 0; k < kProfileNameBytes / 4; ++k) {
    const std::uint32_t w = t.Word(Entry(i) + kProfile + 4 * k);
    std::memcpy(name + 4 * k, &w, 4);
  }
}
void NameFromRecord(NivTable* t, std::uint32_t i, const char* name) {
  for (std::uint32_t k = 0; k < kProfileNameBytes / 4; ++k) {
    std::uint32_t w;
    std::memcpy(&w, name + 4 * k, 4);
    t->SetWord(Entry(i) + kProfile + 4 * k, w);
  }
}

std::uint32_t InitVNTagDefault(AdapterRecord* rec, NivTable* t) {
  std::uint8_t macs[16] = {};
  for (std::uint32_t at : {0x13Cu, 0x144u}) {
    if (std::uint32_t s = BTzraReadEeprom(rec, at, macs + (at - 0x13C), 8)) {
      MapiDebugPrint(kLogError, "InitVNTagDefault() BTzraReadEeprom() return %u, offset 0x%x\r\n", s, at);
      return s;
    }
  }
  const std::uint64_t l2 = (std::uint64_t{tzra::Be32(macs)} << 32) | tzra::Be32(macs + 4);
  const std::uint64_t iscsi = (std::uint64_t{tzra::Be32(macs + 8)} << 32) | tzra::Be32(macs + 12);
  const bool has_iscsi = tzra::Be32(macs + 8) != 0 && tzra::Be32(macs + 12) != 0;
  t->SetWord(0, 1);
  for (std::uint32_t at : kPortWord) t->SetWord(at, 0x200);
  const std::uint32_t slow = SlowPortSlots(rec);
  const std::uint32_t ports = rec->uMaxPhyPorts;
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t e = Entry(i);
    if ((slow >> i) & 1) {
      t->SetWord(e + kFlags, 0);
    } else {
      t->SetWord(e + kFlags, i < ports ? 7 : 3);
      t->SetWord(e + kBw, 25u << 16);
      t->SetPair(e + kL2, TzraMacPlus(l2, 2 * i));
      if (has_iscsi) t->SetPair(e + kIscsi, TzraMacPlus(iscsi, 2 * i));
    }
    if (t->Pair(e + kFcoe) == 0) t->SetPair(e + kFcoe, t->Pair(e + kIscsi));
    const std::uint64_t fcoe = t->Pair(e + kFcoe);
    if (t->Pair(e + kWwpn) == 0) t->SetPair(e + kWwpn, WithUpper(fcoe, 0x10000000));
    if (t->Pair(e + kWwnn) == 0) t->SetPair(e + kWwnn, WithUpper(fcoe, 0x20000000));
  }
  return VYKMAPI_OK;
}

// A table without any function whose L2 MAC has both words set is replaced by the default.
std::uint32_t InitializeVNtagBlock(AdapterRecord* rec, NivTable* t) {
  for (std::uint32_t i = 0; i < 8; ++i) {
    if (t->Word(Entry(i) + kL2) != 0 && t->Word(Entry(i) + kL2 + 4) != 0) return VYKMAPI_OK;
  }
  *t = NivTable{};
  return InitVNTagDefault(rec, t);
}

// The checks and reads both routines share.
std::uint32_t ReadNivTable(AdapterRecord* rec, const char* routine, const char* length_text, TzraBlocks* blocks,
                           NivTable* t, std::uint32_t* offset) {
  if (IsJvax(rec) != 0) {
    MapiDebugPrint(kLogError, "%s() only Jvb and later chips are supported\r\n", routine);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = IdentifyTzraPort(rec)) return s;
  if (std::uint32_t s = ReadTzraBlocks(rec, blocks)) return s;
  std::uint32_t length = 0;
  if (std::uint32_t s = GetTzraCfgOffsetLen(rec, kNivType, offset, &length)) return s;
  if (length != kNivImageBytes) {
    MapiDebugPrint(kLogError, "%s() %s cfg is not supported, len(%u)\r\n", routine, length_text, length);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = BTzraReadEeprom(rec, *offset, t->bytes, kNivBytes)) {
    MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %u, offset 0x%08X\r\n", routine, s, *offset);
    return s;
  }
  if (std::uint32_t s = InitializeVNtagBlock(rec, t)) {
    MapiDebugPrint(kLogError, "%s() InitializeVNtagBlock() return %u\r\n", routine, s);
    return s;
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t GetTzraNivCfg(AdapterRecord* rec, NIV_CFG* cfg) {
  TzraBlocks blocks;
  NivTable t;
  std::uint32_t offset = 0;
  if (std::uint32_t s = ReadNivTable(rec, "GetTzraNivCfg", "vntag", &blocks, &t, &offset)) return s;
  const std::uint32_t shared = TzraSharedFeatureWord(TzraPathOf(rec));
  switch (cfg->version) {
    case 3: cfg->prevent_iscsi = blocks.Bit(shared, kTzraIscsiPreventedBit) ? 1 : 0; [[fallthrough]];
    case 2: cfg->prevent_fcoe = blocks.Bit(shared, kTzraFcoePreventedBit) ? 1 : 0; [[fallthrough]];
    case 1: break;
    default: MapiDebugPrint(kLogError, "GetTzraNivCfg() unsupported version\r\n"); return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const bool niv = (blocks.Word(TzraSharedFeatureWord(0)) & kModeMask) == kModeNiv;
  cfg->niv_flags = (cfg->niv_flags & ~1u) | (niv ? 1u : 0u);
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::uint32_t fc = t.Word(kPortWord[k]) & 0xFF;
    cfg->port[k].flow_control = static_cast<std::uint8_t>(fc <= 4 ? fc : 0);
  }
  for (std::uint32_t i = 0; i < 8; ++i) {
    NIV_FUNC_CFG& f = cfg->func[i];
    const std::uint32_t e = Entry(i);
    f.bw_weight = t.Word(e + kBw) & 0xFFFF;
    f.bw_max = t.Word(e + kBw) >> 16;
    const std::uint32_t flags = t.Word(e + kFlags);
    f.func_flags = static_cast<std::uint8_t>(flags & 0x7F);
    f.func_flag8 = static_cast<std::uint8_t>(flags >> 8);
    f.func_flag16 = static_cast<std::uint8_t>(flags >> 16);
    f.l2_mac = MacOfPair(t.Pair(e + kL2));
    f.iscsi_mac = MacOfPair(t.Pair(e + kIscsi));
    f.fcoe_mac = MacOfPair(t.Pair(e + kFcoe));
    f.wwpn = NameOfPair(t.Pair(e + kWwpn));
    f.wwnn = NameOfPair(t.Pair(e + kWwnn));
    NameToRecord(t, i, f.profile_name);
  }
  return VYKMAPI_OK;
}

std::uint32_t SetTzraNivCfg(AdapterRecord* rec, NIV_CFG* cfg) {
  static constexpr const char* kName = "SetTzraNivCfg";
  TzraBlocks blocks;
  NivTable t;
  std::uint32_t offset = 0;
  if (std::uint32_t s = ReadNivTable(rec, kName, "nic part", &blocks, &t, &offset)) return s;
  if (cfg->version < 1 || cfg->version > 3) {
    MapiDebugPrint(kLogError, "SetTzraNivCfg() unsupported version\r\n");
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  const NivTable before = t;
  const bool niv = (cfg->niv_flags & 1) != 0;
  bool change = niv != (rec->mf_mode == 3);
  for (std::uint32_t k = 0; k < 4; ++k) {
    const std::uint32_t fc = cfg->port[k].flow_control;
    if (fc > 4) {
      MapiDebugPrint(kLogError, "SetTzraNivCfg() unknown flow control %u\r\n", fc);
      return VYKMAPI_INVALID_PARAMETER;
    }
    t.SetWord(kPortWord[k], (t.Word(kPortWord[k]) & ~0xFFu) | fc);
  }
  const std::uint32_t ports = rec->uMaxPhyPorts == 4 ? 4 : 2;
  std::array<std::uint32_t, 4> storage{}, fcoe{}, weights{};
  std::array<bool, 8> speed{};
  for (std::uint32_t i = 0; i < 8; ++i) {
    const NIV_FUNC_CFG& f = cfg->func[i];
    const std::uint32_t e = Entry(i);
    const std::uint32_t m = i % ports;
    const std::uint32_t slot = m / 2 + 2 * (m & 1);
    std::uint32_t flags = (t.Word(e + kFlags) & ~2u) | (f.func_flags & 2u);
    if ((f.func_flags & 0xC) == 0xC) {
      MapiDebugPrint(kLogError, "SetTzraNivCfg() both FCOE and iSCSI are enumerated %u\r\n", i);
      return VYKMAPI_INVALID_PARAMETER;
    }
    flags = (flags & ~0xCu) | (f.func_flags & 0xCu);
    if ((f.func_flags & 0xC) != 0) ++storage[slot];
    if ((f.func_flags & 8) != 0) ++fcoe[slot];
    flags = (flags & ~0x10100u) | ((f.func_flag8 & 1u) << 8) | ((f.func_flag16 & 1u) << 16);
    t.SetWord(e + kFlags, flags);
    if (f.bw_weight > 100) {
      MapiDebugPrint(kLogError, "SetTzraNivCfg() bw_weight exceed 100, %u\r\n", f.bw_weight);
      return VYKMAPI_INVALID_PARAMETER;
    }
    if (f.bw_max > 100) {
      MapiDebugPrint(kLogError, "SetTzraNivCfg() bw_max exceed 100, %u\r\n", f.bw_max);
      return VYKMAPI_INVALID_PARAMETER;
    }
    weights[slot] += f.bw_weight;
    const std::uint32_t bw = (f.bw_max << 16) | f.bw_weight;
    speed[i] = bw != t.Word(e + kBw);
    t.SetWord(e + kBw, bw);
    t.SetPair(e + kL2, PairOfMac(f.l2_mac));
    t.SetPair(e + kIscsi, PairOfMac(f.iscsi_mac));
    t.SetPair(e + kFcoe, PairOfMac(f.fcoe_mac));
    t.SetPair(e + kWwpn, PairOfName(f.wwpn));
    t.SetPair(e + kWwnn, PairOfName(f.wwnn));
    char stored[kProfileNameBytes];
    NameToRecord(t, i, stored);
    if (strncasecmp(stored, f.profile_name, kProfileNameBytes) != 0) NameFromRecord(&t, i, f.profile_name);
  }
  for (std::uint32_t slot = 0; slot < 4; ++slot) {
    if (storage[slot] > 2) {
      MapiDebugPrint(kLogError, "SetTzraNivCfg() port%u hasmore than 2 iSCSI+FCoE configured (%u)\r\n", slot,
                     storage[slot]);
      return VYKMAPI_INVALID_PARAMETER;
    }
    if (fcoe[slot] > 1) {
      MapiDebugPrint(kLogError, "SetTzraNivCfg() port%u hasmore than 1 FCoE configured (%u)\r\n", slot, fcoe[slot]);
      return VYKMAPI_INVALID_PARAMETER;
    }
    if (weights[slot] != 0 && weights[slot] != 100) {
      MapiDebugPrint(kLogError, "SetTzraNivCfg() port%u bandwidth weight is not 100 (%u)\r\n", slot, weights[slot]);
      return VYKMAPI_INVALID_PARAMETER;
    }
  }
  if (niv && rec->mf_mode == 3) {
    const std::vector<AdapterRecord> siblings = SiblingRecords(rec, true);
    for (std::uint32_t i = 0; i < 8; ++i) {
      if (!speed[i]) continue;
      auto it = std::ranges::find_if(siblings, [i](const AdapterRecord& r) { return r.function_no == i; });
      if (it == siblings.end()) continue;
      const int rc = EthtoolSetSpeedWithBW(&*it, static_cast<std::int32_t>(cfg->func[i].bw_max));
      if (rc < 0) {
        MapiDebugPrint(kLogError, "SetTzraNivCfg: EthtoolSetSpeedWithBW()failed(0x%x), bus %u, dev %u, fun %u\r\n",
                       static_cast<unsigned>(rc), it->pci_bus, it->pci_device, it->function_no);
        change = true;
      }
    }
  }
  if (std::memcmp(before.bytes, t.bytes, kNivBytes) != 0) change = true;
  tzra::SealCrc32(t.bytes, kNivBytes);
  if (std::uint32_t s = WriteTzraBytes(rec, t.bytes, offset, kNivBytes, kName)) return s;
  if (std::uint32_t s = WriteTzraBytes(rec, t.bytes + kNivBytes, offset + kNivBytes, 4, kName)) return s;
  for (std::uint32_t path = 0; path < 2; ++path) {
    const std::uint32_t feature = TzraSharedFeatureWord(path);
    blocks.SetBits(feature, kModeMask, niv ? kModeNiv : kModeSingle);
    blocks.Seal(feature, kTzraFeatureBytes);
    if (std::uint32_t s = WriteTzraBytes(rec, blocks.bytes + feature, feature, kTzraFeatureBytes + 4, kName)) return s;
  }
  const std::uint32_t status = change ? VYKMAPI_REBOOT_REQUIRED : VYKMAPI_OK;
  MapiDebugPrint(kLogInfo, "SetTzraNivCfg() return %u\r\n", status);
  return status;
}

std::uint32_t GetNivPortProfile(AdapterRecord* rec, NIV_PORT_PROFILE* profile) {
  if (IsJvax(rec) != 0) {
    MapiDebugPrint(kLogError, "GetNivPortProfile() only Jvb and later chips are supported\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = IdentifyTzraPort(rec)) return s;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  if (std::uint32_t s = GetTzraCfgOffsetLen(rec, kProfilesType, &offset, &length)) return s;
  // The image holds the blocks of ports 0 and 1 only.
  if (length != kProfilesImageBytes || rec->function_id > 1) {
    MapiDebugPrint(kLogError, "GetNivPortProfile() vntag cfg is not supported, len(%u)\r\n", length);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  std::array<std::uint8_t, kProfileBytes> block{};
  if (std::uint32_t s = BTzraReadEeprom(rec, offset + kProfileBytes * rec->function_id, block.data(), kProfileBytes)) {
    return s;
  }
  std::uint32_t base2 = 0;
  if (std::uint32_t s = GetShmemBase2(rec, &base2)) return s;
  std::uint32_t words[2] = {};
  if (ReadPelrReg(rec, base2 + 180, &words[0]) == 0 || ReadPelrReg(rec, base2 + 184, &words[1]) == 0) {
    MapiDebugPrint(kLogError, "GetNivPortProfile() ReadPelrReg() failed(%u)\r\n", 0u);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  if (profile->version != 1) return VYKMAPI_UNSUPPORTED_VERSION;
  profile->mfw_niv_word[0] = words[0];
  profile->mfw_niv_word[1] = words[1];
  for (std::uint32_t k = 0; k < kProfileBytes / 4; ++k) {
    const std::uint32_t w = tzra::Be32(block.data() + 4 * k);
    std::memcpy(profile->profiles + 4 * k, &w, 4);
  }
  return VYKMAPI_OK;
}
