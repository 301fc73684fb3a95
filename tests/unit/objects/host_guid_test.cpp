// The host's system GUID over BIOS areas with good and damaged SMBIOS entry points and tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_fixture.h"

namespace skelder::objects {
namespace {

using testing::HostProbe;
using testing::HostTest;

constexpr std::size_t kEntryPoint = 0xF0000;
constexpr std::uint32_t kTable = 0xF1000;
const std::vector<std::uint8_t> kUuid = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

// A structure: type, formatted length, the formatted bytes after the header (zero filled),
// then the string set.
std::vector<std::uint8_t> Structure(std::uint8_t type, std::uint8_t length, const std::vector<std::uint8_t>& body = {},
                                    const std::string& strings = std::string("\0\0", 2)) {
  std::vector<std::uint8_t> s(length, 0);
  s[0] = type;
  s[1] = length;
  for (std::size_t i = 0; i < body.size() && 4 + i < s.size(); ++i) s[4 + i] = body[i];
  s.insert(s.end(), strings.begin(), strings.end());
  return s;
}

std::vector<std::uint8_t> SystemInfo(std::uint8_t length, const std::vector<std::uint8_t>& uuid) {
  std::vector<std::uint8_t> body(4, 1);  // manufacturer, product, version, serial strings
  body.reserve(body.size() + uuid.size());
  body.insert(body.end(), uuid.begin(), uuid.end());
  return Structure(1, length, body, std::string("Maker\0\0", 7));
}

struct Smbios {
  std::uint8_t major = 2;
  std::uint8_t minor = 8;
  std::vector<std::vector<std::uint8_t>> structures = {Structure(0, 0x18, {}, std::string("Bios\0\0", 6)),
                                                       SystemInfo(0x1B, kUuid), Structure(127, 4)};
  int lengthChange = 0;  // added to the table length
  int countChange = 0;   // added to the number of structures
  std::size_t anchorAt = kEntryPoint;
  std::uint32_t table = kTable;
};

std::vector<std::uint8_t> BiosArea(const Smbios& s) {
  std::vector<std::uint8_t> memory(0x100000, 0);
  std::vector<std::uint8_t> table;
  for (const auto& structure : s.structures) table.insert(table.end(), structure.begin(), structure.end());
  std::uint8_t* e = memory.data() + s.anchorAt;
  std::memcpy(e, "_SM_", 4);
  e[6] = s.major;
  e[7] = s.minor;
  const auto length = static_cast<std::uint16_t>(static_cast<int>(table.size()) + s.lengthChange);
  const auto count = static_cast<std::uint16_t>(static_cast<int>(s.structures.size()) + s.countChange);
  if (s.anchorAt + 0x1F <= memory.size()) {
    e[0x16] = length & 0xFF;
    e[0x17] = length >> 8;
    for (int i = 0; i < 4; ++i) e[0x18 + i] = static_cast<std::uint8_t>(s.table >> (8 * i));
    e[0x1C] = count & 0xFF;
    e[0x1D] = count >> 8;
  }
  if (s.table + table.size() <= memory.size()) std::memcpy(memory.data() + s.table, table.data(), table.size());
  return memory;
}

class HostGuidTest : public HostTest {};

TEST_F(HostGuidTest, SystemUuidOfGoodAndDamagedTables) {
  struct Case {
    const char* name;
    Smbios smbios;
    const char* guid;  // null: not found
  };
  const char* const good = "00112233445566778899AABBCCDDEEFF";
  Smbios v20;
  v20.minor = 0;
  Smbios v1;
  v1.major = 1;
  v1.minor = 9;
  Smbios v30;
  v30.major = 3;
  v30.minor = 0;
  Smbios longFirst;
  longFirst.structures.front()[1] = 0xF0;  // formatted part past the table
  Smbios shortSystem;
  shortSystem.structures[1] = SystemInfo(0x10, kUuid);  // too short to hold the UUID
  Smbios twoSystems;
  std::vector<std::uint8_t> other(16, 0x5A);
  twoSystems.structures.insert(twoSystems.structures.begin() + 2, SystemInfo(0x19, other));
  Smbios noEnd;
  noEnd.structures.pop_back();
  noEnd.countChange = 3;
  Smbios countStops;
  countStops.countChange = -2;  // only the BIOS structure
  Smbios cutStrings;
  cutStrings.structures.pop_back();
  cutStrings.structures.back().pop_back();  // the last string set loses its second zero
  cutStrings.countChange = 1;
  Smbios tooLongTable;
  tooLongTable.lengthChange = 0x100;
  Smbios unreadableTable;
  unreadableTable.table = 0x200000;
  Smbios lastParagraph;
  lastParagraph.anchorAt = 0xFFFF0;  // the entry point would reach past the area
  Smbios belowArea;
  belowArea.anchorAt = 0xEFFF0;
  for (const Case& c : {Case{"good", Smbios{}, good}, Case{"version 2.0", v20, nullptr},
                        Case{"version 1.9", v1, nullptr},
                        Case{"version 3.0 in a 2.x entry point", v30, good},
                        Case{"first structure past the table", longFirst, nullptr},
                        Case{"short system structure", shortSystem, nullptr},
                        Case{"the last system structure", twoSystems, "5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A"},
                        Case{"no end structure", noEnd, good}, Case{"count stops the walk", countStops, nullptr},
                        Case{"string set cut", cutStrings, good}, Case{"table past its structures", tooLongTable, good},
                        Case{"table unreadable", unreadableTable, nullptr},
                        Case{"entry point in the last paragraph", lastParagraph, nullptr},
                        Case{"entry point below the scanned half", belowArea, nullptr}}) {
    scenario_.bios = BiosArea(c.smbios);
    HostProbe& host = MakeHost();
    std::string guid = "kept";
    const std::uint32_t rc = host.getSystemGUID(guid);
    if (c.guid == nullptr) {
      EXPECT_EQ(rc, kDvFailed) << c.name;
      EXPECT_EQ(guid, "kept") << c.name;
    } else {
      EXPECT_EQ(rc, kDvOk) << c.name;
      EXPECT_EQ(guid, c.guid) << c.name;
    }
  }
}

TEST_F(HostGuidTest, AnUnreadableBiosArea) {
  HostProbe& host = MakeHost();
  std::string guid;
  EXPECT_EQ(host.getSystemGUID(guid), kDvFailed);
  EXPECT_EQ(guid, "");
}

}  // namespace
}  // namespace skelder::objects
