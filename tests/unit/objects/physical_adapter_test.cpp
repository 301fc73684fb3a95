// The physical adapter: network functions grouped into ports by family, chip and port count;
// PCI order; storage ports joining or adding ports; a storage-only adapter; refresh flags; the
// port getters; failing details queries; the model texts and the adapter description; the
// port-mode values by board.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapter_port_fixture.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"

namespace skelder::objects {
namespace {

using testing::AdapterPortTest;
using testing::AdapterProbe;
using testing::PortProbe;
using testing::Details;
using testing::Function;
using testing::PortsOf;

constexpr std::uint32_t kBus = 94;

TEST_F(AdapterPortTest, NetworkFunctionsGroupedIntoPorts) {
  struct Row {
    const char* name;
    std::uint32_t nicType;
    std::uint32_t chipRev;
    std::vector<std::uint32_t> functions;
    std::uint32_t maxPorts;  // in every function's details
    const char* ports;
  };
  const Row rows[] = {
      {"current family by the port count", kNicCurrent, 0, {0, 1, 2, 3}, 2,
       "A#0(0) [94:0:0 94:0:2] | A#1(1) [94:0:1 94:0:3]"},
      {"current family without a port count: by the handle count", kNicCurrent, 0, {0, 1, 4}, 0,
       "A#0(0) [94:0:0] | A#1(1) [94:0:1 94:0:4]"},
      {"10G on one of the first chips: by the handle count", kNicTenGig, product::kTzrbDeviceId << 12, {0, 2}, 4,
       "A#0(0) [94:0:0 94:0:2]"},
      {"10G on a later chip: by the port count", kNicTenGig, product::kHoxxDeviceIds[0] << 12, {0, 2}, 4,
       "A#0(0) [94:0:0] | A#2(2) [94:0:2]"},
      {"second gigabit family: by the handle count", kNicGigabit, 0, {0, 1, 3}, 2,
       "A#0(0) [94:0:0 94:0:3] | A#1(1) [94:0:1]"},
      {"an unmanaged family: a port per function", 0, 0, {0, 1}, 2, "A#0(0) [94:0:0] | A#1(1) [94:0:1]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nic_ = testing::NicAnswers{};
    AdapterRecordList records;
    for (std::uint32_t f : row.functions) {
      records.push_back(Function(row.nicType, kBus, 0, f));
      records.back().chip_rev = row.chipRev;
      nic_.details[static_cast<std::uint32_t>(10 + records.size() - 1)] = Details(row.maxPorts);
    }
    auto& adapter = NetworkAdapter(records);
    EXPECT_EQ(PortsOf(adapter), row.ports);
    EXPECT_EQ(adapter.NicType(), row.nicType);
    EXPECT_EQ(adapter.IsPelorin(), row.nicType != 0);
  }
}

TEST_F(AdapterPortTest, AnUnmanagedFunctionOfUnknownLocationIsAPortOfItsOwn) {
  VYK_ADAPTER_INFO unknown = Function(0, 0xFFFFFFFF, 0, 1);
  auto& adapter = NetworkAdapter({unknown, Function(0, kBus, 0, 0)});
  EXPECT_EQ(PortsOf(adapter), "A(0) [4294967295:0:1] | A#0(0) [94:0:0]");
  EXPECT_EQ(nic_.asked.find("details"), std::string::npos) << "no details for an unmanaged family";
}

// Functions handed over out of PCI order come out sorted, each handle with its record; the
// description is the lowest function's.
TEST_F(AdapterPortTest, FunctionsInPciOrder) {
  for (std::uint32_t h : {20u, 30u, 31u}) nic_.details[h] = Details(1);
  auto& adapter = Adapter("A", {31, 30, 20},
                          {Function(kNicCurrent, 3, 0, 1), Function(kNicCurrent, 3, 0, 0), Function(kNicCurrent, 2, 0, 0)});
  EXPECT_EQ(nic_.asked.substr(0, 45), "details 20 v13 details 30 v13 details 31 v13 ");
  EXPECT_EQ(PortsOf(adapter), "A#0(0) [2:0:0 3:0:0 3:0:1]");
  DvPhyAdapterInfo info;
  ASSERT_EQ(adapter.GetPhyAdapterInfo(info), kDvOk);
  EXPECT_EQ(info.description, "2:0:0");
  // Each function got its own handle: the information query names it.
  DvObjPtr holder;
  ASSERT_EQ(adapter.GetPhyPort(std::uint16_t{0}, holder), kDvOk);
  auto* port = holder.As<DvPhysicalPort>();
  std::string handles;
  for (std::uint16_t f = 0; f < port->GetFunctionCount(); ++f) {
    DvObjPtr function;
    ASSERT_EQ(port->GetFunction(f, function), kDvOk);
    calls_.log.clear();
    DvFunctionInfo fi;
    function.As<DvFunction>()->GetFunctionInfo(fi);
    handles += calls_.log.at(0) + "; ";
  }
  EXPECT_EQ(handles, "RetrieveLinkStatusEx h20 v4; RetrieveLinkStatusEx h30 v4; RetrieveLinkStatusEx h31 v4; ");
}

// Storage ports join the network port of their number (the record's number less 1) and the
// function at their PCI location, or add a port or a function after the network ones.
TEST_F(AdapterPortTest, StoragePortsJoinOrAdd) {
  struct Row {
    const char* name;
    bool iscsi;
    std::uint16_t portNumber;  // the port record's, 1-based
    std::uint16_t function;    // PCI function of the port record
    const char* ports;
  };
  const Row rows[] = {
      {"FCoE at a network function's location", false, 2, 1, "A#0(0) [4:0:0] | A#1(1) [4:0:1]"},
      {"FCoE at a location of its own", false, 2, 3, "A#0(0) [4:0:0] | A#1(1) [4:0:1 4:0:3]"},
      {"FCoE on a port of its own", false, 3, 2, "A#0(0) [4:0:0] | A#1(1) [4:0:1] | A#2(2) [4:0:2]"},
      {"FCoE numbered 0", false, 0, 2, "A#0(0) [4:0:0] | A#1(1) [4:0:1] | A#4294967295(65535) [4:0:2]"},
      {"iSCSI at a network function's location", true, 1, 0, "A#0(0) [4:0:0] | A#1(1) [4:0:1]"},
      {"iSCSI on a port of its own", true, 4, 5, "A#0(0) [4:0:0] | A#1(1) [4:0:1] | A#3(3) [4:0:5]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nic_.details = {{10, Details(2)}, {11, Details(2)}};
    AdapterProbe& adapter = NewAdapter();
    adapter.SetIdAndHandles("A", {10, 11}, {Function(kNicCurrent, 4, 0, 0), Function(kNicCurrent, 4, 0, 1)});
    if (row.iscsi) {
      ORLAN_PHY_PORT_INFO record = ports_.iscsi;
      record.PhyPortNum = row.portNumber;
      record.PciFunctionNum = row.function;
      adapter.SetIdAndHandles("A", {7}, IscsiPortRecordList{record});
    } else {
      TAMSIN_FCOE_INFO record = ports_.fcoe;
      record.PhyPortNum = row.portNumber;
      record.PciFunctionNum = row.function;
      adapter.SetIdAndHandles("A", {7}, FcoePortRecordList{record});
    }
    ASSERT_EQ(adapter.refresh(kDvRefreshAll), kDvOk);
    EXPECT_EQ(PortsOf(adapter), row.ports);
  }
}

// An adapter of current-family FCoE functions only: one port per distinct port number in order
// of first appearance, the family and description from its first storage record; one such
// function gives the model text "N/A", two the model text.
TEST_F(AdapterPortTest, AStorageOnlyAdapter) {
  struct Row {
    std::vector<std::uint16_t> portNumbers;
    const char* ports;
    bool modelText;
  };
  const Row rows[] = {
      {{2}, "A#1(1) [4:0:3]", false},
      {{2, 1, 2}, "A#1(1) [4:0:3] | A#0(0) [4:0:2]", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ports);
    NicHandleList handles;
    FcoePortRecordList records;
    for (std::uint16_t n : row.portNumbers) {
      TAMSIN_FCOE_INFO r = ports_.fcoe;
      r.PhyPortNum = n;
      r.PciFunctionNum = static_cast<std::uint16_t>(1 + n);
      records.push_back(r);
      handles.push_back(static_cast<std::uint32_t>(5 + handles.size()));
    }
    AdapterProbe& adapter = NewAdapter();
    adapter.SetIdAndHandles("A", handles, records);
    ASSERT_EQ(adapter.refresh(kDvRefreshAll), kDvOk);
    EXPECT_EQ(PortsOf(adapter), row.ports);
    EXPECT_EQ(adapter.NicType(), kNicCurrent);
    DvPhyAdapterInfo info;
    adapter.GetPhyAdapterInfo(info);
    EXPECT_EQ(info.nic_type, kNicCurrent);
    EXPECT_EQ(info.info_valid, 1u);
    EXPECT_EQ(info.asic_version != "N/A", row.modelText) << info.asic_version;
  }
  // A storage port of another family gives no record: no description, family 0.
  testing::Put(ports_.fcoe.DriverName, "pwf2f");
  AdapterProbe& other = NewAdapter();
  other.SetIdAndHandles("B", {5}, FcoePortRecordList{ports_.fcoe});
  other.refresh(kDvRefreshAll);
  EXPECT_EQ(other.NicType(), 0u);
  DvPhyAdapterInfo info;
  other.GetPhyAdapterInfo(info);
  EXPECT_EQ(info.info_valid, 0u);
}

TEST_F(AdapterPortTest, RefreshFlags) {
  nic_.details = {{10, Details(2)}, {11, Details(2)}};
  auto& adapter = NetworkAdapter({Function(kNicCurrent, kBus, 0, 0), Function(kNicCurrent, kBus, 0, 1)});
  DvObjPtr before;
  ASSERT_EQ(adapter.GetPhyPort(std::uint16_t{1}, before), kDvOk);
  for (std::uint32_t flags : {0u, 2u}) {
    nic_.asked.clear();
    EXPECT_EQ(adapter.refresh(flags), kDvOk);
    DvObjPtr now;
    ASSERT_EQ(adapter.GetPhyPort(std::uint16_t{1}, now), kDvOk);
    EXPECT_EQ(now.get(), before.get()) << flags;
    EXPECT_EQ(nic_.asked, "") << flags;
  }
  before = nullptr;
  nic_.asked.clear();
  EXPECT_EQ(adapter.refresh(1), kDvOk);
  EXPECT_EQ(nic_.asked.substr(0, 30), "details 10 v13 details 11 v13 ");
  EXPECT_EQ(adapter.GetPhyPortsCount(), 2u);
}

TEST_F(AdapterPortTest, PortsByIndexAndById) {
  nic_.details = {{10, Details(2)}, {11, Details(2)}, {12, Details(2)}};
  testing::Put(ports_.fcoe.FriendlyName, "fc");
  AdapterProbe& adapter = NewAdapter();
  adapter.SetIdAndHandles("A", {10, 11, 12},
                          {Function(kNicCurrent, 4, 0, 0), Function(kNicCurrent, 4, 0, 1), Function(kNicCurrent, 4, 0, 3)});
  TAMSIN_FCOE_INFO fcoe = ports_.fcoe;
  fcoe.PhyPortNum = 1;
  fcoe.PciFunctionNum = 2;
  adapter.SetIdAndHandles("A", {5}, FcoePortRecordList{fcoe});
  adapter.refresh(kDvRefreshAll);
  ASSERT_EQ(PortsOf(adapter), "A#0(0) [4:0:0 4:0:2] | A#1(1) [4:0:1 4:0:3]");

  DvObjPtr held;
  ASSERT_EQ(adapter.GetPhyPort(std::uint16_t{1}, held), kDvOk);
  DvPlorObj* second = held.get();
  EXPECT_EQ(adapter.GetPhyPort(std::uint16_t{2}, held), kDvFailed);
  EXPECT_EQ(held.get(), second) << "the holder is left as it was";
  struct Row {
    const char* id;
    DvResult result;
    const char* port;
  };
  const Row rows[] = {
      {"A#1", kDvOk, "A#1"},          {"A#0", kDvOk, "A#0"},         {"4:0:3", kDvOk, "A#1"},
      {"4:0:2:fc", kDvOk, "A#0"},     {"a#1", kDvFailed, "A#1"},     {"4:0:9", kDvFailed, "A#1"},
      {"", kDvFailed, "A#1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    DvObjPtr port(second);
    EXPECT_EQ(adapter.GetPhyPort(row.id, port), row.result);
    EXPECT_STREQ(port->GetId(), row.port);
  }
  DvObjPtr port;
  EXPECT_EQ(adapter.GetPhyPort(static_cast<const char*>(nullptr), port), kDvFailed);
  // A port's functions by index and by id (its own or a device's).
  auto* first = static_cast<DvPhysicalPort*>(adapter.GetPhyPort(std::uint16_t{0}, port) == kDvOk ? port.get() : nullptr);
  ASSERT_NE(first, nullptr);
  DvObjPtr function;
  EXPECT_EQ(first->GetFunction(std::uint16_t{2}, function), kDvFailed);
  EXPECT_EQ(function.get(), nullptr);
  EXPECT_EQ(first->GetFunction("4:0:2:fc", function), kDvOk);
  EXPECT_STREQ(function->GetId(), "4:0:2");
  EXPECT_EQ(first->GetFunction("4:0:0", function), kDvOk);
  EXPECT_STREQ(function->GetId(), "4:0:0");
  EXPECT_EQ(first->GetFunction("4:0:3", function), kDvFailed);
  AdapterProbe& empty = NewAdapter();
  EXPECT_EQ(empty.GetPhyPort("A#0", port), kDvFailed);
  EXPECT_EQ(empty.GetPhyPort(std::uint16_t{0}, port), kDvFailed);
}

// A failing details query takes a later function's details; with none the description has no
// bus fields and the ports follow the handle count.
TEST_F(AdapterPortTest, FailingDetailsQueries) {
  struct Row {
    const char* name;
    std::vector<std::uint32_t> failing;
    const char* asked;
    const char* ports;
    std::uint32_t busSpeed;  // of the details the description took
  };
  const Row rows[] = {
      {"none", {}, "10 11 12 13 ", "A#0(0) [94:0:0 94:0:2] | A#1(1) [94:0:1 94:0:3]", 1},
      {"the second", {11}, "10 11 12 12 13 ", "A#0(0) [94:0:0 94:0:2] | A#1(1) [94:0:1 94:0:3]", 1},
      {"the first", {10}, "10 11 11 12 13 ", "A#0(0) [94:0:0 94:0:2] | A#1(1) [94:0:1 94:0:3]", 2},
      {"all", {10, 11, 12, 13}, "10 11 12 13 11 12 13 12 13 13 ",
       "A#0(0) [94:0:0] | A#1(1) [94:0:1] | A#2(2) [94:0:2] | A#3(3) [94:0:3]", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nic_ = testing::NicAnswers{};
    for (std::uint32_t h = 10; h < 14; ++h) {
      VYK_PLOR_ADAPTER_INFO_EX d = Details(2);
      PcieSpeed(d) = h == 11 ? 50 : 25;
      nic_.details[h] = d;
    }
    for (std::uint32_t h : row.failing) nic_.details.erase(h);
    AdapterRecordList records;
    for (std::uint32_t f = 0; f < 4; ++f) records.push_back(Function(kNicCurrent, kBus, 0, f));
    auto& adapter = NetworkAdapter(records);
    std::string asked;
    for (std::size_t at = 0; (at = nic_.asked.find("details ", at)) != std::string::npos && asked.size() < 40;) {
      at += 8;
      asked += nic_.asked.substr(at, nic_.asked.find(' ', at) - at) + " ";
    }
    EXPECT_EQ(asked.substr(0, std::string(row.asked).size()), row.asked);
    EXPECT_EQ(PortsOf(adapter), row.ports);
    DvPhyAdapterInfo info;
    adapter.GetPhyAdapterInfo(info);
    EXPECT_EQ(info.bus_speed, row.busSpeed);
    EXPECT_EQ(info.bus_type, row.busSpeed != 0 ? 3u : 0u);
    EXPECT_EQ(info.max_phy_ports, row.busSpeed != 0 ? 2u : 0u);
  }
}

const product::ModelTextBoard& ModelRow(bool jvb) {
  for (const product::ModelTextBoard& row : product::ModelNameTable) {
    if (product::Contains(product::kJvbDeviceIds, row.ids.device_id) == jvb) return row;
  }
  return product::ModelNameTable.back();
}

TEST_F(AdapterPortTest, ModelTexts) {
  const product::ModelTextBoard& plain = ModelRow(false);
  const product::ModelTextBoard& jvb = ModelRow(true);
  ASSERT_NE(jvb.ids.device_id, product::kModelTableEnd);
  const std::string p = plain.name.c_str();
  const std::string j = jvb.name.c_str();
  struct Row {
    const char* name;
    const product::ModelTextBoard* board;  // null: ids of no row
    std::uint32_t deviceId;       // when no board
    std::uint32_t loaded;
    std::uint32_t chipRev;
    std::uint32_t pciRevision;
    std::string text;
  };
  const Row rows[] = {
      {"the legacy Kwaa chip", nullptr, product::kKwaaDeviceId, 1, 0, 0, "PELR5652.4X"},
      {"ids of no row", nullptr, 0x1234, 1, 0, 0, "Unknown"},
      {"driver not loaded", &plain, 0, 0, 0x1105, 0, p},
      {"revision B, metal 5", &plain, 0, 1, 0x1105, 0, p + "S B5"},
      {"revision A, metal 0", &plain, 0, 1, 0x0000, 0, p + "S A0"},
      {"revision letter 3 and up: a blank", &plain, 0, 1, 0x0307, 0, p + "S  7"},
      {"the Jvb revision 0x9001 on PCI revision 1", &jvb, 0, 1, 0x16629001, 1, j + "S A1"},
      {"the Jvb revision 0x9001 on PCI revision 162", &jvb, 0, 1, 0x16629001, 162, j + "S A2"},
      {"the Jvb revision 0x9001 on another PCI revision", &jvb, 0, 1, 0x16629001, 7, j + "S A1"},
      {"revision 0x9001 of another chip", &plain, 0, 1, 0x9001, 162, p + "S A1"},
      {"another Jvb revision", &jvb, 0, 1, 0x16620205, 162, j + "S C5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VYK_ADAPTER_INFO r{};
    if (row.board != nullptr) {
      r.vendor_id = row.board->ids.vendor_id;
      r.device_id = row.board->ids.device_id;
      r.subsys_vendor_id = row.board->ids.subsystem_vendor_id;
      r.subsys_id = row.board->ids.subsystem_id;
    } else {
      r.device_id = row.deviceId;
    }
    r.block.driver_loaded = row.loaded;
    r.chip_rev = row.chipRev;
    PciRevision(r) = row.pciRevision;
    EXPECT_EQ(DvPhysicalAdapterImp::GetAsicVersion(r), row.text);
  }
}

TEST_F(AdapterPortTest, TheDescription) {
  VYK_ADAPTER_INFO r = Function(kNicCurrent, kBus, 0, 0);
  r.vendor_id = product::kBoards[0].ids.vendor_id;
  r.device_id = product::kBoards[0].ids.device_id;
  r.subsys_vendor_id = product::kBoards[0].ids.subsystem_vendor_id;
  r.subsys_id = product::kBoards[0].ids.subsystem_id;
  CopyField(r.pci_vendor, "Kolvan Corporation");
  r.chip_rev = 0x80700001;
  ResourceValue(r) = 0xf0000000;
  ResourceKind(r) = 2;
  LocationWord(r) = 0x77;
  r.speed_cap_mask = 0x8;
  r.oem_mode = 4;
  r.block.driver_loaded = 1;
  struct Row {
    const char* name;
    std::uint32_t pcieSpeed;
    std::uint32_t supported;
    std::uint32_t extValid;
    std::uint32_t busSpeed;
    std::uint32_t extWordA;
  };
  const Row rows[] = {
      {"2.5 GT/s", 25, 0, 1, 1, 0},          {"5 GT/s", 50, 0, 1, 2, 0},
      {"8 GT/s", 75, 0, 1, 3, 0},            {"16 GT/s", 80, 0, 1, 4, 0},
      {"another speed", 60, 0, 1, 0, 0},     {"extended information", 80, kExtendedInfoPresent, 1, 4, 0x11},
      {"extended information not valid", 80, kExtendedInfoPresent, 2, 4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nic_ = testing::NicAnswers{};
    VYK_PLOR_ADAPTER_INFO_EX d = Details(2);
    PcieSpeed(d) = row.pcieSpeed;
    BusWidth(d) = 6;
    d.bus_speed = 0x33;
    d.supported_flag = row.supported;
    DetailsPresent(d) = row.extValid;
    d.ext_detail = 0x0201;
    d.ext_value = 0x0000002200000011ull;
    nic_.details[10] = d;
    auto& adapter = NetworkAdapter({r});
    DvPhyAdapterInfo info;
    ASSERT_EQ(adapter.GetPhyAdapterInfo(info), kDvOk);
    EXPECT_EQ(info.bus_speed, row.busSpeed);
    EXPECT_EQ(info.bus_type, 3u);
    EXPECT_EQ(info.bus_width, 6u);
    EXPECT_EQ(info.bus_info, 0x33u);
    EXPECT_EQ(info.ext_valid, row.extValid);
    EXPECT_EQ(info.ext_word_a, row.extWordA);
    EXPECT_EQ(info.ext_word_b, row.extWordA != 0 ? 0x22u : 0u);
    EXPECT_EQ(info.ext_bytes[0], row.extWordA != 0 ? 1 : 0);
    EXPECT_EQ(info.ext_bytes[1], row.extWordA != 0 ? 2 : 0);
  }
  DvPhyAdapterInfo info;
  adapters_.back()->GetPhyAdapterInfo(info);
  EXPECT_EQ(info.description, "94:0:0");
  EXPECT_EQ(info.title, "94:0:0") << "the description when there is one";
  EXPECT_EQ(info.manufacturer, "Kolvan Corporation");
  const std::string model = DvPhysicalAdapterImp::GetAsicVersion(r);
  EXPECT_EQ(info.asic_version, model);
  EXPECT_EQ(model.substr(model.size() - 4), "S A1");
  EXPECT_EQ(info.resource_word, 2u);
  EXPECT_EQ(info.resource_word_c, 0xf0000000u);
  EXPECT_EQ(info.location_word, 0x77u);
  EXPECT_EQ(info.chip_rev_id, 0x80700001u);
  EXPECT_EQ(info.speed_cap_mask, 0x8u);
  EXPECT_EQ(info.adapter_word_d, 4u);
  EXPECT_EQ(info.nic_type, kNicCurrent);
  EXPECT_EQ(info.max_phy_ports, 2u);
  EXPECT_EQ(info.info_valid, 1u);

  // Without description the title is the record's; "N/A" without driver and for other families.
  struct Texts {
    const char* name;
    std::uint32_t nicType;
    std::uint32_t flags;
    const char* description;
    std::string title, asic;
  };
  const Texts texts[] = {
      {"no description", kNicCurrent, 0, "", "Adapter title", model},
      {"driver not installed", kNicCurrent, kFlagDriverNotInstalled, "d", "d", "N/A"},
      {"an unmanaged family", 0, 0, "d", "d", "N/A"},
  };
  for (const Texts& t : texts) {
    SCOPED_TRACE(t.name);
    VYK_ADAPTER_INFO rec = r;
    rec.block.nic_type = t.nicType;
    rec.flags = t.flags;
    CopyField(rec.block.pci_product, t.description);
    auto& adapter = NetworkAdapter({rec});
    adapter.GetPhyAdapterInfo(info);
    EXPECT_EQ(info.title, t.title);
    EXPECT_EQ(info.asic_version, t.asic);
  }
}

TEST_F(AdapterPortTest, PortModeValuesByBoard) {
  using product::kMakerVendorId;
  struct Row {
    const char* name;
    std::uint32_t nicType, vendor, device, subsystemVendor, subsystem;
    bool supported;
    const char* values;
  };
  const Row rows[] = {
      {"list A, subsystem A", kNicCurrent, kMakerVendorId, product::kPortModeDeviceListA[0], kMakerVendorId,
       product::kPortModeSubsystemIdA, true, "0=2x40 3=4x10 "},
      {"list A, subsystem B", kNicCurrent, kMakerVendorId, product::kPortModeDeviceListA[0], kMakerVendorId,
       product::kPortModeSubsystemIdB, true, "11=1x40 3=4x10 "},
      {"the shared id, subsystem A", kNicCurrent, kMakerVendorId, product::kPortModeDeviceListA[1], kMakerVendorId,
       product::kPortModeSubsystemIdA, true, "0=2x40 3=4x10 "},
      {"the shared id, subsystem C", kNicCurrent, kMakerVendorId, product::kPortModeDeviceListB[2], kMakerVendorId,
       product::kPortModeSubsystemIdC, true, "2=1x100 3=4x10 14=4x25 "},
      {"list B, subsystem C", kNicCurrent, kMakerVendorId, product::kPortModeDeviceListB[0], kMakerVendorId,
       product::kPortModeSubsystemIdC, true, "2=1x100 3=4x10 14=4x25 "},
      {"list B, subsystem A", kNicCurrent, kMakerVendorId, product::kPortModeDeviceListB[0], kMakerVendorId,
       product::kPortModeSubsystemIdA, false, ""},
      {"another subsystem vendor", kNicCurrent, kMakerVendorId, product::kPortModeDeviceListA[0],
       product::kTovarSubsystemVendorId, product::kPortModeSubsystemIdA, false, ""},
      {"another vendor", kNicCurrent, product::kPelorinVendorId, product::kPortModeDeviceListA[0], kMakerVendorId,
       product::kPortModeSubsystemIdA, false, ""},
      {"the 10G family", kNicTenGig, kMakerVendorId, product::kPortModeDeviceListA[0], kMakerVendorId,
       product::kPortModeSubsystemIdA, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    nic_.details[10] = Details(1);
    VYK_ADAPTER_INFO r = Function(row.nicType, kBus, 0, 0);
    r.vendor_id = row.vendor;
    r.device_id = row.device;
    r.subsys_vendor_id = row.subsystemVendor;
    r.subsys_id = row.subsystem;
    auto& adapter = NetworkAdapter({r});
    const DvPhysicalAdapterImp& imp = adapter.Imp();
    EXPECT_EQ(imp.IsPortModeSupported(), row.supported);
    std::string values;
    ASSERT_EQ(imp.PortModeValues().size(), imp.PortModeNames().size());
    for (std::size_t i = 0; i < imp.PortModeValues().size(); ++i) {
      values += std::to_string(imp.PortModeValues()[i]) + "=" + imp.PortModeNames()[i] + " ";
    }
    EXPECT_EQ(values, row.values);
    // A refresh that rebuilds nothing fills them again, not twice.
    adapter.refresh(0);
    EXPECT_EQ(imp.PortModeNames().size(), imp.PortModeValues().size());
    EXPECT_EQ(imp.PortModeValues().size(), static_cast<std::size_t>(std::count(values.begin(), values.end(), ' ')));
  }
  EXPECT_EQ(NewAdapter().Imp().IsVantixSupported(), 0u);
}

}  // namespace
}  // namespace skelder::objects
