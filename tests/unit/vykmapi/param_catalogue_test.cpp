// The advanced-parameter entries: key lists, parameter information and enumerations of each
// family through the two-call protocol, the lists and defaults asked from the device, and the
// set entry's checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "param_host.h"
#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/earlier/ruvo_chips.h"
#include "vykmapi/entries/param_entries.h"

namespace skelder::testing {
namespace {

// A text run of terminated strings as a list ("a|b|c"; the terminators of the last string and of
// the run are not shown).
std::string Strings(const std::vector<char>& bytes, std::uint32_t len) {
  std::string out;
  for (std::uint32_t i = 0; i + 2 < len; ++i) out += bytes[i] == '\0' ? '|' : bytes[i];
  return out;
}

constexpr char kCanary = 0x5A;

class ParamCatalogueTest : public NicHostTest {
 protected:
  // The key list by the two-call protocol; also checks a buffer one byte short.
  static std::string KeyList(const char* interface) {
    const std::uint32_t h = H(interface);
    std::uint32_t len = 0;
    EXPECT_EQ(VykmapiGetPlorNicParamList(h, nullptr, &len), VYKMAPI_OK);
    std::vector<char> buf(len + 8, kCanary);
    std::uint32_t short_len = len - 1;
    EXPECT_EQ(VykmapiGetPlorNicParamList(h, buf.data(), &short_len), VYKMAPI_BUFSHORT);
    EXPECT_EQ(short_len, len);
    for (std::size_t i = len - 1; i < buf.size(); ++i) EXPECT_EQ(buf[i], kCanary) << "written at " << i;
    std::uint32_t exact = len;
    EXPECT_EQ(VykmapiGetPlorNicParamList(h, buf.data(), &exact), VYKMAPI_OK);
    EXPECT_EQ(exact, len);
    EXPECT_EQ(buf[len - 1], '\0');
    EXPECT_EQ(buf[len], kCanary);
    return Strings(buf, len);
  }

  struct Info {
    std::uint32_t status = 0;
    std::string value, info, enumeration;
  };
  // One parameter by the two-call protocol: lengths first, then buffers of exactly those sizes;
  // buffers one byte short answer 3 with the same lengths and nothing written past them.
  static Info ParamInfo(const char* interface, const char* key) {
    const std::uint32_t h = H(interface);
    std::uint32_t value_len = 0, info_len = 0, enum_len = 0;
    Info out;
    out.status = VykmapiGetPlorNicParamInfo(h, key, nullptr, &value_len, nullptr, &info_len, nullptr, &enum_len);
    if (out.status != VYKMAPI_OK) return out;
    std::vector<char> value(value_len + 8, kCanary), info(info_len + 8, kCanary), en(enum_len + 8, kCanary);
    std::uint32_t v = value_len, i = info_len, e = enum_len;
    EXPECT_EQ(VykmapiGetPlorNicParamInfo(h, key, value.data(), &v, info.data(), &i, en.data(), &e), VYKMAPI_OK) << key;
    EXPECT_EQ(v, value_len);
    EXPECT_EQ(e, enum_len);
    // The length query may count a longer default than the device then gives (SpeedDuplex).
    EXPECT_LE(i, info_len);
    info_len = i;
    EXPECT_EQ(info[info_len], kCanary);
    out.value = value.data();
    out.info = Strings(info, info_len);
    out.enumeration = enum_len == 0 ? "" : Strings(en, enum_len);

    std::vector<char> small(info_len + 8, kCanary);
    i = info_len - 1;
    EXPECT_EQ(VykmapiGetPlorNicParamInfo(h, key, value.data(), &v, small.data(), &i, en.data(), &e), VYKMAPI_BUFSHORT);
    EXPECT_EQ(i, info_len);
    for (std::size_t k = info_len - 1; k < small.size(); ++k) EXPECT_EQ(small[k], kCanary) << key << " at " << k;
    if (enum_len > 0) {
      std::vector<char> small_enum(enum_len + 8, kCanary);
      i = info_len;
      e = enum_len - 1;
      EXPECT_EQ(VykmapiGetPlorNicParamInfo(h, key, value.data(), &v, info.data(), &i, small_enum.data(), &e),
                VYKMAPI_BUFSHORT);
      EXPECT_EQ(e, enum_len);
      for (std::size_t k = enum_len - 1; k < small_enum.size(); ++k) EXPECT_EQ(small_enum[k], kCanary) << key;
    }
    return out;
  }
};

TEST_F(ParamCatalogueTest, EachFamilyListsItsParameters) {
  StartStandard();
  EXPECT_EQ(KeyList("vmnic2"),
            "FlowControl|InterruptModeration|JumboPacket|SpeedDuplex|ReceiveBuffer|TransmitBuffer|WakeUpCapability|"
            "ChecksumOffload|TcpSegOffload");
  EXPECT_EQ(KeyList("vmnic0"),
            "FlowControl|JumboPacket|SpeedDuplex|ReceiveBuffer|TransmitBuffer|WakeUpCapability|ChecksumOffload|"
            "TcpSegOffload|NvmDcbxCFg");
  // The native driver's Wake-on-LAN answer says whether wake-up is on.
  EXPECT_EQ(KeyList("vmnic7"), "ReceiveBuffer|TransmitBuffer|FlowControl|TcpSegOffload|NvmDcbxCFg");
  ASSERT_EQ(VykmapiSetPlorNicParam2(H("vmnic7"), "WakeUpCapability", "1"), VYKMAPI_OK);
  EXPECT_EQ(KeyList("vmnic7"), "ReceiveBuffer|TransmitBuffer|WakeUpCapability|FlowControl|TcpSegOffload|NvmDcbxCFg");
  EXPECT_EQ(KeyList("vmnic8"), "RoCE|RoCECurrMTU|FECMode");
}

TEST_F(ParamCatalogueTest, WakeUpCapabilityNeedsMagicPacketWake) {
  HostKeys keys;
  keys.ten_gig_fn = R"(, "wake_on_lan": false)";
  StartStandard(keys, R"({"on": "vmnic2", "request": "ethtool.GWOL", "errno": "EIO"})");
  EXPECT_EQ(KeyList("vmnic0"),
            "FlowControl|JumboPacket|SpeedDuplex|ReceiveBuffer|TransmitBuffer|ChecksumOffload|TcpSegOffload|NvmDcbxCFg");
  // A failing query keeps the key.
  EXPECT_NE(KeyList("vmnic2").find("WakeUpCapability"), std::string::npos);
}

TEST_F(ParamCatalogueTest, InformationOfEveryParameter) {
  HostKeys keys;
  keys.ten_gig_fn = R"(, "rings": {"rx_max": 2000, "tx_max": 3000})";
  StartStandard(keys);
  struct Row {
    const char* interface;
    const char* key;
    const char* value;
    const char* info;
    const char* enumeration;
  } rows[] = {
      {"vmnic0", "JumboPacket", "1500", "ParamDesc|Jumbo Packet|Type|int|Default|1500|Min|1500|Max|9000|Step|500|Base|10",
       ""},
      {"vmnic0", "ReceiveBuffer", "1019",
       "ParamDesc|Receive Buffers|Type|int|Default|1019|Min|64|Max|2000|Step|1|Base|10", ""},
      {"vmnic0", "TransmitBuffer", "3000",
       "ParamDesc|Transmit Buffers|Type|int|Default|4078|Min|64|Max|3000|Step|1|Base|10", ""},
      {"vmnic2", "ReceiveBuffer", "1019",
       "ParamDesc|Receive Buffers|Type|int|Default|255|Min|32|Max|4078|Step|1|Base|10", ""},
      {"vmnic2", "TransmitBuffer", "4078",
       "ParamDesc|Transmit Buffers|Type|int|Default|255|Min|32|Max|4078|Step|1|Base|10", ""},
      {"vmnic0", "SpeedDuplex", "12", "ParamDesc|Speed & Duplex|Type|enum|Default|6",
       "5|1000BaseT/Full|6|AutoNeg|12|10000BaseT/Full"},
      {"vmnic0", "FlowControl", "0", "ParamDesc|Flow Control|Type|enum|Default|0",
       "0|Autoneg Tx/Rx Enable|1|Autoneg Tx Enable|2|Autoneg Rx Enable|3|Autoneg Tx/Rx Disable|4|Forced Tx/Rx "
       "Enable|5|Forced Tx Enable|6|Forced Rx Enable|7|Forced Tx/Rx Disable"},
      {"vmnic0", "WakeUpCapability", "0", "ParamDesc|Wake Up Capability|Type|enum|Default|1", "0|None|1|Magic Packet"},
      {"vmnic0", "ChecksumOffload", "3", "ParamDesc|Checksum Offload|Type|enum|Default|3",
       "0|TxRxChecksumDisabled|1|TxChecksumEnabled|2|RxChecksumEnabled|3|TxRxChecksumEnabled"},
      {"vmnic0", "TcpSegOffload", "1", "ParamDesc|Tcp Segmentation Offload|Type|enum|Default|1", "0|Disabled|1|Enabled"},
      {"vmnic2", "InterruptModeration", "1", "ParamDesc|Interrupt Moderation|Type|enum|Default|0",
       "0|Disabled|1|Enabled"},
      {"vmnic7", "ReceiveBuffer", "1024",
       "ParamDesc|Receive Buffers|Type|int|Default|1019|Min|64|Max|4096|Step|1|Base|10", ""},
      {"vmnic8", "RoCE", "1", "ParamDesc|RoCE|Type|enum|Default|0", "1|Enabled"},
      {"vmnic8", "RoCECurrMTU", "4", "ParamDesc|RoCE Current MTU|Type|enum|Default|0", "4|2048"},
      {"vmnic8", "FECMode", "0", "ParamDesc|FEC Mode|Type|enum|Default|0",
       "0|FEC_None|1|FEC_Firecode|2|FEC_RS|3|FEC_Auto|4|FEC_Unsupported"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.interface) + " " + r.key);
    const Info info = ParamInfo(r.interface, r.key);
    EXPECT_EQ(info.status, VYKMAPI_OK);
    EXPECT_EQ(info.value, r.value);
    EXPECT_EQ(info.info, r.info);
    EXPECT_EQ(info.enumeration, r.enumeration);
  }
}

TEST_F(ParamCatalogueTest, SpeedAndFlowControlListsComeFromTheDevice) {
  struct Case {
    const char* supported;
    bool legacy;  // the record made a legacy gigabit one
    const char* speeds;
    const char* speed_default;
    const char* flow_default;
    std::size_t flow_rows;
  } cases[] = {
      {"0x107f", false, "0|10BaseT/Half|1|10BaseT/Full|2|100BaseT/Half|3|100BaseT/Full|4|1000BaseT/Half|5|1000BaseT/"
                        "Full|6|AutoNeg|12|10000BaseT/Full",
       "6", "0", 8},
      {"0x107f", true, "0|10BaseT/Half|1|10BaseT/Full|2|100BaseT/Half|3|100BaseT/Full|6|AutoNeg|12|10000BaseT/Full", "6",
       "0", 8},
      {"0x1000", false, "12|10000BaseT/Full", "12", "4", 4},
      {"0x0028", false, "3|100BaseT/Full|5|1000BaseT/Full", "5", "4", 4},
      {"0x0400", false, "", "6", "4", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.supported) + (c.legacy ? " legacy" : ""));
    HostKeys keys;
    keys.gigabit_link = std::string(R"({"supported": ")") + c.supported + R"("})";
    StartStandard(keys);
    if (c.legacy) {
      Rec("vmnic2")->info.nic_type = kNicLegacyGigabit;
      Rec("vmnic2")->chip_rev_id = std::uint32_t{kRuvoKwan} << 12;
    }
    const Info speed = ParamInfo("vmnic2", "SpeedDuplex");
    EXPECT_EQ(speed.enumeration, c.speeds);
    EXPECT_EQ(speed.info, std::string("ParamDesc|Speed & Duplex|Type|enum|Default|") + c.speed_default);
    const Info flow = ParamInfo("vmnic2", "FlowControl");
    EXPECT_EQ(flow.info, std::string("ParamDesc|Flow Control|Type|enum|Default|") + c.flow_default);
    std::size_t bars = 0;
    for (char ch : flow.enumeration) bars += ch == '|';
    EXPECT_EQ((bars + 1) / 2, c.flow_rows);
    VykmapiUninitialize();
  }
}

TEST_F(ParamCatalogueTest, LengthQueriesAndShortValueBuffers) {
  StartStandard();
  const std::uint32_t h = H("vmnic0");
  // A length-only query counts the longest SpeedDuplex default.
  std::uint32_t v = 0, i = 0, e = 0;
  ASSERT_EQ(VykmapiGetPlorNicParamInfo(h, "SpeedDuplex", nullptr, &v, nullptr, &i, nullptr, &e), VYKMAPI_OK);
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(i, std::string("ParamDesc|Speed & Duplex|Type|enum|Default|12|").size() + 1);
  // A short value buffer with a large enough information buffer: the information's status, and
  // the value's length.
  char value[2];
  std::vector<char> info(i), en(e);
  v = sizeof value;
  EXPECT_EQ(VykmapiGetPlorNicParamInfo(h, "SpeedDuplex", value, &v, info.data(), &i, en.data(), &e), VYKMAPI_OK);
  EXPECT_EQ(v, 3u);
  // Without an information length the value's status stands.
  v = sizeof value;
  EXPECT_EQ(VykmapiGetPlorNicParamInfo(h, "SpeedDuplex", value, &v, nullptr, nullptr, nullptr, nullptr),
            VYKMAPI_BUFSHORT);
  EXPECT_EQ(v, 3u);
  // A value buffer that fits keeps the caller's size.
  char big[16];
  v = sizeof big;
  EXPECT_EQ(VykmapiGetPlorNicParamInfo(h, "SpeedDuplex", big, &v, nullptr, nullptr, nullptr, nullptr), VYKMAPI_OK);
  EXPECT_EQ(v, 16u);
  EXPECT_STREQ(big, "12");
}

TEST_F(ParamCatalogueTest, TheRingMaximumIsEmptyWhenItCannotBeRead) {
  // The current value reads the rings; the second read, for the maximum, fails.
  StartStandard({}, R"({"on": "vmnic0", "request": "ethtool.GRINGPARAM", "errno": "EIO", "skip": 1, "count": 1})");
  std::uint32_t v = 16, i = 256, e = 16;
  char value[16], info[256], en[16];
  ASSERT_EQ(VykmapiGetPlorNicParamInfo(H("vmnic0"), "ReceiveBuffer", value, &v, info, &i, en, &e), VYKMAPI_OK);
  EXPECT_EQ(Strings(std::vector<char>(info, info + i), i),
            "ParamDesc|Receive Buffers|Type|int|Default|1019|Min|64|Max||Step|1|Base|10");
  EXPECT_EQ(e, 0u);
}

TEST_F(ParamCatalogueTest, EntryChecks) {
  StartStandard();
  const std::uint32_t h = H("vmnic0");
  char value[16];
  std::uint32_t v = sizeof value, i = 64, e = 64;
  char info[64], en[64];
  struct Case {
    const char* name;
    std::uint32_t status;
    std::uint32_t got;
  } cases[] = {
      {"unknown handle", VYKMAPI_INVALID_HANDLE, VykmapiGetPlorNicParamList(0xDEAD, nullptr, &v)},
      {"null length", VYKMAPI_INVALID_PARAMETER, VykmapiGetPlorNicParamList(h, nullptr, nullptr)},
      {"null key", VYKMAPI_INVALID_PARAMETER,
       VykmapiGetPlorNicParamInfo(h, nullptr, value, &v, nullptr, nullptr, nullptr, nullptr)},
      {"empty key", VYKMAPI_INVALID_PARAMETER,
       VykmapiGetPlorNicParamInfo(h, "", value, &v, nullptr, nullptr, nullptr, nullptr)},
      {"null value length", VYKMAPI_INVALID_PARAMETER,
       VykmapiGetPlorNicParamInfo(h, "FlowControl", value, nullptr, nullptr, nullptr, nullptr, nullptr)},
      {"null enumeration length", VYKMAPI_INVALID_PARAMETER,
       VykmapiGetPlorNicParamInfo(h, "FlowControl", value, &v, info, &i, en, nullptr)},
      {"key not of the set, information asked", VYKMAPI_INVALID_PARAMETER,
       VykmapiGetPlorNicParamInfo(h, "InterruptModeration", value, &v, info, &i, en, &e)},
      {"key without a reader", VYKMAPI_READCONFIG,
       VykmapiGetPlorNicParamInfo(h, "Bogus", value, &v, nullptr, nullptr, nullptr, nullptr)},
      {"value that cannot be read", VYKMAPI_READCONFIG,
       VykmapiGetPlorNicParamInfo(H("vmnic0"), "NvmDcbxCFg", value, &v, nullptr, nullptr, nullptr, nullptr)},
      {"set: null key", VYKMAPI_INVALID_PARAMETER, VykmapiSetPlorNicParam2(h, nullptr, "1")},
      {"set: empty key", VYKMAPI_INVALID_PARAMETER, VykmapiSetPlorNicParam2(h, "", "1")},
      {"set: key no setter handles", 0xFFFFFFFF, VykmapiSetPlorNicParam2(h, "RoCE", "1")},
      {"set: refused value", VYKMAPI_WRITE_CONFIG_FAILED, VykmapiSetPlorNicParam2(h, "FlowControl", "9")},
      {"set: recorded only", VYKMAPI_REBOOT_REQUIRED, VykmapiSetPlorNicParam2(h, "JumboPacket", "9000")},
      {"set: applied", VYKMAPI_OK, VykmapiSetPlorNicParam2(h, "FlowControl", "5")},
      {"set: unknown handle", VYKMAPI_INVALID_HANDLE, VykmapiSetPlorNicParam2(0xDEAD, "FlowControl", "5")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.status) << c.name;
  // A key of another set without an information length gives its current value.
  v = sizeof value;
  EXPECT_EQ(VykmapiGetPlorNicParamInfo(h, "InterruptModeration", value, &v, nullptr, nullptr, nullptr, nullptr),
            VYKMAPI_OK);
  EXPECT_STREQ(value, "1");
  // A null value changes nothing.
  const std::string before = ReadFile(AdvFile("vmnic0"));
  EXPECT_EQ(VykmapiSetPlorNicParam2(h, "FlowControl", nullptr), VYKMAPI_OK);
  EXPECT_EQ(ReadFile(AdvFile("vmnic0")), before);
  EXPECT_NE(before.find("FlowControl=5\n"), std::string::npos);
}

TEST_F(ParamCatalogueTest, AdaptersWithoutParameters) {
  Start(StandardAdapters() + "," +
        OneAdapter("foreign", "other", "0x8086", "0x1521", 8, OnePort("vmnic3", "ruvd")));
  std::uint32_t len = 0, v = 8;
  char value[8];
  EXPECT_EQ(VykmapiGetPlorNicParamList(H("vmnic3"), nullptr, &len), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(VykmapiGetPlorNicParamInfo(H("vmnic3"), "FlowControl", value, &v, nullptr, nullptr, nullptr, nullptr),
            VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(VykmapiSetPlorNicParam2(H("vmnic3"), "FlowControl", "1"), VYKMAPI_NOT_SUPPORTED_NIC);
  // A chip number that no set has.
  Rec("vmnic0")->chip_rev_id = 0x12340000;
  EXPECT_EQ(VykmapiGetPlorNicParamList(H("vmnic0"), nullptr, &len), VYKMAPI_NOT_SUPPORTED_NIC);
  EXPECT_EQ(VykmapiGetPlorNicParamInfo(H("vmnic0"), "FlowControl", value, &v, nullptr, nullptr, nullptr, nullptr),
            VYKMAPI_NOT_SUPPORTED_NIC);
  VykmapiUninitialize();
  EXPECT_EQ(VykmapiGetPlorNicParamList(1, nullptr, &len), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
}

TEST_F(ParamCatalogueTest, ValueListsOfTheCurrentFamily) {
  StartStandard();
  char list[16];
  std::memset(list, kCanary, sizeof list);
  std::uint32_t len = 5;
  EXPECT_EQ(GetRoCeStatusEnumFromSysfs(Rec("vmnic8"), list, &len), VYKMAPI_BUFSHORT);
  EXPECT_EQ(len, 11u);
  EXPECT_EQ(std::string(list, 2), std::string("1\0", 2));
  EXPECT_EQ(list[2], kCanary);
  len = 0;
  EXPECT_EQ(GetRoCEMtuEnumFromSysfs(Rec("vmnic8"), nullptr, &len), VYKMAPI_OK);
  EXPECT_EQ(len, 8u);
  // The RoCE query fails outside the current family's driver.
  EXPECT_EQ(GetRoCeStatusEnumFromSysfs(Rec("vmnic0"), list, &len), VYKMAPI_INTERNAL_DATA_ERROR);
}

TEST(ParamSetTableTest, KeysAreDistinctAndTheEndRowNeverMatches) {
  std::vector<std::uint32_t> keys;
  for (const NIC_PARAM_SET& set : kNicParamSets) {
    if (set.list == nullptr) continue;
    for (std::uint32_t k : keys) EXPECT_NE(k, set.chip_key);
    keys.push_back(set.chip_key);
  }
  EXPECT_EQ(keys.size(), 24u + 3u + 18u + 2u);
  EXPECT_EQ(kNicParamSets.back().chip_key, 0xFFFFu);
  EXPECT_EQ(FindParamSet(0xFFFF), nullptr);
}

}  // namespace
}  // namespace skelder::testing
