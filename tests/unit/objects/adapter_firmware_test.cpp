// The adapter's firmware information: the load and its retries, the firmware versions of each
// family, VPD images and the current family's tag list, the extended VPD block, the backup MAC
// address, the Vantix versions and the Ulm OEM test, the port mode by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adapter_port_fixture.h"
#include "objects/adapter/vpd_walk.h"
#include "platform/adapter_models.h"
#include "platform/clock.h"
#include "platform/product_data.h"
#include "stand_in.h"

namespace skelder::objects {
namespace {

using testing::AdapterPortTest;
using testing::AdapterProbe;
using testing::Function;
using testing::StandIn;

using Bytes = std::vector<std::uint8_t>;

// What the stand-in firmware entries answer, and the calls they saw.
struct FirmwareAnswers {
  KWAD_FW_INFO kwad{};
  TZRA_FW_INFO tzra{};
  NUXX_FW_INFO_EX current{};
  std::vector<std::uint32_t> statuses;  // one per load call, then 0
  Bytes extVpd;                          // with its 4-byte header
  std::uint32_t extSizeStatus = 0;
  std::uint32_t extReadStatus = 0;
  std::uint32_t extReadLength = 0;  // when not 0, the length the second read answers
  std::string asked;
};
FirmwareAnswers* gFw = nullptr;

std::uint32_t NextStatus() {
  if (gFw->statuses.empty()) return 0;
  const std::uint32_t s = gFw->statuses.front();
  gFw->statuses.erase(gFw->statuses.begin());
  return s;
}

template <class Record>
std::uint32_t Answer(const char* name, std::uint32_t handle, Record* out, const Record& given) {
  gFw->asked += std::string(name) + " " + std::to_string(handle) + " v" + std::to_string(out->version) + " ";
  const std::uint32_t status = NextStatus();
  if (status != 0) return status;
  const std::uint32_t version = out->version;
  *out = given;
  out->version = version;
  return 0;
}

std::uint32_t FakeKwad(std::uint32_t h, KWAD_FW_INFO* r) { return Answer("kwad", h, r, gFw->kwad); }
std::uint32_t FakeTzra(std::uint32_t h, TZRA_FW_INFO* r) { return Answer("tzra", h, r, gFw->tzra); }
std::uint32_t FakeCurrent(std::uint32_t h, NUXX_FW_INFO_EX* r) { return Answer("current", h, r, gFw->current); }
std::uint32_t FakeExtVpd(std::uint32_t, std::uint32_t* buffer, std::uint32_t* length) {
  gFw->asked += buffer == nullptr ? "ext-size " : "ext-read " + std::to_string(*length) + " ";
  if (buffer == nullptr) {
    *length = static_cast<std::uint32_t>(gFw->extVpd.size());
    return gFw->extSizeStatus;
  }
  if (gFw->extReadStatus != 0) return gFw->extReadStatus;
  std::memcpy(buffer, gFw->extVpd.data(), std::min<std::size_t>(*length, gFw->extVpd.size()));
  if (gFw->extReadLength != 0) *length = gFw->extReadLength;
  return 0;
}

// A VPD image: the identifier string, then resources of (tag, fields) with keyword fields.
struct Field {
  std::string keyword;
  Bytes data;
};
Bytes Resource(std::uint8_t tag, const std::vector<Field>& fields) {
  Bytes body;
  for (const Field& f : fields) {
    body.push_back(static_cast<std::uint8_t>(f.keyword[0]));
    body.push_back(static_cast<std::uint8_t>(f.keyword[1]));
    body.push_back(static_cast<std::uint8_t>(f.data.size()));
    body.insert(body.end(), f.data.begin(), f.data.end());
  }
  Bytes r(3 + body.size());
  r[0] = tag;
  r[1] = static_cast<std::uint8_t>(body.size());
  r[2] = static_cast<std::uint8_t>(body.size() >> 8);
  std::copy(body.begin(), body.end(), r.begin() + 3);
  return r;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Image(const std::string& name, const std::vector<Bytes>& resources) {
  Bytes image = Resource(kVpdIdentifierTag, {});
  image[1] = static_cast<std::uint8_t>(name.size());
  image.insert(image.end(), name.begin(), name.end());
  for (const Bytes& r : resources) image.insert(image.end(), r.begin(), r.end());
  return image;
}
const Bytes kGoodImage = Image("Board", {Resource(kVpdReadOnlyTag, {{"PN", Text("P123")}, {"SN", Text("S9")},
                                                                     {"RV", {0}}}),
                                         Resource(kVpdWritableTag, {{"YB", {0x01, 0xAB}}, {"RW", {0, 0}}}),
                                         {kVpdEndTag}});

// "KW=value;" of every field the walk gives, in walk order.
std::string Walked(const Bytes& image) {
  std::string out;
  const bool vpd = WalkVpdImage(image, [&](const std::string& k, const std::string& v) { out += k + "=" + v + ";"; });
  return vpd ? out : "(not VPD)";
}

TEST(VpdWalk, Images) {
  Bytes noId = kGoodImage;
  noId[0] = 0x90;
  Bytes secondRo = Image("B", {Resource(kVpdReadOnlyTag, {{"PN", Text("A")}, {"RV", {0}}}),
                               Resource(kVpdReadOnlyTag, {{"EC", Text("B")}, {"RV", {0}}}), {kVpdEndTag}});
  Bytes noTerminator = Image("B", {Resource(kVpdReadOnlyTag, {{"PN", Text("A")}}),
                                   Resource(kVpdWritableTag, {{"V1", Text("hidden")}})});
  Bytes zeroInText = Image("B", {Resource(kVpdReadOnlyTag, {{"PN", {'a', 'b', 0, 'c'}}})});
  Bytes oversizeField = Image("B", {Resource(kVpdReadOnlyTag, {{"PN", Text("abc")}})});
  oversizeField[oversizeField.size() - 4] = 200;  // the field claims 200 bytes
  Bytes oversizeResource = Image("B", {Resource(kVpdReadOnlyTag, {{"PN", Text("abc")}, {"SN", Text("x")}})});
  oversizeResource[oversizeResource.size() - 12] = 0xFF;  // the resource claims 0xFFFF bytes
  oversizeResource[oversizeResource.size() - 11] = 0xFF;
  Bytes truncated = Bytes(kGoodImage.begin(), kGoodImage.begin() + 16);
  Bytes idPastEnd = {kVpdIdentifierTag, 0xFF, 0xFF, 'a'};
  Bytes longYb(130, 0x5A);
  Bytes ybImage = Image("B", {Resource(kVpdReadOnlyTag, {{"YB", longYb}})});
  std::string ybText;
  for (int i = 0; i < 120; ++i) ybText += i == 0 ? "0x5a" : " 0x5a";
  struct Row {
    const char* name;
    Bytes image;
    std::string walked;
  };
  const Row rows[] = {
      {"good", kGoodImage, "PN=P123;SN=S9;YB=0x01 0xab;"},
      {"no identifier tag", noId, "(not VPD)"},
      {"empty", {}, "(not VPD)"},
      {"a second read-only resource after RV", secondRo, "PN=A;EC=B;"},
      {"no RV: the walk ends with its resource", noTerminator, "PN=A;"},
      {"text up to its zero byte", zeroInText, "PN=ab;"},
      {"field longer than the image: cut", oversizeField, "PN=abc;"},
      {"resource longer than the image: ends there", oversizeResource, "PN=abc;SN=x;"},
      {"truncated inside a field", truncated, "PN=P1;"},
      {"identifier longer than the image", idPastEnd, ""},
      {"YB shown to 120 bytes", ybImage, "YB=" + ybText + ";"},
  };
  for (const Row& row : rows) EXPECT_EQ(Walked(row.image), row.walked) << row.name;

  std::string value;
  EXPECT_TRUE(FindVpdValue(kGoodImage, "SN", value));
  EXPECT_EQ(value, "S9");
  EXPECT_FALSE(FindVpdValue(kGoodImage, "RV", value));
  EXPECT_FALSE(FindVpdValue(kGoodImage, "V0", value));
}

class AdapterFirmwareTest : public AdapterPortTest {
 protected:
  AdapterFirmwareTest() : standIn_([] {
      AdapterFirmwareEntries e = LibraryEntries<AdapterFirmwareEntries>();
      e.GetKwadFwInfo = FakeKwad;
      e.GetTzraFwInfo = FakeTzra;
      e.GetNUXXFwInfoEx = FakeCurrent;
      e.GetExtVPD = FakeExtVpd;
      return e;
    }()) {
    gFw = &fw_;
    platform::SetClock(&clock_);
  }
  ~AdapterFirmwareTest() override {
    platform::SetClock(nullptr);
    gFw = nullptr;
  }
  AdapterProbe& OfFamily(std::uint32_t nicType) {
    AdapterRecordList records = {Function(nicType, 5, 0, 0), Function(nicType, 5, 0, 1)};
    records[1].block.driver_loaded = 1;
    return NetworkAdapter(records);
  }
  static void PutImages(std::uint8_t* vpd, const Bytes& first, const Bytes& second) {
    std::fill(vpd, vpd + 256, std::uint8_t{0});
    std::copy_n(first.begin(), std::min<std::size_t>(first.size(), 128), vpd);
    std::copy_n(second.begin(), std::min<std::size_t>(second.size(), 128), vpd + 128);
  }
  static std::string Versions(AdapterProbe& a) {
    DvFwVersionMap versions;
    const DvResult r = a.GetFwVersion(versions);
    std::string out = std::to_string(r) + ":";
    for (const auto& [k, v] : versions) out.append(" ").append(std::to_string(k)).append("=").append(v);
    return out;
  }
  static std::string VpdList(AdapterProbe& a) {
    DvVPDMap vpd;
    std::uint32_t count = 99;
    const DvResult r = a.GetVPDCnt(vpd, &count);
    std::string out = std::to_string(r) + " count " + std::to_string(count) + ":";
    for (const auto& [k, v] : vpd) out += " " + k + "=" + v;
    return out;
  }

  FirmwareAnswers fw_;
  platform::FakeClock clock_;
  StandIn<AdapterFirmwareEntries> standIn_;
};

TEST_F(AdapterFirmwareTest, LoadAsksTheFunctionWithItsDriverAndRetries) {
  fw_.statuses = {63, 63};
  std::strcpy(fw_.current.mfw_ver, "8.20.2.1");
  AdapterProbe& a = OfFamily(kNicCurrent);
  const std::int64_t before = clock_.NowMicroseconds();
  EXPECT_EQ(Versions(a).substr(0, 12), "0: 0=8.20.2.");
  EXPECT_EQ(fw_.asked, "current 11 v5 current 11 v5 current 11 v5 ");
  EXPECT_EQ(clock_.NowMicroseconds() - before, 400'000);
  fw_.asked.clear();
  Versions(a);
  EXPECT_EQ(fw_.asked, "") << "loaded once";
}

TEST_F(AdapterFirmwareTest, FailedLoadIsTriedAgainOnTheNextCall) {
  fw_.statuses = {36, 36};
  AdapterProbe& a = OfFamily(kNicGigabit);
  EXPECT_EQ(Versions(a), "1:");
  EXPECT_EQ(VpdList(a), "1 count 99:") << "the loader's answer";
  EXPECT_EQ(fw_.asked, "kwad 11 v9 kwad 11 v9 ");
  fw_.statuses = std::vector<std::uint32_t>(200, 53);
  const std::int64_t before = clock_.NowMicroseconds();
  fw_.asked.clear();
  EXPECT_EQ(Versions(a), "1:");
  EXPECT_EQ(clock_.NowMicroseconds() - before, 199 * 200'000) << "200 attempts";
  EXPECT_EQ(Versions(a), "0: 0= 1=") << "then it loads";
}

TEST_F(AdapterFirmwareTest, FirmwareVersionsByFamily) {
  KWAD_FW_INFO& k = fw_.kwad;
  std::strcpy(k.bc_ver, "bc 1");
  std::strcpy(k.zot_ver, "zot 2");
  std::strcpy(k.iscsi_b_ver, "isb 3");
  std::strcpy(k.tvw_ver, "tvw 4");
  std::strcpy(k.ipmi_cfg_ver, "ipmi 5");
  std::strcpy(k.ncsi_cmn_ver, "ncsi 6");
  std::strcpy(k.wyc_ver, "wyc 22");
  EXPECT_EQ(Versions(OfFamily(kNicGigabit)),
            "0: 0=bc 1 1= 2=zot 2 3=isb 3 4=tvw 4 5=ipmi 5 6=ncsi 6 22=wyc 22");

  TZRA_FW_INFO& t = fw_.tzra;
  std::strcpy(t.bc_ver, "MFW 7.1");
  std::strcpy(t.bc2_ver, "bc2 1");
  std::strcpy(t.zot_desc, "PCI30 ZOT 2");
  std::strcpy(t.l2t_ver, "l2 9");
  std::strcpy(t.l2u_ver, "l2u 12");
  std::strcpy(t.fcoe_b_ver, "feb 13");
  std::strcpy(t.efi_x64_ver, "x64 18");
  t.yzb_ver = 0x07080900 | 0x55;
  EXPECT_EQ(Versions(OfFamily(kNicTenGig)),
            "0: 1=bc2 1 2=PCI30 ZOT 2 9=l2 9 12=l2u 12 13=feb 13 18=x64 18 19=MFW 7.1 23=7.8.9");
  std::strcpy(t.bc2_ver, "MFW 7.2");
  std::strcpy(t.zot_ver, "zot");
  t.yzb_ver = 0;
  EXPECT_EQ(Versions(OfFamily(kNicTenGig)), "0: 2=zot 9=l2 9 12=l2u 12 13=feb 13 18=x64 18 19=MFW 7.2")
      << "the second MFW text wins";

  NUXX_FW_INFO_EX& c = fw_.current;
  std::strcpy(c.mfw_ver, "8.37.10");
  std::strcpy(c.yzb_ver, "1.2.3");
  std::strcpy(c.pldm_version, "1.0");
  c.mfg_kit_version = 1u << 24 | 2u << 18 | 3u << 12 | 4u << 6 | 63u;
  c.mfg_time = 23u << 12 | 59u << 6 | 7u;
  EXPECT_EQ(Versions(OfFamily(kNicCurrent)), "0: 0=8.37.10 23=1.2.3 26=01.02.03.04.63 27=23:59:07 28=1.0");
  EXPECT_EQ(Versions(OfFamily(kNicLegacyGigabit)), "1:");
}

TEST_F(AdapterFirmwareTest, FamilyVpdImages) {
  const Bytes first = Image("One", {Resource(kVpdReadOnlyTag, {{"PN", Text("first")}, {"MN", Text("m1")},
                                                               {"RV", {0}}}),
                                    {kVpdEndTag}});
  const Bytes second = Image("Two", {Resource(kVpdReadOnlyTag, {{"PN", Text("second")}, {"RV", {0}}}),
                                     {kVpdEndTag}});
  PutImages(fw_.tzra.vpd, first, second);
  AdapterProbe& a = OfFamily(kNicTenGig);
  EXPECT_EQ(VpdList(a), "0 count 3: MN=m1 PN=second") << "the second image walked first";
  std::string value;
  EXPECT_EQ(a.GetVPDValue("PN", value), kDvOk);
  EXPECT_EQ(value, "first");
  for (const char* keyword : {"P", "PNX", "", "ZZ"}) EXPECT_EQ(a.GetVPDValue(keyword, value), 1u) << keyword;
  EXPECT_EQ(a.GetVPDValue(nullptr, value), 1u);

  fw_.kwad = {};
  PutImages(fw_.kwad.vpd, Bytes{0x90}, first);
  EXPECT_EQ(VpdList(OfFamily(kNicGigabit)), "0 count 2: MN=m1 PN=first") << "a second image that is no VPD";
  EXPECT_EQ(VpdList(OfFamily(kNicLegacyGigabit)), "1 count 99:");
}

TEST_F(AdapterFirmwareTest, ExtendedVpdBlock) {
  // The block as the library gives it: a header word, then each word byte-reversed.
  auto block = [](const Bytes& image) {
    Bytes b = {0, 0, 0, 0};
    Bytes padded = image;
    padded.resize((image.size() + 3) / 4 * 4, 0);
    for (std::size_t i = 0; i < padded.size(); i += 4) {
      b.insert(b.end(), {padded[i + 3], padded[i + 2], padded[i + 1], padded[i]});
    }
    return b;
  };
  const Bytes ext = Image("Ext", {Resource(kVpdReadOnlyTag, {{"MN", Text("Ulm 1")}, {"RV", {0}}}), {kVpdEndTag}});
  PutImages(fw_.tzra.vpd, kGoodImage, {});
  fw_.tzra.ext_vpd_present = 1;
  struct Row {
    const char* name;
    std::uint32_t sizeStatus, readStatus, readLength;
    const char* list;
  };
  const Row rows[] = {
      {"the block alone", 0, 0, 0, "0 count 1: MN=Ulm 1"},
      {"size query fails: the images", 36, 0, 0, "0 count 3: PN=P123 SN=S9 YB=0x01 0xab"},
      {"second read fails: the images", 0, 36, 0, "0 count 3: PN=P123 SN=S9 YB=0x01 0xab"},
      {"second read claims more than was given", 0, 0, 4096, "0 count 1: MN=Ulm 1"},
      {"a header only: the images", 0, 0, 4, "0 count 3: PN=P123 SN=S9 YB=0x01 0xab"},
  };
  for (const Row& row : rows) {
    fw_.extVpd = block(ext);
    fw_.extSizeStatus = row.sizeStatus;
    fw_.extReadStatus = row.readStatus;
    fw_.extReadLength = row.readLength;
    AdapterProbe& a = OfFamily(kNicTenGig);
    EXPECT_EQ(VpdList(a), row.list) << row.name;
  }
  fw_.extVpd = block(Bytes{0x90, 0, 0});
  fw_.extReadStatus = 0;
  fw_.extReadLength = 0;
  EXPECT_EQ(VpdList(OfFamily(kNicTenGig)), "0 count 0:") << "a block that is no VPD";
  fw_.extVpd = block(ext);
  AdapterProbe& a = OfFamily(kNicTenGig);
  std::string value;
  EXPECT_EQ(a.GetVPDValue("PN", value), 1u) << "the block alone is asked";
  EXPECT_EQ(a.IsUlmAdapter(), 1u) << "MN begins with Ulm";
}

TEST_F(AdapterFirmwareTest, CurrentFamilyTags) {
  NUXX_VPD_INFO& b = fw_.current.vpd;
  auto tag = [&](int i, const char* name, const Bytes& data) {
    std::strcpy(b.vpd_tags[i].tag_name, name);
    b.vpd_tags[i].tag_len = static_cast<std::uint8_t>(data.size());
    std::memcpy(b.vpd_tags[i].tag_data, data.data(), data.size());
  };
  tag(0, "PN", Text("P-1"));
  tag(1, "YB", {0x01, 0xAB});
  tag(2, "SN", Bytes(251, 'x'));  // a full field without its zero
  b.no_tags = 3;
  std::strcpy(b.product_name, "Board");
  b.product_name_len = 5;
  EXPECT_EQ(VpdList(OfFamily(kNicCurrent)),
            "0 count 4: PN=P-1 ProductName=Board SN=" + std::string(251, 'x') + " YB=0x01 0xab ");
  b.vpd_tags[1].tag_len = 255;
  DvVPDMap vpd;
  std::uint32_t count = 0;
  EXPECT_EQ(OfFamily(kNicCurrent).GetVPDCnt(vpd, &count), kDvOk);
  EXPECT_EQ(vpd["YB"].size(), 251u * 5) << "cut to the 251 data bytes";
  b.no_tags = 25;
  b.product_name_len = 0;
  EXPECT_EQ(VpdList(OfFamily(kNicCurrent)), "0 count 1: ProductName=NONE");
  std::memset(b.product_name, 'p', sizeof b.product_name);
  b.product_name_len = 90;
  EXPECT_EQ(VpdList(OfFamily(kNicCurrent)), "0 count 1: ProductName=" + std::string(82, 'p'));
}

TEST_F(AdapterFirmwareTest, BackupMacAddress) {
  const std::uint8_t mac[6] = {0x00, 0x0E, 0x1E, 0xAA, 0xBB, 0x01};
  std::memcpy(fw_.kwad.backup_mac, mac, 6);
  EXPECT_STREQ(OfFamily(kNicGigabit).GetBackupMACAddress(), "000E1EAABB01");
  std::memset(fw_.kwad.backup_mac, 0xFF, 6);
  AdapterProbe& a = OfFamily(kNicGigabit);
  EXPECT_STREQ(a.GetBackupMACAddress(), "000E1E500A01") << "the first function's permanent MAC";
  std::memset(fw_.tzra.backup_mac, 0, 6);
  EXPECT_STREQ(OfFamily(kNicTenGig).GetBackupMACAddress(), "000E1E500A01");
  EXPECT_STREQ(OfFamily(kNicCurrent).GetBackupMACAddress(), "");
  DvPhysicalAdapter bare{WithoutImplementation{}};
  EXPECT_STREQ(bare.GetBackupMACAddress(), "");
  EXPECT_TRUE(bare.GetDirEntriesMap().empty());
  EXPECT_TRUE(OfFamily(kNicCurrent).GetDirEntriesTypeMap().empty());
}

TEST(VantixVersions, Thresholds) {
  struct Row {
    const char* version;
    bool supported;
  };
  const Row rows[] = {{"8.20.2.1", true}, {"8.20.2", false},   {"8.20.2.0", false}, {"8.20.1.9", false},
                      {"8.19.99", false}, {"8.21", true},      {"9", true},         {" 8.37.10 ", true},
                      {"", false},        {"7.99.99.99", false}, {"8.20.3", true},  {".8.21", true}};
  for (const Row& row : rows) {
    EXPECT_EQ(DvPhysicalAdapterImp::IsVantixVersion(row.version), row.supported) << row.version;
  }
}

TEST_F(AdapterFirmwareTest, VantixFromTheManagementFirmware) {
  std::strcpy(fw_.current.mfw_ver, "8.20.2.1");
  EXPECT_EQ(OfFamily(kNicCurrent).IsVantixSupported(), 1u);
  std::strcpy(fw_.current.mfw_ver, "8.20.2");
  EXPECT_EQ(OfFamily(kNicCurrent).IsVantixSupported(), 0u);
  fw_.current.mfw_ver[0] = '\0';
  EXPECT_EQ(OfFamily(kNicCurrent).IsVantixSupported(), 0u);
  std::strcpy(fw_.tzra.bc_ver, "9.0");
  EXPECT_EQ(OfFamily(kNicTenGig).IsVantixSupported(), 0u) << "the current family only";
  EXPECT_EQ(fw_.asked.find("tzra"), std::string::npos);
}

// Each port of a list asks again: the answer is kept only once the firmware information is
// loaded (a failed load is tried again on the next asking); while information lines are traced
// every asking writes its line.
TEST_F(AdapterFirmwareTest, VantixAskedAgain) {
  struct Row {
    const char* name;
    std::vector<std::uint32_t> statuses;  // of the loads
    const char* debugLevel;
    std::uint32_t first, again;
    const char* asked;
    std::size_t lines;  // "m_strMFWVersion" trace lines of the four askings
  };
  const Row rows[] = {
      {"loaded at once", {}, "0", 1, 1, "current 11 v5 ", 0},
      {"loaded at once, traced", {}, "1", 1, 1, "current 11 v5 ", 4},
      {"first load fails", {1}, "0", 0, 1, "current 11 v5 current 11 v5 ", 0},
      {"first load fails, traced", {1}, "1", 0, 1, "current 11 v5 current 11 v5 ", 3},
  };
  auto traced = [this] {
    const std::string text = runtime::testing::ReadFile(TraceLogFile());
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find("IsVantixSupported m_strMFWVersion 8.20.2.1", at)) != std::string::npos;
         ++at) {
      ++count;
    }
    return count;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SetDebugLevel(row.debugLevel);
    std::strcpy(fw_.current.mfw_ver, "8.20.2.1");
    fw_.statuses = row.statuses;
    fw_.asked.clear();
    const std::size_t before = traced();
    AdapterProbe& a = OfFamily(kNicCurrent);
    EXPECT_EQ(a.IsVantixSupported(), row.first);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.IsVantixSupported(), row.again);
    EXPECT_EQ(fw_.asked, row.asked);
    EXPECT_EQ(traced() - before, row.lines);
  }
  SetDebugLevel(nullptr);
}

TEST_F(AdapterFirmwareTest, UlmAdapter) {
  const product::BoardIds row = product::UlmBoardTable[0];
  auto adapter = [&](std::uint32_t nicType, std::uint32_t vendor, std::uint32_t device, std::uint32_t subVendor,
                     std::uint32_t sub) -> AdapterProbe& {
    AdapterRecordList records = {Function(nicType, 5, 0, 0)};
    records[0].vendor_id = vendor;
    records[0].device_id = device;
    records[0].subsys_vendor_id = subVendor;
    records[0].subsys_id = sub;
    return NetworkAdapter(records);
  };
  EXPECT_EQ(adapter(kNicTenGig, row.vendor_id, row.device_id, row.subsystem_vendor_id, row.subsystem_id).IsUlmAdapter(),
            1u);
  EXPECT_EQ(adapter(kNicTenGig, row.vendor_id, row.device_id, row.subsystem_vendor_id, row.subsystem_id + 0x5555)
                .IsUlmAdapter(),
            0u);
  EXPECT_EQ(adapter(kNicCurrent, product::kMakerVendorId, 1, product::kUlmSubsystemVendorId, 2).IsUlmAdapter(), 1u);
  char mn[32];
  std::snprintf(mn, sizeof mn, "board 0x%04X rev", product::kUlmSubsystemVendorId);
  PutImages(fw_.tzra.vpd, Image("B", {Resource(kVpdReadOnlyTag, {{"MN", Text(mn)}})}), {});
  EXPECT_EQ(adapter(kNicTenGig, product::kMakerVendorId, 1, product::kMakerVendorId, 2).IsUlmAdapter(), 1u)
      << "MN with the vendor id";
  PutImages(fw_.tzra.vpd, Image("B", {Resource(kVpdReadOnlyTag, {{"MN", Text("Other")}})}), {});
  EXPECT_EQ(adapter(kNicTenGig, product::kMakerVendorId, 1, product::kMakerVendorId, 2).IsUlmAdapter(), 0u);
  DvPhysicalAdapter bare{WithoutImplementation{}};
  EXPECT_EQ(bare.IsUlmAdapter(), 0u);
}

TEST_F(AdapterFirmwareTest, PortModeByName) {
  AdapterProbe& a = OfFamily(kNicCurrent);
  EXPECT_EQ(a.Imp().SetPortModeByName("portmode", "3"), 0);
  EXPECT_EQ(a.Imp().SetPortModeByName("Speed", "3"), 0);
  EXPECT_EQ(a.Imp().SetPortModeByName(nullptr, "3"), 0);
}

}  // namespace
}  // namespace skelder::objects
