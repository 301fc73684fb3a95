// liborlan's instance database filled from the simulated storage drivers: the order of the
// records, what they hold, the ports dropped, and the failures of discovery.

#include <fcntl.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts.h"
#include "sim/backend/descriptors.h"
#include "sim/journal.h"
#include "storage/discovery.h"
#include "storage/library_config.h"
#include "storage/node_scan.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

using storage::priv_db;

// Loads the library on described hosts and looks straight into the records that discovery leaves
// behind. load_lib scans the drivers and keeps one priv_db with its hw_info for each accepted
// port; open_adapter and close_adapter work on such a record, and unload_lib takes everything
// down. The tests compare host numbers for order, fields for content, the log and the request
// journal for the path taken, and the leftovers after injected failures. Database, debug level,
// journal and failure counter are shared state, so tests that loop over cases take a new root each
// time and undo the settings they change.
std::vector<storage::u32> HostNumbers() {
  std::vector<storage::u32> out;
  for (priv_db* p : Records()) out.push_back(p->host_no);
  return out;
}

class DiscoveryTest : public StorageTest {
 protected:
  // The variable takes effect when set_debug_level runs, so the two calls belong together. The
  // level is a sum of bits: 2 for trace lines and 4 for error lines on standard error, and 1 for
  // the log file. The default of 6 gives both kinds of line without a file.
  void EnableLog(const char* level = "6") {
    ::setenv(storage::library().debug_env, level, 1);
    storage::set_debug_level();
  }
};

// Three ports A, B, C with B's device not accepted: C is inserted where B was dropped, so C comes
// first. Both transports place their records alike.
TEST_F(DiscoveryTest, RecordsStandInDiscoveryOrderUntilOneIsDropped) {
  for (const char* transport : {R"("transport": "node")", R"("transport": "native")"}) {
    NewRoot();
    auto port = [&](int host_no) { return std::string(transport) + R"(, "host_no": )" + std::to_string(host_no); };
    UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201",
                                   {{0, "0x168a", port(3), ""}, {1, "0x1651", port(4), ""}, {2, "0x168b", port(5), ""}})}));
    ASSERT_EQ(storage::load_lib(), 0u) << transport;
    // A, B and C have host numbers 3, 4 and 5, so 4 is missing and 5 stands before 3. User
    // instance numbers follow this order and not the PCI functions: instance 0 is host 5.
    EXPECT_EQ(HostNumbers(), (std::vector<storage::u32>{5, 3})) << transport;
    EXPECT_EQ(storage::get_pdb_from_user_instance(0)->host_no, 5u);
    EXPECT_EQ(storage::get_pdb_from_user_instance(1)->host_no, 3u);
    EXPECT_EQ(storage::get_pdb_from_user_instance(2), nullptr) << "instance equal to the count";
    EXPECT_EQ(storage::phy_info->count, 2u) << "the dropped port's hardware record went too";
    EXPECT_TRUE(storage::shared_data_ready());
    EXPECT_EQ(storage::unload_lib(), 0u);
    EXPECT_EQ(storage::priv_database, nullptr);
  }
}

TEST_F(DiscoveryTest, NodePortRecords) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3) + R"(, "iqn": "iqn.2001-04.com.example:p0")", ""}})}));
  ASSERT_EQ(storage::load_lib(), 0u);
  ASSERT_EQ(Records().size(), 1u);
  const priv_db& p = *Records()[0];
  const storage::hw_info& hw = *p.hw_info;
  EXPECT_EQ(p.drvr_inst, 0u);
  EXPECT_EQ(p.host_no, 3u);
  EXPECT_EQ(Text(p.iqn), "iqn.2001-04.com.example:p0");
  EXPECT_EQ(std::memcmp(p.mac, "\x00\x0e\x1e\x50\x00\x00", 6), 0);
  EXPECT_EQ(p.ipv4_port, 3260);
  EXPECT_EQ(p.mtu, 1500u);
  EXPECT_EQ(p.state, 1u) << "link up";
  EXPECT_EQ(p.port_speed, 10000u);
  EXPECT_EQ(Text(p.hba_name), "vmhba3");
  EXPECT_EQ(p.parent, nullptr);
  EXPECT_EQ(Text(hw.phys_path), "/dev/char/vmkdriver/pwf2i");
  // The scan has closed the node again; a loaded record holds a descriptor between open_adapter
  // and the last close_adapter.
  EXPECT_EQ(hw.oshandle, storage::kNoDescriptor);
  EXPECT_EQ(hw.native_driver, 0);
  EXPECT_EQ(hw.driver_loaded, 1);
  EXPECT_EQ(Text(hw.manufacturer), "Pelorin Communications");
  EXPECT_EQ(Text(hw.model_desc), "Brightwave BW57 Dual-Port 10GbE Converged Adapter");
  EXPECT_EQ(Text(hw.driver_name), "pwf2i");
  EXPECT_EQ(hw.vendor_id, 0x1d7a);
  EXPECT_EQ(hw.device_id, 0x168a);
  EXPECT_EQ(hw.ssdevice_id, 0x0201);
  EXPECT_EQ(hw.pci_bus, 0x30);
  EXPECT_EQ(hw.pci_func, 0);
  EXPECT_EQ(hw.pci_rev, 0x10);
  // The device id in the upper half and the PCI revision in the lower: 0x168a shifted left by 16,
  // plus 0x10.
  EXPECT_EQ(hw.chip_rev_id, 0x168a0010u);
  EXPECT_EQ(hw.mfw_version, 0x081E0200u);
  EXPECT_EQ(hw.pcie_width, 8u);
}

TEST_F(DiscoveryTest, ChannelPortRecords) {
  UseHost(HostOf({StorageAdapter(0, "current", "0x8070", "0x0101", {{4, "0x8084", R"("host_no": 9)", ""}})}));
  ASSERT_EQ(storage::load_lib(), 0u);
  ASSERT_EQ(Records().size(), 1u);
  const priv_db& p = *Records()[0];
  EXPECT_EQ(p.host_no, 9u);
  EXPECT_EQ(p.hw_info->native_driver, 1);
  EXPECT_EQ(p.hw_info->oshandle, storage::kNoDescriptor);
  // A port found through the channel has no character device behind it, so the path stays empty,
  // unlike in the node test above.
  EXPECT_EQ(Text(p.hw_info->phys_path), "");
  EXPECT_EQ(Text(p.hw_info->driver_name), "zori");
  EXPECT_EQ(Text(p.hw_info->manufacturer), "Kolvan Corporation");
  EXPECT_EQ(Text(p.hw_info->model_name), "WF2 Lka");
  EXPECT_EQ(p.hw_info->phy_port_number, 1);
}

// The current family numbers ports from the PCI function: four per board on the boards of the
// quad-port table, else two.
TEST_F(DiscoveryTest, PhysicalPortNumbers) {
  // The expected number is the PCI function modulo the ports per board, plus one. With subsystem
  // 0x0410, a board of four, function 6 gives 6 % 4 + 1 = 3; with 0x0101, a board of two, it gives
  // 6 % 2 + 1 = 1. The 10g row does not follow this rule: function 1 is expected as port 1.
  struct Case {
    const char* family;
    const char* subsystem;
    int function;
    const char* iscsi;
    int port_number;
  } cases[] = {
      {"current", "0x0410", 6, R"("transport": "node")", 3},
      {"current", "0x0101", 6, R"("transport": "node")", 1},
      {"current", "0x0410", 5, R"("transport": "node")", 2},
      {"current", "0x0410", 6, R"("transport": "native")", 3},
      {"current", "0x0101", 7, R"("transport": "native")", 2},
      {"10g", "0x0201", 1, R"("transport": "node")", 1},  // the driver's port number, from 1: its first port
  };
  for (const Case& c : cases) {
    NewRoot();
    const char* device = std::string(c.family) == "current" ? "0x8084" : "0x168a";
    UseHost(HostOf({StorageAdapter(0, c.family, std::string(c.family) == "current" ? "0x8070" : "0x168a", c.subsystem,
                                   {{c.function, device, c.iscsi, ""}})}));
    ASSERT_EQ(storage::load_lib(), 0u) << c.subsystem << " " << c.function;
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0]->hw_info->phy_port_number, c.port_number) << c.family << " " << c.subsystem << " " << c.function << " " << c.iscsi;
    ResetLibrary();
  }
}

TEST_F(DiscoveryTest, EachFamilysNodeIsScannedOnlyWhenItsChannelFindsNothing) {
  // "zori" has no port, so its signature is not published and "tuo" is scanned; "dorvi" found its
  // port, so "pwf2i" is not.
  UseHost(HostOf({StorageAdapter(0, "current", "0x8070", "0x0101", {{2, "0x8084", NodeIscsi(7), ""}}),
                  StorageAdapter(1, "10g", "0x168a", "0x0201", {{0, "0x168a", R"("host_no": 8)", ""}, {1, "0x168a", NodeIscsi(9), ""}})}));
  EnableLog("4");
  StderrCapture err;
  ASSERT_EQ(storage::load_lib(), 0u);
  std::string log = err.Take();
  // Host 8 came through the channel and host 7 through the node. Host 9 is a node port of the
  // family whose channel had already answered, so it is absent.
  EXPECT_EQ(HostNumbers(), (std::vector<storage::u32>{8, 7}));
  EXPECT_EQ(Text(Records()[1]->hw_info->phys_path), "/dev/char/vmkdriver/tuo");
  EXPECT_NE(log.find("orlannt_find_all_instances: vmk init failed. rc="), std::string::npos) << log;
}

TEST_F(DiscoveryTest, OpenTwiceCloseTwiceKeepsOneDescriptor) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}, {1, "0x168a", NodeIscsi(4), ""}})}));
  ASSERT_EQ(storage::load_lib(), 0u);
  priv_db* second = storage::get_pdb_from_user_instance(1);
  ASSERT_NE(second, nullptr);
  storage::u32 handle = 0;
  storage::u32 err = 0;
  ASSERT_EQ(storage::open_adapter(second, &handle, &err), 0u);
  EXPECT_EQ(handle, 2u) << "instance + 1";
  storage::u32 fd = second->hw_info->oshandle;
  EXPECT_NE(fd, storage::kNoDescriptor);
  storage::u32 again = 0;
  ASSERT_EQ(storage::open_adapter(second, &again, &err), 0u);
  EXPECT_EQ(again, handle);
  EXPECT_EQ(second->hw_info->oshandle, fd) << "not opened again";
  // Two opens share one descriptor and one handle; the count alone remembers how many closes are
  // due.
  EXPECT_EQ(second->hw_info->open_cnt, 2u);
  EXPECT_EQ(storage::get_pdb_from_user_handle(handle), second);
  // With 0 as the second argument the lookup gives the port's own record, with 1 it finds none.
  EXPECT_EQ(storage::get_vn_pdb_from_user_handle(handle, 0), second);
  EXPECT_EQ(storage::get_vn_pdb_from_user_handle(handle, 1), nullptr);

  int close_err = 0;
  ASSERT_EQ(storage::close_adapter(second, &close_err), 0u);
  EXPECT_EQ(second->hw_info->open_cnt, 1u);
  EXPECT_EQ(storage::get_pdb_from_user_handle(handle), second) << "still open";
  ASSERT_EQ(storage::close_adapter(second, &close_err), 0u);
  EXPECT_EQ(second->hw_info->open_cnt, 0u);
  // Handle and descriptor are reset together with the count, which is why the old handle number is
  // no longer found below.
  EXPECT_EQ(second->hw_info->apihandle, 0u);
  EXPECT_EQ(second->hw_info->oshandle, storage::kNoDescriptor);
  EXPECT_EQ(storage::get_pdb_from_user_handle(handle), nullptr);
  EXPECT_EQ(storage::close_adapter(second, &close_err), 0u) << "a close at count 0 does nothing";
  // 0 is the apihandle of a closed record, so a lookup of 0 must not match one of those.
  EXPECT_EQ(storage::get_pdb_from_user_handle(0), nullptr);
  EXPECT_EQ(storage::close_adapter(nullptr, &close_err), 1u);
}

TEST_F(DiscoveryTest, AdapterOpenAndCloseFailures) {
  // The node is opened and closed by the character-device test and by the scan before the
  // adapter's open.
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})},
                 R"("faults": [{"on": "pwf2i", "request": "open", "errno": "EACCES", "skip": 2, "count": 1},
                               {"on": "pwf2i", "request": "close", "errno": "EIO", "skip": 2, "count": 1}])"));
  // The load uses up the two skipped opens and closes of the faults, so the first open_adapter
  // fails, and so does the first close_adapter after a successful open.
  ASSERT_EQ(storage::load_lib(), 0u);
  priv_db* p = storage::get_pdb_from_user_instance(0);
  storage::u32 handle = 0;
  storage::u32 err = 0;
  // The return value says no more than that the open failed; the system's error number comes back
  // in err.
  EXPECT_EQ(storage::open_adapter(p, &handle, &err), 1u);
  EXPECT_EQ(err, static_cast<storage::u32>(EACCES));
  EXPECT_EQ(p->hw_info->open_cnt, 0u);
  EXPECT_EQ(p->hw_info->apihandle, 0u);
  ASSERT_EQ(storage::open_adapter(p, &handle, &err), 0u);
  int close_err = 0;
  EXPECT_EQ(storage::close_adapter(p, &close_err), 1u);
  EXPECT_EQ(close_err, EIO);
  EXPECT_EQ(p->hw_info->open_cnt, 1u) << "stays open";
  EXPECT_EQ(storage::get_pdb_from_user_handle(handle), p);
  // Count, handle and descriptor survived the failed close, so this second try can finish it.
  EXPECT_EQ(storage::close_adapter(p, &close_err), 0u);
  EXPECT_EQ(storage::get_pdb_from_user_handle(handle), nullptr);
}

TEST_F(DiscoveryTest, TeardownClosesWhatIsOpen) {
  UseHost(OneNodePortHost());
  ASSERT_EQ(storage::load_lib(), 0u);
  priv_db* p = storage::get_pdb_from_user_instance(0);
  storage::u32 handle = 0;
  storage::u32 err = 0;
  ASSERT_EQ(storage::open_adapter(p, &handle, &err), 0u);
  // oshandle is unsigned, while the simulator looks descriptors up as int. The number is saved
  // here because the record must not be read after unload_lib.
  int fd = static_cast<int>(p->hw_info->oshandle);
  ASSERT_NE(sim::FindSimDescriptor(fd), nullptr) << "the node is open";
  EXPECT_EQ(storage::unload_lib(), 0u);
  EXPECT_EQ(sim::FindSimDescriptor(fd), nullptr) << "the descriptor was closed";
  EXPECT_FALSE(Exists(SharedFile()));
  EXPECT_EQ(storage::unload_lib(), 0u) << "nothing left to tear down";
}

// Failures of the setup and of discovery, and what the library is left with.
TEST_F(DiscoveryTest, SetupFailures) {
  // The result tells two kinds of failure apart: 1 when the setup or the access to the driver
  // fails, 0 when the driver answered but no port was usable. In the second kind load_lib reports
  // success with an empty database, and the error shows in the log.
  struct Case {
    const char* what;
    std::string host;
    storage::u32 result;
    const char* message;
  } cases[] = {
      {"not root", HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})}, R"("host": {"euid": 1000})"),
       1, "orlan_load_lib:liborlan: ERROR - liborlan must be loaded with root privileges."},
      {"not the platform's kernel", HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})}, R"("host": {"sysname": "Linux"})"),
       1, "orlan_load_lib:ERROR - liborlan supported for ESXi only"},
      {"no storage driver at all", HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", "", R"("host_no": 2)"}})}),
       1, "orlan_find_all_instances: not found: /dev/char/vmkdriver/pwf2i"},
      {"the HBA count fails", HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})},
                                    R"("faults": [{"on": "pwf2i", "request": "storage.1", "driver_status": 5}])"),
       1, "orlan_find_all_instances: hba count failed."},
      {"every host number fails", HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})},
                                        R"("faults": [{"on": "pwf2i", "request": "storage.2", "driver_status": 1}])"),
       0, "orlan_load_lib: ERROR finding adapters."},
      {"only unaccepted devices", HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x1651", NodeIscsi(3), ""}})}),
       0, "orlan_load_lib: ERROR finding adapters."},
  };
  for (const Case& c : cases) {
    NewRoot();
    UseHost(c.host);
    EnableLog("4");
    StderrCapture err;
    EXPECT_EQ(storage::load_lib(), c.result) << c.what;
    std::string log = err.Take();
    EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ":\n" << log;
    // Both kinds of failure must end in the same state: no records, no shared file and no
    // semaphore set, where -1 means that the key has no set.
    EXPECT_EQ(storage::priv_database, nullptr) << c.what;
    EXPECT_EQ(storage::phy_info, nullptr) << c.what;
    EXPECT_FALSE(Exists(SharedFile())) << c.what;
    EXPECT_EQ(SetOf(storage::db_semkey()), -1) << c.what;
  }
}

TEST_F(DiscoveryTest, PortsWithoutHostNumberOrPciInformationAreLeftOut) {
  // Two ports are described, so the driver counts 2. If the first host number fails, one port is
  // found and one is still awaited, so the scan goes on up to kMaxHostIndices requests. If PCI
  // information fails, the port has been counted already, and 2 requests end the scan.
  struct Case {
    const char* what;
    const char* faults;
    std::vector<storage::u32> host_numbers;
    std::size_t host_number_requests;  // the scan ends when the driver's count is used up
  } cases[] = {
      // Index 0 is skipped without lowering the count; index 1 is the second port; later
      // indices answer no port until the bound ends the scan.
      {"host number of the first port", R"([{"on": "pwf2i", "request": "storage.2", "driver_status": 1, "count": 1}])", {4},
       storage::kMaxHostIndices},
      // A port without PCI information counts as one of the driver's ports.
      {"PCI information of the first port", R"([{"on": "pwf2i", "request": "storage.3", "driver_status": 1, "count": 1}])", {4}, 2},
      {"PCI information of the second port", R"([{"on": "pwf2i", "request": "storage.3", "errno": "EIO", "skip": 1}])", {3}, 2},
      {"port information of the first port: kept without its port fields", R"([{"on": "pwf2i", "request": "storage.4", "driver_status": 1, "count": 1}])", {3, 4}, 2},
  };
  sim::Journal().Enable(true);
  for (const Case& c : cases) {
    NewRoot();
    UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}, {1, "0x168a", NodeIscsi(4), ""}})},
                   std::string(R"("faults": )") + c.faults));
    // Emptied after the host is set up, so that the entries counted below come from load_lib.
    sim::Journal().Clear();
    ASSERT_EQ(storage::load_lib(), 0u) << c.what;
    EXPECT_EQ(HostNumbers(), c.host_numbers) << c.what;
    EXPECT_EQ(sim::Journal().NodeEntries("storage.2").size(), c.host_number_requests) << c.what;
    for (priv_db* p : Records()) EXPECT_NE(p->hw_info, nullptr) << c.what << ": every record has a hardware record";
    ResetLibrary();
  }
  sim::Journal().Enable(false);
  sim::Journal().Clear();
}

TEST_F(DiscoveryTest, PortFieldsOfAFailedPortRequestStayEmpty) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})},
                 R"("faults": [{"on": "pwf2i", "request": "storage.4", "errno": "EIO"}])"));
  ASSERT_EQ(storage::load_lib(), 0u);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Text(Records()[0]->iqn), "");
  EXPECT_EQ(Text(Records()[0]->hw_info->manufacturer), "");
  EXPECT_EQ(Records()[0]->hw_info->device_id, 0x168a) << "the PCI fields are there";
}

TEST_F(DiscoveryTest, DriverTextsAreCopiedWithinTheirFields) {
  // 24 characters and 300 more make 324, too long for the 256-byte field. 255 survive: the prefix
  // and 231 of the x characters.
  std::string iqn = "iqn.2001-04.com.example:" + std::string(300, 'x');
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3) + R"(, "iqn": ")" + iqn + R"(")", ""}})}));
  ASSERT_EQ(storage::load_lib(), 0u);
  const priv_db& p = *Records()[0];
  EXPECT_EQ(Text(p.iqn), iqn.substr(0, 255)) << "the driver's full 256 bytes, cut to leave the terminator";
  EXPECT_EQ(p.iqn[255], 0);
  // The trace of the record reads no further than the field either.
  EnableLog("2");
  StderrCapture err;
  storage::print_priv_data(Records()[0]);
  std::string log = err.Take();
  EXPECT_NE(log.find(" iqn: " + iqn.substr(0, 255) + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find("orlan_print_priv_data API Private Data:\n"), std::string::npos) << log;
  // The bytes 00 0e 1e 50 00 00 in the log's number form: hex with a trailing h from 10 up, a
  // plain digit below that.
  EXPECT_NE(log.find(" mac: 0:Eh:1Eh:50h:0:0\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" phy port_number: 1\n"), std::string::npos) << log;
}

TEST_F(DiscoveryTest, AnAllocationFailureFreesEveryRecord) {
  // Two ports on the 10G node, one on the current family's channel. A failed record or list
  // allocation frees every record found so far; a failed request block only skips its port.
  std::string host = HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}, {1, "0x168a", NodeIscsi(4), ""}}),
                             StorageAdapter(1, "current", "0x8070", "0x0101", {{2, "0x8084", R"("host_no": 5)", ""}})});
  // The largest number of records seen after a load that came through. Reaching 3, the number of
  // ports on this host, ends the loop before its bound of 40.
  std::size_t most = 0;
  for (long n = 0; n < 40 && most < 3; ++n) {
    NewRoot();
    UseHost(host);
    // Lets n allocations pass before one fails, so a rising n moves the failure through load_lib
    // one allocation at a time.
    storage::set_allocation_failure(n);
    storage::u32 r = storage::load_lib();
    storage::set_allocation_failure(-1);
    // Both conditions are needed: load_lib also answers 0 when it ends up with no usable port, and
    // then there are no records to look at.
    if (r == 0 && storage::shared_data_ready()) {
      for (priv_db* p : Records()) EXPECT_NE(p->hw_info, nullptr) << "allocation " << n;
      most = std::max(most, Records().size());
    } else {
      EXPECT_EQ(storage::priv_database, nullptr) << "allocation " << n;
      EXPECT_EQ(storage::phy_info, nullptr) << "allocation " << n;
      EXPECT_FALSE(storage::shared_data_ready()) << "allocation " << n;
    }
    ResetLibrary();
  }
  EXPECT_EQ(most, 3u) << "enough allocations succeed at last";
}

TEST_F(DiscoveryTest, CharacterNodeTest) {
  UseHost(OneNodePortHost());
  // The answer is 0 for a character device and 1 for everything else tried here: a regular file, a
  // missing path and null.
  EXPECT_EQ(storage::charnode_exist("/dev/char/vmkdriver/pwf2i"), 0);
  WriteFile(root_ + "/regular", "x");
  EXPECT_EQ(storage::charnode_exist("/regular"), 1);
  EXPECT_EQ(storage::charnode_exist("/dev/char/vmkdriver/tuo"), 1) << "missing";
  EXPECT_EQ(storage::charnode_exist(nullptr), 1);
}

TEST_F(DiscoveryTest, DeviceIdsEachScanAccepts) {
  // Taken from the library's own list, so the test holds for whichever id is configured first; the
  // cast brings it to the 16 bits of a PCI device id.
  const storage::u16 ten_gig = static_cast<storage::u16>(storage::library().ten_gig_device_ids[0]);
  struct Case {
    // The refused ids are mostly near misses. Bit 8 is allowed on 0x8084, giving 0x8184, but bit 9
    // gives 0x8284 and is refused, and so is 0x8190, which is 0x8090 with bit 8 set.
    storage::u16 device;
    bool node, channel;
  } cases[] = {
      {0x8084, true, true},   // the current family's storage function
      {0x8184, true, true},   // its second id, bit 8 set
      {0x8090, false, true},  // the further id only the management channel serves
      {0x8284, false, false}, {0x8085, false, false}, {0x8190, false, false},
      {ten_gig, true, true},  {0x1234, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.device);
    EXPECT_EQ(storage::is_accepted_node_device(c.device), c.node);
    EXPECT_EQ(storage::is_accepted_channel_device(c.device), c.channel);
  }
}

TEST_F(DiscoveryTest, Helpers) {
  // Two digits make one byte, after an optional 0x or 0X. A pair counts up to its first bad digit,
  // so 1g gives 1 and zz gives 0; a lone last digit is dropped, so ABC gives AB and then zeros.
  struct Hex {
    const char* text;
    std::vector<storage::u8> bytes;
  } hex[] = {{"0x0A0b", {0x0A, 0x0B, 0, 0, 0, 0}},
             {nullptr, {0, 0, 0, 0, 0, 0}},
             {"ABC", {0xAB, 0, 0, 0, 0, 0}},
             {"0X1g2h", {0x01, 0x02, 0, 0, 0, 0}},
             {"zz01", {0x00, 0x01, 0, 0, 0, 0}},
             {"0102030405060708", {1, 2, 3, 4, 5, 6}}};
  for (const Hex& h : hex) {
    // The 0xEE fill would show any byte left untouched: the expected zeros have to be written by
    // to_array_hex, for a null text too.
    std::vector<storage::u8> out(6, 0xEE);
    storage::to_array_hex(out.data(), h.text, 6);
    EXPECT_EQ(out, h.bytes) << (h.text ? h.text : "null");
  }
  const storage::u8 wwn[] = {1, 2, 3, 4};
  storage::u8 reversed[4] = {};
  storage::revcpy(reversed, wwn, 4);
  EXPECT_EQ(std::memcmp(reversed, "\x04\x03\x02\x01", 4), 0);
  const storage::u8 zero[4] = {};
  EXPECT_EQ(storage::is_non_zero(zero, 4), 0u);
  EXPECT_EQ(storage::is_non_zero(wwn, 4), 1u);
  // A length of 0 looks at no byte, so even an array of non-zero bytes answers 0.
  EXPECT_EQ(storage::is_non_zero(wwn, 0), 0u);
  int x = 0;
  EXPECT_EQ(storage::bit64_to_ptr(storage::ptr_to_64bit(&x)), &x);
}

}  // namespace
}  // namespace skelder::testing
