// LLDP and DCBX through the three driver paths: the node driver's private commands 9 to 11
// (vmnic0), the native 10G driver's DCBX buffer (vmnic2) and the current family's (vmnic3).

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entries_fixture.h"
#include "sim/bytes.h"
#include "vykmapi/ten_gig/dcbx_params.h"
#include "vykmapi/native_access/vyk_native.h"

namespace skelder::testing {
namespace {

constexpr std::uint8_t kUntouched = 0xEE;

// A driver answer of `size` bytes whose u32 at 4w is 0x1000 + w.
std::vector<std::uint8_t> WordAnswer(std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  for (std::size_t w = 0; w * 4 + 4 <= size; ++w) sim::PutU32(bytes.data(), w * 4, static_cast<std::uint32_t>(0x1000 + w));
  return bytes;
}
std::uint32_t WordAt(std::size_t offset) { return static_cast<std::uint32_t>(0x1000 + offset / 4); }

std::string PortBuffers(const std::vector<std::uint8_t>& bytes, const std::string& extra = "") {
  return R"([{"port": 0, "size": )" + std::to_string(bytes.size()) + extra + R"(, "patches": [{"offset": 0, "bytes": ")" +
         sim::HexText(bytes) + R"("}]}])";
}

// A record of `version` filled with kUntouched.
struct Dcbx {
  DCBX_PARAMS p;
  explicit Dcbx(std::uint32_t version) {
    std::memset(&p, kUntouched, sizeof p);
    p.version = version;
  }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(&p); }
  // Whether the bytes [from, to) still hold kUntouched.
  bool Untouched(std::size_t from, std::size_t to) const {
    for (std::size_t i = from; i < to; ++i) {
      if (bytes()[i] != kUntouched) return false;
    }
    return true;
  }
};

// A record version asked of a function, and the status it gets.
struct VersionCase {
  const char* interface;
  std::uint32_t version;
  std::uint32_t status;
};

class DcbxParamsTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    LogAt("4");
  }
  void StartWith(const std::string& ten_gig, const std::string& current, const std::string& native,
                 const std::string& faults = "") {
    Start(EntriesHost(R"("10g": {)" + ten_gig + "},", current, native), faults);
  }
  // The node driver and the native 10G driver answer WordAnswer; the current family `current`.
  void StartAnswering(const std::vector<std::uint8_t>& current = std::vector<std::uint8_t>(1128, 0),
                      const std::string& faults = "", const std::string& current_extra = "") {
    const std::string answer = PortBuffers(WordAnswer(kDcbxAnswerSize));
    StartWith(R"("dcbx": )" + answer, R"(, "dcbx": )" + PortBuffers(current, current_extra),
              R"(, "dcbx": )" + answer, faults);
  }
};

TEST_F(DcbxParamsTest, LldpRecordOfVersion2) {
  std::vector<std::uint8_t> answer(156);
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<std::uint8_t>(i + 1);
  StartWith(R"("lldp": )" + PortBuffers(answer), "", "");
  LLDP_PARAMS p;
  std::memset(&p, kUntouched, sizeof p);
  p.version = 2;
  ASSERT_EQ(GetLldpParams(Find("vmnic0"), &p), VYKMAPI_OK);
  EXPECT_EQ(p.lldp_word[0], 0x04030201u);
  EXPECT_EQ(p.lldp_word[5], 0x18171615u);
  EXPECT_EQ(p.lldp_state, 0x6C6B6A69u);  // request offset 0x70
  std::vector<std::uint8_t> chassis(std::begin(p.remote_chassis_id), std::end(p.remote_chassis_id));
  std::vector<std::uint8_t> port(std::begin(p.remote_port_id), std::end(p.remote_port_id));
  EXPECT_EQ(chassis[0], 0x6D);
  EXPECT_EQ(chassis[15], 0x7C);
  EXPECT_EQ(port[0], 0x7D);
  EXPECT_EQ(port[15], 0x8C);
  // The rest of each 260-byte field is cleared.
  EXPECT_EQ(std::vector<std::uint8_t>(chassis.begin() + 16, chassis.end()), std::vector<std::uint8_t>(244, 0));
  EXPECT_EQ(std::vector<std::uint8_t>(port.begin() + 16, port.end()), std::vector<std::uint8_t>(244, 0));
  EXPECT_EQ(p.lldp_tail[0], 0x908F8E8Du);
  EXPECT_EQ(p.lldp_tail[3], 0x9C9B9A99u);
}

TEST_F(DcbxParamsTest, LldpRefusals) {
  StartWith("", "", "", R"({"on": "vmnic0", "request": "private.9", "errno": "EIO", "skip": 1})");
  struct Case {
    std::uint32_t version;
    std::uint32_t status;
    const char* logged;
  } cases[] = {
      {3, VYKMAPI_UNSUPPORTED_VERSION, "GetLldpParams() unsupported version"},
      {2, VYKMAPI_DRIVER_COMMUNICATE_ERROR, "GetLldpParams ioctl() vmnic0 PLOR_VMWARE_CIM_CMD_GET_LLDP_PARAM failed!"},
  };
  for (const Case& c : cases) {
    LLDP_PARAMS p;
    std::memset(&p, kUntouched, sizeof p);
    p.version = c.version;
    const LLDP_PARAMS before = p;
    EXPECT_EQ(GetLldpParams(Find("vmnic0"), &p), c.status) << c.version;
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0) << c.version;
    EXPECT_NE(Log().find(c.logged), std::string::npos) << c.logged;
  }
  // A native function has no driver node to ask.
  LLDP_PARAMS p{};
  p.version = 2;
  EXPECT_EQ(GetLldpParams(Find("vmnic2"), &p), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
}

// Record versions over the three paths: what each answers and which bytes it writes.
TEST_F(DcbxParamsTest, VersionsOverTheThreeDriverPaths) {
  StartAnswering();
  const VersionCase cases[] = {
      {"vmnic0", 0, VYKMAPI_UNSUPPORTED_VERSION}, {"vmnic0", 1, VYKMAPI_OK}, {"vmnic0", 2, VYKMAPI_OK},
      {"vmnic0", 3, VYKMAPI_OK},                  {"vmnic0", 4, VYKMAPI_OK}, {"vmnic0", 5, VYKMAPI_UNSUPPORTED_VERSION},
      {"vmnic2", 0, VYKMAPI_UNSUPPORTED_VERSION}, {"vmnic2", 1, VYKMAPI_OK}, {"vmnic2", 4, VYKMAPI_OK},
      {"vmnic2", 5, VYKMAPI_UNSUPPORTED_VERSION},
      // The current family fills a record of any version.
      {"vmnic3", 0, VYKMAPI_OK}, {"vmnic3", 1, VYKMAPI_OK}, {"vmnic3", 3, VYKMAPI_OK}, {"vmnic3", 4, VYKMAPI_OK},
      {"vmnic3", 5, VYKMAPI_OK},
  };
  for (const VersionCase& c : cases) {
    const std::string what = std::string(c.interface) + " version " + std::to_string(c.version);
    Dcbx rec(c.version);
    EXPECT_EQ(GetDcbxParams(Find(c.interface), &rec.p), c.status) << what;
    const std::size_t own = DcbxParamsSize(c.version);
    // Nothing is written behind the record's own fields.
    EXPECT_TRUE(rec.Untouched(own, sizeof rec.p)) << what;
    if (c.version > 3) {
      EXPECT_EQ(rec.p.dcbx_source, c.status == VYKMAPI_OK ? 2u : 0u) << what;
    }
    if (c.status != VYKMAPI_OK) {
      EXPECT_TRUE(rec.Untouched(4, offsetof(DCBX_PARAMS, dcbx_source))) << what;
      EXPECT_NE(Log().find("GetDcbxParams() unsupported version"), std::string::npos);
    }
  }
  EXPECT_EQ(DcbxParamsSize(1), 2256u);
  EXPECT_EQ(DcbxParamsSize(3), 2284u);
  EXPECT_EQ(DcbxParamsSize(4), 2288u);
}

// The 1,128-byte answer of the node and the native 10G driver, placed in the record.
TEST_F(DcbxParamsTest, TheTenGigAnswerInTheRecord) {
  StartAnswering();
  for (const char* interface : {"vmnic0", "vmnic2"}) {
    Dcbx rec(4);
    ASSERT_EQ(GetDcbxParams(Find(interface), &rec.p), VYKMAPI_OK) << interface;
    const DCBX_PARAMS& p = rec.p;
    EXPECT_EQ(p.version, 4u);
    EXPECT_EQ(p.admin.dcb_enable, WordAt(0x004)) << interface;
    EXPECT_EQ(p.admin.admin_pfc_bitmap, WordAt(0x0C0));
    EXPECT_EQ(p.admin.admin_configuration_bw_percentage[0], WordAt(0x040));
    // Application entries: 16 bytes in the answer, 48 in the record, their tail as it was.
    EXPECT_EQ(p.admin.admin_priority_app_table[0].valid, WordAt(0x0C4));
    EXPECT_EQ(p.admin.admin_priority_app_table[3].app_id, WordAt(0x100));
    EXPECT_EQ(p.admin.admin_priority_app_table[1].reserved[0], kUntouched);
    EXPECT_EQ(p.admin.admin_default_priority, WordAt(0x104));
    EXPECT_TRUE(rec.Untouched(offsetof(DCBX_PARAMS, reserved), offsetof(DCBX_PARAMS, local_flags)));
    EXPECT_EQ(p.local_flags[0], WordAt(0x158));
    EXPECT_EQ(p.local_pfc_bitmap, WordAt(0x1F8));
    EXPECT_EQ(p.local_app[0].valid, WordAt(0x1FC));
    EXPECT_EQ(p.local_app[15].app_id, WordAt(0x2F8));
    EXPECT_EQ(p.remote_flags[0], WordAt(0x2FC));
    EXPECT_EQ(p.remote_pfc_bitmap, WordAt(0x344));
    EXPECT_EQ(p.remote_app[0].priority, WordAt(0x34C));
    EXPECT_EQ(p.remote_app[15].app_id, WordAt(0x444));
    EXPECT_EQ(p.peer_flags[0], WordAt(0x448));
    EXPECT_EQ(p.peer_flags[1], WordAt(0x44C));
    // The first counter low word first, the others as {high, low}.
    EXPECT_EQ(p.dcbx_counter[0], (std::uint64_t{WordAt(0x454)} << 32) | WordAt(0x450));
    EXPECT_EQ(p.dcbx_counter[1], (std::uint64_t{WordAt(0x458)} << 32) | WordAt(0x45C));
    EXPECT_EQ(p.dcbx_counter[2], (std::uint64_t{WordAt(0x460)} << 32) | WordAt(0x464));
    EXPECT_EQ(p.oper_word, WordAt(0x154));
    EXPECT_EQ(p.dcbx_source, 2u);
    // Version 1 has neither the operational word nor the counters.
    Dcbx v1(1);
    ASSERT_EQ(GetDcbxParams(Find(interface), &v1.p), VYKMAPI_OK);
    EXPECT_EQ(v1.p.peer_flags[1], WordAt(0x44C));
    EXPECT_TRUE(v1.Untouched(offsetof(DCBX_PARAMS, dcbx_counter), sizeof v1.p));
  }
}

TEST_F(DcbxParamsTest, TheCurrentFamilysBuffer) {
  std::vector<std::uint8_t> buffer(600, 0);
  sim::PutU32(buffer.data(), 0, 0x11223344);  // OverwriteSettings
  buffer[4] = 1;                              // DcbEnable
  sim::PutU32(buffer.data(), 0x23C, 2);       // AdminDcbxVersion
  buffer[0x20D] = 5;
  buffer[0x229] = 6;
  buffer[0x20A] = 7;
  for (std::size_t i = 0; i < 8; ++i) {
    buffer[0x219 + i] = static_cast<std::uint8_t>(10 + i);
    buffer[0x211 + i] = static_cast<std::uint8_t>(20 + i);
  }
  buffer[0x22B + 1] = 1;
  buffer[0x22B + 3] = 1;
  buffer[0x22B + 5] = 2;  // only 1 enables a priority
  // Application entry 7: valid, priority, application id (u16 at 0x12), traffic type (u32 at 0x14).
  buffer[0x10 + 16 * 7] = 1;
  buffer[0x11 + 16 * 7] = 3;
  sim::PutU32(buffer.data(), 0x14 + 16 * 7, 0x8906);
  buffer[0x12 + 16 * 7] = 0x34;
  buffer[0x13 + 16 * 7] = 0x12;
  StartAnswering(buffer);
  Dcbx rec(4);
  ASSERT_EQ(GetDcbxParams(Find("vmnic3"), &rec.p), VYKMAPI_OK);
  const DCBX_PARAMS& p = rec.p;
  EXPECT_EQ(p.dcbx_source, 2u);
  EXPECT_EQ(p.admin.dcb_enable, 1u);
  EXPECT_EQ(p.admin.overwrite_settings, 0x11223344u);
  EXPECT_EQ(p.admin.admin_dcbx_version, 2u);
  EXPECT_EQ(p.local_flags[2], 0u);
  EXPECT_EQ(p.local_flags[3], 0u);
  EXPECT_EQ(p.local_flags[4], 5u);
  EXPECT_EQ(p.local_flags[6], 6u);
  EXPECT_EQ(p.local_flags[7], 7u);
  EXPECT_EQ(p.local_flags[0], 0xEEEEEEEEu);
  EXPECT_EQ(p.local_bw_percentage[7], 17u);
  EXPECT_EQ(p.local_ets_pg[0], 20u);
  EXPECT_EQ(p.local_pfc_bitmap, 0x0Au);
  EXPECT_EQ(p.local_app[7].valid, 1u);
  EXPECT_EQ(p.local_app[7].priority, 3u);
  EXPECT_EQ(p.local_app[7].traffic_type, 0x8906u);
  EXPECT_EQ(p.local_app[7].app_id, 0x1234u);
  // Eight local entries only; neither the remote settings nor the counters.
  EXPECT_TRUE(rec.Untouched(offsetof(DCBX_PARAMS, local_app) + 8 * sizeof(DcbxAppPriorityEntry),
                            offsetof(DCBX_PARAMS, dcbx_source)));
}

TEST_F(DcbxParamsTest, NoPrioritiesEnabledIsAnEmptyBitmap) {
  StartAnswering();
  Dcbx rec(2);
  ASSERT_EQ(GetDcbxParams(Find("vmnic3"), &rec.p), VYKMAPI_OK);
  EXPECT_EQ(rec.p.local_pfc_bitmap, 0u);
}

// A current-family buffer shorter than the fields read from it is a failed buffer read.
struct ShortBuffer {
  std::size_t size;
  const char* extra;
  std::uint32_t status;
};
class CurrentBufferTest : public DcbxParamsTest, public ::testing::WithParamInterface<ShortBuffer> {};

TEST_P(CurrentBufferTest, FieldsOutsideTheBufferRefuseIt) {
  const ShortBuffer& c = GetParam();
  StartAnswering(std::vector<std::uint8_t>(c.size, 1), "", c.extra);
  Dcbx rec(4);
  EXPECT_EQ(GetDcbxParams(Find("vmnic3"), &rec.p), c.status);
  if (c.status == VYKMAPI_OK) return;
  EXPECT_EQ(rec.p.dcbx_source, 0u);  // cleared first
  EXPECT_TRUE(rec.Untouched(4, offsetof(DCBX_PARAMS, dcbx_source)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CurrentBufferTest,
                         ::testing::Values(ShortBuffer{575, "", kNativeDriverError},
                                           ShortBuffer{1128, R"(, "answer_length": 200)", kNativeDriverError},
                                           ShortBuffer{576, "", VYKMAPI_OK}));

TEST_F(DcbxParamsTest, FailingDriverRequests) {
  StartAnswering(std::vector<std::uint8_t>(1128, 0),
                 R"({"on": "vmnic0", "request": "private.10", "errno": "EIO"},
                    {"on": "vmnic2", "request": "command.11", "driver_status": 1},
                    {"on": "vmnic3", "request": "command.10", "driver_status": 1})");
  for (const char* interface : {"vmnic0", "vmnic2", "vmnic3"}) {
    Dcbx rec(4);
    EXPECT_NE(GetDcbxParams(Find(interface), &rec.p), VYKMAPI_OK) << interface;
    EXPECT_EQ(rec.p.dcbx_source, 0u) << interface;
    EXPECT_TRUE(rec.Untouched(4, offsetof(DCBX_PARAMS, dcbx_source))) << interface;
  }
  Dcbx rec(1);
  EXPECT_EQ(GetDcbxParams(Find("vmnic0"), &rec.p), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
}

// The configuration reader hands back the administrative settings and, for version 4, the
// source; the caller's other fields stay as they were.
TEST_F(DcbxParamsTest, ConfigurationReader) {
  StartAnswering();
  const VersionCase cases[] = {
      {"vmnic0", 4, VYKMAPI_OK},
      {"vmnic0", 1, VYKMAPI_OK},
      {"vmnic2", 3, VYKMAPI_OK},
      {"vmnic0", 5, VYKMAPI_UNSUPPORTED_VERSION},
      {"vmnic3", 0, VYKMAPI_UNSUPPORTED_VERSION},  // read, then refused
  };
  for (const VersionCase& c : cases) {
    const std::string what = std::string(c.interface) + " version " + std::to_string(c.version);
    Dcbx rec(c.version);
    EXPECT_EQ(GetDcbxCfgParams(Find(c.interface), &rec.p), c.status) << what;
    if (c.status != VYKMAPI_OK) {
      EXPECT_TRUE(rec.Untouched(4, offsetof(DCBX_PARAMS, dcbx_source))) << what;
      continue;
    }
    EXPECT_EQ(rec.p.admin.dcb_enable, WordAt(0x004)) << what;
    EXPECT_EQ(rec.p.admin.admin_default_priority, WordAt(0x104)) << what;
    // The record's own copy was cleared: the entries' tails come back as zero.
    EXPECT_EQ(rec.p.admin.admin_priority_app_table[0].reserved[0], 0) << what;
    EXPECT_TRUE(rec.Untouched(offsetof(DCBX_PARAMS, reserved), offsetof(DCBX_PARAMS, dcbx_source))) << what;
    EXPECT_EQ(rec.p.dcbx_source, c.version == 4 ? 2u : 0xEEEEEEEEu) << what;
  }
}

// The commit sends the caller's settings with the application entries packed; the driver's
// next answer carries them.
TEST_F(DcbxParamsTest, CommitSendsThePackedSettings) {
  StartAnswering(std::vector<std::uint8_t>(1128, 0), R"({"on": "vmnic0", "request": "private.11", "errno": "EIO", "skip": 1})");
  std::uint32_t cfg[1 + sizeof(DCBX_CFG_PARAMS) / 4];
  std::memset(cfg, 0xAB, sizeof cfg);
  cfg[0] = 3;
  DCBX_CFG_PARAMS settings{};
  settings.dcb_enable = 1;
  settings.admin_pfc_bitmap = 0x28;
  for (std::uint32_t k = 0; k < 4; ++k) {
    settings.admin_priority_app_table[k] = {1, k + 2, k + 10, 0x8900 + k, {}};
    std::memset(settings.admin_priority_app_table[k].reserved, 0x77, 32);
  }
  settings.admin_default_priority = 6;
  std::memcpy(cfg + 1, &settings, sizeof settings);
  ASSERT_EQ(CommitDcbxCfgParams(Find("vmnic0"), cfg), VYKMAPI_OK);
  Dcbx rec(4);
  ASSERT_EQ(GetDcbxParams(Find("vmnic0"), &rec.p), VYKMAPI_OK);
  EXPECT_EQ(rec.p.admin.dcb_enable, 1u);
  EXPECT_EQ(rec.p.admin.admin_pfc_bitmap, 0x28u);
  for (std::uint32_t k = 0; k < 4; ++k) {
    const DcbxAppPriorityEntry& e = rec.p.admin.admin_priority_app_table[k];
    EXPECT_EQ(e.priority, k + 2) << k;
    EXPECT_EQ(e.traffic_type, k + 10) << k;
    EXPECT_EQ(e.app_id, 0x8900 + k) << k;
  }
  EXPECT_EQ(rec.p.admin.admin_default_priority, 6u);
  // The second request fails; another version is refused before anything is sent; a native
  // function has no node.
  EXPECT_EQ(CommitDcbxCfgParams(Find("vmnic0"), cfg), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  cfg[0] = 0;
  EXPECT_EQ(CommitDcbxCfgParams(Find("vmnic0"), cfg), VYKMAPI_UNSUPPORTED_VERSION);
  cfg[0] = 4;
  EXPECT_EQ(CommitDcbxCfgParams(Find("vmnic2"), cfg), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
}

}  // namespace
}  // namespace skelder::testing
