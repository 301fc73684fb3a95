// The PCI scan: the name database's structure, names and titles of the records, the device list
// forms by host version, the support decision and the pruned device ids; the names agree with
// what lspci prints from the same databases.

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fork_child.h"
#include "hostile_objects.h"
#include "platform/product_data.h"
#include "vykmapi/host/pci_names.h"
#include "vykmapi/host/pci_scan.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

using Listing = std::vector<std::pair<std::string, std::uint32_t>>;

TEST(PciNamesTest, TheDatabaseIsReadByItsStructure) {
  const std::string db =
      "# a comment naming 1234  Vendor\n"
      "0e11  Compaq Computer\n"
      "\t0001  Compaq Device\n"
      "9999  Maker with abcd  in its name\n"
      "\t1234  Device whose id is also a vendor\n"
      "\t0001  Plain Device\n"
      "\t\tabcd 0002  Board A\n"
      "\t\t1234 5678  Board B\n"
      "\t0002  Device without boards\n"
      "abcd  Vendor Abcd\n"
      "\t0003  Abcd Device\n"
      "\t\t9999 0001  Abcd Board\n"
      "C 02  Network controller\n"
      "\t00  Ethernet controller\n"
      "5555  Last Vendor\n"
      "\t0009  Last";  // no line end
  struct Case {
    std::uint16_t vendor, device, sub_vendor, sub;
    bool vendor_found, device_found, sub_found;
    std::string vendor_name, device_name, sub_name;
  };
  const Case cases[] = {
      {0x9999, 0x0001, 0xabcd, 0x0002, true, true, true, "Maker with abcd  in its name", "Plain Device", "Board A"},
      {0x9999, 0x0001, 0x1234, 0x5678, true, true, true, "Maker with abcd  in its name", "Plain Device", "Board B"},
      {0x9999, 0x0001, 0x1111, 0x2222, true, true, false, "Maker with abcd  in its name", "Plain Device", ""},
      // A subsystem line counts only under its own device, not under an earlier one.
      {0x9999, 0x0002, 0xabcd, 0x0002, true, true, false, "Maker with abcd  in its name", "Device without boards", ""},
      {0x9999, 0x1234, 0x1234, 0x5678, true, true, false, "Maker with abcd  in its name",
       "Device whose id is also a vendor", ""},
      // The id text in another vendor's name or in a device line is not a vendor line.
      {0xabcd, 0x0003, 0x9999, 0x0001, true, true, true, "Vendor Abcd", "Abcd Device", "Abcd Board"},
      {0x1234, 0x0001, 0, 0, false, false, false, "", "", ""},
      // Devices are looked for in the vendor's own block only.
      {0xabcd, 0x0001, 0, 0, true, false, false, "Vendor Abcd", "", ""},
      {0x9999, 0x0003, 0, 0, true, false, false, "Maker with abcd  in its name", "", ""},
      // Leading zeros of an id do not matter; class lines end the last vendor's block.
      {0x0e11, 0x0001, 0, 0, true, true, false, "Compaq Computer", "Compaq Device", ""},
      {0xabcd, 0x0000, 0, 0, true, false, false, "Vendor Abcd", "", ""},
      // The last line keeps its last character.
      {0x5555, 0x0009, 0, 0, true, true, false, "Last Vendor", "Last", ""},
  };
  // Through the whole text and through its index alike.
  const PciIdsIndex index(db);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.vendor << ":" << c.device);
    for (const PciIdsMatch& m : {LookupPciIds(db, c.vendor, c.device, c.sub_vendor, c.sub),
                                 index.Lookup(c.vendor, c.device, c.sub_vendor, c.sub)}) {
      EXPECT_EQ(m.vendor_found, c.vendor_found);
      EXPECT_EQ(m.device_found, c.device_found);
      EXPECT_EQ(m.subsystem_found, c.sub_found);
      EXPECT_EQ(m.vendor, c.vendor_name);
      EXPECT_EQ(m.device, c.device_name);
      EXPECT_EQ(m.subsystem, c.sub_name);
    }
  }
}

class PciScanTest : public VykmapiHostTest {
 protected:
  static std::string AdapterRow(const std::string& name, const std::string& family, const std::string& vendor,
                          const std::string& device, const std::string& sub_vendor, const std::string& sub,
                          const std::string& revision, int bus, const std::string& interface,
                          const std::string& driver, const std::string& extra = "") {
    return NodeAdapter(AdapterDescription{.name = name,
                                   .family = family,
                                   .device = device,
                                   .bus = bus,
                                   .functions = {{interface, driver}},
                                   .extra = extra,
                                   .vendor = vendor,
                                   .subsystem_vendor = sub_vendor,
                                   .subsystem = sub,
                                   .revision = revision});
  }
  static std::string Host(const std::string& esxi = "7.0.3") {
    return R"({"host": {"esxi_version": ")" + esxi + R"("}, "adapters": [)" +
           AdapterRow("hoxx", "10g", "0x1d7a", "0x168a", "0x1d7a", "0x0201", "0x10", 0x3c, "vmnic0", "pwf2x") + "," +
           AdapterRow("bw52", "10g", "0x1d7a", "0x1662", "0x1d7a", "0x0211", "0", 0x3d, "vmnic1", "pwf2x") + "," +
           AdapterRow("odd", "10g", "0x1d7a", "0x16ff", "0x1d7a", "0x0201", "0x10", 0x3e, "vmnic2", "pwf2x") + "," +
           AdapterRow("kwad", "gigabit", "0x1d7a", "0x1639", "0x1d7a", "0x0301", "0x21", 4, "vmnic3", "pwf2") + "," +
           AdapterRow("foreign", "10g", "0x8086", "0x10fb", "0x1028", "0x1f72", "0x01", 8, "vmnic4", "pwf2x") + "," +
           AdapterRow("pruned", "10g", "0x1d7a", "0x16b1", "0x1d7a", "0x0201", "0x10", 9, "vmnic5", "pwf2x") + "," +
           AdapterRow("lka", "current", "0x1c5b", "0x8070", "0x1c5b", "0x0101", "0x10", 0x5e, "vmnic8", "reviduv") +
           "]}";
  }
};

TEST_F(PciScanTest, RecordsAreNamedAndCompletedFromTheirDevices) {
  UseHost(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  struct Row {
    const char* name;
    const char* title;
    const char* vendor_text;
    std::uint32_t nic_type;
  };
  const Row rows[] = {
      {"vmnic0", "Brightwave BW57 Dual-Port 10GbE Converged Adapter rev 10 (vmnic0)", "Kolvan Corporation", kNicTenGig},
      {"vmnic1", "Brightwave BW52 Dual-Port 10GbE Adapter (vmnic1)", "Kolvan Corporation", kNicTenGig},
      {"vmnic2", "Unknown device 16ff  rev 10 (vmnic2)", "Kolvan Corporation", kNicTenGig},
      {"vmnic3", "Brightwave BW09 Quad-Port 1GbE Adapter rev 21 (vmnic3)", "Kolvan Corporation", kNicGigabit},
      // Named from the system database; the family's vendor text is set before the support test.
      {"vmnic4", "Ethernet 10G 4P X520/I350 rNDC rev 01 (vmnic4)", "Kolvan Corporation", kNicUnsupported},
      {"vmnic8", "Kolvan Wayfarer LK2 Dual-Port 25GbE Adapter rev 10 (vmnic8)", "Kolvan Corporation", kNicCurrent},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const AdapterRecord* rec = Find(r.name);
    ASSERT_NE(rec, nullptr);
    EXPECT_STREQ(rec->info.title, r.title);
    EXPECT_STREQ(rec->pci_vendor.Bytes(), r.vendor_text);
    EXPECT_EQ(rec->info.nic_type, r.nic_type);
    EXPECT_EQ(rec->support_word, r.nic_type == kNicUnsupported ? 1u : 2u);
  }
  const AdapterRecord* hoxx = Find("vmnic0");
  EXPECT_EQ(hoxx->vendor_id, 0x1d7au);
  EXPECT_EQ(hoxx->device_id, 0x168au);
  EXPECT_EQ(hoxx->subsys_vendor_id, 0x1d7au);
  EXPECT_EQ(hoxx->subsys_id, 0x0201u);
  EXPECT_EQ(hoxx->revision, 0x10u);
  EXPECT_STREQ(hoxx->info.pci_product, "Brightwave BW57 Dual-Port 10GbE Converged Adapter");
  EXPECT_EQ(hoxx->chip_rev_id, (0x168au << 16) | (0x10u << 4));
  EXPECT_EQ(hoxx->bar_size, 8u);   // 8 MiB
  EXPECT_EQ(hoxx->bar_size2, 1u);  // 64 KiB
  EXPECT_NE(hoxx->mem_base_low | hoxx->mem_base_high, 0u);
  EXPECT_EQ(hoxx->mem_base_low & 0xF, 0u);
  EXPECT_EQ(hoxx->pci_base_addr, (std::uint64_t{hoxx->mem_base_high} << 32) | hoxx->mem_base_low);
  EXPECT_EQ(hoxx->info.driver_loaded, 1u);
  EXPECT_EQ(Find("vmnic3")->chip_rev_id, (0x1639u << 16) | (0x21u << 4));
  EXPECT_EQ(Find("vmnic8")->chip_rev_id, (0x8070u << 16) | (0x1u << 8) | 0x0u);
  EXPECT_EQ(Find("vmnic8")->vendor_id, 0x1c5bu);
  EXPECT_NE(pelmapi.pci_dev_list, nullptr);
}

// A function's identity is the start of its configuration space: a function whose vendor and device
// files are gone is still found in its domain, while one whose configuration names other ids is
// not (its header is then looked for below /proc, where this host has none).
TEST_F(PciScanTest, AFunctionsIdentityComesFromItsConfigurationSpace) {
  struct Case {
    const char* what;
    bool remove_id_files;
    bool other_ids;
    std::uint32_t subsystem;  // what the record's subsystem id comes to
  };
  const Case cases[] = {
      {"the vendor and device files gone", true, false, 0x0201},
      {"other ids in the configuration space", false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseHost(R"({"adapters": [)" + NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}) + "]}");
    const std::string folder = root_ + "/sys/bus/pci/devices/0000:3c:00.0/";
    if (c.remove_id_files) {
      ASSERT_EQ(::unlink((folder + "vendor").c_str()), 0);
      ASSERT_EQ(::unlink((folder + "device").c_str()), 0);
    }
    if (c.other_ids) {
      std::FILE* f = std::fopen((folder + "config").c_str(), "r+b");
      ASSERT_NE(f, nullptr);
      const std::uint8_t other[2] = {0x34, 0x12};
      ASSERT_EQ(std::fseek(f, 2, SEEK_SET), 0);
      ASSERT_EQ(std::fwrite(other, 1, 2, f), 2u);
      std::fclose(f);
    }
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    ASSERT_NE(Find("vmnic0"), nullptr);
    EXPECT_EQ(Find("vmnic0")->subsys_id, c.subsystem);
    VykmapiUninitialize();
  }
}

// A 10G function whose memory space is off is not asked for its chip registers, but still gets
// its port number (the function number's low bit).
TEST_F(PciScanTest, A10GFunctionWithMemorySpaceOffKeepsItsPortNumber) {
  UseHost(R"({"adapters": [)" + NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}, {"vmnic1", "pwf2x"}}) +
          "]}");
  for (const char* config : {"/sys/bus/pci/devices/0000:3c:00.0/config", "/sys/bus/pci/devices/0000:3c:00.1/config"}) {
    std::FILE* f = std::fopen((root_ + config).c_str(), "r+b");
    ASSERT_NE(f, nullptr) << config;
    std::uint8_t command = 0;
    ASSERT_EQ(std::fseek(f, 4, SEEK_SET), 0);
    ASSERT_EQ(std::fread(&command, 1, 1, f), 1u);
    command &= static_cast<std::uint8_t>(~2u);
    ASSERT_EQ(std::fseek(f, 4, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(&command, 1, 1, f), 1u);
    std::fclose(f);
  }
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_EQ(Find("vmnic0")->port_number, 0u);
  EXPECT_EQ(Find("vmnic1")->port_number, 1u);
  EXPECT_EQ(Find("vmnic1")->bond_id, 0u) << "no register was read";
}

// Host files that are not regular files (a FIFO at a /proc or /sys path, or at a name database)
// are refused without waiting: the scan ends and the records it could read stay.
TEST_F(PciScanTest, HostFilesThatAreNotRegularFilesNeverHangTheScan) {
  UseHost(Host());
  for (const char* path : {"/sys/bus/pci/devices/0000:3c:00.0/config", "/sys/bus/pci/devices/0000:3c:00.0/resource",
                           "/usr/share/kolv_pci.ids", "/proc/bus/pci/devices"}) {
    SCOPED_TRACE(path);
    ::unlink((root_ + path).c_str());
    ASSERT_EQ(::mkfifo((root_ + path).c_str(), 0600), 0);
    Child scan([](Child&) {
      const bool ok = VykmapiInitializeEx(0) == VYKMAPI_OK;
      VykmapiUninitialize();
      return ok ? 0 : 1;
    });
    EXPECT_EQ(scan.Wait(), 0);
  }
}

// The maker's name database in the working folder ($PWD) names devices only when it is a regular
// file of this user or root that nobody else may write: run from a shared folder, a file planted
// there gives no name (the installed database does), one of this user's own does.
TEST_F(PciScanTest, ANameFileInTheWorkingFolderIsUsedOnlyWhenTrusted) {
  UseHost(Host());
  const char* saved = std::getenv("PWD");
  const std::string restore = saved != nullptr ? saved : "";
  ::setenv("PWD", "/tmp", 1);
  const std::string forged = "1c5b  Forged Vendor\n\t8070  Forged Controller\n\t\t1c5b 0101  Forged Adapter\n";
  auto title = [] {
    EXPECT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    const std::string t = Find("vmnic8") != nullptr ? Find("vmnic8")->info.title : "no record";
    VykmapiUninitialize();
    return t;
  };
  const std::string installed = title();
  EXPECT_EQ(installed.find("Forged"), std::string::npos) << installed;
  platform::testing::ForEachPlantedAt(root_, "/tmp/kolv_pci.ids", forged, [&](const platform::testing::PlantedAt& at) {
    EXPECT_EQ(title(), installed);
    platform::testing::ExpectUntouched(at, forged);
  });
  WriteFile(root_ + "/tmp/kolv_pci.ids", forged);
  ::chmod((root_ + "/tmp/kolv_pci.ids").c_str(), 0644);
  EXPECT_NE(title().find("Forged Adapter"), std::string::npos) << "this user's own file names the device";
  ::chmod((root_ + "/tmp/kolv_pci.ids").c_str(), 0664);
  EXPECT_EQ(title(), installed) << "a file its group may write does not";
  ::unlink((root_ + "/tmp/kolv_pci.ids").c_str());
  if (saved != nullptr) {
    ::setenv("PWD", restore.c_str(), 1);
  } else {
    ::unsetenv("PWD");
  }
}

TEST_F(PciScanTest, TheFourPrunedDeviceIdsLeaveTheList) {
  UseHost(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_EQ(Find("vmnic5"), nullptr);
  // The others keep the handles the build gave them.
  EXPECT_EQ(Handles(pelmapi.phy_list),
            (Listing{{"vmnic8", 1}, {"vmnic4", 3}, {"vmnic3", 4}, {"vmnic2", 5}, {"vmnic1", 6}, {"vmnic0", 7}}));
}

// The index finds, for every record, the device the walk of the list finds: the first of the
// list at the record's location (also of two at one location), none for a location beyond the
// devices' fields (a device number of 0x100 is not device 0).
TEST(PciDevIndexTest, FindsWhatTheWalkOfTheListFinds) {
  struct Device {
    std::uint32_t domain;
    std::uint16_t bus;
    std::uint8_t dev, func;
  };
  const Device devices[] = {{0, 0x3c, 0, 0}, {0, 0x3c, 0, 1}, {1, 0x3c, 0, 0}, {0, 0x3c, 0, 0},
                            {0, 0x100, 0x1f, 7}, {0xFFFFFFFF, 0xFFFF, 0xFF, 0xFF}, {0, 0, 0, 0}};
  BUF_LIST list{};
  BufListInit(&list);
  std::uint32_t irq = 0;
  for (const Device& d : devices) {
    PciDevRecord dev{};
    dev.domain_num = d.domain;
    dev.bus = d.bus;
    dev.dev = d.dev;
    dev.func = d.func;
    dev.irq = ++irq;  // tells devices at one location apart
    BufListAdd(&list, reinterpret_cast<const std::uint8_t*>(&dev), sizeof dev);
  }
  const std::uint8_t odd[3] = {1, 2, 3};
  BufListAdd(&list, odd, sizeof odd);  // not a device: passed over by both
  const PciDevIndex index(&list);
  const std::uint32_t domains[] = {0, 1, 2, 0xFFFFFFFF};
  const std::uint32_t buses[] = {0, 0x3c, 0x100, 0xFFFF, 0x1003c};
  const std::uint32_t slots[] = {0, 0x1f, 0xFF, 0x100};
  const std::uint32_t functions[] = {0, 1, 7, 0xFF, 0x100};
  std::size_t found = 0;
  for (const std::uint32_t domain : domains) {
    for (const std::uint32_t bus : buses) {
      for (const std::uint32_t slot : slots) {
        for (const std::uint32_t function : functions) {
          AdapterRecord rec{};
          rec.pci_domain = domain;
          rec.pci_bus = bus;
          rec.pci_device = slot;
          rec.function_no = function;
          SCOPED_TRACE(::testing::Message() << domain << ":" << bus << ":" << slot << "." << function);
          PciDevRecord* walked = FindPciDevRecord(&list, &rec);
          EXPECT_EQ(index.Find(&rec), walked);
          if (walked != nullptr) ++found;
        }
      }
    }
  }
  EXPECT_EQ(found, 6u) << "every location of the list found";
  const AdapterRecord any{};
  EXPECT_EQ(PciDevIndex(nullptr).Find(&any), nullptr);
  BufListClear(&list);
}

TEST_F(PciScanTest, DeviceListFormsByHostVersion) {
  struct Case {
    const char* esxi;
    bool completed;  // the records got their PCI data
  };
  // A version without three numbers is unknown to the library and to the simulated host alike.
  for (const Case& c : {Case{"7.0.3", true}, Case{"5.5.0", true}, Case{"4.1.0", true}, Case{"3.5.0", false},
                        Case{"8", true}, Case{"7.0", true}, Case{"7.x.1", true}}) {
    SCOPED_TRACE(c.esxi);
    UseHost(Host(c.esxi));
    if (HasFatalFailure()) return;
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    const AdapterRecord* rec = Find("vmnic0");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->vendor_id == 0x1d7a, c.completed);
    EXPECT_EQ(rec->info.nic_type, c.completed ? kNicTenGig : kNicUnsupported);
    VykmapiUninitialize();
  }
}

TEST_F(PciScanTest, DeviceListLinesOfEachForm) {
  UseAdapters("");
  struct Case {
    std::uint32_t major;
    const char* line;
    bool kept;
  };
  const Case cases[] = {
      {4, "3c00\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\n", true},  // 9 fields
      {4, "3c00\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\t0\n", true},
      {4, "3c00\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\t0\t800000\t0\t10000\t0\t0\t0\t0\tpwf2x\n", true},
      {4, "3c00\t1d7a168a\t20\tf0000004\n", false},
      {7, "3c00\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\t0\t800000\t0\t10000\t0\t0\t0\t0\tpwf2x\n", false},
      {7, "0002\t3c00\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\t0\t800000\t0\t10000\t0\t0\t0\t0\tpwf2x\n", true},
      {3, "0002\t3c00\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\t0\t800000\t0\t10000\t0\t0\t0\t0\tpwf2x\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteFile(root_ + "/proc/bus/pci/devices", c.line);
    BUF_LIST* list = ReadPciDeviceList(c.major);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(BufListCount(list), c.kept ? 1u : 0u);
    if (c.kept) {
      const auto* dev = reinterpret_cast<const PciDevRecord*>(BufListNext(list, nullptr)->data);
      EXPECT_EQ(dev->bus, 0x3c);
      EXPECT_EQ(dev->dev, 0);
      EXPECT_EQ(dev->func, 0);
      EXPECT_EQ(dev->vendor_id, 0x1d7a);
      EXPECT_EQ(dev->device_id, 0x168a);
      EXPECT_EQ(dev->irq, 0x20u);
      EXPECT_EQ(dev->base_addr[0], 0xf0000004u);
      EXPECT_EQ(dev->domain_num, c.major >= 5 ? 2u : 0u);
      EXPECT_EQ(dev->config_size, 64u);
    }
    BufListDestroy(list);
  }
}

// A list of many lines is read as its lines, wherever the reads of the file end: a line longer
// than a line's room reads as two (as fgets cuts it), and the last line needs no line end.
TEST_F(PciScanTest, ALongDeviceListReadsLineByLine) {
  UseAdapters("");
  std::string text;
  std::vector<unsigned> buses;
  const std::string fields = "\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\t0\t800000\t0\t10000\t0\t0\t0\t0\t";
  for (unsigned i = 0; i < 300; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "0002\t%04x", (i + 1) << 8);
    // Names of growing length put the line ends at every place of a read.
    text += head + fields + std::string(i % 97, 'p') + "\n";
    buses.push_back(i + 1);
    if (i == 150) {
      // Past the room of a line: the rest reads as a line of its own, which does not read.
      std::snprintf(head, sizeof head, "0002\t%04x", 0xfe00);
      text += head + fields + std::string(900, 'p') + "\n";
      buses.push_back(0xfe);
    }
  }
  text += "0002\tff00" + fields + "last";
  buses.push_back(0xff);
  std::sort(buses.begin(), buses.end());
  WriteFile(root_ + "/proc/bus/pci/devices", text);
  for (const bool in_pass : {false, true}) {
    SCOPED_TRACE(in_pass);
    std::optional<HostScanPass> pass;
    if (in_pass) pass.emplace();
    BUF_LIST* list = ReadPciDeviceList(7);
    ASSERT_NE(list, nullptr);
    std::vector<unsigned> read;
    for (BUF_NODE* n = BufListNext(list, nullptr); n != nullptr; n = BufListNext(list, n)) {
      const auto* dev = reinterpret_cast<const PciDevRecord*>(n->data);
      EXPECT_EQ(dev->domain_num, 2u);
      EXPECT_EQ(dev->device_id, 0x168a);
      EXPECT_EQ(dev->region_size[0], 0x800000u);
      read.push_back(dev->bus);
    }
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, buses);
    BufListDestroy(list);
  }
}

// Within a pass the device list read again (the refresh) gives the devices the first read made,
// also when a record build changed one of the first list's devices; with the log on the list is
// scanned again and its lines are written again; another line form is scanned anew; the next
// pass reads the file again.
TEST_F(PciScanTest, APassKeepsTheDevicesItsDeviceListMadeAndTheNextPassReadsItAgain) {
  UseAdapters("");
  const std::string path = root_ + "/proc/bus/pci/devices";
  const std::string line = "\t1d7a168a\t20\tf0000004\t0\tf0800004\t0\t0\t0\t0\t800000\t0\t10000\t0\t0\t0\t0\tpwf2x\n";
  WriteFile(path, "0002\t3c00" + line);
  // The only device of a list (its bytes as the list holds them), and the list released.
  auto only_device = [](BUF_LIST* list) {
    std::string bytes;
    if (list != nullptr && BufListCount(list) == 1) {
      const BUF_NODE* node = BufListNext(list, nullptr);
      bytes.assign(reinterpret_cast<const char*>(node->data), node->length);
    }
    BufListDestroy(list);
    return bytes;
  };
  auto device = [](const std::string& bytes) {
    PciDevRecord dev{};
    if (bytes.size() == sizeof dev) std::memcpy(&dev, bytes.data(), sizeof dev);
    return dev;
  };
  {
    HostScanPass pass;
    BUF_LIST* first = ReadPciDeviceList(7);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(BufListCount(first), 1u);
    const BUF_NODE* node = BufListNext(first, nullptr);
    const std::string made(reinterpret_cast<const char*>(node->data), node->length);
    EXPECT_EQ(device(made).bus, 0x3c);
    EXPECT_EQ(device(made).domain_num, 2u);
    // A record build reads a device's header through its driver into the list's device.
    node->data[offsetof(PciDevRecord, config) + 8] = 0x77;
    WriteFile(path, "0002\t3d00" + line);

    EXPECT_EQ(only_device(ReadPciDeviceList(7)), made);

    LogAt("1");
    ReadDebugLevel();
    ::testing::internal::CaptureStderr();
    const std::string logged = only_device(ReadPciDeviceList(7));
    const std::string lines = ::testing::internal::GetCapturedStderr();
    CloseDebugLog();
    EXPECT_EQ(logged, made);
    EXPECT_NE(lines.find("GetAllPciDevInfo: bus:dev.func = 60:0.0"), std::string::npos) << lines;
    EXPECT_NE(lines.find("GetPciCfgData: ven_id = 0x1d7a, dev_id = 0x168a"), std::string::npos) << lines;

    // The host's earlier form reads the same line's fields one place later.
    EXPECT_EQ(device(only_device(ReadPciDeviceList(4))).device_id, 0x3c00);
    EXPECT_EQ(only_device(ReadPciDeviceList(7)), made);
    BufListDestroy(first);
  }
  HostScanPass next;
  EXPECT_EQ(device(only_device(ReadPciDeviceList(7))).bus, 0x3d);
}

// Within a pass a function's base addresses read again give what its resource file gave the
// first time: a line that does not read leaves its address as it was, an unreadable file leaves
// both; with the log on the file is looked at again for its lines; the next pass reads it again.
TEST_F(PciScanTest, APassKeepsEachFunctionsBaseAddressesAndTheNextPassReadsThemAgain) {
  UseAdapters("");
  const std::string folder = root_ + "/sys/bus/pci/devices/0000:3c:00.1";
  const std::string resource = folder + "/resource";
  ::mkdir(folder.c_str(), 0755);
  WriteFile(resource, "zz\n0x1 0x2 0x3\n0x00000000f0800000 0x00000000f0ffffff 0x0000000000040200\n");
  auto record_at = [](std::uint32_t function) {
    AdapterRecord rec{};
    rec.pci_domain = 0;
    rec.pci_bus = 0x3c;
    rec.pci_device = 0;
    rec.function_no = function;
    rec.pci_base_addr = 0x1234;
    rec.pci_base_addr2 = 0x5678;
    return rec;
  };
  auto addresses = [&](std::uint32_t function) {
    AdapterRecord rec = record_at(function);
    GetPciBaseAddr(&rec);
    return std::pair<std::uint64_t, std::uint64_t>{rec.pci_base_addr, rec.pci_base_addr2};
  };
  const std::pair<std::uint64_t, std::uint64_t> first_read{0x1234, 0xf0800000};
  const std::pair<std::uint64_t, std::uint64_t> untouched{0x1234, 0x5678};
  {
    HostScanPass pass;
    EXPECT_EQ(addresses(1), first_read);
    EXPECT_EQ(addresses(2), untouched);  // no such function
    WriteFile(resource, "0x00000000f1000000 0x00000000f17fffff 0x0000000000040200\n");
    EXPECT_EQ(addresses(1), first_read);
    EXPECT_EQ(addresses(2), untouched);

    LogAt("1");
    ReadDebugLevel();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(addresses(1), first_read);
    EXPECT_EQ(addresses(2), untouched);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    CloseDebugLog();
    EXPECT_NE(lines.find("GetPciBaseAddr: /sys/bus/pci/devices/0000:3c:00.1/resource opended."), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("GetPciBaseAddr: /sys/bus/pci/devices/0000:3c:00.2/resource failed."), std::string::npos)
        << lines;
  }
  HostScanPass next;
  EXPECT_EQ(addresses(1), (std::pair<std::uint64_t, std::uint64_t>{0xf1000000, 0x5678}));
}

// Within a pass a function's configuration, interrupt and resource files are read once: a second
// scan of the device list and the base addresses read again need none of them (they answer what
// the first reads gave, also when the files are gone); the next pass reads them again.
TEST_F(PciScanTest, APassReadsEachFunctionsFilesOnceAndKeepsWhatItMadeOfThem) {
  UseHost(R"({"adapters": [)" + NodeAdapter("hoxx", "10g", "0x168a", 0x3c, {{"vmnic0", "pwf2x"}}) + "]}");
  const std::string folder = root_ + "/sys/bus/pci/devices/0000:3c:00.0/";
  // The device of the list at bus 0x3c, as bytes.
  auto device_at_3c = [](BUF_LIST* list) {
    std::string bytes;
    for (BUF_NODE* n = BufListNext(list, nullptr); n != nullptr; n = BufListNext(list, n)) {
      PciDevRecord dev{};
      if (n->length != sizeof dev) continue;
      std::memcpy(&dev, n->data, sizeof dev);
      if (dev.bus == 0x3c) bytes.assign(reinterpret_cast<const char*>(n->data), n->length);
    }
    BufListDestroy(list);
    return bytes;
  };
  auto addresses = [] {
    AdapterRecord rec{};
    rec.pci_bus = 0x3c;
    rec.pci_base_addr = 0x1234;
    rec.pci_base_addr2 = 0x5678;
    GetPciBaseAddr(&rec);
    return std::pair<std::uint64_t, std::uint64_t>{rec.pci_base_addr, rec.pci_base_addr2};
  };
  const std::pair<std::uint64_t, std::uint64_t> untouched{0x1234, 0x5678};
  std::pair<std::uint64_t, std::uint64_t> read_first;
  {
    HostScanPass pass;
    const std::string first = device_at_3c(ReadPciDeviceList(7));
    ASSERT_EQ(first.size(), sizeof(PciDevRecord));
    PciDevRecord dev{};
    std::memcpy(&dev, first.data(), sizeof dev);
    EXPECT_EQ(dev.config[0] | dev.config[1] << 8, 0x1d7a) << "the configuration space read";
    read_first = addresses();
    EXPECT_NE(read_first, untouched);
    for (const char* name : {"config", "irq", "resource"}) ASSERT_EQ(::unlink((folder + name).c_str()), 0) << name;
    EXPECT_EQ(device_at_3c(ReadPciDeviceList(7)), first);
    EXPECT_EQ(addresses(), read_first);
  }
  HostScanPass next;
  EXPECT_EQ(addresses(), untouched) << "the next pass finds no resource file";
}

// Within a scope a database is read once and each set of ids looked up once: the same ids give
// the same names, also after the file changed; the next scope reads the file again.
TEST_F(PciScanTest, AScopeLooksEachSetOfIdsUpOnceInTheDatabaseItRead) {
  UseAdapters("");
  const std::string path = "/usr/share/scope_test.ids";
  WriteFile(root_ + path, "8086  First Vendor\n\t10fb  First Device\n\t\t1028 1f72  First Board\n\t1521  Other\n");
  PciDevRecord dev{};
  dev.vendor_id = 0x8086;
  dev.device_id = 0x10fb;
  dev.config[44] = 0x28;
  dev.config[45] = 0x10;
  dev.config[46] = 0x72;
  dev.config[47] = 0x1f;
  auto names = [&](const PciDevRecord& d) {
    char vendor[kPciVendorTextSize] = {}, product[kPciProductTextSize] = {};
    EXPECT_EQ(GetProdInfo(&d, path.c_str(), "", vendor, product, 0), 0);
    return std::string(vendor) + " / " + product;
  };
  PciDevRecord other = dev;
  other.device_id = 0x1521;
  {
    PciIdsScope scope;
    EXPECT_EQ(names(dev), "First Vendor / First Board");
    WriteFile(root_ + path, "8086  Second Vendor\n\t10fb  Second Device\n\t1521  Second Other\n");
    EXPECT_EQ(names(dev), "First Vendor / First Board");
    EXPECT_EQ(names(other), "First Vendor / Other") << "the scope's read";
  }
  PciIdsScope scope;
  EXPECT_EQ(names(dev), "Second Vendor / Second Device");
  EXPECT_EQ(names(other), "Second Vendor / Second Other");
}

// The system and maker databases of the simulated host, asked by lspci through a dump file and
// by the library for the same ids.
TEST_F(PciScanTest, NamesAgreeWithLspci) {
  UseAdapters("");
  const std::string sys_ids = root_ + "/usr/share/hwdata/pci.ids";
  const std::string maker_ids = root_ + "/usr/share/kolv_pci.ids";
  struct Ids {
    std::uint16_t vendor, device, sub_vendor, sub;
  };
  const Ids cases[] = {
      {0x8086, 0x1521, 0x8086, 0x0001}, {0x8086, 0x10fb, 0x1028, 0x1f72}, {0x8086, 0x10fb, 0x1234, 0x5678},
      {0x14e4, 0x1639, 0x0000, 0x0000}, {0x1d7a, 0x168a, 0x1d7a, 0x0201}, {0x1c5b, 0x8070, 0x1c5b, 0x0101},
      {0x1d7a, 0x1639, 0x1d7a, 0x9999}, {0x1c5b, 0x8084, 0x1c5b, 0x0410},
  };
  for (const Ids& c : cases) {
    char label[32];
    std::snprintf(label, sizeof label, "%04x:%04x %04x:%04x", c.vendor, c.device, c.sub_vendor, c.sub);
    SCOPED_TRACE(label);
    PciDevRecord dev{};
    dev.vendor_id = c.vendor;
    dev.device_id = c.device;
    dev.config[0] = static_cast<std::uint8_t>(c.vendor);
    dev.config[1] = static_cast<std::uint8_t>(c.vendor >> 8);
    dev.config[2] = static_cast<std::uint8_t>(c.device);
    dev.config[3] = static_cast<std::uint8_t>(c.device >> 8);
    dev.config[0x0B] = 0x02;
    dev.config[44] = static_cast<std::uint8_t>(c.sub_vendor);
    dev.config[45] = static_cast<std::uint8_t>(c.sub_vendor >> 8);
    dev.config[46] = static_cast<std::uint8_t>(c.sub);
    dev.config[47] = static_cast<std::uint8_t>(c.sub >> 8);
    char vendor[kPciVendorTextSize] = {}, product[kPciProductTextSize] = {};
    ASSERT_EQ(GetProdInfo(&dev, "/usr/share/hwdata/pci.ids", "/usr/share/kolv_pci.ids", vendor, product, 1), 0);

    std::string dump = "00:00.0 x\n";
    for (int row = 0; row < 4; ++row) {
      char line[64];
      int n = std::snprintf(line, sizeof line, "%02x:", row * 16);
      for (int i = 0; i < 16; ++i) n += std::snprintf(line + n, sizeof line - n, " %02x", dev.config[row * 16 + i]);
      dump += std::string(line) + "\n";
    }
    WriteFile(root_ + "/dump", dump + "\n");
    const std::string ids = product::IsLineVendor(c.vendor) ? maker_ids : sys_ids;
    std::string cmd = "lspci -vmm -F " + root_ + "/dump -i " + ids;
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::map<std::string, std::string> fields;
    char line[512];
    while (std::fgets(line, sizeof line, p) != nullptr) {
      std::string l(line);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      auto tab = l.find(":\t");
      if (tab != std::string::npos) fields[l.substr(0, tab)] = l.substr(tab + 2);
    }
    ASSERT_EQ(::pclose(p), 0) << cmd;
    char unknown_sub[32];
    std::snprintf(unknown_sub, sizeof unknown_sub, "Device %04x", c.sub);
    const std::string expected = fields["SDevice"].empty() || fields["SDevice"] == unknown_sub ? fields["Device"]
                                                                                               : fields["SDevice"];
    EXPECT_EQ(vendor, fields["Vendor"]);
    EXPECT_EQ(product, expected);
  }
}

}  // namespace
}  // namespace skelder::testing
