// The physical port: functions in PCI order with each handle and details kept with its record,
// the port information from the first record and details, the link state with its speed map
// and per-port value, the Vantix decision, an iSCSI-only port of the 10G family, and the
// link-settings value lists by board, chip variant and speed mask.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_port_fixture.h"
#include "platform/product_data.h"

namespace skelder::objects {
namespace {

using testing::AdapterPortTest;
using testing::AdapterProbe;
using testing::PortProbe;
using testing::Details;
using testing::Function;
using testing::FunctionsOf;

constexpr std::uint32_t kBus = 94;

// An adapter that answers the Vantix question as told.
class VantixAdapter : public DvPhysicalAdapter {
 public:
  std::uint32_t answer = 0;
  std::uint32_t IsVantixSupported() override { return answer; }
};

TEST_F(AdapterPortTest, PortFunctionsInPciOrder) {
  // No storage ports: the functions keep the details given.
  ports_.iscsiStatus = ORLAN_STATUS_FAILED;
  ports_.fcoeStatus = TAMSIN_STATUS_FAILED;
  PortDetailsList details(3, Details(2));
  // Each details record is marked with the handle at the same index: 31, 30, 20. A sort that moved
  // handles without their details would pair, say, handle 20 with mark 31 and fail the check on
  // seen.
  details[0].supported_flag = 31;
  details[1].supported_flag = 30;
  details[2].supported_flag = 20;
  // Handles, records and details are parallel lists, given here in reverse PCI order: handle 31
  // goes with 3:0:1, 30 with 3:0:0 and 20 with 2:0:0. A port that kept the order given would not
  // match the string expected next.
  auto& port = NetworkPort({31, 30, 20}, {Function(kNicCurrent, 3, 0, 1), Function(kNicCurrent, 3, 0, 0),
                                          Function(kNicCurrent, 2, 0, 0)},
                           details);
  EXPECT_EQ(FunctionsOf(port), "2:0:0 3:0:0 3:0:1");
  std::string seen;
  for (std::uint16_t f = 0; f < port.GetFunctionCount(); ++f) {
    DvObjPtr function;
    ASSERT_EQ(port.GetFunction(f, function), kDvOk);
    calls_.log.clear();
    DvFunctionInfo info;
    function.As<DvFunction>()->GetFunctionInfo(info);
    // Dropping the first 21 characters of the log entry leaves the handle and the version asked
    // for, such as "h20 v4", next to the mark from the details.
    seen += calls_.log.at(0).substr(21) + " details " + std::to_string(info.uSupportedFlag) + "; ";
  }
  EXPECT_EQ(seen, "h20 v4 details 20; h30 v4 details 30; h31 v4 details 31; ");
  DvPhyPortInfo info;
  port.GetPhyPortInfo(info);
  // The description follows the first record after sorting, 2:0:0, although that record was last
  // in the list given.
  EXPECT_EQ(info.description, "2:0:0");
  EXPECT_EQ(port.Imp().PortNicType(), kNicCurrent);

  // refresh(2) changes nothing; refresh(1) rebuilds.
  DvObjPtr first;
  ASSERT_EQ(port.GetFunction(std::uint16_t{0}, first), kDvOk);
  EXPECT_EQ(port.refresh(2), kDvOk);
  DvObjPtr again;
  port.GetFunction(std::uint16_t{0}, again);
  EXPECT_EQ(again.get(), first.get());
  first = nullptr;
  again = nullptr;
  EXPECT_EQ(port.refresh(1), kDvOk);
  EXPECT_EQ(FunctionsOf(port), "2:0:0 3:0:0 3:0:1");
  DvPortTransceiverInfo transceiver;
  EXPECT_EQ(port.GetPhyPortTransceiverInfo(transceiver), kDvFailed);
  EXPECT_EQ(PortProbe().Imp().PortNicType(), DvPhysicalPortImp::kNoNicType);
}

TEST_F(AdapterPortTest, PortInformationFromTheFirstRecord) {
  struct Row {
    const char* name;
    std::uint32_t nicType;
    std::uint32_t media;
    std::uint32_t mask;
    std::uint32_t present, count, mode;
    // In the rows, oneGigOnly is 1 when mask bit 0x1 is set and the 10G bit 0x2 is not: 0x1 and
    // 0x5 give 1, while 0x3, 0x8 and 0x0 give 0. So 20G next to one gigabit does not clear it.
    std::uint32_t mediaShown, oneGigOnly, detailsCount;
  };
  // The count from the details (7) is shown when the present mark is 1, the mode word is 1 and the
  // family is the current or the 10G one. If one of these differs, the answer falls back to 1.
  // Media codes 0 and 11 both come out as 0; 1, 4, 5 and 10 pass unchanged.
  const Row rows[] = {
      {"UTP, one gigabit only", kNicCurrent, 1, 0x1, 0, 0, 0, 1, 1, 1},
      {"KR, one gigabit and 10G", kNicCurrent, 10, 0x3, 0, 0, 0, 10, 0, 1},
      {"one gigabit and 20G", kNicCurrent, 5, 0x5, 0, 0, 0, 5, 1, 1},
      {"no speeds", kNicCurrent, 0, 0x0, 0, 0, 0, 0, 0, 1},
      {"an unknown media code", kNicCurrent, 11, 0x8, 0, 0, 0, 0, 0, 1},
      {"a counted details record", kNicCurrent, 4, 0x8, 1, 7, 1, 4, 0, 7},
      {"counted on the 10G family", kNicTenGig, 4, 0x2, 1, 7, 1, 4, 0, 7},
      {"not on the second gigabit family", kNicGigabit, 4, 0x1, 1, 7, 1, 4, 1, 1},
      {"not with another mode word", kNicCurrent, 4, 0x8, 1, 7, 2, 4, 0, 1},
      {"not without the present mark", kNicCurrent, 4, 0x8, 2, 7, 1, 4, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // With the link query failing, what is checked below comes from the cached record and details;
    // the call still returns kDvOk and info_valid is still 1.
    nic_.linkStatus = VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    VYK_ADAPTER_INFO r = Function(row.nicType, kBus, 3, 1);
    r.pci_domain = 2;
    r.media_type = row.media;
    r.speed_cap_mask = row.mask;
    ModeWord(r) = row.mode;
    // Word n gets 0x100 + n, which does not fit in a byte. The checks below expect the low byte,
    // so word 1 (0x101) shows as 1 in vantix_state[0] and word 8 (0x108) as 8 in vantix_state[7].
    // Word 0 is left out here; the Vantix decision test sets that one.
    for (int n = 1; n <= 8; ++n) SetVantixStateWord(r, n, 0x100u + static_cast<std::uint32_t>(n));
    // Nine bits are set to show the cut to eight: 0x1FF comes back as extra_capability 0xFF.
    r.port_shutdown = 0x1FF;
    r.speed_caps = 0x123456789ull;
    VYK_PLOR_ADAPTER_INFO_EX d = Details(2);
    DetailsPresent(d) = row.present;
    d.ext_detail = static_cast<std::uint16_t>(row.count);
    d.duplex_mode = 2;
    d.current_words[0] = 0xA;
    d.current_words[1] = 0xB;
    auto& port = NetworkPort({10}, {r}, {d}, nullptr, 1);
    DvPhyPortInfo info;
    ASSERT_EQ(port.GetPhyPortInfo(info), kDvOk);
    EXPECT_EQ(info.media_type, row.mediaShown);
    EXPECT_EQ(info.one_gig_only, row.oneGigOnly);
    EXPECT_EQ(info.details_count, row.detailsCount);
    EXPECT_EQ(info.duplex, 2u);
    EXPECT_EQ(info.details_word_a, 0xAu);
    EXPECT_EQ(info.details_word_b, 0xBu);
    EXPECT_EQ(info.port_number, 1u);
    EXPECT_EQ(info.bus_number, kBus);
    EXPECT_EQ(info.device_number, 3u);
    EXPECT_EQ(info.domain_number, 2u);
    EXPECT_EQ(info.title, "Adapter title");
    EXPECT_EQ(info.vantix_state[0], 1);
    EXPECT_EQ(info.vantix_state[7], 8);
    EXPECT_EQ(info.extra_capability, 0xFFu);
    EXPECT_EQ(info.extended_capability, 0x123456789ull);
    EXPECT_EQ(info.info_valid, 1u);
  }
  // Without details: one record, duplex unknown.
  auto& bare = NetworkPort({10}, {Function(0, kBus, 0, 0)}, {});
  DvPhyPortInfo info;
  bare.GetPhyPortInfo(info);
  EXPECT_EQ(info.details_count, 1u);
  EXPECT_EQ(info.duplex, 0u);
}

TEST_F(AdapterPortTest, LinkStateAndSpeed) {
  struct Row {
    const char* name;
    std::uint32_t nicType;
    std::uint32_t status, up, code, kbps, value;
    std::uint32_t linkUp, speed, portValue;
  };
  // A nonzero speed code wins over the speed value: 5 stays 5 although 25000000 alone gives 7.
  // With code 0 the value is mapped, 10000 to 1, 25000000 to 7 and 12500000 to 11, and a value
  // without an entry, 30000000, gives 0. Link word 1 counts as up and 2 as down.
  const Row rows[] = {
      {"the query fails", kNicCurrent, VYKMAPI_DRIVER_COMMUNICATE_ERROR, 1, 5, 0, 40, 0, 0, 0},
      {"a speed code", kNicCurrent, 0, 1, 5, 25000000, 40, 1, 5, 40},
      {"25 Gb/s from the speed value", kNicCurrent, 0, 1, 0, 25000000, 40, 1, 7, 40},
      {"12.5 Gb/s from the speed value", kNicCurrent, 0, 1, 0, 12500000, 40, 1, 11, 40},
      {"10 Mb/s from the speed value", kNicCurrent, 0, 1, 0, 10000, 40, 1, 1, 40},
      {"a speed value of no code", kNicCurrent, 0, 1, 0, 30000000, 40, 1, 0, 40},
      {"a link word other than 1", kNicCurrent, 0, 2, 0, 0, 40, 0, 0, 40},
      {"the 10G family halves the per-port value", kNicTenGig, 0, 1, 5, 0, 81, 1, 5, 40},
      {"the second gigabit family has none", kNicGigabit, 0, 1, 3, 0, 81, 1, 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Answers from the previous row are wiped first, so the port is built against the defaults and
    // this row's values are in place just for the query made by GetPhyPortInfo.
    nic_ = testing::NicAnswers{};
    VYK_ADAPTER_INFO r = Function(row.nicType, kBus, 0, 0);
    r.line_speed = 9;  // the record's, until the link is read
    auto& port = NetworkPort({10}, {r}, {Details(1)});
    nic_.linkStatus = row.status;
    nic_.link.link_up = row.up;
    nic_.link.line_speed = row.code;
    nic_.link.link_speed_kbps = row.kbps;
    // The per-port value is read from this field. On the 10G family it is halved with the
    // remainder dropped, 81 / 2 = 40; on the second gigabit family it is 0.
    nic_.link.temperature = row.value;
    nic_.asked.clear();
    DvPhyPortInfo info;
    // 7 is no row's expected value, so link_up must have been written even when the query fails.
    info.link_up = 7;
    ASSERT_EQ(port.GetPhyPortInfo(info), kDvOk);
    EXPECT_EQ(nic_.asked, "link 10 v4 ");
    EXPECT_EQ(info.link_up, row.linkUp);
    EXPECT_EQ(info.link_speed, row.speed);
    EXPECT_EQ(info.port_value, row.portValue);
    EXPECT_EQ(info.info_valid, 1u) << "the cached rest stays";
  }
}

TEST_F(AdapterPortTest, TheVantixDecision) {
  using product::kMakerVendorId;
  struct Row {
    const char* name;
    std::uint32_t record;   // the record's Vantix word
    int adapter;            // -1 no adapter above the port; else its answer
    std::uint32_t mask, media;
    product::BoardIds board;  // vendor 0: the record's own ids
    std::uint32_t shown;
  };
  const product::BoardIds own{};
  // Entry 4 of the board table supplies the device and subsystem ids. The match takes the vendor
  // ids into account too: the same pair under another subsystem vendor is treated as an ordinary
  // board.
  const product::BoardIds marsel{kMakerVendorId, product::kMarselTansyWkbBoards[4].device_id, kMakerVendorId,
                                 product::kMarselTansyWkbBoards[4].subsystem_id};
  const product::BoardIds plover{kMakerVendorId, product::kPloverDeviceIds[2], product::kTovarSubsystemVendorId,
                                 product::kPloverSubsystemId};
  const product::BoardIds portMode{kMakerVendorId, product::kMaker100gDeviceId, kMakerVendorId,
                                   product::kPortModeSubsystemIdC};
  // The boards come first: the Marsel Tansy and port-mode boards show 0 even when the record
  // offers it, and the Plover board shows 1 although record, adapter and port would each say no.
  // Elsewhere the record's offer holds unless the port is 10GBase-T with no faster speed. Without
  // that offer the adapter's yes counts for a 25G port, and for a 10G port if its media is KR
  // (10).
  const Row rows[] = {
      {"the record offers it", 1, 0, 0x8, 4, own, 1},
      {"the record does not, the adapter cannot", 0, 0, 0x8, 4, own, 0},
      {"the adapter can: a 25G port", 0, 1, 0x8, 4, own, 1},
      {"the adapter can: a 10G KR port", 0, 1, 0x2, 10, own, 1},
      {"the adapter can: a 10G port of other media", 0, 1, 0x2, 4, own, 0},
      {"the adapter can: a 10GBase-T port", 0, 1, 0x2, 1, own, 0},
      {"the record offers it on a 10GBase-T port", 1, 0, 0x2, 1, own, 0},
      {"a 10GBase-T port with faster speeds keeps it", 1, 0, 0xA, 1, own, 1},
      {"no adapter above the port", 0, -1, 0x8, 4, own, 0},
      {"a Marsel Tansy Wkb board", 1, 1, 0x8, 4, marsel, 0},
      {"the Marsel Tansy ids under another subsystem vendor", 1, 0, 0x8, 4,
       {kMakerVendorId, marsel.device_id, product::kTovarSubsystemVendorId, marsel.subsystem_id}, 1},
      {"the Tovar Plover board", 0, 0, 0x2, 1, plover, 1},
      {"the Plover ids under another vendor", 0, 0, 0x8, 4,
       {product::kPelorinVendorId, plover.device_id, plover.subsystem_vendor_id, plover.subsystem_id}, 0},
      {"a port-mode board", 1, 0, 0x8, 4, portMode, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VantixAdapter adapter;
    adapter.answer = row.adapter == 1 ? 1 : 0;
    VYK_ADAPTER_INFO r = Function(kNicCurrent, kBus, 0, 0);
    SetVantixStateWord(r, 0, row.record);
    r.speed_cap_mask = row.mask;
    r.media_type = row.media;
    if (row.board.vendor_id != 0) {
      r.vendor_id = row.board.vendor_id;
      r.device_id = row.board.device_id;
      r.subsys_vendor_id = row.board.subsystem_vendor_id;
      r.subsys_id = row.board.subsystem_id;
    }
    auto& port = NetworkPort({10}, {r}, {Details(1)}, row.adapter < 0 ? nullptr : &adapter);
    DvPhyPortInfo info;
    ASSERT_EQ(port.GetPhyPortInfo(info), kDvOk);
    EXPECT_EQ(info.vantix_capability, row.shown);
    portObjects_.clear();  // before the adapter above it goes
  }
}

// An iSCSI port of the 10G family has no adapter record: its information is the port number.
TEST_F(AdapterPortTest, AnIscsiOnlyPortOfTheTenGigFamily) {
  // The driver name decides the family of an iSCSI port: "pwf2i" yields no adapter record, while
  // "zoril" further down yields one for the same port data.
  testing::Put(ports_.iscsi.DriverName, "pwf2i");
  PortProbe& port = NewPort();
  ASSERT_EQ(port.SetIdAndHandles("A#2", 7, 2, ports_.iscsi), kDvOk);
  ASSERT_EQ(port.refresh(kDvRefreshAll), kDvOk);
  EXPECT_EQ(FunctionsOf(port), "4:0:3");
  DvPhyPortInfo info;
  // A leftover text shows that the call clears info: title must come back empty although no record
  // fills it.
  info.title = "kept?";
  ASSERT_EQ(port.GetPhyPortInfo(info), kDvOk);
  EXPECT_EQ(info.port_number, 2u);
  EXPECT_EQ(info.title, "");
  EXPECT_EQ(info.description, "");
  // The call returned kDvOk even so; a caller has to look at info_valid before using the other
  // fields.
  EXPECT_EQ(info.info_valid, 0u);
  EXPECT_EQ(info.link_up, 0u);
  EXPECT_EQ(info.bus_number, 0u);
  EXPECT_EQ(nic_.asked, "") << "no link query without a NIC handle";
  EXPECT_EQ(port.Imp().PortNicType(), DvPhysicalPortImp::kNoNicType);

  // A current-family one takes the storage glue's record and details.
  testing::Put(ports_.iscsi.DriverName, "zoril");
  PortProbe& current = NewPort();
  current.SetIdAndHandles("A#2", 7, 2, ports_.iscsi);
  current.refresh(kDvRefreshAll);
  current.GetPhyPortInfo(info);
  EXPECT_EQ(info.info_valid, 1u);
  EXPECT_EQ(info.bus_number, 4u);
  EXPECT_EQ(current.Imp().PortNicType(), kNicCurrent);
}

// Joins values and names by index as "value=name". A name without a value stands alone, which is
// how a list with one name and no values prints "None".
std::string Listed(const DvPhysicalPortImp::ValueList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    if (i != 0) out += ' ';
    // The cast to int keeps the sign, so the Unknown entry prints as -1 and not as a large
    // unsigned number.
    if (i < list.values.size()) out.append(std::to_string(static_cast<int>(list.values[i]))).append("=");
    out += list.names[i];
  }
  return out;
}

TEST_F(AdapterPortTest, LinkSettingsValueLists) {
  const product::BoardIds plover{product::kMakerVendorId, product::kPloverDeviceIds[0],
                                 product::kTovarSubsystemVendorId, product::kPloverSubsystemId};
  struct Row {
    const char* name;
    std::uint32_t variant;
    std::uint32_t mask;
    bool plover;
    const char* speeds;
    const char* fecAn;
    const char* fecForce;
    const char* dcbx;
  };
  const char* dcbx4 = "0=Disabled 1=IEEE 2=CEE 3=Dynamic";
  // Each speed bit from 0x2 up adds one entry whose value is its bit number plus one: 0xA, with
  // bits 1 and 3 set, gives 2=10G and 4=25G. The one gigabit bit adds none. The variant is matched
  // as a whole word, so kFlagLka | 1 gets the DCBX list of no variant. The Plover board has its
  // own speed list and empty FEC lists, but its DCBX list still follows the variant.
  const Row rows[] = {
      {"Lka, 10G and 25G", kFlagLka, 0xA, false, "-1=Unknown 0=AutoNeg 2=10G 4=25G",
       "0=None 1=10G_Firecode 2=25G_Firecode 3=10G_And_25G_Firecode 4=25G_RS 5=25G_Firecode_and_RS 6=ALL",
       "0=None 7=Auto", dcbx4},
      {"Lkp, 25G only", kFlagLkp, 0x8, false, "-1=Unknown 0=AutoNeg 4=25G",
       "0=None 2=25G_Firecode 4=25G_RS 5=25G_Firecode_and_RS 6=ALL", "0=None 7=Auto", dcbx4},
      {"Wkb, every speed", kFlagWkb, 0x7E, false, "-1=Unknown 0=AutoNeg 2=10G 3=20G 4=25G 5=40G 6=50G 7=100G",
       "0=Disabled 1=Enabled", "0=None 7=Auto", dcbx4},
      {"no chip variant, one gigabit", 0, 0x1, false, "-1=Unknown 0=AutoNeg", "0=None 6=ALL", "0=None 7=Auto", "None"},
      {"variant word with more bits", kFlagLka | 1, 0x2, false, "-1=Unknown 0=AutoNeg 2=10G", "0=None 1=10G_Firecode 6=ALL",
       "0=None 7=Auto", "None"},
      {"the Plover board", kFlagWkb, 0x7E, true, "14=All_AN 8=25G_AN 6=20G/10G_AN", "", "", dcbx4},
      {"the Plover board without variant", 0, 0x7E, true, "14=All_AN 8=25G_AN 6=20G/10G_AN", "", "", "None"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VYK_ADAPTER_INFO r = Function(kNicCurrent, kBus, 0, 0);
    r.flags = row.variant;
    r.speed_cap_mask = row.mask;
    if (row.plover) {
      r.vendor_id = plover.vendor_id;
      r.device_id = plover.device_id;
      r.subsys_vendor_id = plover.subsystem_vendor_id;
      r.subsys_id = plover.subsystem_id;
    }
    EXPECT_EQ(DvPhysicalPortImp::IsTovoPloverBoard(r), row.plover);
    auto& port = NetworkPort({10}, {r}, {Details(1)});
    port.refresh(kDvRefreshAll);  // filled again, not appended
    const DvPhysicalPortImp& imp = port.Imp();
    EXPECT_EQ(Listed(imp.NvmSpeeds()), row.speeds);
    EXPECT_EQ(Listed(imp.FecAnModes()), row.fecAn);
    EXPECT_EQ(Listed(imp.FecForceModes()), row.fecForce);
    EXPECT_EQ(Listed(imp.DcbxModes()), row.dcbx);
  }
}

}  // namespace
}  // namespace skelder::objects
