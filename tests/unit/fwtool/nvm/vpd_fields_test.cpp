#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/vpd_fields.h"
#include "memory_nvram.h"
#include "nvm_fixture.h"
#include "platform/product_data.h"
#include "sim/images/nvram_image.h"
#include "vykmapi/vykmapi.h"

namespace skelder::fwtool::nvm::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Bytes = std::vector<std::uint8_t>;

struct Answer {
  int status;
  std::string result;
  Bytes bytes;
};

class VpdFieldsTest : public NvmTest {
 protected:
  void SetUp() override {
    NvmTest::SetUp();
    ::testing::internal::CaptureStdout();
  }
  void TearDown() override {
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "standard output carries the answer only";
    NvmTest::TearDown();
  }

  static Answer Run(int (*command)(ClientData, Tcl_Interp*, int, Tcl_Obj* const[]), MemoryNvram& m,
                    std::initializer_list<std::string> words, bool bytes_value = false) {
    std::vector<Tcl_Obj*> objs;
    for (const std::string& w : words) {
      const bool last = objs.size() + 1 == words.size() && objs.size() == 2;
      objs.push_back(bytes_value && last ? Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(w.data()),
                                                               static_cast<int>(w.size()))
                                         : Tcl_NewStringObj(w.data(), static_cast<int>(w.size())));
      Tcl_IncrRefCount(objs.back());
    }
    Answer a;
    a.status = command(nullptr, m.interp(), static_cast<int>(objs.size()), objs.data());
    Tcl_Obj* result = Tcl_GetObjResult(m.interp());
    a.result = Tcl_GetString(result);
    int length = 0;
    const unsigned char* data = Tcl_GetByteArrayFromObj(result, &length);
    a.bytes.assign(data, data + length);
    for (Tcl_Obj* o : objs) Tcl_DecrRefCount(o);
    return a;
  }

  // Puts a VPD image into the extended directory (made on the way) and selects it.
  static void AddVpdImage(MemoryNvram& m) {
    vpd_image_info info{};
    std::snprintf(info.product_name, sizeof info.product_name, "Image adapter");
    info.product_name_length = 13;
    info.entry_count = 2;
    std::memcpy(info.entries[0].tag, "PN", 3);
    info.entries[0].length = 3;
    std::memcpy(info.entries[0].data, "IPN", 4);
    std::memcpy(info.entries[1].tag, "YB", 3);
    info.entries[1].length = 3;
    std::memcpy(info.entries[1].data, "\x01\x00\x03", 3);
    const std::uint32_t size = (vpd_calc_size(&info) & ~3u) + 4;
    const Bytes image = vpd_create_image(&info, size, 1);
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(UpgradeImage(image, FindImageByName(kNicTenGig, "VPD"), false, true, false), 0u);
    m.Toe("IS_VPD_IMAGE", "1");
  }

  static std::uint32_t StoredLength() {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t index = 0;
    EXPECT_EQ(common_nvm_read_ext_dir_image("VPD", &offset, &length, &index), 0);
    return length;
  }
};

TEST_F(VpdFieldsTest, FixedBlock) {
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "pn"}).result, "PN-1") << "names in any case";
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "EC"}).result, "VPD field ec_number does not exist");
  const Answer fn = Run(vpd_read_field, m, {"read", "FN"});
  EXPECT_EQ(fn.status, 0);
  EXPECT_EQ(fn.result, "Unknown VPD field");
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "XX"}).status, 1);
  EXPECT_THAT(Messages(), HasSubstr("vpd read failed! field name XX is incorrect\n"));

  const Bytes before = m.bytes();
  struct Refused {
    const char* name;
    std::string value;
    const char* text;
  } refused[] = {
      {"FN", "x", "Unknown VPD field"},
      {"PN", std::string(17, 'P'), "Input is too long for VPD PN field !"},
      {"PRODUCT_NAME", std::string(48, 'N'), "Input is too long for VPD PRODUCT_NAME field !"},
      {"YA", "asset", "VPD field YA cannot be stored in the fixed VPD block !"},
      {"V1", "v1", "VPD field V1 cannot be stored in the fixed VPD block !"},
      {"V0", std::string(16, 'V'), "The VPD fields do not fit the VPD block !"},
  };
  Run(vpd_write_field, m, {"write", "PN", std::string(16, 'P')});
  Run(vpd_write_field, m, {"write", "EC", std::string(10, 'E')});
  Run(vpd_write_field, m, {"write", "SN", std::string(16, 'S')});
  Run(vpd_write_field, m, {"write", "PRODUCT_NAME", std::string(47, 'N')});
  const Bytes full = m.bytes();
  EXPECT_NE(full, before);
  for (const Refused& r : refused) {
    const Answer a = Run(vpd_write_field, m, {"write", r.name, r.value});
    EXPECT_EQ(a.status, 1) << r.name;
    EXPECT_EQ(a.result, r.text) << r.name;
    EXPECT_EQ(m.bytes(), full) << r.name << ": NVRAM unchanged";
  }
  const int writes = m.writes();
  EXPECT_EQ(Run(vpd_write_field, m, {"write", "PN", std::string(251, 'P')}).status, 1);
  EXPECT_THAT(Messages(), HasSubstr("field data exceeds the maximum length allowed 250 \n"));
  EXPECT_EQ(m.writes(), writes);

  EXPECT_EQ(Run(vpd_write_field, m, {"write", "pn", "NEW-PN"}).status, 0);
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "PN"}).result, "NEW-PN");
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "PRODUCT_NAME"}).result, std::string(47, 'N'));
  EXPECT_EQ(Run(vpd_show_info, m, {"show"}).status, 0);
  EXPECT_THAT(Traced(), HasSubstr("PN = NEW-PN\n"));
}

TEST_F(VpdFieldsTest, VpdImage) {
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  AddVpdImage(m);
  const Answer yb = Run(vpd_read_field, m, {"read", "YB"});
  EXPECT_EQ(yb.bytes, (Bytes{1, 0, 3})) << "a byte array of the entry's length";
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "PRODUCT_NAME"}).result, "Image adapter");
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "V7"}).result, "Requested tag is not found in VPD info!\n");

  const Answer added = Run(vpd_write_field, m, {"write", "v7", "seven"});
  EXPECT_EQ(added.status, 0);
  EXPECT_EQ(added.result, "VPD tag not found. Adding a new VDP tag ..");
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "V7"}).result, "seven");
  const Answer replaced = Run(vpd_write_field, m, {"write", "V7", "again"});
  EXPECT_EQ(replaced.status, 0);
  EXPECT_EQ(replaced.result, "");
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "V7"}).result, "again");
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "PN"}).result, "IPN") << "the others stay";

  const std::uint32_t before = StoredLength();
  const std::string name(70, 'L');
  EXPECT_EQ(Run(vpd_write_field, m, {"write", "PRODUCT_NAME", name}).status, 0);
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "PRODUCT_NAME"}).result, name);
  EXPECT_GT(StoredLength(), before);
  EXPECT_EQ(StoredLength() % 4, 0u);

  EXPECT_EQ(Run(vpd_write_field, m, {"write", "YB", std::string("\x09\x08", 2)}, true).status, 0);
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "YB"}).bytes, (Bytes{9, 8}));

  // Refused before anything is written.
  const Bytes kept = m.bytes();
  EXPECT_EQ(Run(vpd_write_field, m, {"write", "PRODUCT_NAME", std::string(82, 'L')}).status, 1);
  EXPECT_EQ(Run(vpd_write_field, m, {"write", "V12", "x"}).status, 1) << "not a two-character tag";
  EXPECT_EQ(m.bytes(), kept);

  EXPECT_EQ(Run(vpd_show_info, m, {"show"}).status, 0);
  EXPECT_THAT(Traced(), HasSubstr("V7 = again\n"));
}

TEST_F(VpdFieldsTest, AFailedProgramLeavesTheOldVpd) {
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  AddVpdImage(m);
  const Bytes before = m.bytes();
  m.FailWritesFrom(m.writes());
  const Answer a = Run(vpd_write_field, m, {"write", "PN", "NEWER"});
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.result, "Failed to program updated VPD image !!");
  EXPECT_EQ(m.bytes(), before);
  m.FailWritesFrom(-1);
  EXPECT_EQ(Run(vpd_read_field, m, {"read", "PN"}).result, "IPN");
}

TEST_F(VpdFieldsTest, DamagedOrMissingImages) {
  MemoryNvram m(TenGigNvram(), kNicTenGig, product::kTzrcDeviceId);
  m.Toe("IS_VPD_IMAGE", "1");
  const Answer none = Run(vpd_write_field, m, {"write", "PN", "X"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.result, "Get VPD image offset and length failed!");

  AddVpdImage(m);
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t index = 0;
  ASSERT_EQ(common_nvm_read_ext_dir_image("VPD", &offset, &length, &index), 0);
  // The ID tag, whichever word order the image is kept in (byte 4 of the stream, or byte 7 of
  // the stored word holding it byte-reversed), and the first name byte that lies there then.
  m.bytes()[offset + 4] = 0x55;
  m.bytes()[offset + 7] = 0x55;
  const Bytes damaged = m.bytes();
  for (const char* command : {"read", "write", "show"}) {
    const std::string word = command;
    const Answer a = word == "read"    ? Run(vpd_read_field, m, {"read", "PN"})
                     : word == "write" ? Run(vpd_write_field, m, {"write", "PN", "X"})
                                       : Run(vpd_show_info, m, {"show"});
    EXPECT_EQ(a.status, 1) << command;
    EXPECT_EQ(a.result, "Failed to get VPD info from image: Expected ID TAG 0x82 is missing!(read 0x55)\n") << command;
  }
  EXPECT_EQ(m.bytes(), damaged);
}

TEST_F(VpdFieldsTest, PrintField) {
  std::vector<std::uint8_t> data(600, 0);
  const std::uint8_t head[] = {0x82, 2, 0, 'I', 'D', 0x90, 12, 0, 'P', 'N', 2, 'a', 'b', 'S', 'N', 0, 'R', 'V', 1, 0};
  std::copy(std::begin(head), std::end(head), data.begin());
  const std::uint8_t writable[] = {0x91, 8, 0, 'P', 'N', 2, 'w', 'x', 'R', 'W', 0};
  std::copy(std::begin(writable), std::end(writable), data.begin() + 512);
  vpd_print_field(data, 'P', 'N');
  vpd_print_field(data, 'S', 'N');
  vpd_print_field(std::span<const std::uint8_t>(data).first(16), 'P', 'N');
  EXPECT_THAT(Traced(), HasSubstr("VPD (PN): ab\n"));
  EXPECT_THAT(Traced(), HasSubstr("VPD (PN): wx"));
  EXPECT_THAT(Traced(), Not(HasSubstr("VPD (SN)")));
}

}  // namespace
}  // namespace skelder::fwtool::nvm::testing
