// The current values of the advanced parameters: each reader's value from the device and its
// record in advParam, each setter's accepted and refused values with the statuses of its steps,
// the requests a change sends, and the driver-version tests and ethtool helpers beside them.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "param_host.h"
#include "sim/journal.h"
#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/entries/param_values.h"
#include "vykmapi/core/persistent_files.h"

namespace skelder::testing {
namespace {

// Drives the library's parameter calls against a simulated host: a setter changes a value, the
// recorded text is looked up, and the reader then asks the device again. Most tests begin with
// StartStandard, which has to come before Rec because the records belong to the started library,
// and a test that needs another host ends the library first. Reading also writes the record, so
// the order of set, lookup and read matters throughout. The version and digit tests at the end
// need no host.
class ParamValuesTest : public NicHostTest {
 protected:
  // The reader's value, or "<result>".
  static std::string Current(const char* interface, const char* key) {
    char value[kAdvValueSize];
    // Filled with 'x' rather than zeros, so that a value left without its terminator cannot look
    // complete.
    std::memset(value, 'x', sizeof value);
    std::uint32_t len = sizeof value;
    const int rc = GetCurrentVal(Rec(interface), key, value, &len);
    // A failure becomes text such as "<-1>", so one table column can hold either a value or a
    // result.
    if (rc != 0) return "<" + std::to_string(rc) + ">";
    // The length goes in as the buffer's room and comes back as the bytes needed with the
    // terminator: "1024" gives 5.
    EXPECT_EQ(len, std::strlen(value) + 1) << key;
    return value;
  }
  // Hands back the raw status, since 201 and 16 mean different things to the tables below.
  static int Set(const char* interface, const char* key, const char* value) {
    return SetCurrentVal(Rec(interface), key, value);
  }
  // The value advParam holds for the key, or "<absent>".
  std::string Recorded(const char* interface, const char* key) {
    // Left unset because it is used only after a result of 0. The lookup also finds values that no
    // file holds yet, as ReadersGiveTheDevicesValuesAndRecordThem relies on.
    char value[kAdvValueSize];
    return ReadAdvKeyInPersistentFile(Rec(interface), key, value) == 0 ? std::string(value) : "<absent>";
  }
};

TEST_F(ParamValuesTest, ReadersGiveTheDevicesValuesAndRecordThem) {
  HostKeys keys;
  // Begins with a comma because the text continues the function's JSON object; the link below is a
  // whole object of its own. The ring sizes 511 and 1024 differ so that swapped receive and
  // transmit values would show.
  keys.ten_gig_fn = R"(, "mtu": 9000, "rings": {"rx_max": 4078, "tx_max": 4078, "rx": 511, "tx": 1024})";
  keys.gigabit_link = R"({"speed": 1000, "autoneg": false})";
  StartStandard(keys);
  struct Row {
    const char* interface;
    const char* key;
    const char* value;
  } rows[] = {
      {"vmnic0", "FlowControl", "0"},          {"vmnic0", "SpeedDuplex", "12"},
      {"vmnic0", "ReceiveBuffer", "511"},      {"vmnic0", "TransmitBuffer", "1024"},
      {"vmnic0", "WakeUpCapability", "0"},     {"vmnic0", "JumboPacket", "9000"},
      {"vmnic0", "InterruptModeration", "1"},  {"vmnic0", "ChecksumOffload", "3"},
      {"vmnic0", "TcpSegOffload", "1"},        {"vmnic0", "NvmDcbxCFg", "<-1>"},
      {"vmnic0", "RoCE", "<36>"},              {"vmnic0", "NoSuchKey", "<-1>"},
      {"vmnic2", "FlowControl", "4"},          {"vmnic2", "SpeedDuplex", "5"},
      {"vmnic2", "NvmDcbxCFg", ""},            {"vmnic2", "JumboPacket", "1500"},
      {"vmnic7", "FlowControl", "0"},          {"vmnic7", "ReceiveBuffer", "1024"},
      {"vmnic7", "TransmitBuffer", "1024"},    {"vmnic7", "TcpSegOffload", "1"},
      {"vmnic7", "SpeedDuplex", "<-1>"},  // no node: the settings cannot be read
      {"vmnic8", "RoCE", "1"},                 {"vmnic8", "RoCECurrMTU", "4"},
      {"vmnic8", "FECMode", "0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.interface) + " " + r.key);
    // The read has to come before the lookup in the record, since it is the read that puts the
    // value there.
    EXPECT_EQ(Current(r.interface, r.key), r.value);
    // A leading '<' marks a failed read: "12" is expected in the record as it stands, while "<36>"
    // must leave the key absent.
    const bool read = r.value[0] != '<';
    EXPECT_EQ(Recorded(r.interface, r.key), read && r.value[0] != '\0' ? r.value : "<absent>");
  }
  // Reading again leaves one line per key; the values read reach the file once, when the
  // library ends.
  EXPECT_EQ(Current("vmnic0", "FlowControl"), "0");
  EXPECT_FALSE(std::filesystem::exists(AdvFile("vmnic0")));
  ASSERT_EQ(SaveAdvParamFiles(), 0);
  const std::string file = ReadFile(AdvFile("vmnic0"));
  // Both searches meet at one place only if the key has a single line; they would also agree on a
  // missing key, which the next check rules out.
  EXPECT_EQ(file.find("FlowControl="), file.rfind("FlowControl="));
  // The 29 characters are 14 for the first line and 15 for the second, line ends included. The
  // lines stand in the order of the first reads, so reading FlowControl again did not move it.
  EXPECT_EQ(file.substr(0, 29), "FlowControl=0\nSpeedDuplex=12\n");
}

TEST_F(ParamValuesTest, TheReadersLengthProtocol) {
  StartStandard();
  std::uint32_t len = 0;
  // With no buffer the call succeeds and only tells the size: "4078" and its terminator make 5.
  EXPECT_EQ(GetCurrentVal(Rec("vmnic0"), "TransmitBuffer", nullptr, &len), 0);
  EXPECT_EQ(len, 5u);
  char value[8];
  // The marks show how far a call wrote, since the buffer is larger than any length passed in.
  std::memset(value, '#', sizeof value);
  // One byte short of the 5 needed: the characters would fit, but not their terminator.
  len = 4;
  EXPECT_EQ(GetCurrentVal(Rec("vmnic0"), "TransmitBuffer", value, &len), -2);
  EXPECT_EQ(len, 5u);
  EXPECT_EQ(value[0], '\0');  // cleared, nothing copied
  EXPECT_EQ(value[1], '#');
  EXPECT_EQ(Recorded("vmnic0", "TransmitBuffer"), "4078");  // recorded all the same
  len = 5;
  EXPECT_EQ(GetCurrentVal(Rec("vmnic0"), "TransmitBuffer", value, &len), 0);
  EXPECT_STREQ(value, "4078");
  EXPECT_EQ(value[5], '#');
  len = 1;
  EXPECT_EQ(GetRoCECurMtuVal(Rec("vmnic8"), value, &len), -2);
  EXPECT_EQ(len, 2u);
  // The length is not set again: the refused call left the needed 2 in it, so the same variable
  // serves for the retry.
  EXPECT_EQ(GetRoCECurMtuVal(Rec("vmnic8"), value, &len), 0);
  EXPECT_STREQ(value, "4");
}

TEST_F(ParamValuesTest, SpeedDuplexCodesFromTheLink) {
  struct Case {
    const char* link;
    // In kb/s, where 0 keeps the speed the start gave the record. With 1000000 the answer is 5,
    // the code for 1000 Mb/s, although the link says 40000.
    std::uint32_t record_kbps;
    const char* code;
  } cases[] = {
      {R"({"speed": 10000})", 0, "12"},
      {R"({"speed": 1000, "duplex": "half"})", 0, "4"},
      {R"({"speed": 100})", 0, "3"},
      {R"({"speed": 10, "duplex": "half"})", 0, "0"},
      {R"({"speed": 25000})", 25000000, "6"},     // no code for 25 Gb/s
      {R"({"speed": 25000})", 10000000, "12"},    // the record's link speed decides
      {R"({"speed": 40000})", 1000000, "5"},
      {R"({"speed": 10000, "duplex": "half"})", 100000, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    HostKeys keys;
    keys.ten_gig_link = c.link;
    StartStandard(keys);
    // Has to fall between the start, which makes the record, and the read, which takes the speed
    // from it.
    if (c.record_kbps != 0) Rec("vmnic0")->link_speed = c.record_kbps;
    EXPECT_EQ(Current("vmnic0", "SpeedDuplex"), c.code);
    // Ends this case's library so that the next one starts with its own link.
    VykmapiUninitialize();
  }
}

TEST_F(ParamValuesTest, SettersAcceptAndRefuseAsTheirKeysSay) {
  StartStandard();
  // All rows run in order on one host, so a row's expectations build on those before it:
  // FlowControl 8 is refused and still finds the 1 that the row above set. Moving or removing a
  // row can change what later rows should expect.
  struct Row {
    const char* interface;
    const char* key;
    // The whole number is judged before it is narrowed: TcpSegOffload 257 is refused although its
    // low byte is 1, a value the key accepts.
    const char* value;
    // With 201 the value is recorded but the device keeps its old one: ReceiveBuffer 5000 is in
    // the record while the reader still gives 2048. A 16 mostly leaves the record alone, but
    // NvmDcbxCFg on vmnic2 is recorded and then refused.
    int status;
    const char* recorded;  // advParam right after the set; null: not looked at
    const char* reads;     // the reader afterwards; null: not read
  } rows[] = {
      {"vmnic0", "FlowControl", "6", 0, "6", "6"},
      {"vmnic0", "FlowControl", "1", 0, "1", "1"},
      {"vmnic0", "FlowControl", "8", 16, "1", "1"},
      {"vmnic0", "FlowControl", "-1", 16, "1", nullptr},
      {"vmnic0", "FlowControl", "1x", 16, "1", nullptr},
      {"vmnic0", "FlowControl", "", 0, "<absent>", "0"},  // empty is 0
      {"vmnic0", "SpeedDuplex", "12", 0, "12", "12"},
      {"vmnic0", "SpeedDuplex", "4", 0, "4", "4"},
      {"vmnic0", "SpeedDuplex", "7", 16, "4", nullptr},
      {"vmnic2", "SpeedDuplex", "12", 16, "<absent>", nullptr},
      {"vmnic2", "SpeedDuplex", "5", 0, "5", "5"},
      {"vmnic2", "SpeedDuplex", "6", 0, "6", "5"},  // auto-negotiation keeps the forced speed
      {"vmnic0", "ReceiveBuffer", "2048", 0, "2048", "2048"},
      {"vmnic0", "ReceiveBuffer", "5000", 201, "5000", "2048"},  // above the ring's maximum
      {"vmnic0", "TransmitBuffer", "abc", 16, "<absent>", "4078"},
      {"vmnic7", "ReceiveBuffer", "2048", 0, "<absent>", "1024"},  // native: neither set nor recorded
      {"vmnic0", "WakeUpCapability", "1", 0, "1", "1"},
      {"vmnic0", "WakeUpCapability", "2", 16, "1", "1"},
      {"vmnic0", "WakeUpCapability", "0", 0, "0", "0"},
      {"vmnic0", "JumboPacket", "9000", 201, "9000", "1500"},  // recorded only
      {"vmnic0", "JumboPacket", "9100", 16, "1500", nullptr},
      {"vmnic0", "JumboPacket", "1000", 16, "1500", nullptr},
      {"vmnic2", "JumboPacket", "2000", 201, "2000", nullptr},
      {"vmnic0", "InterruptModeration", "0", 0, "0", "1"},  // the 10G family's off keeps usecs at 1
      {"vmnic2", "InterruptModeration", "0", 0, "0", "0"},
      {"vmnic2", "InterruptModeration", "1", 0, "1", "1"},
      {"vmnic8", "InterruptModeration", "1", -1, "1", nullptr},
      {"vmnic0", "ChecksumOffload", "2", 0, "2", "2"},
      {"vmnic0", "ChecksumOffload", "4", 16, "2", "2"},
      {"vmnic0", "TcpSegOffload", "0", 0, "0", "0"},
      {"vmnic0", "TcpSegOffload", "1", 0, "1", "1"},  // also turns transmit checksums back on
      {"vmnic0", "TcpSegOffload", "256", 16, "1", "1"},
      {"vmnic0", "TcpSegOffload", "257", 16, "1", "1"},
      {"vmnic7", "TcpSegOffload", "0", 0, "<absent>", "1"},
      {"vmnic0", "NvmDcbxCFg", "1", -1, "<absent>", nullptr},  // the NVRAM mode cannot be read yet
      {"vmnic0", "NvmDcbxCFg", "256", 16, "<absent>", nullptr},
      {"vmnic2", "NvmDcbxCFg", "1", 16, "1", nullptr},
      {"vmnic8", "FECMode", "3", 0, "3", "3"},
      {"vmnic8", "FECMode", "4", 0, "4", "4"},      // driver mode 16
      {"vmnic8", "FECMode", "260", 16, "4", "4"},   // its low byte names a mode, the number none
      {"vmnic8", "FECMode", "256", 16, "4", "4"},
      {"vmnic8", "FECMode", "7", 16, "4", "4"},
      {"vmnic8", "RoCE", "1", -1, "<absent>", "1"},
      {"vmnic0", "NoSuchKey", "1", -1, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.interface) + " " + r.key + "=" + r.value);
    EXPECT_EQ(Set(r.interface, r.key, r.value), r.status);
    // Looked up before the reader runs, because the reader replaces the record with the device's
    // value. JumboPacket 9000 is recorded, the read then gives 1500, and so the refused 9100 in
    // the next row finds 1500.
    if (r.recorded != nullptr) {
      EXPECT_EQ(Recorded(r.interface, r.key), r.recorded);
    }
    if (r.reads != nullptr) {
      EXPECT_EQ(Current(r.interface, r.key), r.reads);
    }
  }
  // TcpSegOffload 1 after ChecksumOffload 2 (transmit off) turned transmit checksums on.
  EXPECT_EQ(Current("vmnic0", "ChecksumOffload"), "3");
}

TEST_F(ParamValuesTest, RefusedSetRequestsLeaveTheValueRecorded) {
  struct Case {
    // Not only the changing requests count: GPAUSEPARAM is a read, but it fails after the value
    // was recorded, so it answers 201 like the others.
    const char* request;
    const char* key;
    const char* value;
    int status;
  } cases[] = {
      {"SPAUSEPARAM", "FlowControl", "5", 201},
      {"GPAUSEPARAM", "FlowControl", "5", 201},
      {"SSET", "SpeedDuplex", "3", 201},
      {"SRINGPARAM", "TransmitBuffer", "100", 201},
      {"SWOL", "WakeUpCapability", "1", 201},
      {"SCOALESCE", "InterruptModeration", "0", 201},
      {"SRXCSUM", "ChecksumOffload", "1", 201},
      {"STSO", "TcpSegOffload", "0", 201},
      {"GSG", "TcpSegOffload", "0", 16},  // the flags are read before the value is recorded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Each case gets a fresh host with one failing request, for SWOL the rule {"on": "vmnic0",
    // "request": "ethtool.SWOL", "errno": "EIO"}. The last case depends on the fresh start: it
    // expects no TcpSegOffload record although the case before it recorded one.
    StartStandard({}, std::string(R"({"on": "vmnic0", "request": "ethtool.)") + c.request + R"(", "errno": "EIO"})");
    EXPECT_EQ(Set("vmnic0", c.key, c.value), c.status);
    EXPECT_EQ(Recorded("vmnic0", c.key), c.status == 16 ? "<absent>" : c.value);
    VykmapiUninitialize();
  }
}

TEST_F(ParamValuesTest, AnFecModeTheDriverRefusesAnswersItsStatus) {
  // Nothing applies a recorded FEC mode later, so the refusal is no reboot-required success.
  StartStandard({}, R"({"on": "vmnic8", "request": "command.33", "driver_status": 1})");
  EXPECT_EQ(Set("vmnic8", "FECMode", "2"), static_cast<int>(kNativeRefused));
  // The value is recorded before the command goes to the driver, so it stays although the set
  // failed.
  EXPECT_EQ(Recorded("vmnic8", "FECMode"), "2");
}

// The value holds two flags: 1 for transmit and 2 for receive, so 3 is both on. Going from 3 to 2
// touches transmit alone, while going from 2 to 1 flips both.
TEST_F(ParamValuesTest, AChecksumChangeSendsOnlyTheChangedRequest) {
  StartStandard();
  // Drops the requests the start itself sent. The journal is not cleared again between the sets,
  // so the counts below add up: the second STXCSUM makes 2.
  sim::Journal().Clear();
  sim::Journal().Enable(true);
  auto sent = [](const char* request) { return sim::Journal().NodeEntries(request).size(); };
  EXPECT_EQ(Set("vmnic0", "ChecksumOffload", "2"), 0);  // transmit off
  EXPECT_EQ(sent("ethtool.SRXCSUM"), 0u);
  EXPECT_EQ(sent("ethtool.STXCSUM"), 1u);
  EXPECT_EQ(Set("vmnic0", "ChecksumOffload", "2"), 0);  // no change, no request
  EXPECT_EQ(sent("ethtool.SRXCSUM") + sent("ethtool.STXCSUM"), 1u);
  EXPECT_EQ(Set("vmnic0", "ChecksumOffload", "1"), 0);  // both change
  EXPECT_EQ(sent("ethtool.SRXCSUM"), 1u);
  EXPECT_EQ(sent("ethtool.STXCSUM"), 2u);
  sim::Journal().Enable(false);
  sim::Journal().Clear();
  EXPECT_EQ(Current("vmnic0", "ChecksumOffload"), "1");
  VykmapiUninitialize();

  // A failing STXCSUM after a receive change puts the receive flag back.
  StartStandard({}, R"({"on": "vmnic0", "request": "ethtool.STXCSUM", "errno": "EIO"})");
  // From 3 to 0 both flags change. The receive request succeeds first and is undone when the
  // transmit one fails, so the reader finds 3 and not 1.
  EXPECT_EQ(Set("vmnic0", "ChecksumOffload", "0"), 201);
  EXPECT_EQ(Current("vmnic0", "ChecksumOffload"), "3");
  // Succeeds under the same failing rule because transmit stays on and STXCSUM is not sent.
  EXPECT_EQ(Set("vmnic0", "ChecksumOffload", "1"), 0);  // receive off only
  EXPECT_EQ(Current("vmnic0", "ChecksumOffload"), "1");
}

TEST_F(ParamValuesTest, NativeTenGigValuesGoThroughTheNativeDriver) {
  StartStandard();
  // Stops the test if the record is of another kind, since the checks below would then say nothing
  // about the native path.
  ASSERT_EQ(Rec("vmnic7")->native_kind, kNativeTenGig);
  EXPECT_EQ(Set("vmnic7", "FlowControl", "7"), 0);
  EXPECT_EQ(Current("vmnic7", "FlowControl"), "7");
  // Setting 2 after 7 shows that the new value replaces the old one; merged into it, the result
  // would still read 7.
  EXPECT_EQ(Set("vmnic7", "FlowControl", "2"), 0);
  EXPECT_EQ(Current("vmnic7", "FlowControl"), "2");
  EXPECT_EQ(Set("vmnic7", "WakeUpCapability", "1"), 0);
  // Asked through a separate call rather than the reader, and preset to 0 so that the 1 must come
  // from the device.
  std::uint32_t magic = 0;
  EXPECT_EQ(NicSupportedWolMagic(Rec("vmnic7"), &magic), 0);
  EXPECT_EQ(magic, 1u);
  EXPECT_EQ(Recorded("vmnic7", "WakeUpCapability"), "1");
}

TEST_F(ParamValuesTest, ValuesLastIntoTheNextRun) {
  StartStandard();
  ASSERT_EQ(Set("vmnic0", "SpeedDuplex", "3"), 0);
  ASSERT_EQ(Set("vmnic0", "TransmitBuffer", "300"), 0);
  VykmapiUninitialize();
  // Starts the library again on the same host. StartStandard would set up a fresh one and lose the
  // values set above.
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_EQ(Current("vmnic0", "SpeedDuplex"), "3");
  EXPECT_EQ(Current("vmnic0", "TransmitBuffer"), "300");
}

TEST_F(ParamValuesTest, TheMtuReaderHoldsAnyNumber) {
  HostKeys keys;
  // The largest unsigned 32-bit number; handled as signed it would read as -1.
  keys.ten_gig_fn = R"(, "mtu": 4294967295)";
  StartStandard(keys);
  EXPECT_EQ(Current("vmnic0", "JumboPacket"), "4294967295");
}

TEST_F(ParamValuesTest, TheSecureOnPasswordIsKeptAndNeverLogged) {
  // Set before the start so that the start is logged at this level too.
  LogAt("0xff");
  StartStandard();
  ethtool_wolinfo wol{};
  // Six characters fill the password field exactly, with no terminator, which is why it is
  // compared with memcmp below.
  std::memcpy(wol.sopass, "Sekr3t", 6);
  ASSERT_EQ(EthtoolSetWol(Rec("vmnic0"), &wol), 0);
  // The setter has to read the current settings and change only the options; sending a blank
  // structure would wipe the password.
  EXPECT_EQ(Set("vmnic0", "WakeUpCapability", "1"), 0);
  EXPECT_EQ(Current("vmnic0", "WakeUpCapability"), "1");
  ethtool_wolinfo back{};
  ASSERT_EQ(EthtoolGetWolInfo(Rec("vmnic0"), &back), 0);
  EXPECT_EQ(std::memcmp(back.sopass, "Sekr3t", 6), 0);  // the setter sent it back unchanged
  EXPECT_EQ(back.wolopts, kWakeMagic);
  const std::string log = Log();
  // Without this check an empty log would pass the search for the password below.
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(log.find("Sekr3t"), std::string::npos);
}

TEST_F(ParamValuesTest, EthtoolHelpers) {
  HostKeys keys;
  keys.gigabit_link = R"({"speed": 1000})";
  StartStandard(keys);
  struct Case {
    const char* interface;
    int percent;
    std::uint16_t speed;
  } cases[] = {{"vmnic0", 50, 5000}, {"vmnic2", 33, 330}, {"vmnic0", 0x10000 | 100, 5000}};
  // The cases share one host: the first takes vmnic0 from 10000 to 5000, and the third starts from
  // that 5000, not from the full speed. On vmnic2, 33 percent of 1000 is 330.
  for (const Case& c : cases) {
    ASSERT_EQ(EthtoolSetSpeedWithBW(Rec(c.interface), c.percent), 0);
    ethtool_cmd settings{};
    ASSERT_EQ(EthtoolGetSettingsInfo(Rec(c.interface), &settings), 0);
    EXPECT_EQ(settings.speed, c.speed) << c.interface << " " << c.percent;
  }
  // Preset to a value that is no link state, so the 1 has to come from the call.
  std::uint32_t link = 7;
  EXPECT_EQ(EthtoolGetLinkStatus(Rec("vmnic0"), &link), 0);
  EXPECT_EQ(link, 1u);

  // Without a node nothing is sent.
  AdapterRecord missing = *Rec("vmnic0");
  std::snprintf(missing.service_name, sizeof missing.service_name, "vmnic99");
  ethtool_cmd settings{};
  // Preset to 9 so that the checksum flags' sum of 0 shows the failing call cleared them.
  std::uint32_t rx = 9, tx = 9, sg = 9, tso = 9;
  ethtool_ringparam ring{};
  EXPECT_EQ(EthtoolGetSettingsInfo(&missing, &settings), -1);
  EXPECT_EQ(EthtoolGetChecksumOffloadInfo(&missing, &rx, &tx), -1);
  EXPECT_EQ(rx + tx, 0u);
  EXPECT_EQ(EthtoolGetScatterGatherInfo(&missing, &sg), -1);
  EXPECT_EQ(EthtoolGetTcpSegOffloadInfo(&missing, &tso), -1);
  EXPECT_EQ(EthtoolGetRingBufferInfo(&missing, &ring), -1);
  EXPECT_EQ(EthtoolGetLinkStatus(&missing, &link), -1);
  // Still 1 from the successful call above, so this 0 was written by the failing one.
  EXPECT_EQ(link, 0u);
  EXPECT_EQ(EthtoolSetSpeedWithBW(&missing, 50), -1);
}

TEST(DriverVersionTest, NvmConfigurationMethodAndDefaultRestore) {
  struct Case {
    std::uint32_t major, minor, build;
    // The two answers change at different versions: 3.50.10 is past the legacy method but one
    // build short of default restore, so both are 0. The numbers are compared from the major down:
    // 4.0.0 counts as newer despite its zeros, and 2.99.99 as older despite its large minor and
    // build.
    std::uint32_t legacy, restore;
  } cases[] = {{3, 49, 99, 1, 0}, {3, 50, 10, 0, 0}, {3, 50, 11, 0, 1}, {4, 0, 0, 0, 1},
               {2, 99, 99, 1, 0}, {3, 51, 0, 0, 1},  {0, 0, 0, 1, 0}};
  for (const Case& c : cases) {
    AdapterRecord rec{};
    rec.drv_major = c.major;
    rec.drv_minor = c.minor;
    rec.drv_build = c.build;
    // Preset to 9, which is no valid answer, so each function must write its result even when that
    // is 0.
    std::uint32_t legacy = 9, restore = 9;
    EXPECT_EQ(vyk_chk_drvr_for_nvm_cfg(&rec, &legacy), VYKMAPI_OK);
    EXPECT_EQ(vyk_chk_drvr_for_nvm_default_restore(&rec, &restore), VYKMAPI_OK);
    EXPECT_EQ(legacy, c.legacy) << c.major << "." << c.minor << "." << c.build;
    EXPECT_EQ(restore, c.restore) << c.major << "." << c.minor << "." << c.build;
  }
  // A valid record and output, so that each call below has exactly one null argument.
  AdapterRecord rec{};
  std::uint32_t out = 0;
  EXPECT_EQ(vyk_chk_drvr_for_nvm_cfg(nullptr, &out), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(vyk_chk_drvr_for_nvm_cfg(&rec, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(vyk_chk_drvr_for_nvm_default_restore(nullptr, &out), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(vyk_chk_drvr_for_nvm_default_restore(&rec, nullptr), VYKMAPI_INVALID_PARAMETER);
}

TEST(NumericTextTest, DigitsOnly) {
  EXPECT_EQ(IsNumericString(""), 1);
  EXPECT_EQ(IsNumericString("0123456789"), 1);
  // Stricter than strtoul, which would take a sign or leading blanks and stop quietly at the first
  // other character. Here one such character anywhere refuses the whole text.
  for (const char* text : {"-1", "+1", "1a", " 1", "1 ", "0x10", "1.5"}) EXPECT_EQ(IsNumericString(text), 0) << text;
}

}  // namespace
}  // namespace skelder::testing
