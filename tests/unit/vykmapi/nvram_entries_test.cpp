// The keyed raw-access entries: the caller's diagnostic mode, the key (never reaching the
// device when refused), the buffer and alignment checks, the NVRAM spans, and the NIC-memory
// access types by family.

#include <cctype>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "sim/journal.h"
#include "vykmapi/core/access_key.h"
#include "vykmapi/vykmapi.h"
#include "entries_fixture.h"

namespace skelder::testing {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const std::string kKey = kDefaultAccessKey;

using KeyedCall = std::function<std::uint32_t(std::uint32_t handle, const char* key)>;

struct Keyed {
  const char* name;
  KeyedCall call;
  std::uint32_t refused;       // a wrong or missing key
  std::uint32_t nvram_only;    // the NVRAM-only key
};

std::vector<Keyed> KeyedEntries() {
  static std::uint32_t words[4];
  static std::uint8_t image[8];
  return {
      {"ReadFirmware", [](std::uint32_t h, const char* k) { return VykmapiReadFirmware(h, 0, words, 1, k); },
       VYKMAPI_NO_READ_EEPROM_RIGHT, VYKMAPI_NO_READ_EEPROM_RIGHT},
      {"WriteFirmware", [](std::uint32_t h, const char* k) { return VykmapiWriteFirmware(h, 0, words, 1, k); },
       VYKMAPI_NO_WRITE_EEPROM_RIGHT, VYKMAPI_NO_WRITE_EEPROM_RIGHT},
      {"WritePhyFirmware", [](std::uint32_t h, const char* k) { return VykmapiWritePhyFirmware(h, image, 8, k); },
       VYKMAPI_NO_WRITE_EEPROM_RIGHT, VYKMAPI_NO_WRITE_EEPROM_RIGHT},
      {"ReadNicMem", [](std::uint32_t h, const char* k) { return VykmapiReadNicMem(h, 3, 0x8c20, words, k); },
       VYKMAPI_NO_READ_NIC_MEM_RIGHT, VYKMAPI_NO_READ_NIC_MEM_RIGHT},
      {"WriteNicMem", [](std::uint32_t h, const char* k) { return VykmapiWriteNicMem(h, 3, 0x8c20, 1, k); },
       VYKMAPI_NO_WRITE_NIC_MEM_RIGHT, VYKMAPI_NO_WRITE_NIC_MEM_RIGHT},
  };
}

class NvramEntriesTest : public EntriesTest {
 protected:
  void SetUp() override {
    EntriesTest::SetUp();
    Start(EntriesHost(R"("10g": {"registers": {"0x100": "0xcafe0001"},
                                 "nvram": {"size": 4096, "fill": 0, "patches": [{"offset": 8, "bytes": "c1c2c3c4"}]}},)"));
  }
  void TearDown() override {
    sim::Journal().Enable(false);
    EntriesTest::TearDown();
  }
};

TEST_F(NvramEntriesTest, EveryKeyedEntryNeedsTheCallersHold) {
  for (const Keyed& e : KeyedEntries()) {
    EXPECT_EQ(e.call(H("vmnic3"), kKey.c_str()), VYKMAPI_NO_DIAG_ACCESS_RIGHT) << e.name;
    EXPECT_EQ(e.call(0xFFFF, kKey.c_str()), VYKMAPI_INVALID_HANDLE) << e.name;
    EXPECT_FALSE(Held("vmnic3")) << e.name << ": the entry takes no hold of its own";
  }
}

TEST_F(NvramEntriesTest, KeysAreRefusedBeforeAnyDeviceAccess) {
  ASSERT_EQ(VykmapiInitDiag(H("vmnic3")), VYKMAPI_OK);
  sim::Journal().Enable(true);
  for (const Keyed& e : KeyedEntries()) {
    for (const char* key : {static_cast<const char*>(nullptr), "{00000000-0000-0000-0000-000000000000}", "",
                            kNvramOnlyKey}) {
      sim::Journal().Clear();
      const std::uint32_t expected = key == kNvramOnlyKey ? e.nvram_only : e.refused;
      EXPECT_EQ(e.call(H("vmnic3"), key), expected) << e.name << " " << (key ? key : "null");
      EXPECT_TRUE(sim::Journal().Entries().empty()) << e.name;
    }
  }
  // The journal does see the device access of an accepted key.
  sim::Journal().Clear();
  std::uint32_t word = 0;
  EXPECT_EQ(VykmapiReadFirmware(H("vmnic3"), 0, &word, 1, kKey.c_str()), VYKMAPI_OK);
  EXPECT_FALSE(sim::Journal().Entries().empty());
}

TEST_F(NvramEntriesTest, TheAccessKeyInAnyLetterCase) {
  ASSERT_EQ(VykmapiInitDiag(H("vmnic3")), VYKMAPI_OK);
  std::uint32_t words[2] = {};
  for (const std::string& key : {kKey, Lower(kKey)}) {
    EXPECT_EQ(VykmapiReadFirmware(H("vmnic3"), 32, words, 1, key.c_str()), VYKMAPI_OK) << key;
    EXPECT_EQ(words[0], 0xb4b3b2b1u);
    std::uint32_t value = 0;
    EXPECT_EQ(VykmapiReadNicMem(H("vmnic3"), 3, 0x8c20, &value, key.c_str()), VYKMAPI_OK) << key;
    EXPECT_EQ(value, 0x1234u);
  }
}

TEST_F(NvramEntriesTest, BuffersAlignmentAndSpans) {
  ASSERT_EQ(VykmapiInitDiag(H("vmnic2")), VYKMAPI_OK);
  const std::uint32_t h = H("vmnic2");
  const char* k = kKey.c_str();
  std::uint32_t words[4] = {};
  struct Case {
    const char* name;
    std::function<std::uint32_t()> call;
    std::uint32_t expected;
  } cases[] = {
      {"no words, no buffer", [&] { return VykmapiReadFirmware(h, 0, nullptr, 0, k); }, VYKMAPI_OK},
      {"a word, no buffer", [&] { return VykmapiReadFirmware(h, 0, nullptr, 1, k); }, VYKMAPI_INVALID_PARAMETER},
      {"write without buffer", [&] { return VykmapiWriteFirmware(h, 0, nullptr, 2, k); }, VYKMAPI_INVALID_PARAMETER},
      {"PHY image without buffer", [&] { return VykmapiWritePhyFirmware(h, nullptr, 4, k); }, VYKMAPI_INVALID_PARAMETER},
      {"NIC memory without value", [&] { return VykmapiReadNicMem(h, 3, 0, nullptr, k); }, VYKMAPI_INVALID_PARAMETER},
      {"misaligned read", [&] { return VykmapiReadFirmware(h, 2, words, 1, k); }, VYKMAPI_NOT_ALIGNED},
      {"misaligned write", [&] { return VykmapiWriteFirmware(h, 5, words, 1, k); }, VYKMAPI_NOT_ALIGNED},
      {"span past 4 GiB", [&] { return VykmapiReadFirmware(h, 0xFFFFFFF0, words, 8, k); }, VYKMAPI_INVALID_PARAMETER},
      {"length past 4 GiB", [&] { return VykmapiWriteFirmware(h, 0, words, 0x40000000, k); },
       VYKMAPI_INVALID_PARAMETER},
      {"span up to 4 GiB", [&] { return VykmapiReadFirmware(h, 0xFFFFFFF0, words, 3, k) == VYKMAPI_INVALID_PARAMETER; },
       0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
}

TEST_F(NvramEntriesTest, NvramWordsByFamily) {
  const char* k = kKey.c_str();
  // 10G native: read and write through the driver's NVM access, kept in the adapter's image; the
  // 10G driver stores each word it is given byte-reversed.
  ASSERT_EQ(VykmapiInitDiag(H("vmnic2")), VYKMAPI_OK);
  std::uint32_t words[2] = {0x11223344, 0x55667788};
  ASSERT_EQ(VykmapiWriteFirmware(H("vmnic2"), 0x100, words, 2, k), VYKMAPI_OK);
  std::uint32_t back[3] = {};
  ASSERT_EQ(VykmapiReadFirmware(H("vmnic2"), 0xFC, back, 3, k), VYKMAPI_OK);
  EXPECT_EQ(back[0], 0u);
  EXPECT_EQ(back[1], 0x44332211u);
  EXPECT_EQ(back[2], 0x88776655u);
  ASSERT_EQ(VykmapiReadFirmware(H("vmnic2"), 16, back, 1, k), VYKMAPI_OK);
  EXPECT_EQ(back[0], 0xa4a3a2a1u);
  // The node families: the driver's EEPROM requests; a driver without an NVRAM image refuses them.
  ASSERT_EQ(VykmapiInitDiag(H("vmnic0")), VYKMAPI_OK);
  ASSERT_EQ(VykmapiReadFirmware(H("vmnic0"), 8, back, 1, k), VYKMAPI_OK);
  EXPECT_EQ(back[0], 0xc4c3c2c1u);
  ASSERT_EQ(VykmapiInitDiag(H("vmnic1")), VYKMAPI_OK);
  EXPECT_EQ(VykmapiReadFirmware(H("vmnic1"), 0, back, 1, k), VYKMAPI_DRIVER_COMMUNICATE_ERROR);
  // PHY firmware: only the 10G and current families.
  std::uint8_t image[4] = {};
  EXPECT_EQ(VykmapiWritePhyFirmware(H("vmnic1"), image, 4, k), VYKMAPI_NOT_SUPPORTED_NIC);
}

// The NIC-memory access types: the table of types by family, read and write.
TEST_F(NvramEntriesTest, NicMemoryTypesByFamily) {
  const char* k = kKey.c_str();
  for (const char* name : {"vmnic0", "vmnic1", "vmnic2", "vmnic3"}) ASSERT_EQ(VykmapiInitDiag(H(name)), VYKMAPI_OK);
  struct Case {
    const char* interface;
    std::uint32_t type;
    std::uint32_t offset;
    std::uint32_t read;
    std::uint32_t write;
  } cases[] = {
      // 10G on its node
      {"vmnic0", 0, 0x100, VYKMAPI_INVALID_PARAMETER, VYKMAPI_INVALID_PARAMETER},
      {"vmnic0", 1, 0x100, VYKMAPI_INVALID_PARAMETER, VYKMAPI_INVALID_PARAMETER},
      {"vmnic0", 2, 1, VYKMAPI_OK, VYKMAPI_OK},  // PHY register: odd offsets are registers
      {"vmnic0", 3, 0x100, VYKMAPI_OK, VYKMAPI_OK},
      {"vmnic0", 4, 0x100, VYKMAPI_OK, VYKMAPI_OK},
      {"vmnic0", 5, 0xFC, VYKMAPI_OK, VYKMAPI_INVALID_PARAMETER},
      {"vmnic0", 5, 0x100, VYKMAPI_INVALID_PARAMETER, VYKMAPI_INVALID_PARAMETER},
      {"vmnic0", 5, 0x102, VYKMAPI_NOT_ALIGNED, VYKMAPI_NOT_ALIGNED},
      {"vmnic0", 3, 0x102, VYKMAPI_NOT_ALIGNED, VYKMAPI_NOT_ALIGNED},
      {"vmnic0", 6, 0, VYKMAPI_INVALID_PARAMETER, VYKMAPI_INVALID_PARAMETER},
      // gigabit
      {"vmnic1", 0, 0, VYKMAPI_INVALID_PARAMETER, VYKMAPI_INVALID_PARAMETER},
      {"vmnic1", 3, 0x808, VYKMAPI_OK, VYKMAPI_OK},
      {"vmnic1", 4, 0x808, VYKMAPI_OK, VYKMAPI_OK},
      {"vmnic1", 5, 0, VYKMAPI_OK, VYKMAPI_INVALID_PARAMETER},
      // 10G native: registers through the native driver
      {"vmnic2", 3, 0x100, VYKMAPI_OK, VYKMAPI_OK},
      // current family: registers through the native driver, no node behind the rest
      {"vmnic3", 0, 0, VYKMAPI_READ_NIC_MEM_FAILED, VYKMAPI_WRITE_NIC_MEM_FAILED},
      {"vmnic3", 1, 0, VYKMAPI_READ_NIC_MEM_FAILED, VYKMAPI_WRITE_NIC_MEM_FAILED},
      {"vmnic3", 2, 0, VYKMAPI_READ_NIC_MEM_FAILED, VYKMAPI_WRITE_NIC_MEM_FAILED},
      {"vmnic3", 3, 0x8c20, VYKMAPI_OK, VYKMAPI_INVALID_PARAMETER},
      {"vmnic3", 4, 0x8c20, VYKMAPI_INVALID_PARAMETER, VYKMAPI_INVALID_PARAMETER},
      {"vmnic3", 5, 0, VYKMAPI_READ_NIC_MEM_FAILED, VYKMAPI_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    std::uint32_t value = 0xEEEEEEEE;
    EXPECT_EQ(VykmapiReadNicMem(H(c.interface), c.type, c.offset, &value, k), c.read)
        << c.interface << " read type " << c.type << " at " << c.offset;
    if (c.read != VYKMAPI_OK) {
      EXPECT_EQ(value, 0xEEEEEEEEu) << c.interface << " type " << c.type;
    }
    EXPECT_EQ(VykmapiWriteNicMem(H(c.interface), c.type, c.offset, 0x5a5a, k), c.write)
        << c.interface << " write type " << c.type << " at " << c.offset;
  }
  // Values read: a register of the description, PCI configuration space, the MII register written.
  std::uint32_t value = 0;
  ASSERT_EQ(VykmapiReadNicMem(H("vmnic3"), 3, 0x8c20, &value, k), VYKMAPI_OK);
  EXPECT_EQ(value, 0x1234u);
  ASSERT_EQ(VykmapiReadNicMem(H("vmnic0"), 5, 0, &value, k), VYKMAPI_OK);
  EXPECT_EQ(value, 0x168a1d7au);
  ASSERT_EQ(VykmapiWriteNicMem(H("vmnic0"), 2, 4, 0x01e1, k), VYKMAPI_OK);
  ASSERT_EQ(VykmapiReadNicMem(H("vmnic0"), 2, 4, &value, k), VYKMAPI_OK);
  EXPECT_EQ(value, 0x01e1u);
}

}  // namespace
}  // namespace skelder::testing
