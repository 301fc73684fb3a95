#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fwtool/nvm/component_version.h"
#include "fwtool/nvm/yzb_format.h"
#include "nvm_fixture.h"
#include "sim/images/efi_compress.h"
#include "sim/images/option_rom.h"

namespace skelder::fwtool::nvm::testing {
namespace {

namespace writer = sim::images;
using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

std::string Version(std::uint32_t tag, const Bytes& data, std::uint32_t family = kFamilyCurrent,
                    const std::string& before = "") {
  char out[kComponentVersionTextSize] = {};
  before.copy(out, before.size());
  GetComponentVersionString(family, tag, data, out, sizeof out);
  return out;
}

writer::RomImage X86(std::uint8_t structure, std::uint16_t revision, bool last = true, std::uint16_t clp = 0) {
  writer::RomImage r;
  r.code_type = 0;
  r.structure_revision = structure;
  r.revision = revision;
  r.last = last;
  r.clp_entry = clp;
  return r;
}

writer::RomImage Efi(std::uint16_t machine, std::uint16_t revision, bool last, Bytes driver = {}) {
  writer::RomImage r;
  r.code_type = 3;
  r.structure_revision = 3;
  r.revision = revision;
  r.machine = machine;
  r.last = last;
  r.blocks = 2;
  r.body = driver.empty() ? writer::PeImage(1, 0x0203) : std::move(driver);
  return r;
}

std::string Zot(const std::vector<writer::RomImage>& images, std::uint32_t family = kFamilyCurrent) {
  return Version(kTagZot, writer::RomChain(images), family, "stale text");
}

class ComponentVersionTest : public NvmTest {};

TEST_F(ComponentVersionTest, FixedVersionFields) {
  struct Case {
    const char* name;
    std::uint32_t tag;
    Bytes data;
    std::string before;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"MFW: four words byte-reversed", kTagMfw, Bytes{'.', '1', '.', '7', '3', '.', '2', '1', 0, 0, 0, 0, 0, 0, 0, 0},
       "x", "7.1.12.3"},
      {"MFW of 16 characters", kTagMfw, Bytes{'D', 'C', 'B', 'A', 'H', 'G', 'F', 'E', 'L', 'K', 'J', 'I', 'P', 'O', 'N', 'M'},
       "", "ABCDEFGHIJKLMNOP"},
      {"PLDM", kTagPldm, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1}, "x", "PLDM 1.2.3.4"},
      {"FBOOT appends", kTagFboot, Bytes{9, 2, 10, 4}, "FCoE ", "FCoE v2.10.4"},
      {"IBOOT appends", kTagIboot, Bytes{0, 7, 1, 0}, "", "v7.1.0"},
      {"WYC cut after seven", kTagWyc, Bytes{'W', 'Y', 'C', ' ', '1', '.', '2', '.', '3', 0}, "x", "WYC 1.2"},
      {"WYC without terminator", kTagWyc, Bytes{'1', '.', '2'}, "x", "1.2"},
      {"L2T appends", kTagL2t, Bytes{1, 2, 3}, "", "L2T 1.2.3"},
      {"INIT_HW", kTagInitHw, Bytes{4, 0, 0, 0, 0, 0, 0, 0, 8, 1, 2, 3}, "", "8.1.2.3"},
      {"PHY", kTagPhy, Bytes{1, 2, 3, 4}, "", "1.2.3.4"},
      {"a kind without a version", kTagMeta, Bytes{1, 2, 3, 4}, "x", ""},
      {"an unknown tag", 0x11111111, Bytes{1, 2, 3, 4}, "x", ""},
      // Components too short for their fields give an empty text, no read past them.
      {"short MFW", kTagMfw, Bytes(15, 'A'), "x", ""},
      {"short PLDM", kTagPldm, Bytes(11, 1), "x", ""},
      {"short FBOOT", kTagFboot, Bytes(3, 1), "x", ""},
      {"short L2T", kTagL2t, Bytes(2, 1), "x", ""},
      {"INIT_HW pointing past its data", kTagInitHw, Bytes{5, 0, 0, 0, 0, 0, 0, 0, 8, 1, 2, 3}, "x", ""},
      {"INIT_HW with a huge offset", kTagInitHw, Bytes{0xFC, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, "x", ""},
      {"short PHY", kTagPhy, Bytes(3, 1), "x", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Version(c.tag, c.data, kFamilyCurrent, c.before), c.expected);
  }
}

TEST_F(ComponentVersionTest, TheTextStaysInsideTheCallersBuffer) {
  char out[8] = "";
  GetComponentVersionString(kFamilyCurrent, kTagPldm, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 104, 103, 102, 101}, out,
                            sizeof out);
  EXPECT_STREQ(out, "PLDM 10");
  char mfw[5] = "";
  GetComponentVersionString(kFamilyCurrent, kTagMfw, Bytes(16, 'A'), mfw, sizeof mfw);
  EXPECT_STREQ(mfw, "AAAA");
}

TEST_F(ComponentVersionTest, BootAgentRomChains) {
  struct Case {
    const char* name;
    std::vector<writer::RomImage> images;
    std::uint32_t family;
    std::string expected;
  };
  writer::RomImage fcode;
  fcode.code_type = 1;
  fcode.revision = 0x2105;
  fcode.structure_revision = 0;
  fcode.last = false;
  const std::vector<Case> cases = {
      {"one x86 image", {X86(0, 0x1456)}, kFamilyCurrent, "legacy ZOT 1.4.86"},
      {"PCI 3.0 with and without CLP", {X86(3, 0x1234, false, 0x100), X86(3, 0x2001)}, kFamilyTenGig,
       "PCI30_CLP ZOT 1.2.52;PCI30 ZOT 2.0.1"},
      {"the example of two slots", {X86(3, 0x1234, false), Efi(0x8664, 0x9999, true)}, kFamilyCurrent,
       "PCI30 ZOT 1.2.52;EFI x64 1.0.2.3"},
      {"10G chips take the EFI revision level", {Efi(0x8664, 0x1503, true)}, kFamilyTenGig, "EFI x64 1.5.3"},
      {"only the last EFI image keeps its slot", {Efi(0x8664, 0x1100, false), Efi(0xAA64, 0x1200, true)},
       kFamilyTenGig, "EFI arm64 1.1.0"},
      {"an x86 image of another structure revision clears the x86 slots", {X86(0, 0x1456, false), X86(2, 0x1999)},
       kFamilyTenGig, ""},
      {"Open Firmware then x86", {fcode, X86(0, 0x1001)}, kFamilyTenGig, "legacy ZOT 1.0.1;FCODE 2.1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Zot(c.images, c.family), c.expected);
  }
}

TEST_F(ComponentVersionTest, TheWalkStopsAfterEightImages) {
  std::vector<writer::RomImage> images;
  for (int i = 0; i < 9; ++i) images.push_back(X86(0, static_cast<std::uint16_t>(0x1000 + i), false));
  OptionRomVersions versions{};
  OptionRomNames names{};
  EXPECT_EQ(GetOptionRomVersions(kFamilyTenGig, writer::RomChain(images), versions, names), 0u);
  // The eighth image's revision is the last one written.
  EXPECT_EQ(versions[0], 0x1007u);
  // A chain that ends without its last-image bit: the reader answers 2 and the text is empty.
  images.resize(3);
  EXPECT_EQ(GetOptionRomVersions(kFamilyTenGig, writer::RomChain(images), versions, names), kVersionReadFailed);
  EXPECT_EQ(Zot(images), "");
}

TEST_F(ComponentVersionTest, UnknownEfiMachineTypesAreTracedAndTheWalkGoesOn) {
  EXPECT_EQ(Zot({Efi(0x1234, 0x1100, false), X86(0, 0x1456)}, kFamilyTenGig), "legacy ZOT 1.4.86");
  EXPECT_THAT(Traced(), HasSubstr("invalid EFI type"));
}

TEST_F(ComponentVersionTest, EfiDriverImages) {
  // A driver that is no PE image ends the walk (family 6 reads the PE header).
  Bytes bad = writer::PeImage(1, 2);
  bad[0x80] = 'X';
  EXPECT_EQ(Zot({Efi(0x8664, 0x1100, true, bad)}), "");
  EXPECT_THAT(Traced(), HasSubstr("invalid EFI image"));

  const Bytes rom = writer::RomChain(std::vector<writer::RomImage>{Efi(0x8664, 0x1100, true, writer::PeImage(2, 7, false))});
  std::uint32_t version = 0;
  EXPECT_EQ(GetEfiRomVersion(rom, 0, 1024, &version), 0u);
  EXPECT_EQ(version, 0x20007u);
  // The EFI signature is checked; a ROM offset past the data is no image.
  EXPECT_EQ(GetEfiRomVersion(rom, 512, 512, &version), kVersionReadFailed);
  EXPECT_EQ(GetEfiRomVersion(rom, 0xFFFFFFFF, 512, &version), kVersionReadFailed);
  // A PE header offset pointing past the image.
  Bytes far = writer::PeImage(1, 2);
  far[0x3C] = 0xF0;
  far[0x3D] = 0xFF;
  const Bytes far_rom = writer::RomChain(std::vector<writer::RomImage>{Efi(0x8664, 0x1100, true, far)});
  EXPECT_EQ(GetEfiRomVersion(far_rom, 0, 1024, &version), kVersionReadFailed);
}

TEST_F(ComponentVersionTest, CompressedEfiDriversAreDecompressed) {
  auto compressed = [](Bytes driver) {
    writer::RomImage r = Efi(0x8664, 0x1100, true, sim::images::EfiCompress(driver));
    r.compression = 1;
    r.blocks = 4;
    return writer::RomChain(std::vector<writer::RomImage>{r});
  };
  const Bytes rom = compressed(writer::PeImage(8, 37));
  std::uint32_t version = 0;
  EXPECT_EQ(GetEfiRomVersion(rom, 0, 2048, &version), 0u);
  EXPECT_EQ(version, 0x80025u);
  // A damaged stream, and an original size beyond any driver: no version.
  Bytes damaged = rom;
  for (std::size_t i = 0x48; i < 0x54; ++i) damaged[i] = 0xFF;
  EXPECT_EQ(GetEfiRomVersion(damaged, 0, 2048, &version), kVersionReadFailed);
  EXPECT_THAT(Traced(), HasSubstr("Failed to uncompress EFI!"));
  Bytes huge = rom;
  huge[0x47] = 0x7F;
  EXPECT_EQ(GetEfiRomVersion(huge, 0, 2048, &version), kVersionReadFailed);
}

TEST_F(ComponentVersionTest, ReadBufferDwords) {
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::uint8_t out[8] = {};
  EXPECT_EQ(ReadBufferDwords({}, 0, out, 4), kVersionReadFailed);
  EXPECT_EQ(ReadBufferDwords(data, 4, out, 7), 0u);  // one whole word
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(ReadBufferDwords(data, 0, out, 2), 0u);  // nothing copied
  EXPECT_EQ(ReadBufferDwords(data, 8, out, 4), kVersionReadFailed);
  EXPECT_EQ(ReadBufferDwords(data, 11, out, 0), kVersionReadFailed);
  EXPECT_EQ(ReadBufferDwords(data, 2, out, 8), 0u);
  EXPECT_EQ(out[7], 10);
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
