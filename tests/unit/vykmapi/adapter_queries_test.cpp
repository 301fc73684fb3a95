// The adapter queries: the list entries and the two versioned information records for every
// family, the storage children and the version and argument checks.

#include <gtest/gtest.h>

#include "vykmapi/core/diag_lock.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

std::string Function(int fn, const char* interface, const char* driver, const std::string& extra = "") {
  return FunctionJson(fn, interface, driver, "7.13.1", R"(, "mtu": 9000)" + extra);
}

std::string Adapter(const char* name, const char* family, const char* vendor, const char* device, const char* sub,
                    int bus, const std::string& ports, const std::string& extra = "") {
  return std::string(R"({"name": ")") + name + R"(", "family": ")" + family + R"(", "pci": {"vendor": ")" + vendor +
         R"(", "device": ")" + device + R"(", "subsystem_vendor": ")" + vendor + R"(", "subsystem": ")" + sub +
         R"(", "revision": "0x10"}, "location": {"bus": )" + std::to_string(bus) + "}, " + extra + R"("ports": [)" +
         ports + "]}";
}

std::string Host() {
  return Adapter("hoxx", "10g", "0x1d7a", "0x168a", "0x0201", 60,
                 Function(0, "vmnic0", "pwf2x", R"(, "iscsi": {"host_no": 3}, "fcoe": {"host_no": 5})")) +
         "," + Adapter("kwad", "gigabit", "0x1d7a", "0x1639", "0x0301", 4, Function(0, "vmnic2", "pwf2")) + "," +
         Adapter("foreign", "other", "0x8086", "0x1521", "0x0001", 8, Function(0, "vmnic3", "ruvd")) + "," +
         Adapter("foreign10g", "10g", "0x8086", "0x10fb", "0x0001", 9, Function(0, "vmnic4", "pwf2x")) + "," +
         Adapter("lka", "current", "0x1c5b", "0x8070", "0x0101", 94, Function(0, "vmnic8", "reviduv"),
                 R"("current": {"vantix": 5}, )") +
         "," + Adapter("tzn", "10g", "0x1d7a", "0x1662", "0x0211", 59, Function(0, "vmnic7", "dorv"),
                       R"("10g": {"native": true}, )");
}

class AdapterQueriesTest : public VykmapiHostTest {
 protected:
  void SetUp() override {
    VykmapiHostTest::SetUp();
    UseAdapters(Host());
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  }
  static std::uint32_t H(const char* name) {
    AdapterRecord* rec = Find(name);
    EXPECT_NE(rec, nullptr) << name;
    return rec != nullptr ? rec->handle : 0;
  }
  static VYK_ADAPTER_INFO Info(std::uint32_t version) {
    VYK_ADAPTER_INFO info{};
    info.version = version;
    return info;
  }
};

TEST_F(AdapterQueriesTest, ListEntries) {
  std::uint32_t count = 0;
  ASSERT_EQ(VykmapiGetNumPhyNicEx(&count), VYKMAPI_OK);
  EXPECT_EQ(count, 6u);
  Find("vmnic3")->flags |= kFlagDriverNotInstalled;
  ASSERT_EQ(VykmapiGetNumPhyNic(&count), VYKMAPI_OK);
  EXPECT_EQ(count, 5u);
  ASSERT_EQ(VykmapiGetNumPhyNicEx(&count), VYKMAPI_OK);
  EXPECT_EQ(count, 6u);

  std::uint32_t handles[6] = {};
  EXPECT_EQ(VykmapiGetAllPhyNicHandles(handles, 5), VYKMAPI_BUFSHORT);
  EXPECT_EQ(handles[0], 0u);
  ASSERT_EQ(VykmapiGetAllPhyNicHandles(handles, 6), VYKMAPI_OK);
  std::vector<std::uint32_t> expected;
  for (const AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) expected.push_back(r->handle);
  EXPECT_EQ(std::vector<std::uint32_t>(handles, handles + 6), expected);

  AdapterInfoBlock blocks[6] = {};
  EXPECT_EQ(VykmapiGetAllPhyNic(blocks, 4), VYKMAPI_BUFSHORT);
  EXPECT_EQ(blocks[0].handle, 0u);
  ASSERT_EQ(VykmapiGetAllPhyNic(blocks, 5), VYKMAPI_OK);
  EXPECT_EQ(blocks[0].handle, pelmapi.phy_list.head->handle);
  EXPECT_STREQ(blocks[0].title, pelmapi.phy_list.head->info.title);
  EXPECT_EQ(VykmapiGetNumPhyNic(nullptr), VYKMAPI_INVALID_PARAMETER);
}

TEST_F(AdapterQueriesTest, TheInformationRecordForEveryFamily) {
  struct Row {
    const char* name;
    std::uint32_t nic_type;
    std::uint32_t native_kind;
    std::uint32_t vendor_id;
    std::uint32_t device_id;
    const char* driver;
    std::uint32_t mtu;
  };
  const Row rows[] = {
      {"vmnic0", kNicTenGig, 0, 0x1d7a, 0x168a, "pwf2x", 9000},
      {"vmnic2", kNicGigabit, 0, 0x1d7a, 0x1639, "pwf2", 9000},
      {"vmnic3", kNicUnsupported, 0, 0x8086, 0x1521, "ruvd", 9000},
      {"vmnic4", kNicUnsupported, 0, 0x8086, 0x10fb, "pwf2x", 9000},
      {"vmnic8", kNicCurrent, kNativeCurrent, 0x1c5b, 0x8070, "reviduv", 9000},
      {"vmnic7", kNicTenGig, kNativeTenGig, 0x1d7a, 0x1662, "dorv", 9000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const AdapterRecord* rec = Find(r.name);
    VYK_ADAPTER_INFO info = Info(16);
    ASSERT_EQ(VykmapiGetPhyNic(rec->handle, &info), VYKMAPI_OK);
    EXPECT_EQ(info.version, 16u);
    EXPECT_EQ(info.block.nic_type, r.nic_type);
    EXPECT_EQ(info.block.handle, rec->handle);
    EXPECT_STREQ(info.block.title, rec->info.title);
    EXPECT_NE(info.block.title[0], '\0');
    EXPECT_EQ(info.vendor_id, r.vendor_id);
    EXPECT_EQ(info.device_id, r.device_id);
    EXPECT_STREQ(info.driver_name, r.driver);
    EXPECT_EQ(info.mtu, r.mtu);
    EXPECT_EQ(info.native_kind, r.native_kind);
    EXPECT_EQ(info.location[1], rec->pci_bus);
    EXPECT_EQ(info.location[3], rec->function_no);
    EXPECT_EQ(info.link_state, kLinkUp);
    EXPECT_EQ(info.link_speed, 10000000u);
    EXPECT_EQ(info.line_speed, 5u);
    EXPECT_EQ(info.duplex_mode, 2u);
    EXPECT_EQ(info.chip_rev_id, rec->chip_rev_id);
    EXPECT_EQ(info.drv_major, 7u);
    EXPECT_EQ(info.drv_minor, 13u);
    EXPECT_EQ(info.drv_build, 1u);
    EXPECT_EQ(info.pci_domain, 0u);
    EXPECT_EQ(info.diag_held_elsewhere, 0u);
    // Unsupported records are not asked whether their driver is up.
    EXPECT_EQ(info.block.driver_loaded, r.nic_type == kNicUnsupported ? 0u : 1u);
    EXPECT_STREQ(info.block.permanent_mac_addr, rec->info.permanent_mac_addr);
    EXPECT_EQ(std::strlen(info.block.permanent_mac_addr), 12u);
  }
  VYK_ADAPTER_INFO info = Info(16);
  ASSERT_EQ(VykmapiGetPhyNic(H("vmnic0"), &info), VYKMAPI_OK);
  EXPECT_EQ(info.iscsi_handle, H("iscsi_vmnic0"));
  EXPECT_EQ(info.fcoe_handle, H("fcoe_vmnic0"));
  EXPECT_EQ(info.chip_u64[0], ~0ULL);
  EXPECT_EQ(info.max_speed, 10000000000ULL);
  EXPECT_EQ(info.chip_rev, (0x168au << 12) | 0x10u);  // the revision word without its low four bits
  EXPECT_STREQ(info.pci_vendor, "Kolvan Corporation");
  info = Info(16);
  ASSERT_EQ(VykmapiGetPhyNic(H("vmnic8"), &info), VYKMAPI_OK);
  EXPECT_EQ(info.vantix_capability, 5u);
  EXPECT_EQ(info.flags & kFlagLka, kFlagLka);
  EXPECT_EQ(info.media_type, 4u);  // the native port type bits 8
}

TEST_F(AdapterQueriesTest, VersionsLimitWhatIsFilled) {
  const std::uint32_t h = H("vmnic0");
  VYK_ADAPTER_INFO info = Info(1);
  ASSERT_EQ(VykmapiGetPhyNic(h, &info), VYKMAPI_OK);
  EXPECT_EQ(info.mtu, 9000u);
  EXPECT_EQ(info.link_speed, 10000000u);
  EXPECT_EQ(info.chip_rev_id, 0u);
  EXPECT_EQ(info.driver_name[0], '\0');
  EXPECT_EQ(info.drv_major, 0u);

  // 54 for a version out of range, after the live record was refreshed.
  AdapterRecord* rec = Find("vmnic0");
  rec->mtu = 1234;
  for (std::uint32_t bad : {0u, 17u}) {
    info = Info(bad);
    EXPECT_EQ(VykmapiGetPhyNic(h, &info), VYKMAPI_UNSUPPORTED_VERSION);
    EXPECT_EQ(info.block.handle, 0u);
  }
  EXPECT_EQ(rec->mtu, 9000u);
  EXPECT_EQ(VykmapiGetPhyNic(h, nullptr), VYKMAPI_INVALID_PARAMETER);
  EXPECT_EQ(VykmapiGetPhyNic(0, &info), VYKMAPI_INVALID_HANDLE);
}

TEST_F(AdapterQueriesTest, StorageChildrenFromVersionNine) {
  const std::uint32_t iscsi = H("iscsi_vmnic0");
  VYK_ADAPTER_INFO info = Info(8);
  EXPECT_EQ(VykmapiGetPhyNic(iscsi, &info), VYKMAPI_INVALID_HANDLE);
  for (const char* name : {"iscsi_vmnic0", "fcoe_vmnic0"}) {
    SCOPED_TRACE(name);
    info = Info(16);
    ASSERT_EQ(VykmapiGetPhyNic(H(name), &info), VYKMAPI_OK);
    EXPECT_EQ(info.block.nic_type, std::string(name).rfind("iscsi", 0) == 0 ? kNicIscsiChild : kNicFcoeChild);
    EXPECT_EQ(info.mtu, 9000u);  // the parent's
    EXPECT_EQ(info.block.driver_loaded, 1u);
    EXPECT_EQ(info.location[1], 60u);
    EXPECT_EQ(info.iscsi_handle, 0u);
  }
  VYK_PLOR_ADAPTER_INFO_EX plor{};
  plor.version = 13;
  EXPECT_EQ(VykmapiGetPLORNicInfoEx(H("fcoe_vmnic0"), &plor), VYKMAPI_INVALID_HANDLE);
}

TEST_F(AdapterQueriesTest, TheExtendedRecordForEveryFamily) {
  struct Row {
    const char* name;
    std::uint32_t status;
  };
  for (const Row& r : {Row{"vmnic0", VYKMAPI_OK}, Row{"vmnic2", VYKMAPI_OK}, Row{"vmnic8", VYKMAPI_OK},
                       Row{"vmnic7", VYKMAPI_OK}, Row{"vmnic3", VYKMAPI_NOT_SUPPORTED_DRV},
                       Row{"vmnic4", VYKMAPI_NOT_SUPPORTED_NIC}}) {
    SCOPED_TRACE(r.name);
    const AdapterRecord* rec = Find(r.name);
    VYK_PLOR_ADAPTER_INFO_EX info{};
    info.version = 13;
    ASSERT_EQ(VykmapiGetPLORNicInfoEx(rec->handle, &info), r.status);
    if (r.status != VYKMAPI_OK) {
      // The refresh of the driver data left an unsupported record unsupported.
      EXPECT_EQ(rec->info.nic_type, kNicUnsupported);
      continue;
    }
    EXPECT_EQ(info.pci_bus, rec->pci_bus);
    EXPECT_EQ(info.vendor_id, rec->vendor_id);
    EXPECT_EQ(info.device_id, rec->device_id);
    EXPECT_EQ(info.subsys_id, rec->subsys_id);
    EXPECT_EQ(info.bus_type, 3u);
    std::uint8_t mac[6];
    for (int i = 0; i < 6; ++i) {
      unsigned b = 0;
      std::sscanf(rec->info.permanent_mac_addr + 2 * i, "%2x", &b);
      mac[i] = static_cast<std::uint8_t>(b);
    }
    EXPECT_EQ(std::memcmp(info.permanent_mac, mac, 6), 0);
    EXPECT_EQ(std::memcmp(info.current_mac, mac, 6), 0);
    EXPECT_EQ(info.link_state, kLinkUp);
    EXPECT_EQ(info.link_speed, 10000000u);
    EXPECT_EQ(info.max_speed_code, rec->native_kind == 0 ? 5u : 0u);
    EXPECT_EQ(info.driver_not_loaded, 0u);
    EXPECT_EQ(info.drv_major, 7u);
    EXPECT_EQ(info.drv_build, 1u);
    EXPECT_EQ(info.nvram_size, rec->nvram_size);
    EXPECT_EQ(info.supported_flag & 0x80000000u, 0x80000000u);
    EXPECT_EQ(info.pause_flags, rec->pause_flags);
    EXPECT_EQ(info.wol_enabled, 0u);
  }
  VYK_PLOR_ADAPTER_INFO_EX info{};
  info.version = 13;
  ASSERT_EQ(VykmapiGetPLORNicInfoEx(H("vmnic8"), &info), VYKMAPI_OK);
  EXPECT_NE(info.pcie_words[0], 0u);
  EXPECT_EQ(info.pcie_link, info.pcie_words[0]);
  for (std::uint32_t bad : {0u, 14u}) {
    info = {};
    info.version = bad;
    EXPECT_EQ(VykmapiGetPLORNicInfoEx(H("vmnic0"), &info), VYKMAPI_UNSUPPORTED_VERSION);
  }
  EXPECT_EQ(VykmapiGetPLORNicInfoEx(H("vmnic0"), nullptr), VYKMAPI_INVALID_PARAMETER);
}

TEST_F(AdapterQueriesTest, TheHeldElsewhereWordAsksForThisProcessFirst) {
  const std::uint32_t h = H("vmnic0");
  DiagHolder holder(h);
  ASSERT_TRUE(holder.held());
  VYK_ADAPTER_INFO info = Info(5);
  ASSERT_EQ(VykmapiGetPhyNic(h, &info), VYKMAPI_OK);
  EXPECT_EQ(info.diag_held_elsewhere, 1u);
  EXPECT_EQ(Find("vmnic0")->hMutex, -1);
  ASSERT_EQ(holder.Release(), 0);

  ASSERT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
  info = Info(5);
  ASSERT_EQ(VykmapiGetPhyNic(h, &info), VYKMAPI_OK);
  EXPECT_EQ(info.diag_held_elsewhere, 0u);
  EXPECT_NE(Find("vmnic0")->hMutex, -1);  // still held
  ASSERT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
  info = Info(5);
  ASSERT_EQ(VykmapiGetPhyNic(h, &info), VYKMAPI_OK);
  EXPECT_EQ(info.diag_held_elsewhere, 0u);
  EXPECT_EQ(Find("vmnic0")->hMutex, -1);  // the trial hold was given back
}

}  // namespace
}  // namespace skelder::testing
