// The NIC device's advanced parameters: descriptors built from the management library over a
// simulated host, and the setter's checks, writes and restart; a stand-in parameter set gives
// the kinds and answers the library's own set has not (hexadecimal and text parameters, a
// restart answered 201, an iSCSI boot device).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nic_host.h"
#include "objects/function/dv_function.h"
#include "objects/base/plor_nic_param.h"

namespace skelder::objects {
namespace {

using namespace testing;

PlorNicParam Int(const char* name, std::uint32_t value) {
  PlorNicParam p;
  p.ParamName = name;
  p.IntCurrentValue = value;
  return p;
}
PlorNicParam Enum(const char* name, std::uint32_t value) {
  PlorNicParam p;
  p.ParamName = name;
  p.Type = kPlorNicParamEnum;
  p.EnumCurrentValue = value;
  return p;
}
PlorNicParam Str(const char* name, const char* value) {
  PlorNicParam p;
  p.ParamName = name;
  p.Type = kPlorNicParamString;
  p.StringCurrentValue = value;
  return p;
}

const PlorNicParam* Find(const PlorNicParamList& list, const char* name) {
  for (const PlorNicParam& p : list) {
    if (p.ParamName == name) return &p;
  }
  return nullptr;
}

std::vector<std::string> Names(const PlorNicParamList& list) {
  std::vector<std::string> names;
  for (const PlorNicParam& p : list) names.push_back(p.ParamName);
  return names;
}

TEST_F(NdisDeviceTest, DescriptorsFromTheLibrary) {
  Start();
  PlorNicParamList params;
  ASSERT_EQ(Device("vmnic2").GetPlorNicParams(params), 0u);
  EXPECT_EQ(Names(params), (std::vector<std::string>{"FlowControl", "InterruptModeration", "JumboPacket",
                                                     "SpeedDuplex", "ReceiveBuffer", "TransmitBuffer",
                                                     "WakeUpCapability", "ChecksumOffload", "TcpSegOffload"}));
  const PlorNicParam* jumbo = Find(params, "JumboPacket");
  ASSERT_NE(jumbo, nullptr);
  EXPECT_EQ(jumbo->Type, kPlorNicParamNumeric);
  EXPECT_EQ(jumbo->ParamDesc, "Jumbo Packet");
  EXPECT_EQ(jumbo->Min, 1500u);
  EXPECT_EQ(jumbo->Max, 9000u);
  EXPECT_EQ(jumbo->Step, 500u);
  EXPECT_EQ(jumbo->Base, 10u);
  EXPECT_EQ(jumbo->IntCurrentValue, 9000u) << "the interface's MTU";
  const PlorNicParam* flow = Find(params, "FlowControl");
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->Type, kPlorNicParamEnum);
  EXPECT_EQ(flow->EnumValues, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(flow->EnumNames.front(), "Autoneg Tx/Rx Enable");

  // Appended to what the caller had.
  PlorNicParamList more(1);
  ASSERT_EQ(Device("vmnic8").GetPlorNicParams(more), 0u);
  EXPECT_EQ(Names(more), (std::vector<std::string>{"", "RoCE", "RoCECurrMTU", "FECMode"}));

  // The 10G family's DCBX mode cannot be read from this host's NVRAM: the build ends there, the
  // descriptors before it kept.
  PlorNicParamList tenGig;
  EXPECT_EQ(Device("vmnic0").GetPlorNicParams(tenGig), 1u);
  EXPECT_EQ(tenGig.size(), 8u);
  EXPECT_EQ(tenGig.back().ParamName, "TcpSegOffload");

  PlorNicParamList none;
  EXPECT_EQ(Device("vmnic3").GetPlorNicParams(none), 1u) << "a family without parameters";
  EXPECT_EQ(BuildPlorNicParams(0xBAD, none), 75u) << "no list for a handle the library does not know";
}

TEST_F(NdisDeviceTest, SettingThroughTheLibrary) {
  Start();
  DvNdisDevice& d = Device("vmnic2");
  PlorNicParamList requests = {Int("ReceiveBuffer", 512), Enum("FlowControl", 3), Int("NotAParameter", 1)};
  EXPECT_EQ(d.SetPlorNicParams(requests, true, true), 0u);
  PlorNicParamList now;
  ASSERT_EQ(d.GetPlorNicParams(now), 0u);
  EXPECT_EQ(Find(now, "ReceiveBuffer")->IntCurrentValue, 512u);
  EXPECT_EQ(Find(now, "FlowControl")->EnumCurrentValue, 3u);

  // Refused requests write nothing.
  PlorNicParamList bad = {Enum("FlowControl", 1), Int("ReceiveBuffer", 1)};
  EXPECT_EQ(d.SetPlorNicParams(bad, true, false), 22u);
  now.clear();
  d.GetPlorNicParams(now);
  EXPECT_EQ(Find(now, "FlowControl")->EnumCurrentValue, 3u);
  PlorNicParamList unknown = {Int("NotAParameter", 1)};
  EXPECT_EQ(d.SetPlorNicParams(unknown, true, true), 22u);
  EXPECT_EQ(Device("vmnic3").SetPlorNicParams(requests, true, true), 1u) << "a family without parameters";

  // With a restart: the NIC is disabled and enabled again.
  PlorNicParamList same = {Int("ReceiveBuffer", 512)};
  EXPECT_EQ(d.SetPlorNicParams(same, false, true), 0u);
}

// Any write that needs a reboot makes the answer 23, not only the last one.
TEST_F(NdisDeviceTest, AWriteNeedingARebootIsRemembered) {
  Start(Host(R"({"up": true})", R"({"on": "vmnic2", "request": "ethtool.SRINGPARAM", "errno": "EIO"})"));
  DvNdisDevice& d = Device("vmnic2");
  PlorNicParamList requests = {Int("ReceiveBuffer", 512), Enum("FlowControl", 3)};
  EXPECT_EQ(d.SetPlorNicParams(requests, true, true), 23u);
  PlorNicParamList now;
  ASSERT_EQ(d.GetPlorNicParams(now), 0u);
  EXPECT_EQ(Find(now, "FlowControl")->EnumCurrentValue, 3u) << "the later write was made";
}

// The function's diagnostic bracket and self tests reach the management library's own entries
// on a simulated host whose current-family driver fails its NVRAM test.
TEST_F(NdisDeviceTest, TheFunctionsSelfTestsOverTheLibrary) {
  std::string adapter = Adapter("lka", "current", "0x1c5b", "0x8070", 94, "vmnic8", 8, "reviduv");
  adapter.insert(1, R"("current": {"self_test_failures": [4]}, )");
  Start(R"({"adapters": [)" + adapter + "]}");
  const std::uint32_t handle = Handle("vmnic8");
  VYK_ADAPTER_INFO info{};
  info.version = kAdapterInfoVersion;
  ASSERT_EQ(VykmapiGetPhyNic(handle, &info), VYKMAPI_OK);
  DvFunction f;
  ASSERT_EQ(f.SetIdAndHandle("vmnic8", handle, &info, nullptr), 0u);
  EXPECT_NE(f.TestEEPROM(), 0u) << "outside diagnostic mode";
  ASSERT_EQ(f.InitDiag(), 0u);
  EXPECT_EQ(f.IsInDiag(), 1u);
  EXPECT_EQ(f.TestControlRegisters(), 0u);
  EXPECT_EQ(f.TestEEPROM(), VYKMAPI_READ_EEPROM_FAILED);
  EXPECT_EQ(f.TestInternalMemory(), 0u);
  EXPECT_EQ(f.UnInitDiag(), 0u);
  EXPECT_EQ(f.IsInDiag(), 0u);
}

// ---- A stand-in parameter set ----

class NdisParamStandInTest : public NdisStandInTest {
 protected:
  void SetUp() override {
    Start();
    fake_.keys = {"JumboPacket", "Hex", "FlowControl", "NetworkAddress"};
    fake_.params = {
        {"JumboPacket", {"1500", TextRunOf({"Type", "int", "Min", "1500", "Max", "9000", "Step", "500"}), ""}},
        {"Hex", {"ff", TextRunOf({"Type", "dword", "Base", "16", "Max", "ffff"}), ""}},
        {"FlowControl", {"0", TextRunOf({"Type", "enum", "Default", "0"}), TextRunOf({"0", "Off", "1", "On"})}},
        {"NetworkAddress", {"abc", TextRunOf({"Type", "edit", "LimitText", "12"}), ""}},
    };
  }
  StandIn<NicEntries> standIn_{With([](NicEntries& e) {
    e.GetPlorNicParamList = FakeParamList;
    e.GetPlorNicParamInfo = FakeParamInfo;
    e.SetPlorNicParam2 = FakeWrite;
    e.EnableDevice = FakeRestart;
    e.GetPLORNicInfoEx = FakeDetails;
  })};
};

TEST_F(NdisParamStandInTest, EachKindOfDescriptor) {
  PlorNicParamList params;
  ASSERT_EQ(Device("vmnic8").GetPlorNicParams(params), 0u);
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[1].Base, 16u);
  EXPECT_EQ(params[1].IntCurrentValue, 0xffu);
  EXPECT_EQ(params[1].Max, 0xffffu);
  EXPECT_EQ(params[3].Type, kPlorNicParamString);
  EXPECT_EQ(params[3].MaxLength, 12u);
  EXPECT_EQ(params[3].StringCurrentValue, "abc");
}

TEST_F(NdisParamStandInTest, WritesOnlyChangedValuesInTheirTexts) {
  DvNdisDevice& d = Device("vmnic8");
  PlorNicParamList requests = {Int("JumboPacket", 1500), Int("Hex", 0x1f),      Enum("FlowControl", 1),
                               Str("NetworkAddress", ""), Int("JumboPacket", 2000)};
  EXPECT_EQ(d.SetPlorNicParams(requests, true, false), 0u);
  EXPECT_EQ(fake_.writes, (std::vector<std::string>{"Hex=0x1f", "FlowControl=1", "NetworkAddress=(null)",
                                                    "JumboPacket=2000"}));
  EXPECT_EQ(fake_.calls, std::vector<std::string>{}) << "no restart";

  // Nothing changes, yet the NIC is restarted.
  fake_.writes.clear();
  PlorNicParamList same = {Int("JumboPacket", 1500), Str("NetworkAddress", "abc")};
  EXPECT_EQ(d.SetPlorNicParams(same, false, false), 0u);
  EXPECT_EQ(fake_.writes, std::vector<std::string>{});
  EXPECT_EQ(fake_.calls, std::vector<std::string>{"restart 2"});
}

TEST_F(NdisParamStandInTest, AFailingWriteStopsTheLaterOnes) {
  fake_.writeAnswers = {{"Hex", VYKMAPI_WRITE_CONFIG_FAILED}};
  PlorNicParamList requests = {Int("JumboPacket", 2000), Int("Hex", 1), Enum("FlowControl", 1)};
  EXPECT_EQ(Device("vmnic8").SetPlorNicParams(requests, false, false), 22u);
  EXPECT_EQ(fake_.writes, (std::vector<std::string>{"JumboPacket=2000", "Hex=0x1"}));
  EXPECT_EQ(fake_.calls, std::vector<std::string>{}) << "no restart";
}

TEST_F(NdisParamStandInTest, RebootAnswersAndTheRestart) {
  struct Case {
    const char* what;
    std::uint32_t jumboAnswer;  // the write before the last
    bool noRestart;
    std::uint32_t supportedFlag;
    std::uint32_t restartAnswer;
    DvResult result;
    bool restarted;
  } cases[] = {
      {"a write before the last needs a reboot", VYKMAPI_REBOOT_REQUIRED, true, 0, 0, 23, false},
      {"every write took", VYKMAPI_OK, true, 0, 0, 0, false},
      {"restarted", VYKMAPI_OK, false, 0, VYKMAPI_OK, 0, true},
      {"the restart needs a reboot", VYKMAPI_OK, false, 0, VYKMAPI_REBOOT_REQUIRED, 23, true},
      {"the restart failed", VYKMAPI_OK, false, 0, VYKMAPI_DRIVER_COMMUNICATE_ERROR, 24, true},
      {"an iSCSI boot device is not restarted", VYKMAPI_OK, false, 1u << 3, VYKMAPI_OK, 23, false},
      {"other capability bits restart", VYKMAPI_OK, false, ~(1u << 3), VYKMAPI_OK, 0, true},
  };
  for (const Case& c : cases) {
    fake_.writeAnswers = {{"JumboPacket", c.jumboAnswer}};
    fake_.supportedFlag = c.supportedFlag;
    fake_.restartAnswer = c.restartAnswer;
    fake_.calls.clear();
    DvNdisDevice& d = Device("vmnic8");  // the details copy takes the capability bits
    PlorNicParamList requests = {Int("JumboPacket", 2000), Int("Hex", 1)};
    EXPECT_EQ(d.SetPlorNicParams(requests, c.noRestart, true), c.result) << c.what;
    EXPECT_EQ(fake_.calls.size(), c.restarted ? 1u : 0u) << c.what;
  }
}

TEST_F(NdisParamStandInTest, BuilderFailures) {
  struct Case {
    const char* what;
    std::uint32_t listStatus;
    std::uint32_t listLength;
    bool dropHexType;
    DvResult result;
    std::size_t kept;  // descriptors appended before the failure
  } cases[] = {
      {"the list cannot be read", VYKMAPI_DRIVER_COMMUNICATE_ERROR, 0, false, 75, 0},
      {"a list longer than the bound", VYKMAPI_OK, kMaxPlorNicParamText + 1, false, 55, 0},
      {"a parameter without type", VYKMAPI_OK, 0, true, 1, 1},
      {"an empty list", VYKMAPI_OK, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    fake_.listStatus = c.listStatus;
    fake_.listLength = c.listLength;
    if (c.dropHexType) fake_.params["Hex"][1] = TextRunOf({"Max", "ffff"});
    PlorNicParamList params(2);  // an empty list empties it; failures keep what was there
    const std::size_t before = c.result == 0 ? 0 : params.size();
    EXPECT_EQ(BuildPlorNicParams(Handle("vmnic8"), params), c.result) << c.what;
    EXPECT_EQ(params.size(), before + c.kept) << c.what;
    PlorNicParamList requests = {Int("JumboPacket", 2000)};
    EXPECT_EQ(Device("vmnic8").SetPlorNicParams(requests, true, false), c.result == 0 ? 22u : c.result)
        << c.what << ": the setter passes the builder's failure on";
  }
  fake_.listStatus = VYKMAPI_OK;
  fake_.listLength = 0;
  fake_.params.erase("JumboPacket");
  PlorNicParamList params;
  EXPECT_EQ(BuildPlorNicParams(Handle("vmnic8"), params), 1u) << "a parameter whose texts cannot be read";
}

// The function's own setter over the same parameters: it writes every request (only the known
// ones with ignoreUnknown), refuses a write answered 201, and guards the restart with the
// details it was handed.
TEST_F(NdisParamStandInTest, TheFunctionVariantDiffers) {
  const std::uint32_t handle = Handle("vmnic8");
  VYK_ADAPTER_INFO info{};
  info.version = kAdapterInfoVersion;
  ASSERT_EQ(VykmapiGetPhyNic(handle, &info), VYKMAPI_OK);
  struct Case {
    const char* what;
    std::uint32_t nicType;  // 0: the record's own
    std::uint32_t supportedFlag;
    std::map<std::string, std::uint32_t> writeAnswers;
    std::uint32_t listStatus;
    bool noRestart, ignoreUnknown;
    DvResult result;
    std::vector<std::string> writes;
    std::vector<std::string> calls;
  } cases[] = {
      {"unchanged values are written too", 0, 0, {}, VYKMAPI_OK, true, false, 0,
       {"JumboPacket=1500", "Hex=0x1f"}, {}},
      {"unknown requests are passed over", 0, 0, {}, VYKMAPI_OK, false, true, 0,
       {"JumboPacket=1500", "Hex=0x1f"}, {"restart 2"}},
      {"a write answered 201 fails", 0, 0, {{"JumboPacket", VYKMAPI_REBOOT_REQUIRED}}, VYKMAPI_OK, true, false, 22,
       {"JumboPacket=1500"}, {}},
      {"an iSCSI boot function is not restarted", 0, 1u << 3, {}, VYKMAPI_OK, false, false, 23,
       {"JumboPacket=1500", "Hex=0x1f"}, {}},
      {"the builder's failure", 0, 0, {}, VYKMAPI_DRIVER_COMMUNICATE_ERROR, false, false, 75, {}, {}},
      {"a family without parameters", 2, 0, {}, VYKMAPI_OK, false, false, 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.writes.clear();
    fake_.calls.clear();
    fake_.writeAnswers = c.writeAnswers;
    fake_.listStatus = c.listStatus;
    VYK_ADAPTER_INFO record = info;
    if (c.nicType != 0) record.block.nic_type = c.nicType;
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    details.supported_flag = c.supportedFlag;
    DvFunction f;
    ASSERT_EQ(f.SetIdAndHandle("id:vmnic8", handle, &record, &details), 0u);
    PlorNicParamList requests = {Int("JumboPacket", 1500), Int("Hex", 0x1f)};
    if (c.ignoreUnknown) requests.push_back(Int("NotAParameter", 1));
    EXPECT_EQ(f.SetPlorNicParams(requests, c.noRestart, c.ignoreUnknown), c.result);
    EXPECT_EQ(fake_.writes, c.writes);
    EXPECT_EQ(fake_.calls, c.calls);
  }
  // The reader: 25 outside the three families, else the descriptors.
  fake_.listStatus = VYKMAPI_OK;
  DvFunction f;
  ASSERT_EQ(f.SetIdAndHandle("id:vmnic8", handle, &info, nullptr), 0u);
  PlorNicParamList params;
  EXPECT_EQ(f.GetPlorNicParams(params), 0u);
  EXPECT_EQ(Names(params), (std::vector<std::string>{"JumboPacket", "Hex", "FlowControl", "NetworkAddress"}));
  VYK_ADAPTER_INFO other = info;
  other.block.nic_type = 2;
  DvFunction g;
  ASSERT_EQ(g.SetIdAndHandle("id:other", handle, &other, nullptr), 0u);
  EXPECT_EQ(g.GetPlorNicParams(params), 25u);
}

}  // namespace
}  // namespace skelder::objects
