// Run-time state of current-family ports: the chip temperature, the FEC mode and error counters
// on each edition, and the link-data slots of the extended statistics.

#include <string>

#include "current_fixture.h"
#include "vykmapi/current/chip_temperature.h"
#include "vykmapi/current/link_fec_roce.h"

namespace skelder::testing {
namespace {

// Expected in slots 10 and 11 when auto-negotiation is off, where 0 could be read as a partner
// that offers nothing.
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};
// Link status words: up at 25 Gb/s, auto-negotiation complete, priority flow control, partner
// 1 and 25 Gb/s with symmetric pause, Reed-Solomon FEC ...
constexpr std::uint32_t kUp25G = 0x10050371;
// ... and down with the 10 Gb/s speed code, both pause bits, both MAC faults and signal detect,
// auto-negotiation off, FireCode FEC.
constexpr std::uint32_t kDownWithSpeed = 0x0BE00006;

// Port 1 of a dual-port adapter of `device` with the given link status word and port words.
CurrentDescription LinkAdapter(const std::string& device, std::uint32_t link_status, const std::string& transceiver = "0x0300",
                        const std::string& chip_extra = "") {
  CurrentDescription s;
  s.device = device;
  // The lane map has two bits per lane naming the port it serves. 16 is 1 << 4, so lane 2 serves
  // port 1 and the lane registers described below belong to it.
  s.cfg = R"({"port_mode": 12, "lane_map": 16})";  // lane 2 serves port 1
  // The numbers are chosen to be told apart in the results: the corrected counters add up to 11 +
  // 22 + 3 + 4 = 40 and the uncorrected ones to 33 + 44 + 0 + 1 = 78, while the single values 11,
  // 22, 33 and 44 identify one register pair.
  s.current_extra = R"(, "chip": {"public": {"global": {"temperature": 47},
      "ports": [{"port": 1, "link_status": ")" + std::to_string(link_status) +
                    R"(", "link_flap": "0x0502", "link_changes": 9, "transceiver": ")" + transceiver + R"("}]},
      "fec": [{"port": 1, "corrected": [11, 22, 3, 4], "uncorrected": [33, 44, 0, 1]}],
      "lanes": [{"lane": 2, "autoneg": "0x3b", "forced": "0x25"}])" +
                    chip_extra + "}";
  return s;
}

class LinkTest : public CurrentTest {
 protected:
  // Reads the link data of function 1, which lies on port 1, the only port LinkAdapter describes
  // in the public area. The host must already be started with the same description.
  LinkDataBlock Link(const CurrentDescription& described, std::uint32_t expected = VYKMAPI_OK) {
    LinkDataBlock block{};
    for (std::uint64_t& s : block.slot) s = 0x5A5A;  // slots not filled stay as they were
    EXPECT_EQ(get_link_data(Rec(described.Interface(1)), &block), expected);
    return block;
  }
};

TEST_F(LinkTest, TemperatureFromTheGlobalBlock) {
  const CurrentDescription described = LinkAdapter("0x8070", kUp25G);
  Start(described);
  AdapterRecord* rec = Rec(described.Interface(1));
  rec->temperature = 0;
  ASSERT_EQ(get_curr_temperature_jvd(rec), VYKMAPI_OK);
  EXPECT_EQ(rec->temperature, 47u);
  TearDown();
  // 0x9778 is the register that identification needs, so this fails before the temperature word is
  // asked for.
  Start(described, R"({"on": "lka", "request": "command.3", "address": "0x9778", "driver_status": 1})");
  rec = Rec(described.Interface(1));
  rec->temperature = 5;
  EXPECT_NE(get_curr_temperature_jvd(rec), VYKMAPI_OK);
  EXPECT_EQ(rec->temperature, 5u) << "left as it was when the port cannot be identified";
}

// The mode is bit 27 or bit 28 of the link status word, passed on in place, and 0 when neither or
// both are set. On Lka the mode also picks the counter pair; on Lkp the counters do not depend on
// it.
TEST_F(LinkTest, FecModeAndCountersByEdition) {
  struct Case {
    const char* what;
    const char* device;
    std::uint32_t status;
    std::uint32_t mode, corrected, uncorrected;
  } cases[] = {
      {"Lka Reed-Solomon: the second pair", "0x8070", kUp25G, 1u << 28, 22, 44},
      {"Lka FireCode: the first pair", "0x8070", kDownWithSpeed, 1u << 27, 11, 33},
      {"Lka both bits: no mode, no counters", "0x8070", kUp25G | (1u << 27), 0, 0, 0},
      {"Lkp: four registers summed", "0x8170", kUp25G, 1u << 28, 40, 78},
      {"Lkp without a mode sums all the same", "0x8170", 1, 0, 40, 78},
      {"Wkb: counters as the caller set them", "0x1634", kUp25G, 1u << 28, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CurrentDescription described = LinkAdapter(c.device, c.status);
    Start(described);
    // The seeds matter: 99 shows that a mode of 0 was really written, and 7 shows that Wkb leaves
    // the counters alone although it returns success.
    std::uint32_t mode = 99, corrected = 7, uncorrected = 7;
    EXPECT_EQ(get_fec_data(Rec(described.Interface(1)), &mode, &corrected, &uncorrected), VYKMAPI_OK);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(corrected, c.corrected);
    EXPECT_EQ(uncorrected, c.uncorrected);
    TearDown();
  }
}

TEST_F(LinkTest, AFailedCounterReadIsTheAnswerOnLka) {
  const CurrentDescription described = LinkAdapter("0x8070", kUp25G);
  Start(described, R"({"on": "lka", "request": "command.3", "address": "0x801810", "driver_status": 1})");
  std::uint32_t mode = 0, corrected = 0, uncorrected = 0;
  EXPECT_NE(get_fec_data(Rec(described.Interface(1)), &mode, &corrected, &uncorrected), VYKMAPI_OK);
  // The corrected count is stored despite the failure, so a filled output does not mean that the
  // call succeeded; only the status does.
  EXPECT_EQ(corrected, 22u);
}

TEST_F(LinkTest, LinkUpSlots) {
  const CurrentDescription described = LinkAdapter("0x8070", kUp25G);
  Start(described);
  const LinkDataBlock b = Link(described);
  // The chip mode is not the port mode: 12 becomes 10 here. ChipModeFromThePortMode covers further
  // values.
  EXPECT_EQ(b.slot[0], 10u) << "port mode 12";
  EXPECT_EQ(b.slot[1], 1u);
  EXPECT_EQ(b.slot[2], 0x5A5Au);
  EXPECT_EQ(b.slot[3], 0u);
  EXPECT_EQ(b.slot[4], 0u);
  // The slot holds a code and not the rate: status bits 1 to 4 of kUp25G are 8, which is reported
  // as 7.
  EXPECT_EQ(b.slot[5], 7u) << "25 Gb/s";
  EXPECT_EQ(b.slot[6], 3u);
  EXPECT_EQ(b.slot[7], 4u) << "priority flow control";
  EXPECT_EQ(b.slot[9], 2u) << "complete";
  EXPECT_EQ(b.slot[10], 1u | 8u);
  EXPECT_EQ(b.slot[11], 0x40000u);
  EXPECT_EQ(b.slot[16], 9u);
  // Slots 17 and 18 are the two bytes of the link flap word 0x0502, the upper one first.
  EXPECT_EQ(b.slot[17], 5u);
  EXPECT_EQ(b.slot[18], 2u);
  EXPECT_EQ(b.slot[19], kUp25G);
  EXPECT_EQ(b.slot[22], 0x5A5Au) << "the lane slot is the Lkp edition's";
}

// The status word deliberately carries a speed code and both pause bits while bit 0, link up, is
// clear. Speed and flow control must then read 0, whereas the faults, signal detect and module
// code do not depend on the link.
TEST_F(LinkTest, LinkDownWithSpeedBitsAndAutonegOff) {
  const CurrentDescription described = LinkAdapter("0x8070", kDownWithSpeed, "0x2800");
  Start(described);
  const LinkDataBlock b = Link(described);
  EXPECT_EQ(b.slot[1], 0u);
  EXPECT_EQ(b.slot[5], 0u) << "no speed while down";
  EXPECT_EQ(b.slot[7], 0u) << "no flow control while down";
  EXPECT_EQ(b.slot[3], 3u) << "both MAC faults still reported";
  EXPECT_EQ(b.slot[4], 1u) << "signal detect still reported";
  EXPECT_EQ(b.slot[6], 0xFFu) << "module byte 40";
  EXPECT_EQ(b.slot[9], 0u);
  EXPECT_EQ(b.slot[10], kAllOnes);
  EXPECT_EQ(b.slot[11], kAllOnes);
}

// The module code is the second byte of the transceiver word, so 0x2200 gives 34; codes that are
// not known, 0 and 86 among them, become 0xFF. The pause bits swap places in the flow slot: status
// bit 22 (receive) becomes 1 and bit 21 (transmit) becomes 2.
TEST_F(LinkTest, FlowControlAndModuleCodes) {
  struct Case {
    std::uint32_t status;
    const char* module;
    std::uint64_t flow, module_slot, autoneg;
  } cases[] = {
      {1 | (3u << 21), "0x2200", 3, 34, 0},  // both pause bits; module 34 is known
      {1 | (1u << 22), "0x3000", 1, 48, 0},  // receive
      {1 | (1u << 21) | (1u << 7) | (1u << 5), "0x5500", 2, 85, 3},  // transmit; parallel detection
      {1 | (1u << 5), "0x5600", 0, 0xFF, 1},  // module 86 is not
      {1, "0x0000", 0, 0xFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const CurrentDescription described = LinkAdapter("0x8070", c.status, c.module);
    Start(described);
    const LinkDataBlock b = Link(described);
    EXPECT_EQ(b.slot[7], c.flow);
    EXPECT_EQ(b.slot[6], c.module_slot);
    EXPECT_EQ(b.slot[9], c.autoneg);
    TearDown();
  }
}

TEST_F(LinkTest, TheLkpLaneSlotByAutoneg) {
  CurrentDescription described = LinkAdapter("0x8170", kUp25G);
  Start(described);
  // The slot keeps the low four bits of the register: 0x3b gives 0xB, and 0x25 below gives 0x5.
  // Bit 5 of the link status, auto-negotiation enabled, decides which register is read.
  EXPECT_EQ(Link(described).slot[22], 0xBu) << "lane 2's auto-negotiation register";
  TearDown();
  described = LinkAdapter("0x8170", kDownWithSpeed);
  Start(described);
  EXPECT_EQ(Link(described).slot[22], 0x5u) << "lane 2's forced register";
}

// Needs no simulated host: the function works from the record's edition flag and the image passed
// in. Word 48 holds four bits per port, so 0x4321 gives port 2 the lane 3. Word 120 holds two bits
// per lane from bit 10, here naming ports 3, 0, 1 and 1 for lanes 0 to 3.
TEST_F(LinkTest, MasterLaneByEdition) {
  std::vector<std::uint8_t> cfg = Cfg1With({{48, 0x4321}, {120, (3u << 10) | (1u << 14) | (1u << 16)}});
  AdapterRecord rec{};
  rec.flags = kFlagWkb;
  std::uint32_t lane = 0;
  get_master_lane_for_port(&rec, 2, &lane, cfg.data());
  EXPECT_EQ(lane, 3u) << "Wkb: field 2 of the first lane map";
  get_master_lane_for_port(&rec, 5, &lane, cfg.data());
  // Port 5 gets 1, the value of field 0.
  EXPECT_EQ(lane, 1u);
  rec.flags = kFlagLka;
  lane = 0;
  get_master_lane_for_port(&rec, 1, &lane, cfg.data());
  EXPECT_EQ(lane, 3u) << "lanes 2 and 3 serve port 1: the last one wins";
  // Reset so that the 3 from the call before cannot be taken for this call's answer.
  lane = 0;
  get_master_lane_for_port(&rec, 2, &lane, cfg.data());
  EXPECT_EQ(lane, 0u) << "no lane serves port 2";
}

TEST_F(LinkTest, ChipModeFromThePortMode) {
  struct Case {
    int port_mode;
    std::uint64_t chip_mode;
  } cases[] = {{0, 0}, {3, 3}, {4, 5}, {5, 6}, {8, 14}, {11, 12}, {13, 13}, {14, 9}, {15, 11}, {16, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port_mode);
    CurrentDescription described = LinkAdapter("0x8070", kUp25G);
    // Replaces the whole configuration, the lane map included, which the chip mode in slot 0 does
    // not need. Port modes 8 and 16 share chip mode 14, so the mapping cannot be reversed.
    described.cfg = R"({"port_mode": )" + std::to_string(c.port_mode) + "}";
    Start(described);
    EXPECT_EQ(Link(described).slot[0], c.chip_mode);
    TearDown();
  }
}

}  // namespace
}  // namespace skelder::testing
