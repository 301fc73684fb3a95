// The 10G NIC partitions: the caller's NIC_PART_CFG from and to the partition block and the
// mode bits of the configuration blocks, the run-time bandwidth of the partitions, and the
// partitions' address assignment.

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/product_data.h"
#include "vykmapi/ten_gig/ten_gig_bandwidth.h"
#include "vykmapi/ten_gig/ten_gig_blocks.h"
#include "vykmapi/ten_gig/ten_gig_boards.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/ten_gig/ten_gig_partition.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace product = skelder::product;

namespace {

constexpr std::uint32_t kModeMask = 0x700;
constexpr std::uint32_t kModeSingle = 0x100, kModeNpar10 = 0x300, kModeTkmo = 0x600, kModeNpar15 = 0x700;
constexpr std::uint32_t kSubModeWord = 0x1C;  // in the manufacturing block, bits 8-11
constexpr std::uint32_t kSriovWord = 0x14;
constexpr unsigned kSriovBit = 30;
constexpr std::uint32_t kPartNpar10 = 1, kPartNpar15 = 2, kPartTkmo = 4;  // NIC_PART_CFG flags
constexpr std::uint8_t kFuncEnabled = 1, kFuncEthernet = 2;

bool TkmoBoard(const AdapterRecord* rec) {
  return rec->vendor_id == product::kPelorinVendorId && rec->subsys_vendor_id == product::kTzraTkmoSubsystemVendorId &&
         std::ranges::find(product::kTzraTkmoSubsystemIds, rec->subsys_id) != std::end(product::kTzraTkmoSubsystemIds);
}
bool Npar(std::uint32_t mf_mode) { return mf_mode == 1 || mf_mode == 2; }

// The steps every routine starts with: the chip, the port, the block's place and its bytes.
// `need_length`: the block must be of 512 bytes (36 otherwise).
std::uint32_t ReadPartBlock(AdapterRecord* rec, const char* routine, bool need_length, TzraBlocks* blocks,
                            NicPartBlock* block, std::uint32_t* offset) {
  if (std::uint32_t s = IdentifyTzraPort(rec)) {
    MapiDebugPrint(kLogError, "%s() IdentifyTzraPort() failed(%u)\r\n", routine, s);
    return s;
  }
  if (blocks != nullptr) {
    if (std::uint32_t s = ReadTzraBlocks(rec, blocks)) {
      MapiDebugPrint(kLogError, "%s() BTzraRdTestNVRAM() failed(%u)\r\n", routine, s);
      return s;
    }
  }
  std::uint32_t length = 0;
  if (std::uint32_t s = GetTzraCfgOffsetLen(rec, kNicPartType, offset, &length)) {
    MapiDebugPrint(kLogError, "%s() GetTzraCfgOffsetLen() failed %u\r\n", routine, s);
    return s;
  }
  // A shorter block would be read and written back past its end.
  if (need_length ? length != kNicPartImageBytes : length < kNicPartImageBytes) {
    MapiDebugPrint(kLogError, "%s() nic part cfg is not supported, len(%u)\r\n", routine, length);
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if (std::uint32_t s = BTzraReadEeprom(rec, *offset, block->bytes, kNicPartBytes)) {
    MapiDebugPrint(kLogError, "%s() BTzraReadEeprom() return %u, offset 0x%08X\r\n", routine, s, *offset);
    return s;
  }
  return VYKMAPI_OK;
}

// What a get or set of the partition record (`version` 1 to 5) starts from: the checked blocks
// and the partition block as InitializeNicPartBlock leaves it; 0 or the first failure's status,
// logged with `routine`.
std::uint32_t ReadPartCfg(AdapterRecord* rec, const char* routine, std::uint32_t version, TzraBlocks* blocks,
                          NicPartBlock* block, std::uint32_t* offset) {
  if (std::uint32_t s = ReadPartBlock(rec, routine, true, blocks, block, offset)) return s;
  if (std::uint32_t s = InitializeNicPartBlock(rec, block)) {
    MapiDebugPrint(kLogError, "%s() InitializeNicPartBlock() return %u\r\n", routine, s);
    return s;
  }
  if (version == 0 || version > 5) {
    MapiDebugPrint(kLogError, "%s() unsupported version\r\n", routine);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  return VYKMAPI_OK;
}

bool OnePathRefused(const AdapterRecord* rec, const char* routine) {
  if (IsJvax(rec) == 0) return false;
  MapiDebugPrint(kLogError, "%s() only Jvb and later chips are supported\r\n", routine);
  return true;
}

// The block and its CRC written back in one write: 0 or the write's status.
std::uint32_t WritePartBlock(AdapterRecord* rec, NicPartBlock* block, std::uint32_t offset, const char* routine) {
  tzra::SealCrc32(block->bytes, kNicPartBytes);
  return WriteTzraBytes(rec, block->bytes, offset, kNicPartBytes + 4, routine);
}

// The partition block with its CRC and the feature and manufacturing blocks of both paths with
// theirs, as the setter leaves them. Only the pieces whose bytes change are written, each whole
// in one write, and together they are one device change (a caller's, or one of their own): a
// process cut short between two of them leaves a record by which the next command puts the
// blocks back as they were. 0 or the first failed write's status.
std::uint32_t WritePartition(AdapterRecord* rec, NicPartBlock* block, std::uint32_t offset, TzraBlocks& blocks,
                             const char* routine) {
  tzra::SealCrc32(block->bytes, kNicPartBytes);
  TzraBlocks stored;
  std::uint8_t stored_block[kNicPartBytes + 4];
  if (std::uint32_t s = ReadTzraBlocks(rec, &stored)) return s;
  if (std::uint32_t s = BTzraReadEeprom(rec, offset, stored_block, sizeof stored_block)) return s;
  struct Piece {
    std::uint32_t address;
    std::uint32_t length;  // its CRC word included
  };
  const Piece pieces[] = {{TzraManufacturingWord(0, 0), kTzraManufacturingBytes + 4},
                          {TzraSharedFeatureWord(1), kTzraFeatureBytes + 4},
                          {TzraManufacturingWord(1, 0), kTzraManufacturingBytes + 4},
                          {TzraSharedFeatureWord(0), kTzraFeatureBytes + 4}};
  const auto same = [&](const Piece& p) {
    return std::equal(blocks.bytes + p.address, blocks.bytes + p.address + p.length, stored.bytes + p.address);
  };
  VykmapiDeviceChange change;
  if (!std::equal(block->bytes, block->bytes + sizeof stored_block, stored_block)) {
    std::uint8_t copy[kNicPartBytes + 4];  // a write reverses its buffer
    std::memcpy(copy, block->bytes, sizeof copy);
    if (std::uint32_t s = WriteTzraBytes(rec, copy, offset, sizeof copy, routine)) return s;
  }
  for (const Piece& p : pieces) {
    if (same(p)) continue;
    if (std::uint32_t s = WriteTzraBytes(rec, blocks.bytes + p.address, p.address, p.length, routine)) return s;
  }
  return VYKMAPI_OK;
}

std::uint8_t FlowFromBlock(AdapterRecord* rec, std::uint32_t word) {
  std::uint8_t fc = static_cast<std::uint8_t>(word & 0xFF);
  if (fc < 1 || fc > 4) {
    fc = DevHasSfpInterface(rec) != 0 ? 3 : 0;
    MapiDebugPrint(kLogInfo, "VYKMAPI_PART_PORT_FC_AUTO updates to flow_control %d\n", fc);
  }
  return fc;
}

}  // namespace

std::uint32_t GetTzraNicPartCfg(AdapterRecord* rec, NIC_PART_CFG* cfg) {
  static constexpr const char* kName = "GetTzraNicPartCfg";
  if (OnePathRefused(rec, kName)) return VYKMAPI_NOT_SUPPORTED_NIC;
  TzraBlocks blocks;
  NicPartBlock block;
  std::uint32_t offset = 0;
  if (std::uint32_t s = ReadPartCfg(rec, kName, cfg->version, &blocks, &block, &offset)) return s;
  const std::uint32_t v = cfg->version;
  const std::uint32_t shared = TzraSharedFeatureWord(TzraPathOf(rec));
  if (v == 5) cfg->prevent_iscsi = blocks.Bit(shared, kTzraIscsiPreventedBit) ? 1 : 0;
  if (v >= 4) {
    cfg->sriov_supported = static_cast<std::uint32_t>(IsSriovSupported(rec));
    cfg->sriov_enabled = blocks.Bit(TzraManufacturingWord(0, kSriovWord), kSriovBit) ? 1 : 0;
    for (std::uint32_t i = 0; i < 8; ++i) cfg->func_cfg[i].pf_allocation = block.FuncWord(i, NicPartBlock::kPfAlloc);
  }
  if (v >= 3) cfg->prevent_fcoe = blocks.Bit(shared, kTzraFcoePreventedBit) ? 1 : 0;
  if (v >= 2) {
    for (std::uint32_t i = 0; i < 8; ++i) {
      cfg->func_cfg[i].fcoe_mac_addr = MacOfPair(block.Pair(i, NicPartBlock::kFcoe));
      cfg->func_cfg[i].fcoe_wwn_port_name = NameOfPair(block.Pair(i, NicPartBlock::kWwpn));
      cfg->func_cfg[i].fcoe_wwn_node_name = NameOfPair(block.Pair(i, NicPartBlock::kWwnn));
    }
  }
  switch (blocks.Word(TzraSharedFeatureWord(0)) & kModeMask) {
    case kModeNpar10: cfg->flags |= kPartNpar10; break;
    case kModeTkmo: cfg->flags |= kPartTkmo; break;
    case kModeNpar15:
      switch (blocks.Word(TzraManufacturingWord(0, kSubModeWord)) & 0xF00) {
        case 0x000: cfg->flags |= kPartNpar15; break;
        case 0x100: cfg->flags |= kPartNpar10 | kPartNpar15; break;
        default: cfg->flags &= ~kPartNpar10; break;
      }
      break;
    default: cfg->flags &= ~kPartNpar10; break;
  }
  for (std::uint32_t path = 0; path < 2; ++path) {
    cfg->port_cfg[path].flow_control = FlowFromBlock(rec, block.Word(NicPartBlock::Port(path, 0)));
    if (v >= 3) cfg->port_cfg_ext[path].flow_control = FlowFromBlock(rec, block.Word(NicPartBlock::Port(path, 1)));
  }
  for (std::uint32_t i = 0; i < 8; ++i) {
    NIC_PART_FUNC_CFG& f = cfg->func_cfg[i];
    const std::uint32_t word = block.FuncWord(i, NicPartBlock::kCfg);
    f.flags = static_cast<std::uint8_t>((f.flags & 0xF0) | (word & 0x0F));
    f.min_bw = static_cast<std::uint8_t>(word >> 8);
    f.max_bw = static_cast<std::uint16_t>(word >> 16);
    f.net_mac_addr = MacOfPair(block.Pair(i, NicPartBlock::kNet));
    f.iscsi_mac_addr = MacOfPair(block.Pair(i, NicPartBlock::kIscsi));
  }
  return VYKMAPI_OK;
}

namespace {

// What the setter works on from step to step: the caller's record, its ports (2 or 4, known once
// the port is identified), the checked blocks and the partition block as they will be written,
// whether anything changed that takes a reboot, and what the function step counts per port for
// the port step.
struct PartWrite {
  PartWrite(AdapterRecord* r, const NIC_PART_CFG* c) : rec(r), cfg(c) {}
  AdapterRecord* rec;
  const NIC_PART_CFG* cfg;
  std::uint32_t ports = 2;
  TzraBlocks blocks;
  NicPartBlock block;
  std::uint32_t offset = 0;
  bool change = false;
  std::array<std::uint32_t, 4> iscsi{}, fcoe{}, min_sum{};
  std::array<bool, 8> bw_changed{};

  // A multi-function mode is asked.
  bool MultiFunction() const { return (cfg->flags & 7) != 0; }
  // The partitions run now and take new bandwidths at once.
  bool RunsNpar() const { return MultiFunction() && Npar(rec->mf_mode); }
  // A word or pair of the block replaced, the change noted when it differs.
  void SetFuncWord(std::uint32_t i, std::uint32_t at, std::uint32_t word) {
    if (word != block.FuncWord(i, at)) change = true;
    block.SetFuncWord(i, at, word);
  }
  void SetPair(std::uint32_t i, std::uint32_t at, std::uint64_t value) {
    if (block.Pair(i, at) != value) change = true;
    block.SetPair(i, at, value);
  }
};

// The asked mode against the board, before the port is identified: 0, or 36.
std::uint32_t BoardRefuses(const AdapterRecord* rec, std::uint32_t flags) {
  const bool npar15_board = IsNpar15Board(rec) != 0;
  if ((flags & kPartNpar10) != 0 && npar15_board) {
    MapiDebugPrint(kLogError, "SetTzraNicPartCfg() NPAR1.0 is not supported On this chip\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if ((flags & kPartNpar15) != 0 && !npar15_board) {
    MapiDebugPrint(kLogError, "SetTzraNicPartCfg() NPAR1.5 is not supported On this chip\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  if ((flags & kPartTkmo) != 0 && !TkmoBoard(rec)) {
    MapiDebugPrint(kLogError, "SetTzraNicPartCfg() Tkmo is not supported On this chip\r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  return VYKMAPI_OK;
}

// The virtual functions of each function (versions 4 and 5), at most 64 per function and
// per path, in eights, none on a storage function: 0, or 5.
std::uint32_t SetPfAllocations(PartWrite& w) {
  if (w.cfg->version < 4) return VYKMAPI_OK;
  std::uint32_t sums[2] = {};
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t a = w.cfg->func_cfg[i].pf_allocation & 0xFF;
    const bool with_storage = a != 0 && (w.cfg->func_cfg[i].flags & 0xC) != 0;
    const char* wrong = a > 64 ? "and > 64" : a % 8 != 0 ? "and not modulo 8" : with_storage ? "and not 0" : nullptr;
    if (wrong != nullptr) {
      return PartitionRefused("SetTzraNicPartCfg() 'pf_allocation' in func(%u) %sis (%u) %s\r\n", i,
                    a <= 64 && a % 8 == 0 ? "(with storage) " : "", a, wrong);
    }
    sums[(i % w.ports) & 1] += a;
    w.SetFuncWord(i, NicPartBlock::kPfAlloc, (w.block.FuncWord(i, NicPartBlock::kPfAlloc) & ~0xFFu) | a);
  }
  for (std::uint32_t path = 0; path < 2; ++path) {
    if (sums[path] > 64) return PartitionRefused("SetTzraNicPartCfg() 'pf_allocation' on path (%u) > 64\r\n", path);
  }
  return VYKMAPI_OK;
}

// Each function's FCoE address and names (versions 2 to 5).
void SetStorageNames(PartWrite& w) {
  if (w.cfg->version < 2) return;
  for (std::uint32_t i = 0; i < 8; ++i) {
    const NIC_PART_FUNC_CFG& f = w.cfg->func_cfg[i];
    w.SetPair(i, NicPartBlock::kFcoe, PairOfMac(f.fcoe_mac_addr));
    w.SetPair(i, NicPartBlock::kWwpn, PairOfName(f.fcoe_wwn_port_name));
    w.SetPair(i, NicPartBlock::kWwnn, PairOfName(f.fcoe_wwn_node_name));
  }
}

// A multi-function mode other than the running one takes a reboot; the block is marked valid.
void MarkModeChange(PartWrite& w) {
  const std::uint32_t asked = w.cfg->flags & 7;
  const std::uint32_t running = w.rec->mf_mode;
  if ((asked & 3) != 0 && !Npar(running)) w.change = true;
  if (asked == kPartTkmo && running != 4) w.change = true;
  if (asked == 0 && (Npar(running) || running == 4)) w.change = true;
  w.block.SetWord(0, w.block.Word(0) | 0x100);
}

// The flow control of one port into its port word: 0, or 5 for a code above 4 or automatic on
// an SFP port.
std::uint32_t SetFlowControl(PartWrite& w, const std::vector<AdapterRecord>& bus, std::uint32_t path,
                             std::uint32_t port, std::uint8_t code) {
  MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg() uPath = %u, uPort = %u\n", path, port);
  if (code > 4) {
    MapiDebugPrint(kLogError, "SetTzraNicPartCfg() unknown flow control %u\r\n", code);
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (code == 0) {
    const AdapterRecord* port_rec = w.rec;
    for (const AdapterRecord& r : bus) {
      if (r.path_id == path && r.pf_id == port) {
        port_rec = &r;
        break;
      }
    }
    if (DevHasSfpInterface(port_rec) != 0) {
      MapiDebugPrint(kLogError, "SetTzraNicPartCfg() NOT setting MACP_PORT_CFG_FLOW_CTRL_AUTO\n");
      return VYKMAPI_INVALID_PARAMETER;
    }
    MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg() SETTING  MACP_PORT_CFG_FLOW_CTRL_AUTO\n");
  }
  const std::uint32_t at = NicPartBlock::Port(path, port);
  const std::uint32_t word = (w.block.Word(at) & ~0xFFu) | code;
  if (word != w.block.Word(at)) w.change = true;
  w.block.SetWord(at, word);
  return VYKMAPI_OK;
}

// The flow control of each path's first port, and of its second on a four-port adapter
// (versions 3 to 5), path 0 first: 0, or 5.
std::uint32_t SetFlowControls(PartWrite& w) {
  std::vector<AdapterRecord> bus = SiblingRecords(w.rec, false);
  for (AdapterRecord& r : bus) IdentifyTzraPort(&r);
  for (std::uint32_t path = 0; path < 2; ++path) {
    if (std::uint32_t s = SetFlowControl(w, bus, path, 0, w.cfg->port_cfg[path].flow_control)) return s;
    if (w.cfg->version >= 3 && w.ports == 4) {
      if (std::uint32_t s = SetFlowControl(w, bus, path, 1, w.cfg->port_cfg_ext[path].flow_control)) return s;
    }
  }
  return VYKMAPI_OK;
}

// The enable and personality bits of function entry i's word from the caller's flags `f`, the
// storage function counted on `port`: 0, or 5 for storage where NPAR 1.5 allows none, or both
// storage protocols.
std::uint32_t SetPersonality(PartWrite& w, std::uint32_t i, std::uint32_t port, std::uint8_t f, std::uint32_t* word) {
  *word = (f & kFuncEthernet) != 0 ? *word | kFuncEnabled | kFuncEthernet : *word & ~std::uint32_t{kFuncEthernet};
  if ((w.cfg->flags & kPartNpar15) != 0 && (f & 0xC) != 0) {
    if (w.ports == 4 && i < 4) {
      return PartitionRefused("SetTzraNicPartCfg() Only Function 4,5,6 and 7 Can be configured to be StorageFunctions \r\n");
    }
    if (w.ports != 4 && i != 2 && i != 3) {
      return PartitionRefused("SetTzraNicPartCfg() Only Function 2 and 3 Can be configured to be StorageFunctions \r\n");
    }
  }
  if ((f & 0xC) == 0xC) return PartitionRefused("SetTzraNicPartCfg() both FCOE and iSCSI are enumerated %u\r\n", i);
  if ((f & 4) != 0) {
    *word = (*word | 5) & ~8u;
    ++w.iscsi[port];
  } else if ((f & 8) != 0) {
    *word = (*word | 9) & ~4u;
    ++w.fcoe[port];
  } else {
    *word &= ~0xCu;
    // The first function of every port stays enabled.
    if (f == 0 && i >= w.ports) *word &= ~1u;
  }
  return VYKMAPI_OK;
}

// Each function's word (enable, personality, bandwidths) and its network and iSCSI
// addresses; bandwidths count as a change only where the partitions do not take them at once.
// 0, or 5 for a refused value.
std::uint32_t SetFunctions(PartWrite& w) {
  MapiDebugPrint(kLogInfo, "%d port Adapter\n", static_cast<int>(w.ports));
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t port = i % w.ports;
    const NIC_PART_FUNC_CFG& f = w.cfg->func_cfg[i];
    const std::uint32_t stored = w.block.FuncWord(i, NicPartBlock::kCfg);
    std::uint32_t word = stored;
    MapiDebugPrint(kLogInfo, "1 uFunc %d pDvFunc->flags 0x%X pFunc->func_cfg 0x%X\n", static_cast<int>(i), f.flags, word);
    if (std::uint32_t s = SetPersonality(w, i, port, f.flags, &word)) return s;
    MapiDebugPrint(kLogInfo, "2uFunc %d pDvFunc->flags 0x%X pFunc->func_cfg 0x%X\n\n", static_cast<int>(i), f.flags, word);
    w.min_sum[port] += f.min_bw;
    if (f.min_bw > 100) return PartitionRefused("SetTzraNicPartCfg() min_bw exceed 100, %u\r\n", f.min_bw);
    if (f.max_bw > 100) return PartitionRefused("SetTzraNicPartCfg() max_bw exceed 100, %u\r\n", f.max_bw);
    w.bw_changed[i] = f.min_bw != ((stored >> 8) & 0xFF) || f.max_bw != (stored >> 16);
    word = (word & 0xFF) | (std::uint32_t{f.min_bw} << 8) | (std::uint32_t{f.max_bw} << 16);
    if (w.RunsNpar() ? (word & 0xFF) != (stored & 0xFF) : word != stored) w.change = true;
    w.block.SetFuncWord(i, NicPartBlock::kCfg, word);
    w.SetPair(i, NicPartBlock::kNet, PairOfMac(f.net_mac_addr));
    w.SetPair(i, NicPartBlock::kIscsi, PairOfMac(f.iscsi_mac_addr));
  }
  return VYKMAPI_OK;
}

// Per port, path 0's ports first and each named by its index within its path, at most two
// storage functions of which one FCoE, and minimum bandwidths of 0 or 100 in all: 0, or 5.
std::uint32_t CheckPorts(const PartWrite& w) {
  for (std::uint32_t path = 0; path < 2; ++path) {
    for (std::uint32_t port = path; port < w.ports; port += 2) {
      const std::uint32_t in_path = port >> 1;
      if (w.iscsi[port] + w.fcoe[port] > 2) {
        return PartitionRefused("SetTzraNicPartCfg() port%u hasmore than 2 iSCSI+FCoE configured (%u)\r\n", in_path,
                      w.iscsi[port] + w.fcoe[port]);
      }
      if (w.fcoe[port] > 1) {
        return PartitionRefused("SetTzraNicPartCfg() port%u hasmore than 1 FCoE configured (%u)\r\n", in_path, w.fcoe[port]);
      }
      if (w.min_sum[port] != 0 && w.min_sum[port] != 100) {
        return PartitionRefused("SetTzraNicPartCfg() port%u relative bandwidth is not 100 (%u)\r\n", in_path, w.min_sum[port]);
      }
    }
  }
  return VYKMAPI_OK;
}

// While the partitions run, the new bandwidth of each changed function through its
// driver; a failure is only logged.
void SetRunTimeBandwidths(const PartWrite& w) {
  MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: bEnable = 0x%x, mf_mode = 0x%x\n", w.MultiFunction() ? 1u : 0u,
                 w.rec->mf_mode);
  if (!w.RunsNpar()) return;
  std::vector<AdapterRecord> siblings = SiblingRecords(w.rec, true);
  for (std::uint32_t i = 0; i < 8; ++i) {
    if (!w.bw_changed[i]) continue;
    auto it = std::ranges::find_if(siblings, [i](const AdapterRecord& r) { return r.function_no == i; });
    if (it == siblings.end()) continue;
    std::uint32_t current = 0;
    std::uint32_t line = 0;
    const std::uint32_t got = GetPelrDynamicBW(&*it, &current, &line);
    if (got == VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: GetPelrDynamicBW CurrentBW  [%d] Mbps\n", static_cast<int>(current));
    } else {
      MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: GetPelrDynamicBW  returns %d\n", static_cast<int>(got));
    }
    MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: GetPelrDynamicBW CurrentBW [%d]Mbps line speed [%d]Mbps\n",
                   static_cast<int>(current), static_cast<int>(line));
    const std::uint16_t max_bw = w.cfg->func_cfg[i].max_bw;
    MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: pDvFunc->max_bw  [%d] Mbps\n", max_bw);
    const std::uint32_t bw = static_cast<std::uint32_t>(std::uint64_t{max_bw} * line / 100);
    MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: New bw  [%d] Mbps\n", static_cast<int>(bw));
    const std::uint32_t set = SetPelrDynamicBW(&*it, bw);
    if (set == VYKMAPI_OK) {
      MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: CurrentBW is set [%d] Mbps\n", static_cast<int>(bw));
    } else {
      MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: SetPelrDynamicBW  returns %d\n", static_cast<int>(set));
    }
  }
}

// Both paths' mode bits in their feature and manufacturing blocks, the SR-IOV bit and the
// sub-mode, each block with its check word anew (written with the partition block below).
void SetModeWords(PartWrite& w) {
  const std::uint32_t flags = w.cfg->flags;
  const std::uint32_t mode = (flags & kPartNpar10) != 0     ? kModeNpar10
                             : (flags & kPartNpar15) != 0   ? kModeNpar15
                             : (flags & kPartTkmo) != 0     ? kModeTkmo
                             : IsNpar15FlagBoard(w.rec) != 0 ? 0u
                                                             : kModeSingle;
  const std::uint32_t sub_mode = (flags & kPartNpar10) != 0 && (flags & kPartNpar15) == 0 ? 0x100 : 0;
  for (std::uint32_t path = 0; path < 2; ++path) {
    const std::uint32_t feature = TzraSharedFeatureWord(path);
    w.blocks.SetBits(feature, kModeMask, mode);
    w.blocks.Seal(feature, kTzraFeatureBytes);
    // A caller of a version without the field keeps the stored SR-IOV bit.
    if (w.cfg->version >= 4) {
      w.blocks.SetBits(TzraManufacturingWord(path, kSriovWord), 1u << kSriovBit,
                       w.cfg->sriov_enabled != 0 ? 1u << kSriovBit : 0);
    }
    w.blocks.SetBits(TzraManufacturingWord(path, kSubModeWord), 0xF00, sub_mode);
    w.blocks.Seal(TzraManufacturingWord(path, 0), kTzraManufacturingBytes);
  }
}

}  // namespace

std::uint32_t SetTzraNicPartCfg(AdapterRecord* rec, NIC_PART_CFG* cfg) {
  static constexpr const char* kName = "SetTzraNicPartCfg";
  MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg: enter\n");
  if (OnePathRefused(rec, kName)) return VYKMAPI_NOT_SUPPORTED_NIC;
  if (std::uint32_t s = BoardRefuses(rec, cfg->flags)) return s;
  // The configuration blocks this routine rewrites are checked before anything is written.
  PartWrite w(rec, cfg);
  if (std::uint32_t s = ReadPartCfg(rec, kName, cfg->version, &w.blocks, &w.block, &w.offset)) return s;
  w.ports = rec->uMaxPhyPorts == 4 ? 4 : 2;
  if (std::uint32_t s = SetPfAllocations(w)) return s;
  SetStorageNames(w);
  MarkModeChange(w);
  if (std::uint32_t s = SetFlowControls(w)) return s;
  if (std::uint32_t s = SetFunctions(w)) return s;
  if (std::uint32_t s = CheckPorts(w)) return s;
  SetRunTimeBandwidths(w);
  SetModeWords(w);
  if (std::uint32_t s = WritePartition(rec, &w.block, w.offset, w.blocks, kName)) return s;
  const std::uint32_t status = w.change ? VYKMAPI_REBOOT_REQUIRED : VYKMAPI_OK;
  MapiDebugPrint(kLogInfo, "SetTzraNicPartCfg() return %u\r\n", status);
  return status;
}

std::uint32_t ConfigNicPartMAC(AdapterRecord* rec) {
  static constexpr const char* kName = "ConfigNicPartMAC";
  if (OnePathRefused(rec, kName)) return VYKMAPI_NOT_SUPPORTED_NIC;
  if (IsNicPartMacBoard(rec) == 0) {
    MapiDebugPrint(kLogError, "Configuring NicPartMAC is not allowed on this adapter \r\n");
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  NicPartBlock block;
  std::uint32_t offset = 0;
  if (std::uint32_t s = ReadPartBlock(rec, kName, false, nullptr, &block, &offset)) return s;
  if (rec->mf_mode == 4) {
    MapiDebugPrint(kLogInfo, "ConfigNicPartMAC(): No Need to Update NPAR MAC in Tkmo mode\r\n");
    return VYKMAPI_OK;
  }
  const std::uint32_t slow = SlowPortSlots(rec);
  const std::uint32_t stride = rec->uMaxPhyPorts == 4 ? 4 : 2;
  const bool npar15 = IsNpar15Board(rec) != 0;
  bool change = false;
  for (AdapterRecord& sibling : ServingSiblings(rec)) {
    const std::uint32_t parity = sibling.function_no & 1;
    std::uint64_t base = 0;
    if (npar15) {
      if (std::uint32_t s = TzraBaseMac(&sibling, kName, &base)) return s;
    } else {
      // The backup pair of path 1, or its port pair when the backup is unset.
      std::uint8_t pairs[8 + 8] = {};
      if (std::uint32_t s = BTzraReadEeprom(&sibling, 0x99C, pairs, 8)) {
        MapiDebugPrint(kLogError, "ConfigNicPartMAC() BTzraReadEeprom() return %u, offset %u\r\n", s, 0x99Cu);
        return s;
      }
      if (tzra::Be32(pairs + 4) == 0xFFFFFFFF || tzra::Be32(pairs) == 0) {
        if (std::uint32_t s = BTzraReadEeprom(&sibling, 0x824, pairs, 8)) {
          MapiDebugPrint(kLogError, "ConfigNicPartMAC() BTzraReadEeprom() return %u, offset %u\r\n", s, 0x824u);
          return s;
        }
      }
      base = (std::uint64_t{tzra::Be32(pairs)} << 32) | tzra::Be32(pairs + 4);
    }
    for (std::uint32_t i = parity; i < 8; i += stride) {
      if ((slow >> i) & 1) {
        block.SetFuncWord(i, NicPartBlock::kCfg, 0);
        continue;
      }
      MapiDebugPrint(kLogInfo, "ConfigNicPartMAC() BTzraReadEeprom() IsTovo_NPAR15=%u, uFuncId = %u\r\n", npar15 ? 1u : 0u, i);
      if (npar15) {
        const std::uint64_t mac = TzraMacPlus(base, i >> 1);
        block.SetPair(i, NicPartBlock::kNet, mac);
        block.SetPair(i, NicPartBlock::kIscsi, mac);
        TzraStorageMacs(&block, i, mac);
        continue;
      }
      const std::uint64_t net = TzraMacPlus(base, 2 * i);
      if (block.Pair(i, NicPartBlock::kNet) != net) {
        block.SetPair(i, NicPartBlock::kNet, net);
        change = true;
      }
      const std::uint64_t iscsi = TzraMacPlus(net, 1);
      if (block.Pair(i, NicPartBlock::kIscsi) != iscsi) {
        block.SetPair(i, NicPartBlock::kIscsi, iscsi);
        TzraStorageMacs(&block, i, iscsi);
        change = true;
      }
    }
  }
  if (std::uint32_t s = WritePartBlock(rec, &block, offset, kName)) return s;
  return change ? VYKMAPI_REBOOT_REQUIRED : VYKMAPI_OK;
}
