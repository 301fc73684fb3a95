// The NVRAM image builder of the earlier families: the region CRC, the second gigabit family's
// layout, and images as host descriptions carry them.

#include <string>

#include <gtest/gtest.h>

#include "sim/images/nvram_image.h"
#include "sim_host_fixture.h"
#include "sim/state.h"

namespace skelder::testing {
namespace {

namespace images = sim::images;
namespace kwad = sim::images::kwad;

// Assembles the CRC least significant byte first, unlike the big-endian words that GetBe32 reads:
// bytes 26 39 F4 CB give 0xCBF43926. Nothing here checks the range, so at + 3 must lie inside the
// image.
std::uint32_t StoredCrc(const images::Bytes& image, std::size_t at) {
  return std::uint32_t{image[at]} | (std::uint32_t{image[at + 1]} << 8) | (std::uint32_t{image[at + 2]} << 16) |
         (std::uint32_t{image[at + 3]} << 24);
}

TEST(NvramImageTest, TheStandardCrc) {
  const std::string check = "123456789";
  EXPECT_EQ(images::Crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
  // With no input, the all-ones start value and the final inversion cancel out, leaving 0.
  EXPECT_EQ(images::Crc32({}), 0u);
}

TEST(NvramImageTest, TheSecondGigabitLayout) {
  // The ten bytes not given are zero. The array's length of 12 is the 0x0C at the low end of both
  // attributes checked below.
  const std::uint8_t zot[12] = {0xAA, 0xBB};
  const images::Bytes image = kwad::Builder(0x1000)
                                  .BootCode(0x11223344)
                                  .Image(kwad::kZot, 0x800, zot)
                                  .Image(kwad::kIsbCfg2, 0x900, zot, 5, 0x1234)
                                  .PortMac(1, {1, 2, 3, 4, 5, 6})
                                  .PortWord(0, 2, 0x00400003)
                                  .Build();
  ASSERT_EQ(image.size(), 0x1000u);
  EXPECT_EQ(image[0], 0x66);
  EXPECT_EQ(image[3], 0xAA);
  EXPECT_EQ(images::GetBe32(image, 8), 0x11223344u);
  // Entry 0 and entry 5: SRAM start, attribute (type and length), NVRAM start.
  EXPECT_EQ(images::GetBe32(image, 0x14 + 4), 0x1000000Cu);
  EXPECT_EQ(images::GetBe32(image, 0x14 + 8), 0x800u);
  // An entry takes 12 bytes, so entry 5 starts 5 * 12 = 60 bytes after entry 0.
  EXPECT_EQ(images::GetBe32(image, 0x14 + 60), 0x1234u);
  EXPECT_EQ(images::GetBe32(image, 0x14 + 64), 0xE000000Cu);
  EXPECT_EQ(image[0x800], 0xAA);
  // The address fills bytes 2 to 7 of its field, first byte first.
  EXPECT_EQ(image[0x188 + 2], 1);
  EXPECT_EQ(image[0x188 + 7], 6);
  // Word 2 of port 0 lies 2 * 4 = 8 bytes into the port's words.
  EXPECT_EQ(images::GetBe32(image, 0x214 + 8), 0x00400003u);
  // Each region is [first, end) with its CRC in the four bytes at end, so the first covers 0 to
  // 0x0F, stores its CRC at 0x10 and the next begins at 0x14.
  struct Region {
    std::size_t first, end;
  } regions[] = {{0, 0x10}, {0x14, 0xFC}, {0x100, 0x1FC}, {0x200, 0x2FC}};
  for (const Region& r : regions) {
    EXPECT_EQ(StoredCrc(image, r.end), images::Crc32(std::span(image).subspan(r.first, r.end - r.first))) << r.first;
  }
  // No Build call is made, so the bad word index has to be refused before the image is built.
  EXPECT_THROW(kwad::Builder().PortWord(0, 29, 0), std::out_of_range);
}

class NvramImageHostTest : public SimHostTest {
 protected:
  // The image laid out from its description object comes back byte for byte.
  void ExpectLaidOut(const images::Bytes& image);
};

TEST_F(NvramImageHostTest, AnImageInADescription) {
  // Zeros up to a single set byte at the very end show whether the tail survives a long run of
  // zeros.
  images::Bytes last_byte_set(0x800, 0);
  last_byte_set.back() = 0x5A;
  for (const images::Bytes& image : {kwad::Builder(0x800).BootCode(7).Build(), images::Bytes(0x800, 0), last_byte_set}) {
    ExpectLaidOut(image);
  }
}

void NvramImageHostTest::ExpectLaidOut(const images::Bytes& image) {
  UseHost(R"({"adapters": [{"name": "kwad", "family": "gigabit",
    "pci": {"vendor": "0x1d7a", "device": "0x1639", "subsystem_vendor": "0x1d7a", "subsystem": "0x0301"},
    "location": {"bus": 4}, "gigabit": {"nvram": )" +
          images::ImageJson(image) + R"(},
    "ports": [{"functions": [{"function": 0, "interface": "vmnic1", "mac": "00:10:18:00:00:01"}]}]}]})");
  sim::StateStore state(root_);
  // The buffer starts as zeros, so for the all-zero image the comparison alone would pass without
  // a read; the result of ReadImage has to be asserted first.
  images::Bytes back(image.size());
  ASSERT_TRUE(state.ReadImage("kwad", "nvram.bin", 0, back));
  EXPECT_EQ(back, image);
}

}  // namespace
}  // namespace skelder::testing
