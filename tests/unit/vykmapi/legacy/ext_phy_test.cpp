// External PHY firmware download of the 10G family against simulated PHYs of each kind, through
// the node driver's clause-45 MII requests and the native driver's PHY callback: the image
// header, the PHY match, each method with the driver commands it brackets, each failure of the
// PHY, and the register access itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ten_gig_fixture.h"
#include "vykmapi/core/access_key.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/ten_gig/ext_phy_access.h"
#include "vykmapi/ten_gig/ext_phy_fw.h"
#include "vykmapi/earlier/phy_access.h"
#include "vykmapi/native_access/vyk_native.h"

namespace skelder::testing {
namespace {

constexpr std::uint32_t kPhyAddress = 5;
constexpr std::uint32_t kExtPhyConfig = 0x1B4;   // shared-memory offset of the port's word
constexpr std::uint32_t kExtPhy2Config = 0x19C;  // and of its second word

// A PHY firmware file: the header's words little-endian, then the data.
std::vector<std::uint8_t> PhyImage(const char* type, const std::vector<std::uint8_t>& data, std::uint32_t version = 2,
                                   std::uint32_t magic = 0x669955AA) {
  std::vector<std::uint8_t> image(20 + data.size());
  auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(0, magic);
  put(4, version);
  std::memcpy(image.data() + 8, type, 4);
  put(12, 0x1234);
  put(16, static_cast<std::uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), image.begin() + 20);
  return image;
}

// Data whose bytes include some of 0x80 and above after low ones (0x80 0x12 makes 0x1280).
std::vector<std::uint8_t> Data(std::size_t size, std::uint8_t seed = 1) {
  std::vector<std::uint8_t> d(size);
  for (std::size_t i = 0; i < size; ++i) d[i] = static_cast<std::uint8_t>(seed + i * 37 + (i % 3 == 0 ? 0x80 : 0));
  if (size >= 2) d[0] = 0x80, d[1] = 0x12;
  return d;
}

struct PhyHost {
  const char* kind;
  const char* fails = "";
  bool native = false;
};

TenGigDescription WithPhys(const PhyHost& h, const std::string& more = "") {
  TenGigDescription s = h.native ? Native() : TwoPort();
  std::string phys = R"({"address": 5, "kind": ")" + std::string(h.kind) + R"(", "fails": ")" + h.fails + R"("})";
  s.extra += R"("ext_phys": [)" + phys + more + "],";
  return s;
}

class ExtPhyTest : public TenGigChipTest {
 protected:
  // A host of one adapter with the PHY, its port's configuration word `word` (and `word2`).
  void StartWith(const PhyHost& h, std::uint32_t word, std::uint32_t word2 = 0, const std::string& faults = "",
                 const std::string& more_phys = "") {
    described_ = WithPhys(h, more_phys);
    StartTenGig({described_}, faults);
    iface_ = Interface(described_, 0);
    PokeShmem(iface_, 0, kExtPhyConfig, word);
    PokeShmem(iface_, 0, kExtPhy2Config, word2);
    sim::Journal().Clear();
  }
  std::uint32_t Download(const std::vector<std::uint8_t>& image) {
    AdapterRecord rec = Copy(iface_);
    return WriteTzraPhyFw(&rec, image.data(), static_cast<std::uint32_t>(image.size()));
  }
  // The upgrade commands the adapter's driver took, without the interface.
  std::vector<std::string> Commands() const {
    const std::string text = ReadFile(root_ + "/sim/state/" + described_.name + "/settings.json");
    std::vector<std::string> out;
    if (text.empty()) return out;
    const nlohmann::json settings = nlohmann::json::parse(text);
    if (!settings.contains("ext_phy.commands")) return out;
    for (const auto& c : settings["ext_phy.commands"]) {
      const std::string entry = c.get<std::string>();
      EXPECT_EQ(entry.rfind(iface_ + " ", 0), 0u) << entry;
      out.push_back(entry.substr(iface_.size() + 1));
    }
    return out;
  }
  // The firmware the PHY at `address` keeps.
  std::vector<std::uint8_t> Firmware(std::size_t n, std::uint32_t address = kPhyAddress) const {
    const std::string bytes =
        ReadFile(root_ + "/sim/state/" + described_.name + "/ext_phy" + std::to_string(address) + ".bin");
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size()))};
  }
  // Requests that reached the PHY on either path.
  std::size_t PhyRequests() const {
    std::size_t n = Requests("mii.SIOCGMIIREG").size() + Requests("mii.SIOCSMIIREG").size();
    for (const sim::JournalEntry& e : sim::Journal().Entries()) n += e.callback == 24 ? 1 : 0;
    return n;
  }
  // The function's record with an access context of its own for the PHY at `prtad` (the
  // driver node open for a node function); Detach closes it.
  AdapterRecord Attach(PhyFwCtx* ctx, std::uint32_t prtad = kPhyAddress) {
    AdapterRecord rec = Copy(iface_);
    ctx->prtad = prtad;
    rec.phy_ctx = ctx;
    ctx->fd = described_.native ? -1 : OpenDriverNode(rec.service_name);
    FillInterfaceRequest(&ctx->mii, rec.service_name, nullptr);
    return rec;
  }
  static void Detach(PhyFwCtx* ctx) {
    if (ctx->fd >= 0) platform::Close(ctx->fd);
    ctx->fd = -1;
  }
  // One register of the PHY at `prtad`.
  std::uint16_t ReadPhy(std::uint32_t devad, std::uint32_t reg, std::uint32_t prtad = kPhyAddress) {
    PhyFwCtx ctx;
    AdapterRecord rec = Attach(&ctx, prtad);
    std::uint16_t value = 0xBEEF;
    EXPECT_EQ(phyfw_cl45_read(&rec, devad, reg, &value), VYKMAPI_OK) << std::hex << devad << "." << reg;
    Detach(&ctx);
    return value;
  }

  TenGigDescription described_;
  std::string iface_;
};

const std::vector<std::string> kPrepareRestore = {"prepare", "restore"};

TEST_F(ExtPhyTest, EachKindIsProgrammedThroughBothPaths) {
  struct Case {
    const char* kind;
    const char* type;
    std::uint32_t word;
    std::size_t size;
    std::vector<std::string> commands;
  } cases[] = {
      {"sfx7101", "sfph", 0x0805, 0x152, {"prepare", "complete", "restore"}},  // a size of 4n + 2
      {"pzya", "Pzya", 0x0705, 4097, kPrepareRestore},
      {"pzyb", "Pzyd", 0x0B05, 4096, kPrepareRestore},
      {"pzyb", "Pzyg", 0x1205, 10, kPrepareRestore},
      {"spi_rom", "Pzyh", 0x0305, 16384, kPrepareRestore},
  };
  for (bool native : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.type) + (native ? " native" : " node");
      StartWith({c.kind, "", native}, c.word);
      const std::vector<std::uint8_t> data = Data(c.size);
      ASSERT_EQ(Download(PhyImage(c.type, data)), VYKMAPI_OK) << what;
      EXPECT_EQ(Commands(), c.commands) << what;
      EXPECT_EQ(Firmware(c.size), data) << what;
      if (c.size % 4 != 0 && std::string(c.kind) != "sfx7101") {
        // The last group is completed with zero bytes.
        EXPECT_EQ(Firmware(c.size + 4 - c.size % 4).back(), 0) << what;
      }
      // Node functions send the commands as EEPROM writes of four zero bytes with the command as
      // the magic; native functions as a PHY write with the extra word 1.
      std::vector<std::uint32_t> magics;
      for (const sim::NodeEntry& e : Requests("ethtool.SEEPROM")) magics.push_back(e.sub);
      std::size_t native_commands = 0;
      for (const sim::JournalEntry& e : sim::Journal().Entries()) {
        if (e.callback == 24 && e.params.size() == 2 && e.params[1][6] == 1) ++native_commands;
      }
      EXPECT_EQ(native ? native_commands : magics.size(), c.commands.size()) << what;
      if (!native) {
        EXPECT_EQ(magics.front(), kPhyUpgradePrepareMagic) << what;
      }
    }
  }
}

TEST_F(ExtPhyTest, SpiRomAlarmControlByPhyType) {
  struct Case {
    const char* type;
    std::uint32_t word;
    std::uint16_t alarm_ctrl;
  } cases[] = {{"Pzyi", 0x0605, 0x0400}, {"Pzyj", 0x0A05, 0x0004}};  // "Pzyj" is taken for a type 0xA00 port
  for (const Case& c : cases) {
    StartWith({"spi_rom"}, c.word);
    const std::vector<std::uint8_t> data = Data(16384, 9);
    ASSERT_EQ(Download(PhyImage(c.type, data)), VYKMAPI_OK) << c.type;
    EXPECT_EQ(Firmware(16384), data) << c.type;
    EXPECT_EQ(ReadPhy(kPhyDevPma, kPmaRxAlarmCtrl), c.alarm_ctrl) << c.type;
    EXPECT_EQ(ReadPhy(kPhyDevPma, kPmaMiscCtrl1) & 1, 0) << "the download bit is cleared again";
  }
}

TEST_F(ExtPhyTest, ThroughTheLibraryEntry) {
  for (bool native : {false, true}) {
    StartWith({"pzyb", "", native}, 0x0B05);
    const std::uint32_t h = H(iface_.c_str());
    const std::vector<std::uint8_t> data = Data(40);
    std::vector<std::uint8_t> image = PhyImage("Pzyd", data);
    ASSERT_EQ(VykmapiInitDiag(h), VYKMAPI_OK);
    EXPECT_EQ(VykmapiWritePhyFirmware(h, image.data(), static_cast<std::uint32_t>(image.size()), kDefaultAccessKey),
              VYKMAPI_OK);
    EXPECT_EQ(Firmware(40), data);
    EXPECT_EQ(Find(iface_.c_str())->phy_ctx, nullptr) << "the download worked on a copy";
    EXPECT_EQ(VykmapiUnInitDiag(h), VYKMAPI_OK);
  }
}

TEST_F(ExtPhyTest, ImagesRefusedBeforeAnyPhyAccess) {
  const std::vector<std::uint8_t> data = Data(16);
  std::vector<std::uint8_t> short_header = PhyImage("Pzya", data);
  short_header.resize(19);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    std::uint32_t status;
  } cases[] = {
      {"version 1", PhyImage("Pzya", data, 1), VYKMAPI_INVALID_PHY_FW_FILE},
      {"another magic", PhyImage("Pzya", data, 2, 0xAA559966), VYKMAPI_INVALID_PHY_FW_FILE},
      {"an unknown type", PhyImage("Pzyz", data), VYKMAPI_INVALID_PHY_FW_FILE},
      {"a header cut short", short_header, VYKMAPI_INVALID_PHY_FW_FILE},
      {"no image at all", {}, VYKMAPI_INVALID_PHY_FW_FILE},
      {"no PHY of the type", PhyImage("Pzyd", data), VYKMAPI_NOT_SUPPORTED_NIC},
      // The methods' own reads: 16 KiB of SPI ROM data, the SFX7101 version bytes up to 0x151.
      {"SPI ROM data short of 16 KiB", PhyImage("Pzyh", Data(16383)), VYKMAPI_INVALID_PHY_FW_FILE},
      {"SFX7101 data without its version", PhyImage("sfph", Data(0x151)), VYKMAPI_INVALID_PHY_FW_FILE},
  };
  for (bool native : {false, true}) {
    for (const Case& c : cases) {
      // Port words: a Pzya PHY at 5, an SFX7101 at 6 and an SPI ROM PHY (type 0x300) at 7 only
      // as the second word of another host.
      StartWith({"pzya", "", native}, 0x0705, 0x0806, "", R"(, {"address": 6, "kind": "sfx7101"})");
      if (std::string(c.what).rfind("SPI", 0) == 0) {
        PokeShmem(iface_, 0, kExtPhy2Config, 0x0307);
        sim::Journal().Clear();
      }
      EXPECT_EQ(Download(c.image), c.status) << c.what;
      EXPECT_EQ(PhyRequests(), 0u) << c.what;
      EXPECT_TRUE(Commands().empty()) << c.what;
      EXPECT_TRUE(Requests("ethtool.SEEPROM").empty()) << c.what;
    }
  }
}

TEST_F(ExtPhyTest, TheMatchingConfigurationWord) {
  struct Case {
    std::uint32_t word, word2, wanted;
    int match;
    std::uint32_t result, prtad;
  } cases[] = {
      {0x0705, 0x0B06, 0x0B00, 1, 0x0B06, 6},  // only the second word
      {0x0905, 0x0906, 0x0900, 1, 0x0905, 5},  // both: the first
      {0x0A07, 0x0000, 0x0900, 1, 0x0A07, 7},  // 0xA00 counts as 0x900
      {0x0905, 0x0000, 0x0A00, 0, 0x0A00, 0},  // but not the other way round
      {0x0000, 0xFF00, 0x0700, 0, 0x0700, 0},
  };
  for (const Case& c : cases) {
    AdapterRecord rec{};
    PhyFwCtx ctx;
    rec.phy_ctx = &ctx;
    rec.ext_phy_config = c.word;
    rec.ext_phy2_config = c.word2;
    std::uint32_t type = c.wanted;
    EXPECT_EQ(phyfw_get_phy_addr(&rec, &type), c.match) << std::hex << c.word;
    EXPECT_EQ(type, c.result) << std::hex << c.word;
    EXPECT_EQ(ctx.prtad, c.prtad) << std::hex << c.word;
  }
  // A download through the second word reaches the PHY at its address.
  StartWith({"sfx7101"}, 0x0805, 0x0706, "", R"(, {"address": 6, "kind": "pzya"})");
  const std::vector<std::uint8_t> data = Data(64);
  ASSERT_EQ(Download(PhyImage("Pzya", data)), VYKMAPI_OK);
  EXPECT_EQ(Firmware(64, 6), data);
  EXPECT_EQ(Firmware(64, 5), std::vector<std::uint8_t>(64, 0xFF));
}

TEST_F(ExtPhyTest, EachFailureOfThePhy) {
  struct Case {
    const char* kind;
    const char* type;
    std::uint32_t word;
    const char* fails;
    std::uint32_t status;
    std::vector<std::string> commands;
  } cases[] = {
      {"sfx7101", "sfph", 0x0805, "no_answer", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
      {"sfx7101", "sfph", 0x0805, "not_waiting", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
      {"sfx7101", "sfph", 0x0805, "rejected", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, {"prepare", "complete", "restore"}},
      {"sfx7101", "sfph", 0x0805, "version_mismatch", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, {"prepare", "complete", "restore"}},
      {"pzya", "Pzya", 0x0705, "no_answer", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
      {"pzyb", "Pzye", 0x0D05, "no_answer", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
      {"pzyb", "Pzye", 0x0D05, "bad_image", VYKMAPI_PHY_ACCESS_FAILED, kPrepareRestore},
      {"pzyb", "Pzye", 0x0D05, "programming_timeout", VYKMAPI_PHY_ACCESS_FAILED, kPrepareRestore},
      {"pzyb", "Pzyf", 0x1105, "silent", VYKMAPI_PHY_ACCESS_FAILED, kPrepareRestore},
      {"pzyb", "Pzyf", 0x1105, "not_running", VYKMAPI_PHY_ACCESS_FAILED, kPrepareRestore},
      {"pzyb", "Pzyf", 0x1105, "bad_crc", VYKMAPI_PHY_ACCESS_FAILED, kPrepareRestore},
      {"spi_rom", "Pzyh", 0x0305, "no_answer", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
      {"spi_rom", "Pzyh", 0x0305, "spi_busy", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
      {"spi_rom", "Pzyi", 0x0605, "rom_busy", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
      // The status register wait ends after 999 passes.
      {"spi_rom", "Pzyj", 0x0905, "status_stuck", VYKMAPI_PHY_FW_DOWNLOAD_FAILED, kPrepareRestore},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.kind) + " " + c.fails;
    StartWith({c.kind, c.fails}, c.word);
    EXPECT_EQ(Download(PhyImage(c.type, Data(std::string(c.kind) == "spi_rom" ? 16384 : 0x200))), c.status) << what;
    EXPECT_EQ(Commands(), c.commands) << what;
  }
}

TEST_F(ExtPhyTest, UnreachablePhyRefusedPrepareAndAFailedRestore) {
  const std::vector<std::uint8_t> image = PhyImage("Pzya", Data(32));
  struct Case {
    const char* what;
    bool native;
    std::string faults;
    std::uint32_t status;
    std::vector<std::string> commands;
  } cases[] = {
      {"the liveness read fails", false, R"({"on": "vmnic20", "request": "mii.SIOCGMIIREG", "address": "0x1", "errno": "EIO"})",
       VYKMAPI_PHY_ACCESS_FAILED, {}},
      {"the prepare command is refused", false, R"({"on": "vmnic20", "request": "ethtool.SEEPROM", "errno": "EIO"})",
       VYKMAPI_PHY_ACCESS_FAILED, {}},
      {"the restore command fails", false,
       R"({"on": "vmnic20", "request": "ethtool.SEEPROM", "errno": "EIO", "skip": 1})",
       VYKMAPI_DRIVER_COMMUNICATE_ERROR, {"prepare"}},
      {"native: the liveness read fails", true, R"({"on": "vmnic60", "request": "phy.read", "address": "0xa10001", "errno": "EIO"})",
       VYKMAPI_PHY_ACCESS_FAILED, {}},
      {"native: the restore command fails", true,
       R"({"on": "vmnic60", "request": "phy.write", "address": "0x50485952", "driver_status": 2})",
       kNativeRefused, {"prepare"}},
  };
  for (const Case& c : cases) {
    StartWith({"pzya", "", c.native}, 0x0705, 0, c.faults);
    EXPECT_EQ(Download(image), c.status) << c.what;
    EXPECT_EQ(Commands(), c.commands) << c.what;
  }
  // A failed port identification is returned before any PHY access.
  StartWith({"pzya"}, 0x0705, 0, R"({"on": "vmnic20", "request": "private.3", "address": "0x450000", "errno": "EIO"})");
  EXPECT_EQ(Download(image), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_EQ(PhyRequests(), 0u);
}

TEST_F(ExtPhyTest, ClauseFortyFiveAddressesOfBothPaths) {
  for (bool native : {false, true}) {
    StartWith({"pzya", "", native}, 0x0705);
    PhyFwCtx ctx;
    AdapterRecord rec = Attach(&ctx);
    sim::Journal().Clear();
    ASSERT_EQ(phyfw_cl45_write(&rec, kPhyDevVendor, 0x4181, 0x1234), VYKMAPI_OK);
    std::uint16_t value = 0;
    ASSERT_EQ(phyfw_cl45_read(&rec, kPhyDevVendor, 0x4181, &value), VYKMAPI_OK);
    EXPECT_EQ(value, 0x1234) << "the value lands in the PHY register";
    if (native) {
      std::vector<std::uint32_t> words;
      for (const sim::JournalEntry& e : sim::Journal().Entries()) {
        if (e.callback != 24) continue;
        std::uint32_t w = 0;
        std::memcpy(&w, e.params[1].data(), 4);
        words.push_back(w);
        EXPECT_EQ(e.params[1][4] | e.params[1][5] << 8, 0x4181);
      }
      EXPECT_EQ(words, (std::vector<std::uint32_t>{0x00BE4181, 0x00BE4181}));
    } else {
      for (const char* request : {"mii.SIOCSMIIREG", "mii.SIOCGMIIREG"}) {
        ASSERT_EQ(Requests(request).size(), 1u);
        EXPECT_EQ(Requests(request)[0].sub, 0x80BEu) << request;
        EXPECT_EQ(Requests(request)[0].offset, 0x4181u) << request;
      }
    }
    Detach(&ctx);
  }
  // A clause-22 request on the node still reaches the function's own PHY.
  StartWith({"pzya"}, 0x0705);
  AdapterRecord rec = Copy(iface_);
  std::uint32_t id = 0;
  EXPECT_EQ(ReadPhyReg(&rec, 2, &id), 1u);
  EXPECT_EQ(id, 0x0143u);
}

TEST_F(ExtPhyTest, MessagesToThe8051) {
  StartWith({"spi_rom"}, 0x0305, 0, R"({"on": "vmnic20", "request": "mii.SIOCGMIIREG", "address": "0x9005", "count": 3, "errno": "EIO"})");
  PhyFwCtx ctx;
  AdapterRecord rec = Attach(&ctx);
  // Failed status reads do not end the wait; the answer comes, and the failure is reported.
  std::uint16_t reply = 0;
  EXPECT_EQ(write_message_pelr(&rec, 0xC000, &reply), VYKMAPI_PHY_ACCESS_FAILED);
  EXPECT_EQ(reply, 0x0100);
  std::size_t lasi = 0;
  for (const sim::NodeEntry& e : Requests("mii.SIOCGMIIREG")) lasi += e.offset == 0x9005 ? 1 : 0;
  EXPECT_EQ(lasi, 4u);
  sim::Journal().Clear();
  EXPECT_EQ(write_message_pelr(&rec, 0xD400, &reply), VYKMAPI_OK);
  EXPECT_EQ(reply, 0);
  Detach(&ctx);

  // An 8051 that never answers: 1,000 status reads, then 228.
  StartWith({"spi_rom", "no_answer"}, 0x0305);
  rec = Attach(&ctx);
  sim::Journal().Clear();
  EXPECT_EQ(write_message_pelr(&rec, 0xC000, &reply), VYKMAPI_PHY_FW_DOWNLOAD_FAILED);
  lasi = 0;
  for (const sim::NodeEntry& e : Requests("mii.SIOCGMIIREG")) lasi += e.offset == 0x9005 ? 1 : 0;
  EXPECT_EQ(lasi, 1000u);
  Detach(&ctx);
}

}  // namespace
}  // namespace skelder::testing
