#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fwtool/nvm/yzb_package.h"
#include "nvm_fixture.h"
#include "sim/images/yzb_writer.h"

namespace skelder::fwtool::nvm::testing {
namespace {

namespace writer = sim::images::yzb;
using Bytes = std::vector<std::uint8_t>;

constexpr writer::DeviceIds kAdapter = {0x1D7A, 0x1662, 0x1D7A, 0x0211};
constexpr YzbAdapterIds kAdapterIds = {0x1D7A, 0x1662, 0x1D7A, 0x0211};
constexpr writer::DeviceIds kOther = {0x1D7A, 0x1639, 0x1D7A, 0x0301};

Bytes Filled(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// Three components: MFW (entry 0), an unknown tag (entry 1), L2T (entry 2).
writer::Writer Typical() {
  writer::Writer w;
  w.Version(10, 2, 3)
      .Date(0x0C, 0x1F, 2020)
      .Component(writer::kMfw, Filled(64, 0x41))
      .Component(0x12345678, Filled(8, 0))
      .Component(writer::kL2t, Bytes{7, 8, 9, 0})
      .Device(kOther, 0x1)
      .Device(kAdapter, 0x5);
  return w;
}

class YzbPackageTest : public NvmTest {};

TEST_F(YzbPackageTest, HeaderChecksAndTheirStatuses) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    bool valid;
    std::uint32_t status;
  };
  const std::vector<Case> cases = {
      {"as written", [](Bytes&) {}, true, 0},
      {"an odd last byte is no word", [](Bytes& b) { b.push_back(0x7F); }, true, 0},
      {"wrong magic", [](Bytes& b) { b[3] = 'X'; writer::Balance(b, 8); }, false, kYzbInvalid},
      {"format version 0", [](Bytes& b) { sim::images::PutLe16(b, 4, 0); writer::Balance(b, 8); }, false, kYzbInvalid},
      {"a word sum that is not 0", [](Bytes& b) { b[40] ^= 1; }, false, kYzbChecksumError},
      {"32 bytes only", [](Bytes& b) { b.resize(32); }, false, kYzbInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Typical().Build();
    c.change(bytes);
    YzbPackage package(bytes, kAdapterIds);
    EXPECT_EQ(package.Header().IsValid(), c.valid);
    EXPECT_EQ(package.Header().GetStatus(), c.status);
    EXPECT_EQ(package.Status(), c.status);
    if (!c.valid) {
      EXPECT_TRUE(package.Components().empty());
    }
  }
}

TEST_F(YzbPackageTest, HeaderFields) {
  YzbPackage package(Typical().Build(), kAdapterIds);
  const YzbPackageHeader& h = package.Header();
  EXPECT_EQ(h.GetVersion(), 0x0A0203u);
  EXPECT_EQ(h.GetDate(), 0x0C1FE407u);
  EXPECT_EQ(h.GetComponentCount(), 3u);
  EXPECT_EQ(h.GetTableLength(), 32u + 3 * 32 + 8 + 2 * 16);

  char text[32] = "untouched";
  EXPECT_EQ(h.GetVersionString(text, 5), text);
  EXPECT_STREQ(text, "untouched");
  EXPECT_EQ(h.GetVersionString(nullptr, 32), nullptr);
  EXPECT_STREQ(h.GetVersionString(text, 6), "10.2.");
  EXPECT_STREQ(h.GetVersionString(text, sizeof text), "10.2.3");
  EXPECT_STREQ(h.GetDateString(text, sizeof text), "12/31/2020");
  EXPECT_EQ(h.FormatDateLocal(), 0);
}

TEST_F(YzbPackageTest, TagTable) {
  EXPECT_STREQ(FindComponentTagInfo(writer::kZot).image_name, "ZOT");
  EXPECT_STREQ(FindComponentTagInfo(writer::kZot).command, "upgrade -F -zot ");
  EXPECT_STREQ(FindComponentTagInfo(writer::kNvmCfg).command, "update_cfg -F ");
  EXPECT_STREQ(FindComponentTagInfo(writer::kMeta).image_name, "META");
  EXPECT_STREQ(FindComponentTagInfo(writer::kMeta).command, "");
  for (std::uint32_t tag : {0u, 0x12345678u}) {
    const YzbComponentTagInfo row = FindComponentTagInfo(tag);
    EXPECT_EQ(row.tag, 0u);
    EXPECT_STREQ(row.image_name, "");
    EXPECT_STREQ(row.command, "");
  }
  for (const YzbComponentTagInfo& row : YzbComponentTagTable) {
    if (row.command[0] != '\0') {
      EXPECT_EQ(std::string(row.command).back(), ' ') << row.image_name;
    }
  }
}

TEST_F(YzbPackageTest, ComponentsAndTheAdaptersMask) {
  YzbPackage package(Typical().Build(), kAdapterIds);
  ASSERT_EQ(package.Status(), 0u);
  // The unknown tag of entry 1 is no component.
  ASSERT_EQ(package.Components().size(), 2u);
  EXPECT_TRUE(package.Components().contains(1));
  EXPECT_TRUE(package.Components().contains(4));
  const auto matched = package.MatchedComponents();
  ASSERT_EQ(matched.size(), 2u);
  EXPECT_EQ(matched[0].second->GetTag(), writer::kMfw);
  EXPECT_EQ(package.ComponentData(*matched[0].second).size(), 64u);
  EXPECT_EQ(matched[1].second->GetTag(), writer::kL2t);
  EXPECT_EQ(package.ComponentData(*matched[1].second)[0], 7);
}

TEST_F(YzbPackageTest, DeviceList) {
  // No record: size 8, no match.
  YzbPackage empty(writer::Writer().Component(writer::kMfw, Filled(16, 1)).Build(), kAdapterIds);
  EXPECT_EQ(empty.DeviceList().GetSize(), 8u);
  EXPECT_FALSE(empty.DeviceList().HasMatch());
  EXPECT_EQ(empty.DeviceList().GetMatchedMask32(), 0xFFFFFFFFu);
  EXPECT_EQ(empty.Status(), kYzbNotApplicable);

  // Two records with the adapter's ids: the second is the match.
  auto twice = [](std::uint16_t format) {
    return writer::Writer()
        .FormatVersion(format)
        .Component(writer::kMfw, Filled(16, 1))
        .Device(kAdapter, 0x3)
        .Device(kAdapter, 0x100000005ull)
        .Build();
  };
  YzbPackage v1(twice(1), kAdapterIds);
  EXPECT_EQ(v1.DeviceList().GetCount(), 2u);
  EXPECT_EQ(v1.DeviceList().GetSize(), 8u + 32);
  EXPECT_EQ(v1.DeviceList().GetMatchedMask(1), 5u);
  EXPECT_EQ(v1.DeviceList().GetMatchedMask(3), 0x100000005ull);
  EXPECT_EQ(v1.DeviceList().GetMatchedMask32(), 5u);
  EXPECT_TRUE(v1.DeviceList().Contains(kAdapterIds.vendor, kAdapterIds.device, kAdapterIds.subsystem_vendor,
                                       kAdapterIds.subsystem));
  EXPECT_FALSE(v1.DeviceList().Contains(1, 2, 3, 4));

  // Another adapter's package.
  YzbPackage other(twice(1), {0x1D7A, 0x1639, 0x1D7A, 0x0301});
  EXPECT_EQ(other.Status(), kYzbNotApplicable);
  EXPECT_TRUE(other.MatchedComponents().empty());
}

// Packages whose offsets, lengths and counts do not fit the file: never a read past the bytes
// (the test build runs under AddressSanitizer), always the package's failure status or an
// invalid component.
TEST_F(YzbPackageTest, MalformedPackages) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    std::uint32_t status;
    std::size_t components;
  };
  constexpr std::size_t list = 32 + 3 * 32;
  const std::vector<Case> cases = {
      {"table length one more", [](Bytes& b) { sim::images::PutLe16(b, 6, static_cast<std::uint16_t>(b[6] + 1)); },
       kYzbBadLength, 2},
      {"component data past the file",
       [](Bytes& b) { sim::images::PutLe32(b, 32 + 8, static_cast<std::uint32_t>(b.size())); }, 0, 1},
      {"component offset past the file", [](Bytes& b) { sim::images::PutLe32(b, 32 + 4, 0xFFFFFFF0u); }, 0, 1},
      {"offset plus length wraps 32 bits",
       [](Bytes& b) {
         sim::images::PutLe32(b, 32 + 4, 0x80000000u);
         sim::images::PutLe32(b, 32 + 8, 0x80000010u);
       },
       0, 1},
      {"more entries than the file holds", [](Bytes& b) { sim::images::PutLe16(b, 10, 0xFFFF); }, kYzbBadLength, 2},
      {"device records past the file", [](Bytes& b) { sim::images::PutLe16(b, list, 0xFFFF); }, kYzbBadLength, 2},
      {"file cut inside the device list", [](Bytes& b) { b.resize(list + 12); }, kYzbBadLength, 0},
      {"file cut inside the entries", [](Bytes& b) { b.resize(32 + 40); }, kYzbBadLength, 0},
      {"content flag 0", [](Bytes& b) { b[12] = 0; }, kYzbBadLength, 0},
      {"no component entries", [](Bytes& b) { sim::images::PutLe16(b, 10, 0); }, kYzbBadLength, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Typical().Build();
    c.change(bytes);
    if (bytes.size() % 2 != 0) bytes.push_back(0);
    writer::Balance(bytes, 8);
    YzbPackage package(bytes, kAdapterIds);
    EXPECT_TRUE(package.Header().IsValid());
    EXPECT_EQ(package.Status(), c.status);
    EXPECT_EQ(package.Components().size(), c.components);
  }
}

TEST_F(YzbPackageTest, FilesAreReadWholeAndAsTyped) {
  const Bytes bytes = Typical().Build();
  const std::string path = WriteScratch("bundle.yzb", std::string(bytes.begin(), bytes.end()));
  YzbPackage package(path, kAdapterIds);
  EXPECT_TRUE(package.File().loaded);
  EXPECT_EQ(package.File().size, bytes.size());
  EXPECT_EQ(package.Status(), 0u);

  YzbPackage missing(ScratchPath("missing.yzb"), kAdapterIds);
  EXPECT_FALSE(missing.File().loaded);
  EXPECT_EQ(missing.Status(), kYzbFileOpenError);
  YzbPackage folder(ScratchPath(""), kAdapterIds);
  EXPECT_EQ(folder.Status(), kYzbFileOpenError);
}

TEST_F(YzbPackageTest, ComponentVersionsOfThePackage) {
  YzbPackage package(writer::Writer()
                         .Component(writer::kL2t, Bytes{7, 8, 9, 0})
                         .Component(writer::kPhy, Bytes{1, 2, 3, 4})
                         .Device(kAdapter, 3)
                         .Build(),
                     kAdapterIds);
  const auto versions = package.ComponentVersions(6);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0].image_name, "L2T");
  EXPECT_EQ(versions[0].version, "L2T 7.8.9");
  EXPECT_EQ(versions[1].image_name, "PHY");
  EXPECT_EQ(versions[1].version, "1.2.3.4");
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
