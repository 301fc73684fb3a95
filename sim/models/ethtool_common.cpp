/*
 * Answers the ethtool, private and MII requests that node drivers have in common. The tables at
 * the end tie each request number to a handler, which reads its arguments from the caller's
 * record, writes the answer over the same record and returns 0 or a negative errno. Answers come
 * mostly from the described function, and statistics names from the driver's node model. MII
 * writes are kept in the simulator's state under a key that the MII read looks up again.
 */
#include "sim/models/ethtool_common.h"

#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/number_text.h"
#include "sim/bytes.h"
#include "sim/models/registers.h"
#include "sim/pci_config.h"

namespace skelder::sim::node {
namespace {

// "%04x:%02x:%02x.%x" of domain, bus, device and function (the field takes 31 characters).
std::string BusInfo(const Function& fn) {
  // Domain 0, bus 3, device 0, function 1 gives "0000:03:00.1".
  std::string text;
  platform::AppendHex(text, fn.adapter->domain, 4);
  text += ':';
  platform::AppendHex(text, fn.adapter->bus, 2);
  text += ':';
  platform::AppendHex(text, fn.PciDevice(), 2);
  text += '.';
  platform::AppendHex(text, fn.PciFunction());
  return text;
}

}  // namespace

// An absent image counts as size 0, which GetDrvInfo reports as an empty EEPROM and the EEPROM
// requests turn into EOPNOTSUPP.
std::size_t NvramSize(SimContext& ctx, const Function& fn) {
  return ctx.state.ImageSize(fn.adapter->name, kNvramImage).value_or(0);
}

// Gives each statistic and function a recognisable number: index 2 of function 1 is 1000 * 3 + 1 =
// 3001.
std::uint64_t StatValue(const Function& fn, std::size_t i) { return 1000 * (i + 1) + fn.number; }

// Values are matched by statistic name, so one described under a name the driver's model lacks is
// never delivered by GetStats.
std::uint64_t DescribedStat(const Function& fn, const char* name, std::uint64_t fallback) {
  const auto& values = fn.extras->stat_values;
  if (values.empty()) return fallback;
  const auto given = values.find(name);
  return given != values.end() ? given->second : fallback;
}

int GetDrvInfo(NodeCall& call, std::uint8_t* record) {
  auto* info = reinterpret_cast<ethtool_drvinfo*>(record);
  const Function& fn = call.fn;
  // Each text cut to its field and terminated, the rest of the field zero.
  const auto put = [](char* field, std::size_t size, std::string_view text) {
    std::memset(field, 0, size);
    // At most size - 1 bytes are copied, so the last zero from memset stays as the terminator.
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
  };
  put(info->driver, sizeof info->driver, fn.driver->name);
  put(info->version, sizeof info->version, fn.driver->version);
  put(info->fw_version, sizeof info->fw_version, fn.driver->firmware);
  put(info->bus_info, sizeof info->bus_info, BusInfo(fn));
  const NicNodeModel* model = NodeModelFor(fn);
  const std::uint32_t names = model != nullptr ? static_cast<std::uint32_t>(model->stats.size()) : 0;
  // A described count replaces the model's number of names in this answer only; GetStrings and
  // GetStats have counts of their own.
  info->n_stats = fn.extras->stat_counts.drvinfo.value_or(names);
  info->testinfo_len = SelfTestCount(fn);
  // This is the whole image size, though GetEeprom may return less per request, so a reader has to
  // go on from where a short answer ended.
  info->eedump_len = static_cast<std::uint32_t>(NvramSize(call.ctx, fn));
  info->regdump_len = 0;
  return 0;
}

std::uint32_t SelfTestCount(const Function& fn) {
  // Never fewer than kSelfTestResults; a longer described list raises the count, and a shorter one
  // is filled up with zeros by FillSelfTest.
  return std::max<std::uint32_t>(kSelfTestResults, static_cast<std::uint32_t>(fn.extras->self_test.size()));
}

namespace {

// Fills `count` results of an ethtool self-test block (16-byte header, then u64 results).
void FillSelfTest(const Function& fn, std::uint8_t* block, std::uint32_t count) {
  const std::vector<std::uint64_t>& results = fn.extras->self_test;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The block must have room for 16 + 8 * count bytes: with 3 results the last one fills bytes
    // 32 to 39. Callers limit the count first.
    PutU64(block, 16 + 8 * std::size_t{i}, i < results.size() ? results[i] : 0);
  }
}

}  // namespace

int SelfTest(NodeCall& call, std::uint8_t* record) {
  auto* test = reinterpret_cast<ethtool_test*>(record);
  // The incoming length is taken as the room the caller has, so it can only be lowered. The
  // results after the header are written to that many entries.
  test->len = std::min(test->len, SelfTestCount(call.fn));
  FillSelfTest(call.fn, record, test->len);
  return 0;
}

int PhysId(NodeCall&, std::uint8_t*) { return 0; }  // the LED blinks; the answer comes at once

int PrivSelfTest(NodeCall& call, std::uint8_t* block) {
  std::uint8_t* test = block + kPrivArg;
  if (GetU32(test, 0) != ETHTOOL_TEST) return -EINVAL;
  // The private block carries an ethtool_test record at kPrivArg, whose length field lies at +12.
  // The third bound, which SelfTest does not have, keeps the results within what the private block
  // holds.
  std::uint32_t count = std::min({GetU32(test, 12), SelfTestCount(call.fn), kPrivSelfTestResults});
  PutU32(test, 12, count);
  FillSelfTest(call.fn, test, count);
  return 0;
}

int GetLink(NodeCall& call, std::uint8_t* record) {
  auto* v = reinterpret_cast<ethtool_value*>(record);
  v->data = call.fn.port->link.up ? 1 : 0;
  return 0;
}

int GetPermAddr(NodeCall& call, std::uint8_t* record) {
  auto* p = reinterpret_cast<ethtool_perm_addr*>(record);
  // A buffer that is too small gets no address, only the size it needs, so the caller can try
  // again with that size.
  if (p->size < call.fn.permanent_mac.size()) {
    p->size = static_cast<std::uint32_t>(call.fn.permanent_mac.size());
    return -EOVERFLOW;
  }
  p->size = static_cast<std::uint32_t>(call.fn.permanent_mac.size());
  std::memcpy(p->data, call.fn.permanent_mac.data(), call.fn.permanent_mac.size());
  return 0;
}

namespace {

// The entries a statistics request delivers: the names the driver has, or fewer when the
// description says the driver reports fewer.
std::size_t DeliveredStats(const NicNodeModel& model, const std::optional<std::uint32_t>& reported) {
  // A described count can only lower the number: with 40 names, a report of 50 still gives 40.
  // This keeps the indexing of model->stats in range.
  return reported ? std::min<std::size_t>(*reported, model.stats.size()) : model.stats.size();
}

}  // namespace

int GetStringSetInfo(NodeCall& call, std::uint8_t* record) {
  auto* info = reinterpret_cast<ethtool_sset_info*>(record);
  const NicNodeModel* model = NodeModelFor(call.fn);
  std::uint64_t asked = info->sset_mask;
  // The mask is cleared first and only the statistics bit is set again, so any other set asked for
  // reads as unsupported. As only one bit can be set, the count goes to data[0]. It is the model's
  // full number of names, which GetStrings and GetStats never exceed.
  info->sset_mask = 0;
  if ((asked & (1ULL << ETH_SS_STATS)) != 0 && model != nullptr) {
    info->sset_mask = 1ULL << ETH_SS_STATS;
    info->data[0] = static_cast<std::uint32_t>(model->stats.size());
  }
  return 0;
}

int GetStrings(NodeCall& call, std::uint8_t* record) {
  auto* s = reinterpret_cast<ethtool_gstrings*>(record);
  const NicNodeModel* model = NodeModelFor(call.fn);
  if (s->string_set != ETH_SS_STATS || model == nullptr) return -EOPNOTSUPP;
  const std::size_t n = DeliveredStats(*model, call.fn.extras->stat_counts.strings);
  // The length is set from the delivered count without reading the caller's, so the record must
  // have room for that many names of ETH_GSTRING_LEN bytes.
  s->len = static_cast<std::uint32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    PutText(s->data, i * ETH_GSTRING_LEN, ETH_GSTRING_LEN, model->stats[i]);
  }
  return 0;
}

int GetStats(NodeCall& call, std::uint8_t* record) {
  auto* s = reinterpret_cast<ethtool_stats*>(record);
  const NicNodeModel* model = NodeModelFor(call.fn);
  // Without a model this succeeds with zero entries, whereas GetStrings refuses with EOPNOTSUPP.
  const std::size_t n = model != nullptr ? DeliveredStats(*model, call.fn.extras->stat_counts.stats) : 0;
  s->n_stats = static_cast<std::uint32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    PutU64(s->data, 8 * i, DescribedStat(call.fn, model->stats[i], StatValue(call.fn, i)));
  }
  return 0;
}

// Enabling and disabling are accepted without effect: the link and all other answers stay as they
// were.
int PrivEnableDisable(NodeCall&, std::uint8_t*) { return 0; }

int PrivRegRead(NodeCall& call, std::uint8_t* block) {
  std::uint32_t offset = GetU32(block, kPrivArg);
  std::uint32_t selector = GetU32(block, kPrivSelector);
  std::uint32_t value = 0;
  // The selector picks the address space for the same offset word: 1 is PCI configuration space, 0
  // the chip's registers. On an error the value field is left as it came.
  if (selector == 1) {
    value = ConfigDword(call.fn, offset);
  } else if (selector == 0) {
    if (!ReadRegister(call.ctx, call.fn, offset, &value)) return -EIO;
  } else {
    return -EINVAL;  // the management processor window answers only on the legacy chips
  }
  PutU32(block, kPrivValue, value);
  return 0;
}

int PrivRegWrite(NodeCall& call, std::uint8_t* block) {
  // Only the register space can be written; selector 1, which PrivRegRead accepts for
  // configuration space, is refused here.
  if (GetU32(block, kPrivSelector) != 0) return -EINVAL;
  return WriteRegister(call.ctx, call.fn, GetU32(block, kPrivArg), GetU32(block, kPrivValue)) ? 0 : -EIO;
}

int PrivDriverInfo(NodeCall& call, std::uint8_t* block) {
  if (GetU32(block, kPrivArg) != 1) return -EINVAL;
  PutU32(block, kPrivValue, call.fn.mtu);
  // The field is 8 bytes wide and the address shorter, so clearing it first leaves zeros behind
  // the address instead of the caller's bytes.
  std::memset(block + kPrivMac, 0, 8);
  std::memcpy(block + kPrivMac, call.fn.mac.data(), call.fn.mac.size());
  return 0;
}

int PrivNicStatus(NodeCall& call, std::uint8_t* block) {
  // The answer replaces the argument word at kPrivArg, not the value word that the register reads
  // use.
  PutU32(block, kPrivArg, call.fn.port->link.up ? 1 : 0);
  return 0;
}

int PrivPciConfigRead(NodeCall& call, std::uint8_t* block) {
  // Reads configuration space without looking at the selector word, unlike PrivRegRead.
  PutU32(block, kPrivValue, ConfigDword(call.fn, GetU32(block, kPrivArg)));
  return 0;
}

int MiiGetPhy(NodeCall& call, std::uint8_t* data) {
  reinterpret_cast<mii_ioctl_data*>(data)->phy_id = static_cast<std::uint16_t>(call.fn.phy_address);
  return 0;
}

int MiiGetReg(NodeCall& call, std::uint8_t* data) {
  auto* mii = reinterpret_cast<mii_ioctl_data*>(data);
  // Only the function's own PHY address answers, so a caller asks MiiGetPhy for it first.
  if (mii->phy_id != call.fn.phy_address) return -ENODEV;
  // A register written through SIOCSMIIREG reads back as written; the others as the PHY starts.
  nlohmann::json stored =
      call.ctx.state.Get(call.fn.adapter->name, "mii." + call.fn.interface + "." + std::to_string(mii->reg_num));
  std::uint16_t value = 0;
  if (stored.is_number_unsigned()) {
    // A stored value wins over the link state too: once MII_BMSR has been written, it no longer
    // follows the link.
    value = stored.get<std::uint16_t>();
  } else {
    switch (mii->reg_num) {
      // The control register starts as 0x1000 | 0x0100 | 0x0040 = 0x1140. The status register
      // reads 0x002C with the link up and 0x0008 with it down. Registers without a case here read
      // 0.
      case MII_BMCR: value = BMCR_ANENABLE | BMCR_FULLDPLX | BMCR_SPEED1000; break;
      case MII_BMSR: value = BMSR_ANEGCAPABLE | (call.fn.port->link.up ? BMSR_LSTATUS | BMSR_ANEGCOMPLETE : 0); break;
      case MII_PHYSID1: value = 0x0143; break;
      case MII_PHYSID2: value = 0xBC70; break;
      default: break;
    }
  }
  mii->val_out = value;
  return 0;
}

int MiiSetReg(NodeCall& call, std::uint8_t* data) {
  auto* mii = reinterpret_cast<mii_ioctl_data*>(data);
  if (mii->phy_id != call.fn.phy_address) return -ENODEV;
  // The key must be built exactly as in MiiGetReg, or written values would not read back. It holds
  // the interface name, so functions of one adapter keep separate registers.
  bool ok = call.ctx.state.Set(call.fn.adapter->name, "mii." + call.fn.interface + "." + std::to_string(mii->reg_num),
                               mii->val_in);
  return ok ? 0 : -EIO;
}

namespace {

// This and the next two functions reduce a raw request to a common Access, so that a request can
// be matched by address or range without knowing its record layout.
Access PrivRegisterOf(const std::uint8_t* block) {
  Access a;
  a.address = GetU32(block, kPrivArg);
  a.sub = GetU32(block, kPrivSelector);
  return a;
}

Access MiiRegisterOf(const std::uint8_t* data) {
  const auto* mii = reinterpret_cast<const mii_ioctl_data*>(data);
  Access a;
  a.address = mii->reg_num;
  a.sub = mii->phy_id;
  return a;
}

Access EepromOf(const std::uint8_t* record) {
  Access a;
  // The offsets follow ethtool_eeprom: the magic at +4, the offset at +8 and the length at +12,
  // after the command word.
  a.sub = GetU32(record, 4);
  a.offset = GetU32(record, 8);
  a.length = GetU32(record, 12);
  return a;
}

}  // namespace

// constinit has these set at compile time, so tables in other source files can point to them
// without depending on the order of static initialisation.
constinit const RequestAim kPrivRegisterAim{kAimAddress, PrivRegisterOf};
constinit const RequestAim kMiiRegisterAim{kAimAddress, MiiRegisterOf};
constinit const RequestAim kEepromAim{kAimRange, EepromOf};

namespace {

// GetOffload and SetOffload each stand behind four rows (receive checksum, transmit checksum,
// scatter-gather and TSO), so a change to either reaches all four. EEPROM requests have no row
// here; a driver that answers them needs its own.
constexpr NodeRequest kEthtoolRows[] = {
    {ETHTOOL_GSET, "GSET", GetSettings},
    {ETHTOOL_GDRVINFO, "GDRVINFO", GetDrvInfo},
    {ETHTOOL_GLINK, "GLINK", GetLink},
    {ETHTOOL_GPAUSEPARAM, "GPAUSEPARAM", GetPauseParam},
    {ETHTOOL_GSTRINGS, "GSTRINGS", GetStrings},
    {ETHTOOL_GSTATS, "GSTATS", GetStats},
    {ETHTOOL_GSSET_INFO, "GSSET_INFO", GetStringSetInfo},
    {ETHTOOL_GPERMADDR, "GPERMADDR", GetPermAddr},
    {ETHTOOL_TEST, "TEST", SelfTest},
    {ETHTOOL_PHYS_ID, "PHYS_ID", PhysId},
    {ETHTOOL_GWOL, "GWOL", GetWol},
    {ETHTOOL_SSET, "SSET", SetSettings},
    {ETHTOOL_SWOL, "SWOL", SetWol},
    {ETHTOOL_SPAUSEPARAM, "SPAUSEPARAM", SetPauseParam},
    {ETHTOOL_GRINGPARAM, "GRINGPARAM", GetRingParam},
    {ETHTOOL_SRINGPARAM, "SRINGPARAM", SetRingParam},
    {ETHTOOL_GCOALESCE, "GCOALESCE", GetCoalesce},
    {ETHTOOL_SCOALESCE, "SCOALESCE", SetCoalesce},
    {ETHTOOL_GRXCSUM, "GRXCSUM", GetOffload},
    {ETHTOOL_SRXCSUM, "SRXCSUM", SetOffload},
    {ETHTOOL_GTXCSUM, "GTXCSUM", GetOffload},
    {ETHTOOL_STXCSUM, "STXCSUM", SetOffload},
    {ETHTOOL_GSG, "GSG", GetOffload},
    {ETHTOOL_SSG, "SSG", SetOffload},
    {ETHTOOL_GTSO, "GTSO", GetOffload},
    {ETHTOOL_STSO, "STSO", SetOffload},
};

// The names are the command numbers as text. Both register rows carry an aim, which lets a single
// register be singled out.
constexpr NodeRequest kPrivateRows[] = {
    {kEnableNic, "1", PrivEnableDisable},
    {kDisableNic, "2", PrivEnableDisable},
    {kRegRead, "3", PrivRegRead, &kPrivRegisterAim},
    {kRegWrite, "4", PrivRegWrite, &kPrivRegisterAim},
    {kDriverInfo, "5", PrivDriverInfo},
    {kNicStatus, "6", PrivNicStatus},
    {kSelfTest, "12", PrivSelfTest},
};

constexpr NodeRequest kMiiRows[] = {
    {SIOCGMIIPHY, "SIOCGMIIPHY", MiiGetPhy},
    {SIOCGMIIREG, "SIOCGMIIREG", MiiGetReg, &kMiiRegisterAim},
    {SIOCSMIIREG, "SIOCSMIIREG", MiiSetReg, &kMiiRegisterAim},
};

}  // namespace

// The spans refer to the arrays above without copying them, which works because the arrays have
// static storage and last as long as the program.
constinit const std::span<const NodeRequest> kSharedEthtool{kEthtoolRows};
constinit const std::span<const NodeRequest> kSharedPrivate{kPrivateRows};
constinit const std::span<const NodeRequest> kSharedMii{kMiiRows};

}  // namespace skelder::sim::node
