// The current-family chip and flash models as the driver's register reads, NVM reads and
// secure-upgrade commands reach them.

#include <cstring>
#include <string>
#include <vector>

#include "node_requests.h"
#include "platform/vmkmgmt.h"
#include "sim/bytes.h"
#include "sim/context.h"
#include "sim/flash_format.h"
#include "sim/loader.h"
#include "sim/models/reviduv_chip.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

using namespace sim::reviduv;
namespace flash = sim::flash;

// Describes a host with one adapter and two ports, inserting the given text unquoted, so it must
// be a complete JSON value. Port 0 is up at 25000; port 1 is down at 10000 without
// auto-negotiation, which the port status checks rely on.
std::string Host(const std::string& current) {
  return R"({"adapters": [{"name": "lka", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
     "location": {"bus": "0x5e"}, "current": )" + current + R"(,
     "ports": [
       {"link": {"speed": 25000}, "functions": [{"function": 0, "interface": "vmnic4", "mac": "00:0e:1e:a0:00:04"}]},
       {"link": {"up": false, "speed": 10000, "autoneg": false},
        "functions": [{"function": 1, "interface": "vmnic5", "mac": "00:0e:1e:a0:00:05"}]}]}]})";
}

// Unless told otherwise, images start at 0x4000 on 4 KiB bounds. The 4240-byte configuration takes
// 0x4000 to 0x5FFF and the 5000-byte image 0x6000 to 0x7FFF.
constexpr const char* kFlash = R"({"flash": {"size": 1048576, "images": [
    {"type": 10, "cfg": {"mf_mode": 3, "port_mode": 4, "ports": [{"port": 1, "speed_cap": "0x4c"}]}},
    {"type": 5, "size": 5000, "fill": 170}]}})";

class CurrentChipTest : public SimHostTest {
 protected:
  // Opens a session on a new host and keeps its first instance. It overwrites h_, so a test that
  // calls it twice must destroy the first session before.
  void Start(const std::string& current) {
    UseHost(Host(current));
    CallerSignature sig = CurrentFamilySignature();
    ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 401, &h_), VMK_OK);
    vmk_MgmtInstances list{};
    ASSERT_EQ(vmk_MgmtUserGetInstances(h_, &list), VMK_OK);
    instance_ = list.instanceId[0];
  }
  void TearDown() override {
    // Zero means no open session. The session is closed before the base class clears up the host.
    if (h_ != 0) vmk_MgmtUserDestroy(h_);
    SimHostTest::TearDown();
  }

  // A register read (command 3, selector 0); all ones when the driver refuses it.
  std::uint32_t Reg(std::uint32_t address) {
    // The 64-bit address lies at byte 8; the driver answers with a status at 20 and the value at
    // 24.
    std::uint8_t block[96] = {};
    block[0] = 3;
    std::uint64_t a = address;
    std::memcpy(block + 8, &a, 8);
    block[16] = 4;
    // A register that really holds all ones cannot be told from a refusal.
    if (vmk_MgmtUserCallbackInvokeInt(h_, instance_, 16, 1, block) != VMK_OK || U32At(block, 20) != 0) return ~0u;
    return U32At(block, 24);
  }
  // Flash bytes, read in the driver's 4 KiB pieces.
  std::vector<std::uint8_t> Flash(std::uint32_t offset, std::uint32_t length) {
    std::vector<std::uint8_t> out(length);
    for (std::uint32_t done = 0; done < length; done += 4096) {
      // The last piece may be shorter: 5000 bytes are read as 4096 and 904.
      const std::uint32_t n = length - done < 4096 ? length - done : 4096;
      EXPECT_EQ(NativeNvmAccess(h_, instance_, 0x50000, offset + done, out.data() + done, n), 0u);
    }
    return out;
  }
  // An upgrade command; its driver status.
  std::uint32_t Upgrade(std::uint32_t command, std::uint32_t offset, const void* data, std::uint32_t length,
                        std::uint32_t kind = 0) {
    // The four words fill bytes 0 to 15, the length is repeated at 24, the data's address goes to
    // 36 and the status comes back at 28.
    std::uint8_t block[44] = {};
    std::uint32_t words[4] = {command, offset, length, kind};
    std::memcpy(block, words, sizeof words);
    std::memcpy(block + 24, &length, 4);
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(data);
    // Copied bytewise because offset 36 is not a multiple of 8. The data must stay alive until the
    // call returns.
    std::memcpy(block + 36, &address, 8);
    if (vmk_MgmtUserCallbackInvokeInt(h_, instance_, 23, 1, block) != VMK_OK) return ~0u;
    return U32At(block, 28);
  }
  // An image stored as the library stores a configuration image.
  void StoreImage(std::uint32_t type, const std::vector<std::uint8_t>& data) {
    // The order matters: this command opens the upload, the header then announces type and length,
    // and the data comes last.
    ASSERT_EQ(Upgrade(0x10000, 0, nullptr, 0, 2), 0u);
    // The announced length is rounded up to whole words, so 4241 bytes would be announced as 4244,
    // while the data call passes the real size.
    const std::uint32_t header[8] = {0x669955AA, 3, type, 0, 0, 0, static_cast<std::uint32_t>(data.size() + 3) & ~3u, 0};
    ASSERT_EQ(Upgrade(0x20000, 0, header, sizeof header), 0u);
    ASSERT_EQ(Upgrade(0x20000, 0, data.data(), static_cast<std::uint32_t>(data.size())), 0u);
  }
  // The range covers both directory copies, at 0x2000 and 0x3000. The result is empty when neither
  // is valid.
  std::optional<flash::Directory> Directory() { return flash::ActiveDirectory(Flash(0, 0x4000)); }
  // Reads the configuration the chip is running with, which can differ from the one in flash until
  // a reboot.
  std::uint32_t Live(std::uint32_t offset) { return Reg(kSectionArea + kCfg1Offset + offset); }

  vmk_MgmtUserHandle h_ = 0;
  std::uint64_t instance_ = 0;
};

TEST(FlashFormatTest, DataCrcIsTheStandardCrcOfTheWordsReversed) {
  // Each group of four bytes is reversed, so this reads as "12345678". Its CRC-32 is 0x9AE0DAAF,
  // and exchanging those bytes gives the expected value.
  const std::uint8_t data[] = {'4', '3', '2', '1', '8', '7', '6', '5'};
  EXPECT_EQ(flash::DataCrc(data), 0xAFDAE09Au);  // byte-exchanged CRC-32 of "12345678"
}

TEST_F(CurrentChipTest, RegistersPointAtThePublicAreaAndTheLiveConfiguration) {
  Start(kFlash);
  EXPECT_EQ(Reg(0x8C20), kPublicPointer);
  // The register holds the pointer without these high bits; they are added to form an address that
  // can be read.
  const std::uint32_t base = kPublicPointer | 0xE00000;
  // Descriptors: element words << 16 | offset / 4.
  EXPECT_EQ(Reg(base + 12), (14u << 16) | (kGlobalSection / 4));
  // 802 words are 3208 bytes, the distance to the second port's block used below; 30 words
  // likewise give the 120 bytes between functions.
  EXPECT_EQ(Reg(base + 20), (802u << 16) | (kPortSection / 4));
  EXPECT_EQ(Reg(base + 24), (30u << 16) | (kFunctionSection / 4));
  EXPECT_EQ(Reg(kSectionArea + kGlobalSection + 4), 2u) << "max ports";
  // Port blocks: link status from the port's link (up, speed code, auto-negotiation).
  EXPECT_EQ(Reg(kSectionArea + kPortSection + 4), 0x1u | 16 | 0x20);
  // With the link down and auto-negotiation off, just the speed code for 10000 remains.
  EXPECT_EQ(Reg(kSectionArea + kPortSection + 3208 + 4), 6u);
  // Function block 1: the MAC of function 1.
  EXPECT_EQ(Reg(kSectionArea + kFunctionSection + 120 + 48), 0x000Eu);
  // The MAC is split after two bytes: 00:0e goes to the word before, 1e:a0:00:05 into this one.
  EXPECT_EQ(Reg(kSectionArea + kFunctionSection + 120 + 52), 0x1EA00005u);
  // The live copy starts as the flash's NVM_CFG1.
  EXPECT_EQ(Reg(Reg(0x8C80) + 4), kCfg1Offset);
  // The mode lies from bit 4 upwards, so mf_mode 3 reads as 0x30.
  EXPECT_EQ(Live(0), 3u << 4);
  EXPECT_EQ(Live(580 + 600), 0x4Cu);
  EXPECT_EQ(Reg(0xE0642C), 3u) << "1 MiB";
  EXPECT_EQ(Reg(0x9778), 0u);
}

TEST_F(CurrentChipTest, ShortElementsWordsAndNoPublicArea) {
  Start(R"({"chip": {"public": {"element_bytes": {"port": 600, "function": 56},
            "global": {"temperature": 41}, "ports": [{"port": 1, "link_status": "0x11", "words": {"0x214": "0x0102"}}],
            "functions": [{"function": 2, "mac": "02:00:00:00:00:09", "flags": 1}]}},
            "nvm": {"size": 65536}})");
  const std::uint32_t base = kPublicPointer | 0xE00000;
  // The configured 600 bytes are 150 words, and port 1 then starts 600 bytes after port 0.
  EXPECT_EQ(Reg(base + 20) >> 16, 150u);
  EXPECT_EQ(Reg(kSectionArea + kGlobalSection + 20), 41u);
  EXPECT_EQ(Reg(kSectionArea + kPortSection + 600 + 4), 0x11u);
  EXPECT_EQ(Reg(kSectionArea + kPortSection + 600 + 0x214), 0x0102u);
  EXPECT_EQ(Reg(kSectionArea + kFunctionSection + 2 * 56 + 40), 1u);
  EXPECT_EQ(Reg(kSectionArea + kFunctionSection + 2 * 56 + 52), 0x00000009u);
  EXPECT_EQ(Live(0), 0u) << "a raw flash without a directory gives a zero live copy";
  EXPECT_EQ(Reg(0xE0642C), 0u);
  vmk_MgmtUserDestroy(h_);
  // Keeps TearDown from destroying the closed session again should the next Start fail early.
  h_ = 0;
  Start(R"({"chip": {"public": {"present": false}}})");
  EXPECT_EQ(Reg(0x8C20), 0u);
}

TEST_F(CurrentChipTest, FlashDirectoriesAndTheirDamagedForms) {
  Start(R"({"flash": {"size": 65536, "images": [{"type": 10, "cfg": {}}, {"type": 7, "size": 100, "offset": "0x9000"}],
            "directories": [{"sequence": 5}, {"sequence": 6, "crc": "0x1234"}]}})");
  std::vector<std::uint8_t> head = Flash(0, 0x4000);
  EXPECT_EQ(sim::GetU32(head.data(), 0), flash::kMagic);
  EXPECT_EQ(sim::GetU32(head.data(), 0x2000), 5u);
  EXPECT_EQ(sim::GetU32(head.data(), 0x2004), 2u);
  EXPECT_EQ(sim::GetU32(head.data(), 0x2000 + 12), 10u);
  // Entries start at byte 12 and take 20 bytes each, with type, offset and length in their first
  // three words. The second entry's offset is therefore at 12 + 20 + 4 = 36.
  EXPECT_EQ(sim::GetU32(head.data(), 0x2000 + 16), 0x4000u);
  EXPECT_EQ(sim::GetU32(head.data(), 0x2000 + 20), 4240u);
  EXPECT_EQ(sim::GetU32(head.data(), 0x2000 + 36), 0x9000u);
  // The CRC follows the last entry, at 12 + 2 * 20 = 52, and covers all bytes before it.
  EXPECT_EQ(sim::GetU32(head.data(), 0x2000 + 52), flash::DataCrc({head.data() + 0x2000, 52}));
  EXPECT_EQ(sim::GetU32(head.data(), 0x3000 + 52), 0x1234u);
  std::optional<flash::Directory> dir = Directory();
  ASSERT_TRUE(dir);
  // Copy 1 has the higher sequence number, 6 against 5, and would win if its CRC were right.
  EXPECT_EQ(dir->copy, 0) << "copy 1's CRC is wrong";
  vmk_MgmtUserDestroy(h_);
  h_ = 0;

  Start(R"({"flash": {"size": 65536, "images": [{"type": 10, "cfg": {}}],
            "directories": [{"erased": true}, {"sequence": 3, "count": 100}]}})");
  head = Flash(0, 0x4000);
  EXPECT_EQ(sim::GetU32(head.data(), 0x2000), 0xFFFFFFFFu);
  EXPECT_EQ(sim::GetU32(head.data(), 0x3004), 100u);
  // A count of 100 puts the CRC at 12 + 100 * 20 = 2012, and it matches. The copy is still
  // refused, so a matching CRC does not make up for such a count.
  EXPECT_EQ(sim::GetU32(head.data(), 0x3000 + 12 + 2000), flash::DataCrc({head.data() + 0x3000, 2012}));
  EXPECT_FALSE(Directory());
}

TEST_F(CurrentChipTest, StoredImageReplacesItsTypeAndTheOtherCopyBecomesCurrent) {
  Start(kFlash);
  std::vector<std::uint8_t> cfg(4240, 0);
  cfg[0] = 1 << 4;  // single function
  StoreImage(10, cfg);
  std::optional<flash::Directory> dir = Directory();
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->copy, 1);
  // The flash starts with sequence 1, and each stored image adds one.
  EXPECT_EQ(dir->sequence, 2u);
  const flash::Entry* e = dir->Find(10);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->offset, 0x8000u) << "the first room no image of the copy in use covers";
  EXPECT_EQ(Flash(e->offset, 4)[0], 1 << 4);
  EXPECT_EQ(Flash(0x4000, 4)[0], 3u << 4) << "the old image stays as it was";
  EXPECT_EQ(Live(0), 3u << 4) << "the chip keeps its configuration until a reboot";

  // Every new image goes to such room, also one that would fit in its old place, and a new type
  // where it fits first; each store rewrites the copy not in use.
  StoreImage(10, std::vector<std::uint8_t>(9000, 0x10));
  dir = Directory();
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->copy, 0);
  EXPECT_EQ(dir->sequence, 3u);
  // 9000 bytes need three 4 KiB blocks. The gap at 0x4000 has two, and 0x6000 to 0x9FFF is in use,
  // so 0xA000 is the first fit.
  EXPECT_EQ(dir->Find(10)->offset, 0xA000u);
  EXPECT_EQ(dir->Find(10)->length, 9000u);
  StoreImage(7, std::vector<std::uint8_t>(300, 0x07));
  dir = Directory();
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->sequence, 4u);
  ASSERT_EQ(dir->entries.size(), 3u);
  // Moving the configuration has freed 0x4000, and 300 bytes fit there.
  EXPECT_EQ(dir->Find(7)->offset, 0x4000u);
  EXPECT_EQ(dir->Find(5)->offset, 0x6000u) << "untouched";
  StoreImage(10, cfg);
  // Type 7 now takes the block at 0x4000, leaving one free block before 0x6000. The configuration
  // needs two, which are next free at 0x8000.
  EXPECT_EQ(Directory()->Find(10)->offset, 0x8000u);

  // Data without a header is kept in the session only.
  ASSERT_EQ(Upgrade(0x10000, 0, nullptr, 0, 2), 0u);
  ASSERT_EQ(Upgrade(0x20000, 0, cfg.data(), 64), 0u);
  // Four stores have raised the sequence from 1 to 5; the upload without a header adds nothing.
  EXPECT_EQ(Directory()->sequence, 5u);

  sim::LoadResult loaded = sim::LoadHost(root_);
  ASSERT_TRUE(loaded.host);
  // The host is loaded a second time from the same root, so the reboot reaches the open session
  // through the stored state. The context refers to these locals, so they must outlive it.
  sim::StateStore state(root_);
  sim::FaultSet faults;
  sim::SimContext ctx{*loaded.host, state, faults};
  ASSERT_TRUE(RebootAdapter(ctx, *loaded.host->adapters[0]));
  // The reboot brings the configuration stored last into the live copy: mode 1 instead of 3.
  EXPECT_EQ(Live(0), 1u << 4);
}

TEST_F(CurrentChipTest, ExternalPhyUploadRunsThenReportsItsResult) {
  Start(R"({"chip": {"phy_upgrade": {"in_progress_reads": 2, "result": 3}}})");
  const std::uint32_t word10 = kSectionArea + kGlobalSection + kPhyUpgradeStatusOffset;
  // Nothing has been uploaded yet, and this read does not use up one of the two in-progress
  // answers.
  EXPECT_EQ(Reg(word10), 0u);
  const std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(Upgrade(0x10000, 0, nullptr, 0, 2), 0u);
  ASSERT_EQ(Upgrade(0x2A0000, 0, data, sizeof data), 0u);
  // Each read counts, so the number and order of these lines matter: two reads answer 1, then the
  // configured result 3 stays.
  EXPECT_EQ(Reg(word10), 1u);
  EXPECT_EQ(Reg(word10), 1u);
  EXPECT_EQ(Reg(word10), 3u);
  EXPECT_EQ(Reg(word10), 3u);
}

}  // namespace
}  // namespace skelder::testing
