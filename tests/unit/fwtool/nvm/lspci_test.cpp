// A built VPD block and a built VPD image, placed in a scratch sysfs tree as a PCI function's
// "vpd" file, read back by the distribution's lspci.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fwtool/nvm/vpd.h"
#include "fwtool/nvm/vpd_text_file.h"
#include "nvm_fixture.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;

struct Decoded {
  std::string product_name;
  std::map<std::string, std::string> fields;  // keyword -> value
  std::string checksum;                       // the RV line's text
};

class LspciTest : public NvmTest {
 protected:
  void SetUp() override {
    NvmTest::SetUp();
    if (std::system("command -v lspci >/dev/null 2>&1") != 0) GTEST_SKIP() << "lspci (pciutils) is not installed";
  }

  void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // One Ethernet function with a VPD capability and the given VPD bytes.
  Decoded Decode(const std::vector<std::uint8_t>& vpd) {
    const std::string sysfs = root_ + "/sys/bus/pci";
    const std::string dev = sysfs + "/devices/0000:01:00.0";
    std::filesystem::create_directories(dev);
    std::vector<std::uint8_t> config(256, 0);
    config[0] = 0x7A;  // vendor 0x1d7a
    config[1] = 0x1D;
    config[2] = 0x4E;  // device 0x164e
    config[3] = 0x16;
    config[6] = 0x10;  // capability list
    config[0x0B] = 0x02;
    config[0x34] = 0x40;
    config[0x40] = 0x03;  // VPD capability, last in the list
    WriteBytes(dev + "/config", config);
    WriteBytes(dev + "/vpd", vpd);
    std::ofstream(dev + "/vendor") << "0x1d7a\n";
    std::ofstream(dev + "/device") << "0x164e\n";
    std::ofstream(dev + "/class") << "0x020000\n";
    std::ofstream(dev + "/irq") << "0\n";
    std::ofstream resource(dev + "/resource");
    for (int i = 0; i < 7; ++i) resource << "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
    resource.close();

    const std::string command = "lspci -A linux-sysfs -O sysfs.path=" + sysfs + " -vv -s 01:00.0 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      ::pclose(pipe);
    }
    EXPECT_THAT(out, HasSubstr("Vital Product Data"));
    Decoded decoded;
    std::size_t start = 0;
    while (start < out.size()) {
      std::size_t end = out.find('\n', start);
      if (end == std::string::npos) end = out.size();
      std::string line = out.substr(start, end - start);
      start = end + 1;
      line.erase(0, line.find_first_not_of("\t "));
      if (line.rfind("Product Name: ", 0) == 0) decoded.product_name = line.substr(14);
      if (line.size() > 5 && line[0] == '[' && line[3] == ']') {
        const std::string keyword = line.substr(1, 2);
        const std::string value = line.substr(line.find(": ") + 2);
        if (keyword == "RV") {
          decoded.checksum = value;
        } else {
          decoded.fields[keyword] = value;
        }
      }
    }
    return decoded;
  }
};

template <std::size_t N>
void Set(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

TEST_F(LspciTest, DecodesTheFixedBlock) {
  vpd_info info{};
  Set(info.product_name, "Brightwave BW52 Dual-Port 10GbE Adapter");
  Set(info.pn, "BW52-0002");
  Set(info.ec, "220197-2");
  Set(info.sn, "SN0123456789");
  Set(info.mn, "1d7a");
  Set(info.v0, "PW=11W");
  std::array<std::uint8_t, kVpdBuildBufferSize> block{};
  ASSERT_EQ(vpd_build(&info, block), 0);
  const Decoded d = Decode(std::vector<std::uint8_t>(block.begin(), block.begin() + kVpdBlockSize));
  EXPECT_EQ(d.product_name, "Brightwave BW52 Dual-Port 10GbE Adapter");
  EXPECT_EQ(d.fields, (std::map<std::string, std::string>{
                          {"PN", "BW52-0002"}, {"EC", "220197-2"}, {"SN", "SN0123456789"}, {"MN", "1d7a"}, {"V0", "PW=11W"}}));
  EXPECT_THAT(d.checksum, HasSubstr("checksum good"));
}

TEST_F(LspciTest, DecodesTheImageOfAVpdTextFile) {
  const std::string path = WriteScratch("vpd.txt",
                                        "Revision = 1\n[REGION = VPD-R, 120]\nProduct Name = Text, \"Brightwave BW57\"\n"
                                        "PN = Text, \"BW57-0001\"\nEC = Text, \"A1\"\nMN = Text, \"1d7a\"\nV1 = Text, \"one\"\n");
  std::uint32_t size = 0;
  const std::vector<std::uint8_t> image = vpd_read_text_file(path.c_str(), &size, "SN42", nullptr, nullptr, 1);
  ASSERT_EQ(image.size(), 120u + 7 + 4);
  // The VPD data follows the revision word.
  const Decoded d = Decode(std::vector<std::uint8_t>(image.begin() + 4, image.end()));
  EXPECT_EQ(d.product_name, "Brightwave BW57");
  EXPECT_EQ(d.fields, (std::map<std::string, std::string>{
                          {"PN", "BW57-0001"}, {"EC", "A1"}, {"MN", "1d7a"}, {"V1", "one"}, {"SN", "SN42"}}));
  EXPECT_THAT(d.checksum, HasSubstr("checksum good"));
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
