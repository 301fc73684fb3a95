// Whether a function boots the host: the boot flags the host's boot firmware table gives a
// function through its iSCSI MAC address, answered by handle (a child by its parent).

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "legacy_fixture.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/host/iscsi_boot_flags.h"
#include "vykmapi/earlier/boot_predicates.h"
#include "vykmapi/entries/driver_gen_info.h"
#include "vykmapi/core/library_state.h"

namespace skelder::testing {
namespace {

class BootPredicatesTest : public LegacyTest {
 protected:
  // A boot firmware table signed `signature` whose NIC section carries `mac`, handed to the
  // library as the table the BIOS scan found.
  static void UseTable(const char* signature, const kwad::Mac& mac) {
    constexpr std::size_t kSize = 512;
    auto* table = static_cast<std::uint8_t*>(std::calloc(kSize, 1));
    std::memcpy(table, signature, 4);
    const std::uint32_t length = kSize;
    std::memcpy(table + 4, &length, 4);
    const std::uint16_t nic = 0x100;
    std::memcpy(table + 48 + 10, &nic, 2);
    std::memcpy(table + nic + 90, mac.data(), mac.size());
    std::free(pelmapi.ibft_loc);
    pelmapi.ibft_loc = table;
  }
  static std::uint32_t FlagsAfterRefresh(const char* name) {
    AdapterRecord* rec = Find(name);
    ReadDriverGenInfo(rec);
    return rec->supported_flag & kBootFlags;
  }
};

TEST_F(BootPredicatesTest, TheBootTables) {
  StartLegacy();
  struct Case {
    const char* signature;
    std::uint32_t flags;
    std::uint32_t boot, ndis, hba, fcoe;
  } cases[] = {
      {"iBFT", kBootDevice | kBootTableIbft, 1, 1, 0, 0},
      {"BIFT", kBootDevice | kBootTableBift, 1, 0, 1, 0},
      {"fBFT", kBootDevice | kBootTableFbft, 1, 0, 0, 1},
      {"XXXX", kBootDevice, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    UseTable(c.signature, kIscsiMac0);
    EXPECT_EQ(FlagsAfterRefresh("vmnic1"), c.flags) << c.signature;
    EXPECT_EQ(FlagsAfterRefresh("vmnic5"), 0u) << c.signature << ": another iSCSI address";
    const std::uint32_t h = H("vmnic1");
    EXPECT_EQ(IsBootDev(h), c.boot) << c.signature;
    EXPECT_EQ(IsISCSIBootDevNDIS(h), c.ndis) << c.signature;
    EXPECT_EQ(IsISCSIBootDevHBA(h), c.hba) << c.signature;
    EXPECT_EQ(IsFcoeBootDevHBA(h), c.fcoe) << c.signature;
    EXPECT_EQ(IsBootDevRecord(Find("vmnic1")), c.boot);
    EXPECT_EQ(IsBootDev(H("vmnic5")), 0u);
  }
  // An FCoE boot function boots without the iSCSI bit.
  Find("vmnic5")->supported_flag = kBootTableFbft;
  EXPECT_EQ(IsBootDev(H("vmnic5")), 1u);
  EXPECT_EQ(IsISCSIBootDevHBA(H("vmnic5")), 0u);
}

TEST_F(BootPredicatesTest, ChildrenAnswerByTheirParentAndUnknownHandles4) {
  StartLegacy();
  AdapterRecord* parent = Find("vmnic0");
  ASSERT_NE(parent->iscsi_child, nullptr);
  ASSERT_NE(parent->fcoe_child, nullptr);
  parent->supported_flag = kBootDevice | kBootTableBift;
  for (AdapterRecord* child : {parent->iscsi_child, parent->fcoe_child}) {
    EXPECT_EQ(IsBootDev(child->handle), 1u);
    EXPECT_EQ(IsISCSIBootDevHBA(child->handle), 1u);
    EXPECT_EQ(IsBootDevRecord(child), 1u);
  }
  for (auto* predicate : {IsBootDev, IsISCSIBootDevNDIS, IsISCSIBootDevHBA, IsFcoeBootDevHBA}) {
    EXPECT_EQ(predicate(0xFFFF), VYKMAPI_INVALID_HANDLE);
  }
}

}  // namespace
}  // namespace skelder::testing
