#include "vykmapi/ten_gig/ten_gig_identity.h"

#include <algorithm>
#include <iterator>

#include "platform/product_data.h"
#include "platform/request_count.h"
#include "vykmapi/core/device_words.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/ten_gig/kept_decoding.h"
#include "vykmapi/vykmapi.h"

namespace {

namespace product = skelder::product;

enum class Generation { kNone, kJva, kJvah, kJvb, kJvc };

struct ChipGeneration {
  std::uint32_t chip;
  Generation generation;
};
constexpr ChipGeneration kGenerations[] = {
    {product::kTzraDeviceId, Generation::kJva},      {product::kTzrbDeviceId, Generation::kJvah},
    {product::kTzrbMfDeviceId, Generation::kJvah},   {product::kTzrcDeviceId, Generation::kJvb},
    {product::kTzrdDeviceId, Generation::kJvb},      {product::kTzrcMfDeviceId, Generation::kJvb},
    {product::kTzrdMfDeviceId, Generation::kJvb},    {product::kHoxxDeviceIds[0], Generation::kJvc},
    {product::kHoxxDeviceIds[1], Generation::kJvc},  {product::kHoxxDeviceIds[2], Generation::kJvc},
    {product::kHoxxDeviceIds[3], Generation::kJvc},  {product::kHoxxDeviceIds[4], Generation::kJvc},
    {product::kHoxxDeviceIds[5], Generation::kJvc},  {product::kHoxxDeviceIds[6], Generation::kJvc},
    {product::kHoxxDeviceIds[7], Generation::kJvc},  {product::kHoxxDeviceIds[8], Generation::kJvc},
    {product::kHoxxDeviceIds[9], Generation::kJvc},  {product::kHoxxDeviceIds[10], Generation::kJvc},
};
static_assert(std::size(kGenerations) == std::size(product::kTenGigChipNumbers));

// The table by chip number, spread once over the numbers' range: the readers ask several times a
// call.
constexpr std::uint32_t kLowestChip = std::min_element(std::begin(kGenerations), std::end(kGenerations),
                                                       [](const ChipGeneration& a, const ChipGeneration& b) {
                                                         return a.chip < b.chip;
                                                       })->chip;
constexpr std::uint32_t kHighestChip = std::max_element(std::begin(kGenerations), std::end(kGenerations),
                                                        [](const ChipGeneration& a, const ChipGeneration& b) {
                                                          return a.chip < b.chip;
                                                        })->chip;
struct GenerationByChip {
  Generation of[kHighestChip - kLowestChip + 1];
  constexpr GenerationByChip() : of{} {
    for (Generation& g : of) g = Generation::kNone;
    for (const ChipGeneration& g : kGenerations) of[g.chip - kLowestChip] = g.generation;
  }
};
constexpr GenerationByChip kGenerationByChip;

Generation GenerationOf(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) return Generation::kNone;
  const std::uint32_t chip = rec->chip_rev_id >> 16;
  if (chip < kLowestChip || chip > kHighestChip) return Generation::kNone;
  return kGenerationByChip.of[chip - kLowestChip];
}

// Registers of the chip.
constexpr std::uint32_t kFunctionIdentity = 0x450000;
constexpr std::uint32_t kShmemAddr = 0xA2B4;       // MISC_REGISTERS_SHARED_MEM_ADDR
constexpr std::uint32_t kGenericCr0 = 0xA460;      // the second region of path 0
constexpr std::uint32_t kGenericCr1 = 0xA464;      // and of path 1
constexpr std::uint32_t kSpio = 0xA4FC;            // bit 3: the port swap strap
constexpr std::uint32_t kPort4ModeOverride = 0xA720;
constexpr std::uint32_t kPort4Mode = 0xA750;

// Shared-memory offsets.
constexpr std::uint32_t kPortHwConfig = 400;  // + 400 q
constexpr std::uint32_t kExtPhy2Config = 412;
constexpr std::uint32_t kExtPhyConfig = 436;
constexpr std::uint32_t kPortStride = 400;
constexpr std::uint32_t kSharedFeature = kTzraSharedFeature;
constexpr std::uint32_t kMfReference = 0x6B0;
constexpr std::uint32_t kFunctionEntries = 0x24;  // + 24 f in the table
constexpr std::uint32_t kFunctionEntryBytes = 24;
constexpr std::uint32_t kShmem2MaxWords = 139;
constexpr std::uint32_t kShmem2Bytes = 4 * kShmem2MaxWords;

// supported_flag: an external PHY is present.
constexpr std::uint32_t kSupportedExtPhy = 0x1000;

std::uint32_t Flip(std::uint32_t v) { return v == 0 ? 1 : 0; }

// The four-port flag from the override register, else the mode register (straps of the chip,
// kept while a host scan is open).
bool ReadFourPort(AdapterRecord* rec, std::uint32_t* is4, bool log) {
  KeptDeviceReads kept(rec, KeptBlock::kFourPortMode, 0);
  std::uint32_t v = 0;
  if (ReadPelrReg(rec, kPort4ModeOverride, &v) == 0) return false;
  if (log) MapiDebugPrint(kLogInfo, "DEVTzra_is_4port(): value in MISC_REG_PORT4MODE_EN_OVWR = 0x%x", v);
  if ((v & 1) != 0) {
    *is4 = (v >> 1) & 1;
    return true;
  }
  if (ReadPelrReg(rec, kPort4Mode, &v) == 0) return false;
  if (log) MapiDebugPrint(kLogInfo, "DEVTzra_is_4port(): value in MISC_REG_PORT4MODE_EN = 0x%x", v);
  *is4 = v & 1;
  return true;
}

std::uint32_t RegisterFailed() {
  MapiDebugPrint(kLogError, "IdentifyTzraPort() ReadPelrReg() failed(%lu)\r\n", 0ul);
  return VYKMAPI_READ_REGISTER_FAILED;
}

// The second region's address by the function's parity, its size and words; false when there
// is none or too little of it was read to hold the table's address.
struct Shmem2 {
  std::uint32_t words[kShmem2MaxWords];  // the first bytes_read / 4 of them
  std::uint32_t bytes_read = 0;
  bool failed = false;  // a read of it failed
};

void ReadShmem2(AdapterRecord* rec, Shmem2* s) {
  MapiDebugPrint(kLogInfo, "get_mf_mode: size of shmem2 = 0x%x\n", kShmem2Bytes);
  std::uint32_t address = 0;
  const bool odd = (rec->function_no & 1) != 0;
  if (odd) {
    MapiDebugPrint(kLogInfo, "function_no = %d, read from MISC_REG_GENERIC_CR_1\n", static_cast<int>(rec->function_no));
  } else {
    MapiDebugPrint(kLogInfo, "function_no = %d, read from MISC_REG_GENERIC_CR_0\n", static_cast<int>(rec->function_no));
  }
  if (ReadSteadyPelrReg(rec, odd ? kGenericCr1 : kGenericCr0, &address) == 0) {
    MapiDebugPrint(kLogInfo, "Failed to read Shmem_region2 address\n");
    s->failed = true;
    address = 0;
  } else if (odd) {
    MapiDebugPrint(kLogInfo, "content of MISC_REG_GENERIC_CR_1 = 0x%x\n", address);
  } else {
    MapiDebugPrint(kLogInfo, "content of MISC_REG_GENERIC_CR_0 = 0x%x\n", address);
  }
  if (address == 0) return;
  KeptDeviceReads kept(rec, KeptBlock::kRegion2, address);
  std::uint32_t size = 0;
  if (ReadPelrReg(rec, address, &size) == 0) {
    MapiDebugPrint(kLogInfo, "Failed to read Shmem_region2[0]\n");
    s->failed = true;
    return;
  }
  MapiDebugPrint(kLogInfo, "Data at Shmem_region2[0] = 0x%x, shmem2.size = 0x%x\n", size, kShmem2Bytes);
  if (size < 8) return;
  const std::uint32_t count = std::min(size / 4, kShmem2MaxWords);
  s->words[0] = size;
  s->bytes_read = 4;
  if (ReplayPelrRegs(rec, address + 4, count - 1, &s->words[1])) {
    for (std::uint32_t i = 1; i < count; ++i) {
      MapiDebugPrint(kLogInfo, "Data at Shmem_region2[%d] = 0x%x\n", static_cast<int>(4 * i), s->words[i]);
    }
    s->bytes_read = 4 * count;
    return;
  }
  for (std::uint32_t i = 1; i < count; ++i) {
    if (ReadPelrReg(rec, address + 4 * i, &s->words[i]) == 0) {
      MapiDebugPrint(kLogInfo, "Failed to read Shmem_region2[%d]\n", static_cast<int>(4 * i));
      s->failed = true;
      break;
    }
    MapiDebugPrint(kLogInfo, "Data at Shmem_region2[%d] = 0x%x\n", static_cast<int>(4 * i), s->words[i]);
    s->bytes_read += 4;
  }
}

}  // namespace

int IsJva(const AdapterRecord* rec) { return GenerationOf(rec) == Generation::kJva ? 1 : 0; }
int IsJvah(const AdapterRecord* rec) { return GenerationOf(rec) == Generation::kJvah ? 1 : 0; }
int IsJvax(const AdapterRecord* rec) { return IsJva(rec) != 0 || IsJvah(rec) != 0 ? 1 : 0; }

int IsJvb(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) return 0;
  MapiDebugPrint(kLogInfo, "IsJvb: pAdapter->device_id = 0x%x, chip_rev_id = 0x%x\n", rec->device_id, rec->chip_rev_id);
  if (GenerationOf(rec) != Generation::kJvb) return 0;
  MapiDebugPrint(kLogInfo, "IsJvb: return TRUE\n");
  return 1;
}

int IsJvc(const AdapterRecord* rec) { return GenerationOf(rec) == Generation::kJvc ? 1 : 0; }

int HasTzraExtPhy2(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) return 0;
  const std::uint32_t type = (rec->ext_phy2_config >> 8) & 0xFF;
  return type != 0x00 && type != 0xFF ? 1 : 0;
}

int IsTzraSpeedCfgPort(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) return 0;
  if (IsJvc(rec) != 0 && (rec->port_hw_cfg_word & (1u << 25)) != 0) return 1;
  const std::uint32_t type = rec->ext_phy_config & 0xFF00;
  return type == 0x900 || type == 0xA00 || type == 0xF00 ? 1 : 0;
}

std::uint32_t DEVTzra_get_func_num(const AdapterRecord* rec) { return rec->function_no; }

std::uint32_t DEVTzra_get_path_num(const AdapterRecord* rec) { return IsJvax(rec) != 0 ? 0 : rec->function_no & 1; }

int DEVTzra_is_4port(AdapterRecord* rec, std::uint32_t* is4) {
  if (IsJvax(rec) != 0) {
    *is4 = 0;
    return 0;
  }
  return ReadFourPort(rec, is4, true) ? 0 : -1;
}

int DEVTzra_get_port_num(AdapterRecord* rec, std::uint32_t* port) {
  *port = 0;
  if (IsJvax(rec) != 0) {
    *port = rec->function_no & 1;
    return 0;
  }
  std::uint32_t is4 = 0;
  if (int rc = DEVTzra_is_4port(rec, &is4); rc != 0) return rc;
  MapiDebugPrint(kLogInfo, "DEVTzra_get_port_num: port4 = 0x%x\n", is4);
  *port = is4 != 0 && (rec->function_no & 2) != 0 ? 1 : 0;
  return 0;
}

namespace {

// The record's words the identification depends on: its chip and interface, function number,
// family and chip revision.
std::uint64_t PortInputs(const AdapterRecord* rec) {
  KeptFingerprint f(0x13198A2E03707344ull);
  f.Mix(rec->pci_domain, rec->pci_bus);
  f.Mix(rec->pci_device, rec->function_no);
  f.Mix(rec->chip_rev_id, rec->info.nic_type);
  std::uint64_t name = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < sizeof rec->service_name && rec->service_name[i] != 0; ++i) {
    name = (name ^ static_cast<unsigned char>(rec->service_name[i])) * 0x100000001B3ull;
  }
  f.Mix(name);
  return f.value();
}

// What an earlier identification of the function read through the link-status reader holds for
// this one when the log is off (with it on, every read and its lines are made), it runs in the
// same host scan and snapshot generation, and the record's words it depends on are as they were.
// It is kept only when its reads other than the port swap strap sent no driver request: they
// were answered from what the scan keeps (the function's steady registers, the chip's four-port
// and port blocks), which stays while the generation does (those blocks are read by this
// identification alone, always as the same run), so skipping them sends nothing less.
bool PortHolds(const AdapterRecord* rec, std::uint64_t generation) {
  const TzraKeptPort& k = rec->tzra_port;
  return KeptDecodingHolds(k.scan, k.generation, generation) && k.fingerprint == PortInputs(rec);
}

std::uint64_t RequestsSent() { return skelder::platform::DriverRequests().requests; }

std::uint32_t Identify(AdapterRecord* rec, std::uint32_t* shmem_base, bool may_keep) {
  // Taken before any read: reads made while a request that may change a device was sent are not
  // kept.
  const std::uint64_t generation = may_keep ? DeviceSnapshotGeneration() : 0;
  const bool held = may_keep && PortHolds(rec, generation);
  TzraKeptPort& k = rec->tzra_port;
  // Whether the reads other than the strap word send requests, while they may be kept.
  const bool counts = may_keep && !held;
  const std::uint64_t requests_at_start = counts ? RequestsSent() : 0;
  std::uint32_t identity = 0;
  if (held) {
    identity = k.identity;
  } else if (ReadSteadyPelrReg(rec, kFunctionIdentity, &identity) == 0) {
    MapiDebugPrint(kLogError, "IdentifyTzraPort() DoNicIOCTL() failed(%lu)\r\n", 0ul);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  const bool one_path = IsJvax(rec) != 0;
  std::uint32_t is4 = 0;
  if (one_path) {
    rec->path_id = 0;
    rec->uMaxPhyPorts = 2;
    rec->pf_id = identity & 1;
  } else {
    rec->pf_id = identity & 7;
    rec->path_id = (identity >> 16) & 1;
    if (held) {
      is4 = k.is4;
    } else if (!ReadFourPort(rec, &is4, false)) {
      return RegisterFailed();
    }
    rec->uMaxPhyPorts = is4 != 0 ? 4 : 2;
  }
  MapiDebugPrint(kLogError, "IdentifyTzraPort() pf_id(%lu), path_id(%lu), uMaxPhyPorts(%lu)\r\n",
                 static_cast<unsigned long>(rec->pf_id), static_cast<unsigned long>(rec->path_id),
                 static_cast<unsigned long>(rec->uMaxPhyPorts));
  std::uint32_t base = 0;
  if (held) {
    base = k.base;
  } else if (ReadSteadyPelrReg(rec, kShmemAddr, &base) == 0) {
    return RegisterFailed();
  }
  if (shmem_base != nullptr) *shmem_base = base;
  const bool quiet_before = held || (counts && RequestsSent() == requests_at_start);
  bool swap = false;
  const bool spio_read = one_path || IsJvb(rec) != 0;
  std::uint32_t spio = 0;
  if (spio_read) {
    // Read live every time.
    if (ReadPelrReg(rec, kSpio, &spio) == 0) return RegisterFailed();
    MapiDebugPrint(kLogError, "IdentifyTzraPort() MISC_REGISTERS_SPIO 0x%08lX\r\n", static_cast<unsigned long>(spio));
    swap = (spio & 0x8) != 0;
  }
  if (rec->uMaxPhyPorts == 4) {
    rec->function_id = ((rec->pf_id & 1) << 1) | rec->path_id;
  } else if (one_path) {
    if (swap) rec->pf_id = Flip(rec->pf_id);
    rec->function_id = rec->pf_id;
  } else {
    if (swap && IsJvb(rec) != 0) rec->path_id = Flip(rec->path_id);
    rec->function_id = (rec->pf_id & 1) | rec->path_id;
  }
  MapiDebugPrint(kLogError, "IdentifyTzraPort() port %lu\r\n", static_cast<unsigned long>(rec->function_id));

  const std::uint32_t q = rec->pf_id & 1;
  struct PortWord {
    std::uint32_t offset;
    std::uint32_t* field;
  } words[] = {{kPortHwConfig, &rec->port_hw_cfg_word}, {kExtPhyConfig, &rec->ext_phy_config},
               {kExtPhy2Config, &rec->ext_phy2_config}};
  // The port block was read with the same strap word: the same block answers as it did.
  const bool block_held = held && k.spio_read == (spio_read ? 1 : 0) && k.spio == spio;
  if (block_held) {
    for (std::size_t i = 0; i < std::size(words); ++i) *words[i].field = k.words[i];
    if (const std::uint32_t type = rec->ext_phy_config & 0xFF00; type >= 0x100 && type <= 0x1000) {
      rec->supported_flag |= kSupportedExtPhy;
    } else {
      rec->supported_flag &= ~kSupportedExtPhy;
    }
    return VYKMAPI_OK;
  }
  const std::uint64_t requests_after_spio = may_keep ? RequestsSent() : 0;
  {
    // The port block's words of the device information, kept per chip and block.
    KeptDeviceReads kept(rec, KeptBlock::kPortConfig, base + kPortStride * q);
    for (const PortWord& w : words) {
      const std::uint32_t offset = base + w.offset + kPortStride * q;
      MapiDebugPrint(kLogError, "IdentifyTzraPort() uOffset = 0x%08lX, function_id = 0x%x\r\n",
                     static_cast<unsigned long>(offset), rec->function_id);
      if (ReadPelrReg(rec, offset, w.field) == 0) return RegisterFailed();
      if (w.field == &rec->ext_phy_config) {
        MapiDebugPrint(kLogError, "IdentifyTzraPort() external PHY 0x%08lX\r\n",
                       static_cast<unsigned long>(*w.field));
        const std::uint32_t type = rec->ext_phy_config & 0xFF00;
        if (type >= 0x100 && type <= 0x1000) {
          rec->supported_flag |= kSupportedExtPhy;
        } else {
          rec->supported_flag &= ~kSupportedExtPhy;
        }
        MapiDebugPrint(kLogError, "IdentifyTzraPort() supported_flag = 0x%08lX\r\n",
                       static_cast<unsigned long>(rec->supported_flag));
      } else if (w.field == &rec->ext_phy2_config) {
        MapiDebugPrint(kLogError, "IdentifyTzraPort() external PHY2 0x%08lX\r\n",
                       static_cast<unsigned long>(*w.field));
      }
    }
  }
  // Kept (again) when every read but the strap word was answered without a request.
  if (!may_keep) return VYKMAPI_OK;
  k.scan = 0;
  const std::uint32_t scan = KeepingScan();
  if (!quiet_before || RequestsSent() != requests_after_spio || scan == 0) return VYKMAPI_OK;
  k.generation = generation;
  k.fingerprint = PortInputs(rec);
  k.identity = identity;
  k.base = base;
  k.spio = spio;
  k.spio_read = spio_read ? 1 : 0;
  k.is4 = is4 != 0 ? 1 : 0;
  for (std::size_t i = 0; i < std::size(words); ++i) k.words[i] = *words[i].field;
  k.scan = scan;
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t IdentifyTzraPort(AdapterRecord* rec, std::uint32_t* shmem_base) {
  return Identify(rec, shmem_base, false);
}

std::uint32_t IdentifyTzraPortForLinkStatus(AdapterRecord* rec, std::uint32_t* shmem_base) {
  return Identify(rec, shmem_base, true);
}

std::uint32_t GetShmemBase2(AdapterRecord* rec, std::uint32_t* base) {
  *base = 0;
  if (IsJvb(rec) == 0 && IsJvc(rec) == 0) return VYKMAPI_NOT_SUPPORTED_NIC;
  std::uint32_t v = 0;
  if (ReadSteadyPelrReg(rec, rec->path_id == 1 ? kGenericCr1 : kGenericCr0, &v) == 0) {
    MapiDebugPrint(kLogError, "GetShmemBase2() ReadPelrReg() failed(%lu)\r\n", 0ul);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  *base = v;
  return VYKMAPI_OK;
}

bool ReadTzraMfEntry(AdapterRecord* rec, TzraMfEntry* mf, const std::uint32_t* known_base) {
  mf->all_read = false;
  bool region_read = true;
  std::uint32_t mf_cfg_addr = 0;
  if (IsJvax(rec) == 0) {
    Shmem2 s;
    ReadShmem2(rec, &s);
    region_read = !s.failed;
    if (s.bytes_read > 16 && s.words[4] != 0) {
      mf_cfg_addr = s.words[4];
      mf->niv_support = s.bytes_read > 116;
      MapiDebugPrint(kLogInfo, "get_mf_mode: mf_cfg_addr = 0x%x, has_vntag_driver_niv_support = 0x%x\n", mf_cfg_addr,
                     mf->niv_support ? 1u : 0u);
    }
  }
  if (known_base != nullptr) {
    mf->shmem_base = *known_base;
  } else if (ReadSteadyPelrReg(rec, kShmemAddr, &mf->shmem_base) == 0) {
    MapiDebugPrint(kLogDetail, "Error in reading MISC_REGISTERS_SHARED_MEM_ADDR\n");
    return false;
  }
  const std::uint32_t base = mf->shmem_base;
  MapiDebugPrint(kLogInfo, "get_mf_mode: : device_id = 0x%x, uShmemBase = 0x%x\n", rec->device_id, base);
  if (KeptDeviceReads kept(rec, KeptBlock::kSharedFeature, base); ReadPelrReg(rec, base + kSharedFeature, &mf->shared_feature) == 0) {
    MapiDebugPrint(kLogDetail, "Error in reading register at 0x%x\n", base + kSharedFeature);
    mf->shared_feature = 0;
    region_read = false;
  }
  if (IsJva(rec) != 0) {
    mf->table = base + kMfReference + 0x2C;
  } else if (IsJvah(rec) != 0) {
    mf->table = base + kMfReference + 0x134;
  } else {
    mf->table = mf_cfg_addr != 0 ? mf_cfg_addr : base + kMfReference + 0x84;
  }
  const std::uint32_t entry = mf->table + kFunctionEntries + kFunctionEntryBytes * rec->function_no;
  MapiDebugPrint(kLogInfo, "get_mf_mode: uShmemBase = 0x%x at the beginning of func_mf_config[%d]\n", entry,
                 static_cast<int>(rec->function_no));
  KeptDeviceReads kept(rec, KeptBlock::kFunctionEntry, entry);
  for (std::uint32_t i = ReplayPelrRegs(rec, entry, 6, mf->entry) ? 6 : 0; i < 6; ++i) {
    if (ReadPelrReg(rec, entry + 4 * i, &mf->entry[i]) == 0) {
      MapiDebugPrint(kLogDetail, "Error in reading register at 0x%x\n", entry + 4 * i);
      MapiDebugPrint(kLogDetail, "uOffset = 0x%x, did not read all the data required...\n", 4 * i);
      return false;
    }
  }
  MapiDebugPrint(kLogDetail,
                 "get_mf_mode: Function%d: config = 0x%x, mac_upper = 0x%x, mac_lower = 0x%x, jvahov_tag = 0x%x\n",
                 static_cast<int>(rec->function_no), mf->entry[0], mf->entry[1], mf->entry[2], mf->entry[3]);
  mf->all_read = region_read;
  return true;
}

void get_mf_mode(AdapterRecord* rec, std::uint32_t* out) {
  TzraMfEntry mf;
  if (ReadTzraMfEntry(rec, &mf)) *out = mf.entry[5];
}
