// 10G readings from the chip (the PCI Express link, the temperature and the configuration method
// in the shared memory) and the board predicates.

#include <string>

#include <gtest/gtest.h>

#include "platform/product_data.h"
#include "ten_gig_fixture.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/earlier/chip_identity.h"
#include "vykmapi/entries/link_status.h"
#include "vykmapi/ten_gig/ten_gig_boards.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"

namespace skelder::testing {
namespace {

// A two-path adapter whose path 0 has a second region with `region2_words`, and `extra` keys.
TenGigDescription WithRegion2(const std::string& region2_words, const std::string& extra = "") {
  TenGigDescription s = TwoPort();
  s.extra = extra + R"("paths": [{"region2": "0x180000", "region2_words": {)" + region2_words +
            R"(}}, {"region2": "0x188000", "region2_words": {"0x1dc": "0x7"}}],)";
  return s;
}

using TenGigShmemTest = TenGigLogTest;

TEST_F(TenGigShmemTest, PcieLanesAndSpeed) {
  struct Case {
    std::uint32_t link;  // register 0x20BC
    std::uint32_t width;
    std::uint32_t speed;
  } cases[] = {
      {0x00420000, 5, 50},   // 4 lanes at 5 GT/s
      {0x00110000, 3, 25},   {0x00210000, 4, 25}, {0x00830000, 6, 75},
      {0x01030000, 8, 75},   // 16 lanes
      {0x00C20000, 77, 50},  // 12 lanes: the width as it was
      {0x00000000, 77, 0},
  };
  for (const Case& c : cases) {
    char registers[64];
    std::snprintf(registers, sizeof registers, R"("registers": {"0x20bc": "0x%x"},)", c.link);
    TenGigDescription s = TwoPort();
    s.extra = std::string(registers) + R"("paths": [{}, {"words": {"0x4": "0xffffffff"}}],)";
    StartTenGig({s});
    AdapterRecord rec = Copy("vmnic21");  // port 1: the word at base + 4
    rec.pcie_link_width = 77;
    rec.supported_flag = 0x230;  // bits 4, 5 and 9
    ASSERT_EQ(ReadVaxbVbdDrvInfo(&rec), VYKMAPI_OK) << std::hex << c.link;
    EXPECT_EQ(rec.pcie_link_width, c.width) << std::hex << c.link;
    EXPECT_EQ(rec.pcie_link_speed, c.speed) << std::hex << c.link;
    EXPECT_EQ(rec.supported_flag & 0x3F0, 0x1C0u) << "bits 6-8 copied, 4, 5 and 9 cleared";
  }
}

// The identification's read of the shared-memory base serves the port's word too.
TEST_F(TenGigShmemTest, TheBaseIsReadOnceForTheIdentificationAndThePortWord) {
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic21");
  sim::Journal().Clear();
  ASSERT_EQ(ReadVaxbVbdDrvInfo(&rec), VYKMAPI_OK);
  std::size_t base_reads = 0;
  bool port_word = false;
  for (const sim::NodeEntry& e : sim::Journal().NodeEntries("private.3")) {
    base_reads += e.offset == 0xA2B4 ? 1 : 0;
    port_word = port_word || e.offset == Shmem(1) + 4 * rec.function_id;
  }
  EXPECT_EQ(base_reads, 1u);
  EXPECT_TRUE(port_word);
}

TEST_F(TenGigShmemTest, PcieRegisterThatCannotBeRead) {
  StartTenGig({TwoPort()}, R"({"on": "vmnic20", "request": "private.3", "address": "0x20bc", "errno": "EIO"})");
  AdapterRecord rec = Copy("vmnic20");
  rec.pcie_link_speed = 33;
  EXPECT_EQ(ReadVaxbVbdDrvInfo(&rec), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_EQ(rec.pcie_link_speed, 33u);
  EXPECT_NE(Log().find("ReadVaxbVbdDrvInfo() ReadPelrReg() failed"), std::string::npos);
}

// The temperature comes from function 0's second region, whichever function asks.
TEST_F(TenGigShmemTest, TemperatureThroughFunctionZero) {
  StartTenGig({WithRegion2(R"("0xd4": "0x3a")")});
  for (const char* name : {"vmnic20", "vmnic21"}) {
    AdapterRecord rec = Copy(name);
    ASSERT_EQ(get_curr_temperature(&rec), VYKMAPI_OK) << name;
    EXPECT_EQ(rec.temperature, 0x3Au) << name;
  }
  // The link status of version 4 carries it.
  VYK_LINK_STATUS st{};
  st.version = 4;
  ASSERT_EQ(RetrieveLinkStatusEx(Find("vmnic21")->handle, &st, 0), VYKMAPI_OK);
  EXPECT_EQ(st.temperature, 0x3Au);
  // A function of an adapter whose function 0 is not listed.
  AdapterRecord orphan = Copy("vmnic21");
  orphan.pci_device += 1;
  orphan.temperature = 5;
  EXPECT_EQ(get_curr_temperature(&orphan), VYKMAPI_NIC_NOT_FOUND);
  EXPECT_EQ(orphan.temperature, 5u);
  // Function 0 listed at another place since it was last found: the other functions find none.
  Find("vmnic20")->pci_device += 1;
  AdapterRecord moved = Copy("vmnic21");
  moved.temperature = 5;
  EXPECT_EQ(get_curr_temperature(&moved), VYKMAPI_NIC_NOT_FOUND);
  EXPECT_EQ(moved.temperature, 5u);
  Find("vmnic20")->pci_device -= 1;
  ASSERT_EQ(get_curr_temperature(&moved), VYKMAPI_OK);
  EXPECT_EQ(moved.temperature, 0x3Au);
  AdapterRecord other = Copy("vmnic20");
  other.info.nic_type = kNicCurrent;
  EXPECT_EQ(get_curr_temperature(&other), VYKMAPI_NOT_SUPPORTED_NIC);
  AdapterRecord late = Copy("vmnic20");
  Restart();
  EXPECT_EQ(get_curr_temperature(&late), VYKMAPI_VYKMAPI_NOT_INITIALIZED);
}

// Function 0's own record in the chain reads the temperature through itself, a copy of it or
// another function's record through function 0: each ask reads the chip again.
TEST_F(TenGigShmemTest, TheTemperatureIsReadLiveThroughTheChainsOwnFunctionZero) {
  StartTenGig({WithRegion2(R"("0xd4": "0x3a")")});
  AdapterRecord* zero = Find("vmnic20");
  ASSERT_NE(zero, nullptr);
  ASSERT_EQ(get_curr_temperature(zero), VYKMAPI_OK);
  EXPECT_EQ(zero->temperature, 0x3Au);
  EXPECT_STREQ(zero->service_name, "vmnic20");
  for (const std::uint32_t now : {0x44u, 0x29u}) {
    ASSERT_EQ(WritePelrReg(zero, 0x180000 + 0xd4, now), 1);
    struct Asker {
      const char* what;
      AdapterRecord* rec;
    };
    AdapterRecord copy = Copy("vmnic20");
    AdapterRecord other = Copy("vmnic21");
    for (const Asker& a : {Asker{"the chain's function 0", Find("vmnic20")}, Asker{"the chain's function 1", Find("vmnic21")},
                           Asker{"a copy of function 0", &copy}, Asker{"a copy of function 1", &other}}) {
      SCOPED_TRACE(std::string(a.what) + " at " + std::to_string(now));
      ASSERT_NE(a.rec, nullptr);
      a.rec->temperature = 5;
      ASSERT_EQ(get_curr_temperature(a.rec), VYKMAPI_OK);
      EXPECT_EQ(a.rec->temperature, now);
    }
    VYK_LINK_STATUS st{};
    st.version = 4;
    ASSERT_EQ(RetrieveLinkStatusEx(Find("vmnic20")->handle, &st, 0), VYKMAPI_OK);
    EXPECT_EQ(st.temperature, now);
  }
}

TEST_F(TenGigShmemTest, TemperatureWithoutASecondRegionOrWithASmallOne) {
  StartTenGig({TwoPort()});
  AdapterRecord rec = Copy("vmnic20");
  rec.temperature = 5;
  EXPECT_EQ(get_curr_temperature(&rec), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_EQ(rec.temperature, 5u);
  EXPECT_NE(Log().find("Failed to read the sahred Memory Contents"), std::string::npos);
  // The version 4 link status answers without it.
  VYK_LINK_STATUS st{};
  st.version = 4;
  st.temperature = 9;
  EXPECT_EQ(RetrieveLinkStatusEx(Find("vmnic20")->handle, &st, 0), VYKMAPI_OK);
  EXPECT_EQ(st.temperature, 9u);
  // A region smaller than expected is only a warning.
  StartTenGig({WithRegion2(R"("0x0": "0x100", "0xd4": "0x41")")});
  rec = Copy("vmnic20");
  ASSERT_EQ(get_curr_temperature(&rec), VYKMAPI_OK);
  EXPECT_EQ(rec.temperature, 0x41u);
  EXPECT_NE(Log().find("Shared Memory size is less than what expected: 256"), std::string::npos);
}

TEST_F(TenGigShmemTest, ConfigurationMethodOfTheFunctionsPath) {
  StartTenGig({WithRegion2(R"("0x1dc": "0x2")")});
  for (auto [name, method] : {std::pair{"vmnic20", 2u}, std::pair{"vmnic21", 7u}}) {
    AdapterRecord rec = Copy(name);
    std::uint32_t value = 0;
    ASSERT_EQ(get_curr_config_method(&rec, &value), VYKMAPI_OK) << name;
    EXPECT_EQ(value, method) << name;
  }
}

TEST_F(TenGigShmemTest, BoardPredicates) {
  StartTenGig({TwoPort()});
  struct Case {
    std::uint32_t vendor;
    std::uint32_t subsystem_vendor;
    std::uint32_t subsystem;
    int npar15;
    int npar15_flag;
    int part_mac;
  } cases[] = {
      {product::kPelorinVendorId, product::kTovoSubsystemVendorId, 0x1501, 1, 1, 1},
      {product::kPelorinVendorId, product::kTovoSubsystemVendorId, 0x1505, 1, 0, 1},
      {product::kPelorinVendorId, product::kTovoSubsystemVendorId, 0x1506, 1, 0, 0},
      {product::kPelorinVendorId, product::kTovoSubsystemVendorId, 0x1511, 0, 0, 1},
      {product::kMakerVendorId, product::kTovarSubsystemVendorId, product::kTovarTenGigSubsystemIds[1], 1, 0, 0},
      {product::kMakerVendorId, product::kTovarSubsystemVendorId, 0x2620, 0, 0, 0},
      {product::kMakerVendorId, product::kTovoSubsystemVendorId, 0x1501, 0, 0, 0},     // another vendor
      {product::kPelorinVendorId, product::kTovarSubsystemVendorId, 0x1501, 0, 0, 0},  // another OEM
  };
  for (const Case& c : cases) {
    AdapterRecord rec = Copy("vmnic20");
    rec.vendor_id = c.vendor;
    rec.subsys_vendor_id = c.subsystem_vendor;
    rec.subsys_id = c.subsystem;
    rec.device_id = 0x1234;  // not compared
    EXPECT_EQ(IsNpar15Board(&rec), c.npar15) << std::hex << c.subsystem;
    EXPECT_EQ(IsNpar15FlagBoard(&rec), c.npar15_flag) << std::hex << c.subsystem;
    EXPECT_EQ(IsNicPartMacBoard(&rec), c.part_mac) << std::hex << c.subsystem;
    rec.info.nic_type = kNicCurrent;
    EXPECT_EQ(IsNpar15Board(&rec) + IsNpar15FlagBoard(&rec) + IsNicPartMacBoard(&rec), 0);
  }
}

TEST_F(TenGigShmemTest, SfpInterfaceOrExternalPhy) {
  StartTenGig({TwoPort()});
  struct Case {
    std::uint32_t hw_cfg;
    std::uint32_t ext_phy;
    int sfp;
  } cases[] = {
      {0x02000000, 0, 1},      {0x0A000000, 0x800, 0}, {0x01000000, 0x900, 1}, {0, 0xAFF, 1},
      {0, 0x10A00, 1},         {0, 0xF00, 1},          {0, 0x8FF, 0},          {0, 0xB00, 0},
      {0, 0xF01, 1},  // the address byte is not part of the type
  };
  for (const Case& c : cases) {
    AdapterRecord rec = Copy("vmnic20");
    rec.port_hw_cfg_word = c.hw_cfg;
    rec.ext_phy_config = c.ext_phy;
    EXPECT_EQ(DevHasSfpInterface(&rec), c.sfp) << std::hex << c.hw_cfg << " " << c.ext_phy;
    rec.info.nic_type = kNicGigabit;
    EXPECT_EQ(DevHasSfpInterface(&rec), 0);
  }
}

TEST_F(TenGigShmemTest, MakersOwnBoardsBySubsystemId) {
  StartTenGig({TwoPort()});
  struct Case {
    std::uint32_t vendor;
    std::uint32_t subsystem_vendor;
    std::uint32_t subsystem;
    int own;
  } cases[] = {
      {product::kMakerVendorId, product::kMakerVendorId, product::kKolvanTzraBoards[0].subsystem_id, 1},
      {product::kMakerVendorId, product::kTovoSubsystemVendorId, product::kKolvanTzraBoards[1].subsystem_id, 1},
      {product::kPelorinVendorId, product::kMakerVendorId, product::kKolvanTzraBoards[0].subsystem_id, 0},
      {product::kMakerVendorId, product::kMakerVendorId, 0x7033, 0},
  };
  for (const Case& c : cases) {
    AdapterRecord rec = Copy("vmnic20");
    rec.vendor_id = c.vendor;
    rec.subsys_vendor_id = c.subsystem_vendor;
    rec.subsys_id = c.subsystem;
    EXPECT_EQ(IsKolvanTzraBoard(&rec), c.own) << std::hex << c.vendor << " " << c.subsystem;
  }
}

}  // namespace
}  // namespace skelder::testing
