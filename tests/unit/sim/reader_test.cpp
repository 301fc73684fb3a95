// An object's reader finds every key the object holds, whatever its length and first byte, and
// no key it does not hold: keys it knows absent by their mark alone included (many keys share
// a mark, so a look-up decides).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/description/reader.h"

namespace skelder::testing {
namespace {

using sim::DescriptionError;
using sim::Document;
using sim::ObjectReader;

std::string KeyOf(std::size_t length, char first) {
  std::string key(length, 'k');
  if (length > 0) key[0] = first;
  return key;
}

TEST(ReaderTest, EveryKeyHeldIsFoundAndNoOtherOne) {
  const std::vector<char> held_firsts = {'a', 'z', '0', '_'};
  Document doc = Document::object();
  for (std::size_t length = 1; length <= 80; ++length) {
    for (char first : held_firsts) doc[KeyOf(length, first)] = length;
  }
  doc[""] = 0;
  ObjectReader r(doc, "top");
  for (std::size_t length = 1; length <= 80; ++length) {
    for (char first : held_firsts) {
      const std::string key = KeyOf(length, first);
      EXPECT_TRUE(r.Has(key)) << key;
      EXPECT_EQ(r.U32(key), length) << key;
    }
    // Not held: of every length, and of marks the object's keys also have.
    for (char first : {'b', 'A', '1', '~'}) {
      const std::string key = KeyOf(length, first);
      EXPECT_FALSE(r.Has(key)) << key;
      EXPECT_EQ(r.U32(key, 7), 7u) << key;
      EXPECT_EQ(r.Value(key), nullptr) << key;
    }
  }
  EXPECT_EQ(r.Value(KeyOf(81, 'a')), nullptr) << "longer than any held";
  EXPECT_TRUE(r.Has(""));
  EXPECT_NE(r.Value(""), nullptr);
  EXPECT_NO_THROW(r.Finish()) << "every key was read";
}

TEST(ReaderTest, AKeyNotReadIsRefusedByName) {
  const Document doc = Document::parse(R"({"name": "a", "ports": 2, "pci": {"vendor": 1, "device": 2}})");
  ObjectReader r(doc, "adapters[3]");
  EXPECT_EQ(r.String("name"), "a");
  EXPECT_EQ(r.U32("port", 5), 5u) << "a key of another length than the one held";
  EXPECT_EQ(r.U32("pcx", 6), 6u) << "a key of the same length and first byte as one held";
  std::optional<ObjectReader> pci = r.Object("pci");
  ASSERT_TRUE(pci.has_value());
  EXPECT_EQ(pci->U16("vendor"), 1u);
  try {
    pci->Finish();
    ADD_FAILURE() << "device was not read";
  } catch (const DescriptionError& e) {
    EXPECT_EQ(e.path(), "adapters[3].pci.device");
    EXPECT_STREQ(e.what(), "unknown key");
  }
  try {
    r.Finish();
    ADD_FAILURE() << "ports was not read";
  } catch (const DescriptionError& e) {
    EXPECT_EQ(e.path(), "adapters[3].ports");
  }
}

}  // namespace
}  // namespace skelder::testing
