// The port's link settings over an NVM option store standing in for the management library:
// the descriptors read by board and chip variant, the FEC force list rebuilt for each speed,
// the changed options written in one call in name order, the Wkb FEC bit, the Plover board's
// speed mask, refusals, and the diagnostic lock held or a library call failing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adapter_port_fixture.h"
#include "nic_host.h"
#include "platform/product_data.h"

namespace skelder::objects {
namespace {

using testing::AdapterPortTest;
using testing::Details;
using testing::Function;
using testing::PortProbe;
using testing::StandIn;

constexpr std::uint32_t kPort = 1;  // the port number: the options' entity

// Options by (option, entity), their sizes, and what the entries were asked.
struct OptionStore {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> values;
  std::map<std::uint32_t, std::uint32_t> sizes;  // 4 bytes unless given
  std::uint32_t initStatus = VYKMAPI_OK;
  std::uint32_t lengthStatus = VYKMAPI_OK;
  std::uint32_t readStatus = VYKMAPI_OK;
  std::uint32_t writeStatus = VYKMAPI_OK;
  std::uint32_t singleReadStatus = VYKMAPI_OK;  // the answer to reads of one option
  bool held = false;
  int inits = 0;
  std::vector<std::string> writes;  // "26=1 212=3" per write call
  std::string lockErrors;
};
OptionStore* gStore = nullptr;

std::uint32_t StoreInitDiag(std::uint32_t) {
  ++gStore->inits;
  if (gStore->initStatus != VYKMAPI_OK) return gStore->initStatus;
  if (gStore->held) gStore->lockErrors += "init twice ";
  gStore->held = true;
  return VYKMAPI_OK;
}
std::uint32_t StoreUnInitDiag(std::uint32_t) {
  if (!gStore->held) gStore->lockErrors += "released unheld ";
  gStore->held = false;
  return VYKMAPI_OK;
}
std::uint32_t StoreLengths(std::uint32_t, std::uint32_t count, NvmCfgOptionLength* list) {
  if (!gStore->held) return 79;
  if (gStore->lengthStatus != VYKMAPI_OK) return gStore->lengthStatus;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto size = gStore->sizes.find(list[i].option_id);
    list[i].size = size == gStore->sizes.end() ? 4 : size->second;
  }
  return VYKMAPI_OK;
}
std::uint32_t StoreRead(std::uint32_t, std::uint32_t count, NvmCfgOption* list) {
  if (!gStore->held) return 79;
  if (gStore->readStatus != VYKMAPI_OK) return gStore->readStatus;
  if (count == 1 && gStore->singleReadStatus != VYKMAPI_OK) return gStore->singleReadStatus;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t v = gStore->values[{list[i].option_id, list[i].entity}];
    for (std::uint32_t b = 0; b < list[i].size && b < 8; ++b) list[i].data[b] = static_cast<std::uint8_t>(v >> (8 * b));
    // Bytes beyond 8 are not part of the value.
    for (std::uint32_t b = 8; b < list[i].size; ++b) list[i].data[b] = 0xEE;
  }
  return VYKMAPI_OK;
}
std::uint32_t StoreWrite(std::uint32_t, std::uint32_t count, NvmCfgOption* list) {
  if (!gStore->held) return 79;
  std::string call;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint64_t v = 0;
    for (std::uint32_t b = list[i].size; b > 0; --b) v = (v << 8) | list[i].data[b - 1];
    if (i != 0) call += ' ';
    call.append(std::to_string(list[i].option_id)).append("=").append(std::to_string(v));
    if (list[i].entity != kPort) call.append("@").append(std::to_string(list[i].entity));
    if (gStore->writeStatus == VYKMAPI_OK) gStore->values[{list[i].option_id, list[i].entity}] = v;
  }
  gStore->writes.push_back(call);
  return gStore->writeStatus;
}

// "name=current" of each descriptor.
std::string Shown(const PlorNicParamList& params) {
  std::string out;
  for (const PlorNicParam& p : params) {
    const std::uint32_t v = p.Type == kPlorNicParamEnum ? p.EnumCurrentValue : p.IntCurrentValue;
    out += (out.empty() ? "" : " ") + p.ParamName + "=" + std::to_string(static_cast<std::int32_t>(v));
  }
  return out;
}
// "value=name ..." of an enumeration record.
std::string Values(const VykEnumParam& e) {
  std::string out;
  for (std::size_t i = 0; i < e.values.size(); ++i) {
    if (i != 0) out += ' ';
    out.append(std::to_string(static_cast<std::int32_t>(e.values[i]))).append("=").append(e.valueNames[i]);
  }
  return out;
}
const VykEnumParam* EnumOf(const VykEnumParamList& enums, const char* name) {
  for (const VykEnumParam& e : enums) {
    if (std::string(e.name) == name) return &e;
  }
  return nullptr;
}

PlorNicParam Request(const char* name, std::uint32_t value, bool enumeration) {
  PlorNicParam p;
  p.ParamName = name;
  p.Type = enumeration ? kPlorNicParamEnum : kPlorNicParamNumeric;
  (enumeration ? p.EnumCurrentValue : p.IntCurrentValue) = value;
  return p;
}
PlorNicParam Enum(const char* name, std::uint32_t value) { return Request(name, value, true); }
PlorNicParam Int(const char* name, std::uint32_t value) { return Request(name, value, false); }

class LinkSettingsTest : public AdapterPortTest {
 protected:
  LinkSettingsTest() { gStore = &store_; }
  ~LinkSettingsTest() override { gStore = nullptr; }

  PortProbe& Port(std::uint32_t variant, std::uint32_t mask = 0x0A, std::uint32_t media = 4, bool plover = false,
                  std::uint32_t nicType = kNicCurrent) {
    VYK_ADAPTER_INFO r = Function(nicType, 94, 0, 0);
    r.flags = variant;
    r.speed_cap_mask = mask;
    r.media_type = media;
    if (plover) {
      r.vendor_id = product::kMakerVendorId;
      r.device_id = product::kPloverDeviceIds[1];
      r.subsys_vendor_id = product::kTovarSubsystemVendorId;
      r.subsys_id = product::kPloverSubsystemId;
      SetVantixStateWord(r, 0, 1);
    }
    return NetworkPort({10}, {r}, {Details(1)}, nullptr, kPort);
  }
  void Set(std::uint32_t option, std::uint64_t value) { store_.values[{option, kPort}] = value; }
  std::uint64_t Stored(std::uint32_t option) { return store_.values[{option, kPort}]; }
  DvResult Read(DvPhysicalPort& port) {
    params_.clear();
    enums_.clear();
    return port.GetLinkSettingsParams(params_, enums_, 1);
  }
  DvResult Write(DvPhysicalPort& port, PlorNicParamList requested, std::uint8_t ignoreUnknown = 1) {
    return port.SetLinkSettingsAdvancedParams(requested, 1, ignoreUnknown);
  }
  std::string Writes() const {
    std::string out;
    for (const std::string& w : store_.writes) out += (out.empty() ? "" : " | ") + w;
    return out;
  }
  void TearDown() override {
    EXPECT_FALSE(store_.held) << "the diagnostic lock is still held";
    EXPECT_EQ(store_.lockErrors, "");
    AdapterPortTest::TearDown();
  }

  OptionStore store_;
  StandIn<NicEntries> storeEntries_{[] {
    NicEntries e = Nic();
    e.InitDiag = StoreInitDiag;
    e.UnInitDiag = StoreUnInitDiag;
    e.GetNvmCFGOptionsLength = StoreLengths;
    e.GetNvmCFGOptions = StoreRead;
    e.SetNvmCFGOptions = StoreWrite;
    return e;
  }()};
  PlorNicParamList params_;
  VykEnumParamList enums_;
};

TEST_F(LinkSettingsTest, ReadsTheStandardBoard) {
  struct Row {
    const char* name;
    std::uint32_t variant;
    std::uint32_t media;
    std::map<std::uint32_t, std::uint64_t> options;
    const char* shown;
    const char* forceModes;
  };
  const Row rows[] = {
      {"speed copies agree", kFlagLka, 4, {{31, 4}, {29, 4}, {145, 1}, {212, 5}, {239, 1}, {20, 3}, {272, 1}, {26, 2}},
       "NVM=4 FECForceMode=1 FECAnMode=5 Vantix=1 DCBXMode=2 RoCE=3 FECOverride=1", "0=None 7=Auto 1=Firecode 2=RS"},
      {"speed copies differ", kFlagLka, 4, {{31, 4}, {29, 0}},
       "NVM=-1 FECForceMode=0 FECAnMode=0 Vantix=0 DCBXMode=0 RoCE=0 FECOverride=0", "0=None 7=Auto 1=Firecode 2=RS"},
      {"Wkb, bit 4 of option 34 set", kFlagWkb, 4, {{34, 0x10}, {212, 3}, {31, 4}, {29, 4}},
       "NVM=4 FECForceMode=0 FECAnMode=0 Vantix=0 DCBXMode=0 RoCE=0 FECOverride=0", "0=None 7=Auto 1=Firecode"},
      {"Wkb, bit 4 clear, other bits set", kFlagWkb, 4, {{34, 0xEF}},
       "NVM=0 FECForceMode=0 FECAnMode=1 Vantix=0 DCBXMode=0 RoCE=0 FECOverride=0", "0=None 7=Auto 1=Firecode"},
      {"10G on a KR port of Lkp", kFlagLkp, 10, {{31, 2}, {29, 2}},
       "NVM=2 FECForceMode=0 FECAnMode=0 Vantix=0 DCBXMode=0 RoCE=0 FECOverride=0", "0=None 7=Auto 1=Firecode"},
      {"10G on a port that is not KR", kFlagLkp, 4, {{31, 2}, {29, 2}},
       "NVM=2 FECForceMode=0 FECAnMode=0 Vantix=0 DCBXMode=0 RoCE=0 FECOverride=0", "0=None 7=Auto"},
      {"100G", kFlagWkb, 4, {{31, 7}, {29, 7}, {34, 0x10}},
       "NVM=7 FECForceMode=0 FECAnMode=0 Vantix=0 DCBXMode=0 RoCE=0 FECOverride=0", "0=None 7=Auto 2=RS"},
      {"25G on Lkp", kFlagLkp, 4, {{31, 4}, {29, 4}},
       "NVM=4 FECForceMode=0 FECAnMode=0 Vantix=0 DCBXMode=0 RoCE=0 FECOverride=0", "0=None 7=Auto 1=Firecode 2=RS"},
      {"the upper word of a wide option", kFlagLka, 4, {{20, 0x500000003ull}},
       "NVM=0 FECForceMode=0 FECAnMode=0 Vantix=0 DCBXMode=0 RoCE=3 FECOverride=0", "0=None 7=Auto 1=Firecode 2=RS"},
  };
  store_.sizes[20] = 12;  // a value of more than 8 bytes: only 8 count
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store_.values.clear();
    for (const auto& [option, value] : row.options) Set(option, value);
    // Another port's options are not this port's.
    store_.values[{31, 0}] = 5;
    auto& port = Port(row.variant, 0x4A, row.media);
    ASSERT_EQ(Read(port), kDvOk);
    EXPECT_EQ(Shown(params_), row.shown);
    ASSERT_EQ(enums_.size(), 4u);
    EXPECT_EQ(std::string(enums_[0].name) + enums_[1].name + enums_[2].name + enums_[3].name,
              "NVMFECForceModeFECAnModeDCBXMode");
    EXPECT_EQ(Values(*EnumOf(enums_, "FECForceMode")), row.forceModes);
    EXPECT_EQ(Values(*EnumOf(enums_, "NVM")), "-1=Unknown 0=AutoNeg 2=10G 4=25G 7=100G");
    EXPECT_EQ(EnumOf(enums_, "DCBXMode")->valueCount, 4u);
    EXPECT_EQ(params_[1].EnumValues, EnumOf(enums_, "FECForceMode")->values);
  }
  EXPECT_EQ(Writes(), "");
}

TEST_F(LinkSettingsTest, ReadsThePloverBoard) {
  struct Row {
    std::uint64_t o27, o28, o29, o31;
    std::int32_t speed;
  };
  const Row rows[] = {
      {8, 8, 0, 0, 8}, {6, 6, 0, 0, 6}, {8, 6, 0, 0, 14}, {14, 14, 0, 0, 14}, {8, 8, 8, 0, 14}, {4, 4, 0, 0, 14},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.o27) + " " + std::to_string(row.o28) + " " + std::to_string(row.o29));
    Set(27, row.o27);
    Set(28, row.o28);
    Set(29, row.o29);
    Set(31, row.o31);
    Set(239, 1);
    Set(20, 5);
    auto& port = Port(kFlagLkp, 0x0E, 4, true);
    ASSERT_EQ(Read(port), kDvOk);
    EXPECT_EQ(Shown(params_), "NVM=" + std::to_string(row.speed) + " Vantix=1 FECOverride=0 DCBXMode=0 RoCE=5");
    ASSERT_EQ(enums_.size(), 2u);
    EXPECT_EQ(Values(enums_[0]), "14=All_AN 8=25G_AN 6=20G/10G_AN");
    EXPECT_EQ(enums_[0].defaultValue, 14u);
    EXPECT_EQ(std::string(enums_[1].name), "DCBXMode");
  }
}

TEST_F(LinkSettingsTest, ReadRefusals) {
  // Another family: 89 for the read, 1 for the write, nothing asked.
  auto& tenGig = Port(kFlagLka, 0x0A, 4, false, kNicTenGig);
  EXPECT_EQ(Read(tenGig), kDvBadFirstParams);
  EXPECT_EQ(Write(tenGig, {Int("RoCE", 1)}), kDvFailed);
  EXPECT_EQ(store_.inits, 0);

  auto& port = Port(kFlagLka);
  struct Row {
    const char* name;
    std::uint32_t OptionStore::*status;
    std::uint32_t value;
  };
  const Row rows[] = {
      {"lock held by another process", &OptionStore::initStatus, 63},
      {"length query fails", &OptionStore::lengthStatus, 36},
      {"read fails", &OptionStore::readStatus, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store_.*row.status = row.value;
    EXPECT_EQ(Read(port), kDvFailed);
    EXPECT_EQ(Write(port, {Int("RoCE", 1)}), kDvFailed);
    store_.*row.status = VYKMAPI_OK;
  }
  // An option longer than the record's data field.
  store_.sizes[145] = 129;
  EXPECT_EQ(Read(port), kDvFailed);
  store_.sizes[145] = 128;
  EXPECT_EQ(Read(port), kDvOk);
  EXPECT_EQ(Writes(), "");

  DvPhysicalPort bare(WithoutImplementation{});
  EXPECT_EQ(Read(bare), kDvObjectNotThere);
  EXPECT_EQ(Write(bare, {}), kDvObjectNotThere);
}

TEST_F(LinkSettingsTest, WritesTheChangedOptionsInOneCall) {
  struct Row {
    const char* name;
    std::uint32_t variant;
    PlorNicParamList requested;
    const char* written;
  };
  const PlorNicParamList every = {Enum("NVM", 4),       Enum("FECForceMode", 1), Enum("FECAnMode", 0),
                                  Int("Vantix", 1),     Enum("DCBXMode", 2),     Int("RoCE", 7),
                                  Int("FECOverride", 1)};
  const Row rows[] = {
      {"every parameter", kFlagLka, every, "26=2 212=0 145=1 272=1 29=4 31=4 20=7 239=1"},
      {"every parameter, Wkb", kFlagWkb, every, "26=2 34=17 145=1 272=1 29=4 31=4 20=7 239=1"},
      {"Vantix and NVM", kFlagLka, {Int("Vantix", 1), Enum("NVM", 0)}, "29=0 31=0 239=1"},
      {"a later request of a name wins", kFlagLka, {Int("RoCE", 2), Int("RoCE", 6)}, "20=6"},
      {"unknown names skipped", kFlagLka, {Int("Speed", 3), Int("RoCE", 2)}, "20=2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    store_.values.clear();
    store_.writes.clear();
    Set(31, 2);
    Set(29, 3);
    Set(212, 3);
    Set(34, 0x01);
    auto& port = Port(row.variant);
    EXPECT_EQ(Write(port, row.requested), kDvOk);
    EXPECT_EQ(Writes(), row.written);
  }
}

TEST_F(LinkSettingsTest, WkbKeepsTheOtherBitsOfOption34) {
  auto& port = Port(kFlagWkb);
  Set(34, 0xFFFFFF15);
  store_.sizes[34] = 8;
  ASSERT_EQ(Read(port), kDvOk);
  EXPECT_EQ(params_[2].EnumCurrentValue, 0u);
  EXPECT_EQ(Write(port, {Enum("FECAnMode", 1)}), kDvOk);
  EXPECT_EQ(Stored(34), 0xFFFFFF05u);
  EXPECT_EQ(Write(port, {Enum("FECAnMode", 0)}), kDvOk);
  EXPECT_EQ(Stored(34), 0xFFFFFF15u);
  store_.singleReadStatus = 5;  // the read of option 34 alone fails: nothing written
  EXPECT_EQ(Write(port, {Enum("FECAnMode", 1)}), kDvFailed);
  EXPECT_EQ(Writes(), "34=4294967045 | 34=4294967061");
}

TEST_F(LinkSettingsTest, WritesZeroExtendedToTheOptionSize) {
  auto& port = Port(kFlagLka);
  Set(20, 0xAABBCCDD11223344ull);
  store_.sizes[20] = 8;
  store_.sizes[239] = 1;
  EXPECT_EQ(Write(port, {Int("RoCE", 5), Int("Vantix", 1)}), kDvOk);
  EXPECT_EQ(Stored(20), 5u);
  EXPECT_EQ(Writes(), "20=5 239=1");
  store_.sizes[239] = 200;
  EXPECT_EQ(Write(port, {Int("Vantix", 0)}), kDvFailed);
}

TEST_F(LinkSettingsTest, PloverWriteReadsBack) {
  auto& port = Port(kFlagLkp, 0x0E, 4, true);
  Set(27, 14);
  Set(28, 14);
  EXPECT_EQ(Write(port, {Enum("NVM", 8), Int("RoCE", 4)}), kDvOk);
  EXPECT_EQ(Writes(), "27=8 28=8 29=0 31=0 20=4");
  ASSERT_EQ(Read(port), kDvOk);
  EXPECT_EQ(Shown(params_), "NVM=8 Vantix=0 FECOverride=0 DCBXMode=0 RoCE=4");
  EXPECT_EQ(Write(port, {Enum("NVM", 6)}), kDvOk);
  ASSERT_EQ(Read(port), kDvOk);
  EXPECT_EQ(params_[0].EnumCurrentValue, 6u);
  // The FEC parameters are not the board's.
  EXPECT_EQ(Write(port, {Enum("FECAnMode", 1)}, 0), kDvInvalidParameter);
  EXPECT_EQ(Writes(), "27=8 28=8 29=0 31=0 20=4 | 27=6 28=6 29=0 31=0");
}

TEST_F(LinkSettingsTest, UnchangedRequestTakesNoLock) {
  for (const bool plover : {false, true}) {
    SCOPED_TRACE(plover ? "Plover" : "standard");
    store_.values.clear();
    Set(31, 4);
    Set(29, 4);
    Set(27, 8);
    Set(28, 8);
    Set(20, 3);
    auto& port = Port(kFlagLka, 0x0A, 4, plover);
    ASSERT_EQ(Read(port), kDvOk);
    PlorNicParamList same = params_;
    store_.inits = 0;
    EXPECT_EQ(Write(port, same), kDvOk);
    EXPECT_EQ(store_.inits, 1);  // the read of the current values only
  }
  EXPECT_EQ(Writes(), "");
}

TEST_F(LinkSettingsTest, Refusals) {
  struct Row {
    const char* name;
    PlorNicParamList requested;
    std::uint32_t variant;
  };
  const Row rows[] = {
      {"RoCE 8", {Int("RoCE", 8)}, kFlagLka},
      {"FECOverride 2", {Int("FECOverride", 2)}, kFlagLka},
      {"an empty request", {}, kFlagLka},
      {"no link-settings name", {Int("Speed", 1)}, kFlagLka},
      {"NVM Unknown", {Enum("NVM", 0xFFFFFFFF)}, kFlagLka},
      {"a speed the port lacks", {Enum("NVM", 7)}, kFlagLka},
      {"DCBX on an unknown variant", {Enum("DCBXMode", 0)}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Set(31, 4);
    Set(29, 4);
    auto& port = Port(row.variant);
    EXPECT_EQ(Write(port, row.requested), kDvInvalidParameter);
  }
  // RoCE 7 is a priority the port takes.
  EXPECT_EQ(Write(Port(kFlagLka), {Int("RoCE", 7)}), kDvOk);
  EXPECT_EQ(Writes(), "20=7");
}

TEST_F(LinkSettingsTest, FailedWriteReleasesTheLock) {
  auto& port = Port(kFlagLka);
  store_.writeStatus = 5;
  EXPECT_EQ(Write(port, {Int("RoCE", 1)}), kDvFailed);
  EXPECT_EQ(Writes(), "20=1");
  EXPECT_EQ(Stored(20), 0u);
}

}  // namespace
}  // namespace skelder::objects

namespace skelder::objects {
namespace {

using testing::Mac;
using testing::NdisDeviceTest;

// An Lka adapter of one port whose driver keeps the link-settings options of port 0 (and the
// option a list read ends with).
std::string LkaHost() {
  std::string options;
  const std::pair<int, int> values[] = {{9, 0}, {31, 4}, {29, 4}, {145, 1}, {212, 2}, {239, 0}, {20, 3}, {272, 0}, {26, 1}};
  for (const auto& [id, value] : values) {
    options += (options.empty() ? "" : ", ") + std::string(R"({"id": )") + std::to_string(id) +
               R"(, "entity": 0, "length": 1, "value": )" + std::to_string(value) + "}";
  }
  return std::string(R"({"adapters": [{"name": "lka", "family": "current", "pci": {"vendor": "0x1c5b", )") +
         R"("device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101", "revision": "0x10"}, )" +
         R"("location": {"bus": 94}, "current": {"options": [)" + options + R"(]}, "ports": [{"link": {"up": true}, )" +
         R"("functions": [{"function": 0, "interface": "vmnic0", "mac": ")" + Mac(40) +
         R"(", "mtu": 1500, "driver": {"name": "reviduv", "version": "7.13.1", "firmware": "mfw 8.30.0.0"}}]}]}]})";
}

class LinkSettingsHostTest : public NdisDeviceTest {
 protected:
  void TearDown() override {
    port_ = DvObjPtr();
    adapter_.reset();
    NdisDeviceTest::TearDown();
  }
  DvPhysicalPort& PortOf(const char* interface) {
    const std::uint32_t handle = Handle(interface);
    VYK_ADAPTER_INFO info{};
    info.version = kAdapterInfoVersion;
    EXPECT_EQ(VykmapiGetPhyNic(handle, &info), VYKMAPI_OK);
    adapter_ = std::make_unique<DvPhysicalAdapter>();
    EXPECT_EQ(adapter_->SetIdAndHandles("94", {handle}, {info}), kDvOk);
    EXPECT_EQ(adapter_->refresh(kDvRefreshAll), kDvOk);
    EXPECT_EQ(adapter_->GetPhyPort(std::uint16_t{0}, port_), kDvOk);
    return *port_.As<DvPhysicalPort>();
  }
  std::string Read(DvPhysicalPort& port) {
    PlorNicParamList params;
    VykEnumParamList enums;
    const DvResult result = port.GetLinkSettingsParams(params, enums, 1);
    return result == kDvOk ? Shown(params) : "result " + std::to_string(result);
  }

  std::unique_ptr<DvPhysicalAdapter> adapter_;
  DvObjPtr port_;
};

TEST_F(LinkSettingsHostTest, ReadAndWriteThroughTheLibrary) {
  Start(LkaHost());
  DvPhysicalPort& port = PortOf("vmnic0");
  EXPECT_EQ(Read(port), "NVM=4 FECForceMode=1 FECAnMode=2 Vantix=0 DCBXMode=1 RoCE=3 FECOverride=0");
  PlorNicParamList change = {Int("Vantix", 1), Enum("NVM", 0), Int("RoCE", 3)};
  EXPECT_EQ(port.SetLinkSettingsAdvancedParams(change, 1, 1), kDvOk);
  EXPECT_EQ(Read(port), "NVM=0 FECForceMode=1 FECAnMode=2 Vantix=1 DCBXMode=1 RoCE=3 FECOverride=0");

  // Another process holding the adapter: both fail, nothing changes.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = VykmapiInitDiag(Handle("vmnic0")) == VYKMAPI_OK ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(Read(port), "result 1");
  PlorNicParamList roce = {Int("RoCE", 5)};
  EXPECT_EQ(port.SetLinkSettingsAdvancedParams(roce, 1, 1), kDvFailed);
  (void)!::write(release[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_EQ(Read(port), "NVM=0 FECForceMode=1 FECAnMode=2 Vantix=1 DCBXMode=1 RoCE=3 FECOverride=0");
}

}  // namespace
}  // namespace skelder::objects
