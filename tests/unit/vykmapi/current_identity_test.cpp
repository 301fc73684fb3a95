// Current-family chip access and port identification against simulated adapters: the port
// count by port mode, the port's NVM_CFG1 area and public block, the link settings, the public
// area's short elements, the layout test, the failing reads, the flash size, the NVM function
// index, the Wake-on-LAN bit, the self-test wrapper and the adapter queries that show them.

#include <memory>

#include "current_fixture.h"
#include "vykmapi/core/native_info.h"
#include "vykmapi/current/chip_access.h"
#include "vykmapi/current/chip_temperature.h"
#include "vykmapi/current/family_info.h"
#include "vykmapi/current/port_identity.h"

namespace skelder::testing {
namespace {

// Identification with the live copy kept for the test.
struct Identified {
  std::uint32_t status = 0;
  IdentifyReads reads;
  // Sized up front because Identify passes the raw data pointer to IdentifyNUXXPort. Cfg1With
  // builds images of the same 4240 bytes, so a whole live copy fits.
  std::vector<std::uint8_t> cfg = std::vector<std::uint8_t>(4240);
};
// Asserts nothing itself, so a test of a failing read can still look at the status, the copy and
// the report of the reads. The record is changed in place: fields that a call does not set keep
// their values from the call before.
Identified Identify(AdapterRecord* rec) {
  Identified id;
  id.status = IdentifyNUXXPort(rec, id.cfg.data(), &id.reads);
  return id;
}

// Word `word` of a public block through the area's accessor; 0xDEAD when its read failed.
template <typename Read>
std::uint32_t PublicWord(Read read) {
  std::uint32_t v = 0;
  // A plain 0 is a genuine answer, because a word beyond its element reads as 0, so a failed read
  // needs a value of its own to show in a comparison.
  return read(&v) == 0 ? v : 0xDEADu;
}

// All cases run on one host and one record. Two ports with two functions each put function 3 on
// port 3 % 2 = 1. The last case, mode 255, shows a mode outside the listed ones counting as two
// ports.
TEST_F(CurrentTest, PortCountByPortModeAndThePortNumber) {
  CurrentDescription described;
  described.functions_per_port = 2;
  Start(described);
  AdapterRecord* rec = Rec("vmnic13");  // function 3
  struct Case {
    std::uint32_t mode;
    std::uint32_t ports;
  } cases[] = {{0, 2}, {1, 2}, {2, 1}, {3, 4}, {4, 4}, {5, 4}, {6, 2}, {11, 1}, {12, 2}, {13, 1},
               {14, 4}, {18, 4}, {19, 1}, {20, 2}, {21, 1}, {255, 2}};
  for (const Case& c : cases) {
    // The mode is the whole word at byte 44 of the live copy. Replacing the copy under the running
    // library is enough for the next identification to see it, so no case needs a new Start.
    SetLiveCfg("lka", Cfg1With({{44, c.mode}}));
    // Seeded again for each case with a number identification does not produce here. Otherwise the
    // 0 from a two-port case would carry over and "unchanged" could not be told from "set to 0".
    rec->port_number = 7;
    Identified id = Identify(rec);
    EXPECT_EQ(id.status, 0u) << c.mode;
    EXPECT_EQ(rec->uMaxPhyPorts, c.ports) << "port mode " << c.mode;
    // pf and path ids are 0: the port number is 0 on two and four ports, unchanged on one.
    EXPECT_EQ(rec->port_number, c.ports == 1 ? 7u : 0u) << c.mode;
    EXPECT_EQ(rec->pf_id, 0u);
    EXPECT_EQ(rec->path_id, 0u);
  }
}

// The port is the function number modulo the port count: 5 % 4 = 1. The live copy, the flash and
// the public area give port 1 values that differ from port 0's, so a read from the wrong area
// shows up as a wrong number.
TEST_F(CurrentTest, FunctionFiveOfAFourPortAdapterUsesPortOnesArea) {
  CurrentDescription described;
  described.ports = 4;
  described.functions_per_port = 2;
  // The flash and the live copy are described separately: only the flash has the shutdown flag,
  // and only the live copy has the speeds. The checks below thus also tell which of the two a
  // field comes from.
  described.cfg = R"({"port_mode": 4, "ports": [{"port": 1, "shutdown": true}]})";
  described.current_extra = R"(, "chip": {"live_cfg1": {"port_mode": 4, "ports": [
       {"port": 0, "speed_cap": "0x11", "link": "0x00000001", "phy_cfg": 16, "ext_phy": "0x0301"},
       {"port": 1, "speed_cap": "0x4c", "driver_speed": 5, "mfw_speed": 0, "fec_autoneg": 3, "vantix": 1}]},
     "public": {"ports": [{"port": 1, "link_status": "0x07", "words": {"0x214": "0x0207"}}]}})";
  Start(described);
  AdapterRecord* rec = Rec("vmnic15");
  ASSERT_EQ(rec->function_no, 5u);
  ASSERT_EQ(UpdateNuxxAdapterInfo(rec), 0u);
  EXPECT_EQ(rec->uMaxPhyPorts, 4u);
  // 0x4C is port 1's mask; 0x11 here would mean that port 0's area was read.
  EXPECT_EQ(rec->speed_cap_mask, 0x4Cu);
  EXPECT_EQ(rec->driver_speed, 5u);
  EXPECT_EQ(rec->mfw_speed, 0u);
  // With a firmware speed of 0, the mode 3 described above becomes the pair {1, 3}: first that it
  // is enabled, then the mode.
  EXPECT_EQ(rec->fec_autoneg[0], 1u);
  EXPECT_EQ(rec->fec_autoneg[1], 3u);
  EXPECT_EQ(rec->vantix_enabled, 1u);
  EXPECT_EQ(rec->port_shutdown, 1u) << "from port 1's area of the NVM's image";
  // Port 0's PHY words whatever the function.
  EXPECT_EQ(rec->phy_cfg, 16u);
  EXPECT_EQ(rec->ext_phy_word, 0x301u);
  EXPECT_EQ(rec->ext_phy_type, 1u);
  EXPECT_NE(rec->supported_flag & 0x1000, 0u);
  // Port 1's public block: speed bits 0x06 are 10 Gb/s, and its media word.
  EXPECT_EQ(rec->phy_link_speed_mbps, 10000u);
  EXPECT_EQ(rec->additional_media_info, 0x0207u);
}

// The table packs its settings into word 584: the driver speed in the lowest bits, the firmware
// speed from bit 7, the forced FEC mode from bit 17 and the auto-negotiation FEC mode from bit 20.
// For example, 0x00300002 is driver speed 2, firmware speed 0 and auto-negotiation mode 3, which
// gives {1, 3}.
TEST_F(CurrentTest, LinkSettingsDecodeByEdition) {
  struct Case {
    const char* device;
    std::uint32_t link;  // word 584 of the port's area
    std::uint32_t phy;   // word 588
    // ~0u is the answer for a code that is no speed, as 3 and 8 are in the table. It differs from
    // 0, which is a valid setting.
    std::uint32_t driver_speed, mfw_speed;
    // The firmware speed field chooses which pair may be filled: 0 selects the auto-negotiation
    // pair, another value the forced one. The pair not chosen is expected as {0, 0}.
    std::uint32_t autoneg[2], forced[2];
  } cases[] = {
      // Firmware speed 0: the FEC auto-negotiation pair (Lka: mode 1 to 6; 7 leaves it cleared).
      {"0x8070", 0x00300002, 0, 2, 0, {1, 3}, {0, 0}},
      {"0x8070", 0x00700002, 0, 2, 0, {0, 0}, {0, 0}},
      {"0x8070", 0x00000003, 0, ~0u, 0, {0, 0}, {0, 0}},
      // Wkb: enabled unless the PHY configuration is 16.
      {"0x1634", 0x00000001, 16, 1, 0, {0, 0}, {0, 0}},
      {"0x1634", 0x00000001, 17, 1, 0, {1, 0}, {0, 0}},
      // A firmware speed: the forced pair (1 -> {1,1}; 2 and 7 -> {1,2}; 3 to 6 cleared); 3 is no speed.
      {"0x8070", (1u << 17) | (4u << 7), 0, 0, 4, {0, 0}, {1, 1}},
      {"0x8070", (7u << 17) | (7u << 7), 0, 0, 7, {0, 0}, {1, 2}},
      {"0x8070", (5u << 17) | (3u << 7), 0, 0, ~0u, {0, 0}, {0, 0}},
      {"0x8070", (2u << 17) | (8u << 7) | 8, 0, ~0u, ~0u, {0, 0}, {1, 2}},
  };
  // The device id is laid down by Start, so each case builds its own host and takes it down at the
  // end of the loop body.
  for (const Case& c : cases) {
    CurrentDescription described;
    described.device = c.device;
    Start(described);
    AdapterRecord* rec = Rec("vmnic10");
    // vmnic10 is function 0 and so lies on port 0, whose area holds bytes 584 and 588.
    SetLiveCfg("lka", Cfg1With({{584, c.link}, {588, c.phy}}));
    ASSERT_EQ(Identify(rec).status, 0u);
    SCOPED_TRACE(::testing::Message() << c.device << " link 0x" << std::hex << c.link);
    EXPECT_EQ(rec->driver_speed, c.driver_speed);
    EXPECT_EQ(rec->mfw_speed, c.mfw_speed);
    EXPECT_EQ(rec->fec_autoneg[0], c.autoneg[0]);
    EXPECT_EQ(rec->fec_autoneg[1], c.autoneg[1]);
    EXPECT_EQ(rec->fec_forced[0], c.forced[0]);
    EXPECT_EQ(rec->fec_forced[1], c.forced[1]);
    TearDown();
  }
}

// The order of the cases matters, because the record is shared: mode 3 sets no OEM mode, and the 9
// expected there is left from mode 8 just before it.
TEST_F(CurrentTest, OemModeLkpSpeedMaskAndTheLayoutTest) {
  CurrentDescription described;
  described.device = "0x8170";
  Start(described);
  AdapterRecord* rec = Rec("vmnic10");
  struct Case {
    std::uint32_t mf_mode, oem_mode;
    // The sequence is compared as an unsigned number: 0 and 4 are compatible, 5 is not, and
    // 0xFFFFFFFF counts as a very large sequence, not as -1.
    std::uint32_t seq, incompatible;
  } cases[] = {{7, 4, 4, 0}, {6, 6, 5, 1}, {8, 9, 0, 0}, {3, 9, 0xFFFFFFFF, 1}};
  for (const Case& c : cases) {
    // The mode sits from bit 4 of word 0, hence the shift. The extended speed mask is the upper
    // half of word 704, so 0xABCD0000 must come out as 0xABCD.
    SetLiveCfg("lka", Cfg1With({{0, c.mf_mode << 4}, {164, c.seq}, {704, 0xABCD0000}}));
    ASSERT_EQ(Identify(rec).status, 0u);
    EXPECT_EQ(rec->oem_mode, c.oem_mode) << "mode " << c.mf_mode << " (another mode keeps the last)";
    EXPECT_EQ(rec->is_incompatible, c.incompatible) << "removed-option sequence " << c.seq;
    EXPECT_EQ(rec->ext_speed_cap_mask, 0xABCDu);
  }
}

// The public area's words are read as a reader asks for them: any word of a block, also one that
// no reader asked for before, comes from the chip; a word beyond its section's shorter element (or
// beyond the block) reads 0 and asks the chip nothing.
TEST_F(CurrentTest, PublicWordsAreReadWhenAskedForWithinTheirElements) {
  CurrentDescription described;
  described.current_extra = R"(, "chip": {"public": {"element_bytes": {"global": 28, "port": 600, "function": 52},
       "global": {"max_ports": 2, "words": {"0x18": "0x08300000"}},
       "ports": [{"port": 0, "words": {"0x254": 7}}, {"port": 1, "words": {"0x4": "0x11", "0x214": 3}}],
       "functions": [{"function": 1, "mac": "02:0e:1e:00:00:11"}]}})";
  Start(described);
  AdapterRecord* rec = Rec("vmnic10");
  ASSERT_EQ(Identify(rec).status, 0u);
  // Cleared after identification, whose own register reads would otherwise be included in the
  // exact count below.
  sim::Journal().Clear();
  McpPublicArea area(rec);
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Global(1, v); }), 2u);
  // Byte 0x18 is word 6, the last one inside a 28-byte element (bytes 24 to 27). The port and
  // function reads below likewise touch the last word of their elements: 0x254 / 4 = 149 of 600
  // bytes, and word 12 of 52.
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Global(6, v); }), 0x08300000u);
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Port(0, 0x254 / 4, v); }), 7u)
      << "a word no reader asked for before";
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Port(1, 1, v); }), 0x11u);
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Port(1, 0x214 / 4, v); }), 3u);
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Function(1, 12, v); }), 0x020Eu);
  const std::size_t asked = sim::Journal().Entries().size();
  // Ten reads in all. A second word from the same section must not read its descriptor again, or
  // this number grows.
  EXPECT_EQ(asked, 1u + 3 + 6) << "the base, each section's descriptor once, each word";
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Global(10, v); }), 0u) << "beyond the 28-byte element";
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Port(1, 600 / 4, v); }), 0u) << "beyond the element";
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Function(1, 13, v); }), 0u) << "beyond a 52-byte element";
  EXPECT_EQ(PublicWord([&](std::uint32_t* v) { return area.Global(14, v); }), 0u) << "beyond the global block";
  EXPECT_EQ(sim::Journal().Entries().size(), asked) << "a word beyond its element asks the chip nothing";
  std::uint64_t mac = 0;
  nvm_mac_to_u64(&mac, 0x020E, 0x1E000011);
  // The first byte of the address ends up lowest: 02:0e:1e:00:00:11 becomes 0x11, 00, 00, 1E, 0E,
  // 02 from the top down.
  EXPECT_EQ(mac, 0x1100001E0E02u);
}

// A public word that cannot be read fails the reader that asks for it, with the read's native
// status and the register read's log line; the other words and the other readers answer.
TEST_F(CurrentTest, AFailingPublicWordFailsItsReaderOnly) {
  CurrentDescription described;
  described.current_extra = R"(, "chip": {"public": {"global": {"temperature": 47}}})";
  Start(described);
  AdapterRecord* rec = Rec("vmnic10");
  // The fault has to name an absolute address when the host is laid out. A first host without
  // faults therefore supplies it, and the second Start uses the same description so that the
  // address still holds.
  std::uint32_t base = 0, descriptor = 0;
  ASSERT_EQ(get_mcp_public_addr(rec, &base), 0u);
  ASSERT_EQ(reg_read(rec, base + 12, &descriptor), 0u);
  // The low 16 bits of the descriptor are an offset in words. Times 4 it is in bytes, and the mask
  // drops what the upper half contributes. The temperature is word 5 of the global block, hence 5
  // * 4.
  const std::uint32_t temperature_word = 0xE20000 + ((descriptor * 4) & 0x3FFFC) + 5 * 4;
  ASSERT_EQ(get_curr_temperature_jvd(rec), 0u);
  EXPECT_EQ(rec->temperature, 47u);
  TearDown();
  char fault[160];
  std::snprintf(fault, sizeof fault, R"({"on": "lka", "request": "command.3", "address": "0x%x", "driver_status": 1})",
                temperature_word);
  LogAt("7");
  Start(described, fault);
  rec = Rec("vmnic10");
  // Neither 0 nor the simulated 47, so both a cleared field and a successful read would be
  // noticed.
  rec->temperature = 3;
  EXPECT_EQ(get_curr_temperature_jvd(rec), 16u) << "the read's native status";
  EXPECT_EQ(rec->temperature, 3u) << "the record keeps what it had";
  char line[96];
  std::snprintf(line, sizeof line, "vyk_native_read_device_regs failed offset 0x%X ret %d", temperature_word, 16);
  EXPECT_TRUE(Logged(line)) << line;
  McpPublicArea area(rec);
  // Starts as 99 to show that a failed read writes 0 to the output instead of leaving it alone.
  std::uint32_t v = 99;
  EXPECT_EQ(area.LiveGlobal(5, &v), 16u);
  EXPECT_EQ(v, 0u);
  EXPECT_EQ(area.Global(6, &v), 0u) << "the next word answers";
  EXPECT_EQ(UpdateNuxxAdapterInfo(rec), 0u) << "identification and the link speed ask other words";
}

// Three faults, one per host. The port count comes from the live copy before the identify register
// is read, so it is 4 even when identification fails. An unreadable word of the copy does not fail
// identification; it is only reported through Complete.
TEST_F(CurrentTest, OnlyTheIdentifyRegisterReadFailsIdentification) {
  struct Case {
    const char* what;
    std::uint32_t address;
    bool fails;
  } cases[] = {
      {"identify register", 0x9778, true},
      {"public area descriptor", 0xE21000 + 20, false},  // identification asks nothing of the area
      {"live NVM_CFG1 word", 0xE28000 + 580, false},
  };
  for (const Case& c : cases) {
    CurrentDescription described;
    described.cfg = R"({"port_mode": 4})";
    char fault[160];
    std::snprintf(fault, sizeof fault, R"({"on": "lka", "request": "command.3", "address": "0x%x", "driver_status": 1})",
                  c.address);
    Start(described, fault);
    AdapterRecord* rec = Rec("vmnic10");
    // On four ports a successful identification sets the port number to 0, so a remaining 5 proves
    // that the function stopped at the failed read.
    rec->port_number = 5;
    Identified id = Identify(rec);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(id.status, c.fails ? 16u : 0u);
    EXPECT_EQ(rec->uMaxPhyPorts, 4u) << "the port count is set before the read";
    if (c.fails) {
      EXPECT_EQ(rec->port_number, 5u) << "nothing after the read";
      // Complete speaks of the NVM_CFG1 copy alone; the failed identify register does not count as
      // a gap in it.
      EXPECT_TRUE(id.reads.Complete());
    } else {
      // Of the two remaining addresses, 0xE21014 lies below the live copy and leaves it complete,
      // while 0xE28244 lies inside it.
      EXPECT_EQ(id.reads.Complete(), c.address < 0xE28000) << "a copy that could not be read is reported";
    }
    TearDown();
  }
}

TEST_F(CurrentTest, PublicPortWordReadsAndTheirFailures) {
  CurrentDescription described;
  described.current_extra = R"(, "chip": {"public": {"ports": [{"port": 1, "words": {"0x218": 42}}]}})";
  // Port 1's block starts 3208 (0xC88) bytes into the port section at 0xE22000, so its word 0x204
  // is at 0xE22000 + 0xC88 + 0x204 = 0xE22E8C.
  Start(described, R"({"on": "lka", "request": "command.3", "address": "0xe22e8c", "driver_status": 1})");
  AdapterRecord* rec = Rec("vmnic10");
  std::uint32_t value = 99;
  // 0xE22E8C = port section + 3208 + 0x204: its read fails.
  EXPECT_EQ(read_public_port_word(rec, 1, 0x204, &value), 16u);
  EXPECT_EQ(value, 0u) << "a failed read sets 0";
  EXPECT_EQ(read_public_port_word(rec, 1, 0x218, &value), 0u);
  EXPECT_EQ(value, 42u);
  TearDown();
  described.current_extra = R"(, "chip": {"public": {"present": false}})";
  Start(described);
  // Seeded again because the variable still holds 42 from the first host; the 0 checked below must
  // come from this call.
  value = 99;
  EXPECT_EQ(read_public_port_word(Rec("vmnic10"), 0, 4, &value), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_EQ(value, 0u);
}

TEST_F(CurrentTest, FlashSizeCodesNvmFunctionIndexAndWakeOnLan) {
  CurrentDescription described;
  described.current_extra = R"(, "registers": {"0xe0642c": "0xf8", "0x9760": 1})";
  CurrentDescription wkb;
  wkb.name = "wkb";
  wkb.device = "0x1634";
  wkb.bus = 0x60;
  wkb.first_interface = 20;
  wkb.current_extra = R"(, "registers": {"0xe0642c": 7})";
  // Both editions share one host, so the second one has its own name, bus and interface numbers;
  // the bus also keys the MAC addresses.
  Start({described, wkb});
  AdapterRecord* lka = Rec("vmnic10");
  AdapterRecord* w = Rec("vmnic20");
  std::uint32_t size = 0;
  ASSERT_EQ(get_flash_size_jvd(lka, &size), 0u);
  EXPECT_EQ(size, 131072u) << "code 0 (bits 0 to 2 of 0xf8)";
  ASSERT_EQ(get_flash_size_jvd(w, &size), 0u);
  // Both results fit 131072 shifted left by the code: code 0 gives 131072 and code 7 gives
  // 16777216.
  EXPECT_EQ(size, 16777216u);

  // On Wkb, even functions map to a / 2 and odd ones to 8 + a / 2, so function 3 has index 9. Lka
  // keeps the number as it is.
  const std::uint32_t wkb_map[] = {0, 8, 1, 9, 2, 10};
  for (std::uint32_t a = 0; a < 6; ++a) {
    EXPECT_EQ(nvm_func_index(w, a), wkb_map[a]) << a;
    EXPECT_EQ(nvm_func_index(lka, a), a);
  }
  EXPECT_EQ(nvm_func_index(lka, 0x105), 5u) << "taken as 8 bits";

  // Auxiliary power (bit 0 of 0x9760) clears the Wake-on-LAN bit; without it the bit is set.
  lka->supported_flag = 0x2000;
  EXPECT_EQ(get_nuxx_wol_capability(lka), 0u);
  EXPECT_EQ(lka->supported_flag & 0x2000, 0u);
  w->supported_flag = 0;
  EXPECT_EQ(get_nuxx_wol_capability(w), 0u);
  EXPECT_EQ(w->supported_flag & 0x2000, 0x2000u);
}

// Two different refusals: the first adapter is of the right family but its register cannot be
// read, the second is turned away for its family.
TEST_F(CurrentTest, WakeOnLanReadFailureAndOtherFamilies) {
  Start(EntriesHost(), R"({"on": "lka", "request": "command.3", "address": "0x9760", "driver_status": 1})");
  EXPECT_EQ(get_nuxx_wol_capability(Rec("vmnic3")), VYKMAPI_READ_REGISTER_FAILED);
  EXPECT_EQ(get_nuxx_wol_capability(Rec("vmnic2")), VYKMAPI_NOT_SUPPORTED_NIC);
}

TEST_F(CurrentTest, SelfTestWrapperByInstanceKind) {
  // Only test 3 is listed as failing, so test 2 passes on the same adapter and 19 can be put down
  // to the test itself.
  Start(EntriesHost("", R"(, "self_test_failures": [3])"));
  AdapterRecord* current = Rec("vmnic3");
  EXPECT_EQ(vyk_native_diag_test_wrapper(current, 2), 0u);
  EXPECT_EQ(vyk_native_diag_test_wrapper(current, 3), 19u) << "the current family's failed test";
  EXPECT_EQ(vyk_native_diag_test_wrapper(Rec("vmnic2"), 2), 0u) << "the 10G family's own test";
  // A copy, so that the wrapper works on a record other than the live one. Only a nonzero status
  // is required here, not a particular code.
  AdapterRecord node = *Rec("vmnic0");
  EXPECT_NE(vyk_native_diag_test_wrapper(&node, 2), 0u) << "no native instance of that name";
}

// Checks that identified values reach callers through the public queries. The version of each
// structure is set before its call. Forced FEC mode 2 appears as the pair {1, 2} because the
// firmware speed, 7, is not 0.
TEST_F(CurrentTest, AdapterQueriesShowThePortCountAndSpeeds) {
  CurrentDescription described;
  described.cfg = R"({"port_mode": 2})";
  described.current_extra = R"(, "chip": {"live_cfg1": {"port_mode": 2, "ports": [{"port": 0, "speed_cap": "0x48",
      "driver_speed": 6, "mfw_speed": 7, "fec_forced": 2, "shutdown": true}]}})";
  Start(described);
  const std::uint32_t h = H("vmnic10");
  VYK_PLOR_ADAPTER_INFO_EX plor{};
  plor.version = 11;
  ASSERT_EQ(VykmapiGetPLORNicInfoEx(h, &plor), VYKMAPI_OK);
  EXPECT_EQ(plor.uMaxPhyPorts, 1u);
  VYK_ADAPTER_INFO info{};
  info.version = 16;
  ASSERT_EQ(VykmapiGetPhyNic(h, &info), VYKMAPI_OK);
  EXPECT_EQ(info.driver_speed, 6u);
  EXPECT_EQ(info.mfw_speed, 7u);
  EXPECT_EQ(info.fec_forced[0], 1u);
  EXPECT_EQ(info.fec_forced[1], 2u);
  EXPECT_EQ(info.speed_caps, 0x48u);
  EXPECT_EQ(info.port_shutdown, 0u) << "the NVM's image, not the live copy, holds the shut-down flag";
}

}  // namespace
}  // namespace skelder::testing
