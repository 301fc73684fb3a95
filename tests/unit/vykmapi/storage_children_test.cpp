// The iSCSI and FCoE child functions found in the sysfs classes: which parents get which child,
// their handles after the physical records, their state, and the FCoE service-name update.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/core/adapter_names.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/host/storage_children.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

using Listing = std::vector<std::pair<std::string, std::uint32_t>>;

std::string Function(int fn, const char* interface, const std::string& offload) {
  char mac[24];
  std::snprintf(mac, sizeof mac, "00:0e:1e:00:02:%02x", fn);
  return R"({"functions": [{"function": )" + std::to_string(fn) + R"(, "interface": ")" + interface +
         R"(", "mac": ")" + mac + R"(")" + offload + "}]}";
}

std::string Host() {
  return R"({"name": "hoxx", "family": "10g",
             "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
             "location": {"bus": 60}, "ports": [)" +
         Function(0, "vmnic0", R"(, "iscsi": {"host_no": 3, "bound": true}, "fcoe": {"host_no": 5, "online": true})") +
         "," + Function(1, "vmnic1", R"(, "fcoe": {"host_no": 6, "online": false})") + "," +
         Function(2, "vmnic10", R"(, "iscsi": {"host_no": 4, "bound": false}, "fcoe": {"host_no": 9})") + R"(]},
          {"name": "kwad", "family": "gigabit",
           "pci": {"vendor": "0x1d7a", "device": "0x1639", "subsystem_vendor": "0x1d7a", "subsystem": "0x0301"},
           "location": {"bus": 4}, "ports": [)" +
         Function(0, "vmnic2", R"(, "iscsi": {"host_no": 7}, "fcoe": {"host_no": 8})") + "]}";
}

class StorageChildrenTest : public VykmapiHostTest {};

TEST_F(StorageChildrenTest, ChildrenFollowThePhysicalRecordsParentByParent) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_EQ(pelmapi.iscsi_mode, 2u);
  EXPECT_EQ(Handles(pelmapi.phy_list), (Listing{{"vmnic2", 1}, {"vmnic10", 2}, {"vmnic1", 3}, {"vmnic0", 4}}));
  // The gigabit NIC gets its iSCSI child but no FCoE child; vmnic10's host does not match vmnic1.
  EXPECT_EQ(Handles(pelmapi.iscsi_list), (Listing{{"iscsi_vmnic2", 5}, {"iscsi_vmnic10", 6}, {"iscsi_vmnic0", 9}}));
  EXPECT_EQ(Handles(pelmapi.fcoe_list), (Listing{{"fcoe_vmnic10", 7}, {"fcoe_vmnic1", 8}, {"fcoe_vmnic0", 10}}));

  struct Row {
    const char* name;
    std::uint32_t nic_type;
    const char* parent;
    std::uint32_t loaded;
    const char* fc_host;
  };
  for (const Row& r : {Row{"iscsi_vmnic0", kNicIscsiChild, "vmnic0", 1, ""},
                       Row{"iscsi_vmnic10", kNicIscsiChild, "vmnic10", 0, ""},
                       Row{"iscsi_vmnic2", kNicIscsiChild, "vmnic2", 1, ""},
                       Row{"fcoe_vmnic0", kNicFcoeChild, "vmnic0", 1, "host5"},
                       Row{"fcoe_vmnic1", kNicFcoeChild, "vmnic1", 0, "host6"},
                       Row{"fcoe_vmnic10", kNicFcoeChild, "vmnic10", 1, "host9"}}) {
    SCOPED_TRACE(r.name);
    AdapterRecord* child = Find(r.name);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->info.nic_type, r.nic_type);
    ASSERT_NE(child->parent, nullptr);
    EXPECT_STREQ(child->parent->service_name, r.parent);
    EXPECT_EQ(child->info.driver_loaded, r.loaded);
    EXPECT_STREQ(child->fcoe_host_name.Get().text, r.fc_host);
    EXPECT_EQ(child->pci_bus, child->parent->pci_bus);
    EXPECT_EQ(child->function_no, child->parent->function_no);
    EXPECT_EQ(child->chip_rev_id, child->parent->chip_rev_id);
    EXPECT_EQ(r.nic_type == kNicIscsiChild ? child->parent->iscsi_child : child->parent->fcoe_child, child);
  }
  EXPECT_EQ(Find("vmnic2")->fcoe_child, nullptr);
}

TEST_F(StorageChildrenTest, TheSysfsClassesDecideTheChildren) {
  struct Case {
    const char* what;
    void (*change)(const std::string& root);
    Listing iscsi;
    Listing fcoe;
  };
  const Case cases[] = {
      {"a second host naming the same NIC adds no second child",
       [](const std::string& root) { WriteFile(root + "/sys/class/iscsi_host/host20/netdev", "vmnic0\n"); },
       {{"iscsi_vmnic2", 5}, {"iscsi_vmnic10", 6}, {"iscsi_vmnic0", 9}},
       {{"fcoe_vmnic10", 7}, {"fcoe_vmnic1", 8}, {"fcoe_vmnic0", 10}}},
      {"the legacy transport: no iSCSI children",
       [](const std::string& root) {
         ::rmdir((root + "/sys/class/iscsi_transport/pwf2i").c_str());
         ::mkdir((root + "/sys/class/iscsi_transport/gallnix_v2").c_str(), 0755);
       },
       {},
       {{"fcoe_vmnic10", 5}, {"fcoe_vmnic1", 6}, {"fcoe_vmnic0", 7}}},
      {"an FC host without npiv_vports_inuse or of another driver is no child",
       [](const std::string& root) {
         ::unlink((root + "/sys/class/fc_host/host9/npiv_vports_inuse").c_str());
         WriteFile(root + "/sys/class/fc_host/host6/symbolic_name", "otherfc over vmnic1\n");
       },
       {{"iscsi_vmnic2", 5}, {"iscsi_vmnic10", 6}, {"iscsi_vmnic0", 7}},
       {{"fcoe_vmnic0", 8}}},
      {"words after 'over ' end at a dot or a dash",
       [](const std::string& root) {
         WriteFile(root + "/sys/class/fc_host/host9/symbolic_name", "pwf2fc v7 over vmnic1.port-2\n");
       },
       {{"iscsi_vmnic2", 5}, {"iscsi_vmnic10", 6}, {"iscsi_vmnic0", 8}},
       {{"fcoe_vmnic1", 7}, {"fcoe_vmnic0", 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseAdapters(Host());
    if (HasFatalFailure()) return;
    c.change(root_);
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    EXPECT_EQ(Handles(pelmapi.iscsi_list), c.iscsi);
    EXPECT_EQ(Handles(pelmapi.fcoe_list), c.fcoe);
    VykmapiUninitialize();
  }
}

TEST_F(StorageChildrenTest, TheFcoeServiceNameFollowsTheOnlineHost) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  AdapterRecord* child = Find("fcoe_vmnic0");
  ASSERT_NE(child, nullptr);
  // The fabric moved the port to another FC host; the old one went down.
  WriteFile(root_ + "/sys/class/fc_host/host5/port_state", "Linkdown\n");
  WriteFile(root_ + "/sys/class/fc_host/host30/npiv_vports_inuse", "0\n");
  WriteFile(root_ + "/sys/class/fc_host/host30/symbolic_name", "pwf2fc v7.13 over vmnic0\n");
  WriteFile(root_ + "/sys/class/fc_host/host30/port_state", "Online\n");
  char name[64];
  ASSERT_EQ(GetNicServiceName(child, name, sizeof name), VYKMAPI_OK);
  EXPECT_STREQ(name, "fcoe_vmnic0");
  EXPECT_STREQ(child->fcoe_host_name.Get().text, "host30");
  EXPECT_EQ(child->info.driver_loaded, 1u);
  EXPECT_EQ(FcoeDeviceOnLine(child), 1);

  // No online host: nothing changes.
  WriteFile(root_ + "/sys/class/fc_host/host30/port_state", "Linkdown\n");
  EXPECT_EQ(UpdateFcoeServiceName(child), 0);
  EXPECT_STREQ(child->fcoe_host_name.Get().text, "host30");
  EXPECT_EQ(FcoeDeviceOnLine(child), 0);
}

TEST_F(StorageChildrenTest, FileHelpers) {
  UseAdapters(Host());
  WriteFile(root_ + "/dir/a", "first line\nsecond\n");
  char text[32] = "untouched";
  ReadFileContent("/dir", "missing", text, sizeof text);
  EXPECT_STREQ(text, "untouched");
  ReadFileContent("/dir", "a", text, sizeof text);
  EXPECT_STREQ(text, "first line");
  ReadFileContent("/dir", "a", text, 6);
  EXPECT_STREQ(text, "firs");
  EXPECT_EQ(FileFoundInDir("/dir", "a"), 1);
  EXPECT_EQ(FileFoundInDir("/dir", "b"), 0);
  EXPECT_EQ(FileFoundInDir("/nowhere", "a"), 0);
  EXPECT_EQ(FindIscsi(), 2u);
  ::rmdir((root_ + "/sys/class/iscsi_transport/pwf2i").c_str());
  EXPECT_EQ(FindIscsi(), 0u);

  // Within a pass the answers are those of the first read, cut to each caller's room.
  {
    HostScanPass pass;
    ReadFileContent("/dir", "a", text, 6);
    EXPECT_STREQ(text, "firs");
    EXPECT_EQ(FileFoundInDir("/dir", "b"), 0);
    WriteFile(root_ + "/dir/a", "changed\n");
    WriteFile(root_ + "/dir/b", "");
    ReadFileContent("/dir", "a", text, sizeof text);
    EXPECT_STREQ(text, "first line");
    ReadFileContent("/dir", "a", text, 12);
    EXPECT_STREQ(text, "first line");
    ReadFileContent("/dir", "a", text, 11);
    EXPECT_STREQ(text, "first lin");
    EXPECT_EQ(FileFoundInDir("/dir", "a"), 1);
    EXPECT_EQ(FileFoundInDir("/dir", "b"), 0) << "the entry as first looked for";
  }
  ReadFileContent("/dir", "a", text, sizeof text);
  EXPECT_STREQ(text, "changed");
  EXPECT_EQ(FileFoundInDir("/dir", "b"), 1);

  // What a pass has seen of a folder or a file answers for its entries: the folder's names, the
  // file's read; other entries by their status at the first look.
  ::symlink("nowhere", (root_ + "/dir/link").c_str());
  for (const char* name : {"", ".", "..", "a/", "a/x", "missing"}) EXPECT_EQ(FileFoundInDir("/dir", name), 0) << name;
  EXPECT_EQ(FileFoundInDir("/dir", "link"), 1) << "a link to nothing is an entry";
  WriteFile(root_ + "/listed/a", "");
  {
    HostScanPass pass;
    ASSERT_NE(ScannedFolder("/listed"), nullptr);
    char missing[8] = "";
    ReadFileContent("/dir", "c", missing, sizeof missing);
    WriteFile(root_ + "/listed/new", "");
    WriteFile(root_ + "/dir/c", "now\n");
    ::unlink((root_ + "/listed/a").c_str());
    EXPECT_EQ(FileFoundInDir("/listed", "a"), 1) << "the folder as the pass listed it";
    EXPECT_EQ(FileFoundInDir("/listed", "new"), 0);
    EXPECT_EQ(FileFoundInDir("/dir", "c"), 0) << "the file as the pass read it";
    EXPECT_EQ(FileFoundInDir("/dir", "link"), 1);
    ::unlink((root_ + "/dir/link").c_str());
    EXPECT_EQ(FileFoundInDir("/dir", "link"), 1) << "the entry as first looked for";
  }
  EXPECT_EQ(FileFoundInDir("/listed", "a"), 0);
  EXPECT_EQ(FileFoundInDir("/listed", "new"), 1);
  EXPECT_EQ(FileFoundInDir("/dir", "c"), 1);
  EXPECT_EQ(FileFoundInDir("/dir", "link"), 0);
}

// The children of every parent with their handles, parents, FC hosts and states.
using Children = std::vector<std::tuple<std::string, std::uint32_t, std::string, std::string, std::uint32_t>>;
Children AllChildren() {
  Children out;
  for (const AdapterList* list : {&pelmapi.iscsi_list, &pelmapi.fcoe_list}) {
    for (const AdapterRecord* r = list->head; r != nullptr; r = r->next) {
      out.emplace_back(r->service_name, r->handle, r->parent != nullptr ? r->parent->service_name : "",
                       r->fcoe_host_name.Get().text, r->info.driver_loaded);
    }
  }
  return out;
}

TEST_F(StorageChildrenTest, EachHostFolderIsReadOncePerInitialisationOrRefresh) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "initialisation" : "refresh");
    if (pass == 1) {
      ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
    }
    std::vector<std::string> reads = LastHostScanPassReads();
    std::vector<std::string> once = reads;
    std::sort(once.begin(), once.end());
    once.erase(std::unique(once.begin(), once.end()), once.end());
    EXPECT_EQ(once.size(), reads.size());
    for (const char* dir : {"/sys/class/iscsi_transport", "/sys/class/iscsi_host", "/sys/class/uio",
                            "/sys/class/uio/uio0/device", "/sys/class/fc_host"}) {
      EXPECT_NE(std::find(reads.begin(), reads.end(), dir), reads.end()) << dir;
    }
    // An FC host's npiv_vports_inuse is looked for by its status, without listing the host's folder.
    for (const std::string& dir : reads) EXPECT_NE(dir.rfind("/sys/class/fc_host/", 0), 0u) << dir;
  }
}

// The large host with storage (68 storage ports) gives the children a search without passes
// gives.
TEST_F(StorageChildrenTest, TheStorageHostAnswersAsWithoutPasses) {
  root_ = MakeScratchDir();
  ASSERT_EQ(std::system((std::string(SKELDER_SOURCE_DIR) + "/tests/hosts/make-large-host --storage " + root_).c_str()), 0);
  LayOutRoot();
  Children with[2];
  for (bool passes : {false, true}) {
    SetHostScanPassesForTesting(passes);
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    with[passes] = AllChildren();
    if (passes) {
      ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
      EXPECT_EQ(AllChildren(), with[passes]) << "a refresh";
    }
    VykmapiUninitialize();
  }
  SetHostScanPassesForTesting(true);
  EXPECT_EQ(with[true], with[false]);
  std::size_t iscsi = 0, fcoe = 0;
  for (const auto& child : with[true]) (std::get<0>(child).compare(0, 6, "iscsi_") == 0 ? iscsi : fcoe)++;
  EXPECT_EQ(iscsi, 32u);
  EXPECT_EQ(fcoe, 36u);
}

// Within a pass the walks after the first look the records' names up among the hosts' lines: each
// record gets the child, handle and FC host that a walk of its own, host by host, gives it. The
// records are walked vmnic2, vmnic10, vmnic1, vmnic0, and the hosts from the last name to the
// first.
TEST_F(StorageChildrenTest, EveryRecordsWalkFindsWhatAWalkWithoutPassesFinds) {
  struct Case {
    const char* what;
    void (*change)(const std::string& root);
    const char* fc_host_of_vmnic0;
  };
  const Case cases[] = {
      {"the host as laid out", [](const std::string&) {}, "host5"},
      {"two FC hosts over vmnic0: the first one walked names the child",
       [](const std::string& root) {
         WriteFile(root + "/sys/class/fc_host/host50/npiv_vports_inuse", "0\n");
         WriteFile(root + "/sys/class/fc_host/host50/symbolic_name", "pwf2fc v7 over vmnic0\n");
         WriteFile(root + "/sys/class/fc_host/host50/port_state", "Linkdown\n");
       },
       "host50"},
      {"the FC host walked first over vmnic0 has no npiv_vports_inuse",
       [](const std::string& root) {
         WriteFile(root + "/sys/class/fc_host/host50/symbolic_name", "pwf2fc v7 over vmnic0\n");
         WriteFile(root + "/sys/class/fc_host/host50/port_state", "Linkdown\n");
       },
       "host5"},
      {"hosts with empty, missing and shared lines",
       [](const std::string& root) {
         WriteFile(root + "/sys/class/iscsi_host/host20/netdev", "\n");
         ::mkdir((root + "/sys/class/iscsi_host/host21").c_str(), 0755);
         WriteFile(root + "/sys/class/iscsi_host/host22/netdev", "vmnic1\n");
         WriteFile(root + "/sys/class/iscsi_host/host23/netdev", "vmnic1\n");
         WriteFile(root + "/sys/class/fc_host/host40/npiv_vports_inuse", "0\n");
         WriteFile(root + "/sys/class/fc_host/host40/symbolic_name", "pwf2fc v7 over \n");
         WriteFile(root + "/sys/class/fc_host/host41/npiv_vports_inuse", "0\n");
       },
       "host5"},
      {"vmnic0 is no FCoE parent: its FC hosts name another network device",
       [](const std::string& root) {
         WriteFile(root + "/sys/class/fc_host/host5/symbolic_name", "pwf2fc v7 over vmnic7\n");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseAdapters(Host());
    if (HasFatalFailure()) return;
    c.change(root_);
    Children with[2];
    for (bool passes : {false, true}) {
      SetHostScanPassesForTesting(passes);
      ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
      with[passes] = AllChildren();
      const AdapterRecord* child = Find("fcoe_vmnic0");
      EXPECT_STREQ(child != nullptr ? child->fcoe_host_name.Get().text : "", c.fc_host_of_vmnic0) << "passes " << passes;
      VykmapiUninitialize();
    }
    SetHostScanPassesForTesting(true);
    EXPECT_EQ(with[true], with[false]);
  }
}

// Within one pass the FCoE service-name update of every child finds the first online host over its
// parent in the walk's order (the hosts from the last name to the first), as the update of each
// child alone does.
TEST_F(StorageChildrenTest, TheFcoeServiceNamesOfOnePassFollowTheirOnlineHosts) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  WriteFile(root_ + "/sys/class/fc_host/host6/port_state", "Online\n");
  WriteFile(root_ + "/sys/class/fc_host/host30/npiv_vports_inuse", "0\n");
  WriteFile(root_ + "/sys/class/fc_host/host30/symbolic_name", "pwf2fc v7.13 over vmnic10\n");
  WriteFile(root_ + "/sys/class/fc_host/host30/port_state", "Online\n");
  WriteFile(root_ + "/sys/class/fc_host/host31/npiv_vports_inuse", "0\n");
  WriteFile(root_ + "/sys/class/fc_host/host31/symbolic_name", "pwf2fc v7.13 over vmnic10\n");
  WriteFile(root_ + "/sys/class/fc_host/host31/port_state", "Online\n");
  WriteFile(root_ + "/sys/class/fc_host/host9/port_state", "Linkdown\n");
  struct Row {
    const char* child;
    int found;
    const char* fc_host;
  };
  const Row rows[] = {{"fcoe_vmnic0", 1, "host5"}, {"fcoe_vmnic1", 1, "host6"}, {"fcoe_vmnic10", 1, "host31"}};
  HostScanPass pass;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.child);
    AdapterRecord* child = Find(r.child);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(UpdateFcoeServiceName(child), r.found);
    EXPECT_STREQ(child->fcoe_host_name.Get().text, r.fc_host);
    EXPECT_EQ(child->info.driver_loaded, 1u);
  }
}

// A refresh reads the class folders again: children follow what the host shows at the refresh.
TEST_F(StorageChildrenTest, ARefreshFindsTheChildrenTheHostShowsThen) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  const Children before = AllChildren();
  WriteFile(root_ + "/sys/class/iscsi_host/host3/netdev", "vmnic1\n");
  WriteFile(root_ + "/sys/class/fc_host/host6/symbolic_name", "otherfc over vmnic1\n");
  WriteFile(root_ + "/sys/class/fc_host/host9/npiv_vports_inuse", "0\n");
  ::unlink((root_ + "/sys/class/fc_host/host5/npiv_vports_inuse").c_str());
  ASSERT_EQ(VykmapiRefreshData(), VYKMAPI_OK);
  const Children refreshed = AllChildren();
  EXPECT_NE(refreshed, before);
  VykmapiUninitialize();
  SetHostScanPassesForTesting(false);
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  SetHostScanPassesForTesting(true);
  EXPECT_EQ(refreshed, AllChildren()) << "as a search without passes finds them";
}

// The library log of the search: the same lines in the same order with passes as without (every
// file a walk reads is named each time the walk reads it).
TEST_F(StorageChildrenTest, TheSearchLogsTheSameLinesWithPasses) {
  UseAdapters(Host());
  std::vector<std::string> messages[2];
  for (bool passes : {false, true}) {
    SetHostScanPassesForTesting(passes);
    ::unlink((root_ + kMapiLogFile).c_str());
    LogAt("1");
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    VykmapiUninitialize();
    CloseDebugLog();
    // Each line without its process and time: "VYKMAPI[pid]: label seconds:micros message".
    std::istringstream log(Log());
    for (std::string line; std::getline(log, line);) {
      std::size_t at = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
      messages[passes].push_back(at == std::string::npos ? line : line.substr(at + 1));
    }
  }
  SetHostScanPassesForTesting(true);
  EXPECT_GT(std::count_if(messages[true].begin(), messages[true].end(),
                          [](const std::string& m) { return m.rfind("ReadFileContent: file_name = /sys/class/fc_host/", 0) == 0; }),
            12);
  EXPECT_EQ(messages[true], messages[false]);
}

// The children's handles are the counter's next values that no list holds, whether a build's batch
// gives them or each is searched for in the lists: here the counter meets handles that the
// physical, third and FCoE lists already hold.
TEST_F(StorageChildrenTest, ChildrenGetTheSameHandlesFromABuildsBatch) {
  UseAdapters(Host());
  struct Nic {
    const char* name;
    const char* driver;
    std::uint32_t handle;
  };
  const Nic nics[] = {{"vmnic2", "pwf2", 1}, {"vmnic10", "pwf2x", 3}, {"vmnic1", "pwf2x", 4}, {"vmnic0", "pwf2x", 7}};
  const Listing iscsi = {{"iscsi_vmnic2", 2}, {"iscsi_vmnic10", 5}, {"iscsi_vmnic0", 11}};
  const Listing fcoe = {{"fcoe_vmnic10", 6}, {"fcoe_vmnic1", 10}, {"fcoe_vmnic0", 12}};
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "one batch" : "searched");
    AdapterLists lists{};
    for (const Nic& n : nics) {
      AdapterRecord* rec = AllocAdapterRecord();
      ASSERT_NE(rec, nullptr);
      std::snprintf(rec->service_name, sizeof rec->service_name, "%s", n.name);
      std::snprintf(rec->driver_name, sizeof rec->driver_name, "%s", n.driver);
      rec->info.nic_type = std::strcmp(n.driver, "pwf2") == 0 ? kNicGigabit : kNicTenGig;
      AppendAdapterList(rec, &lists.phy_list.head, &lists.phy_list.tail);
      SetRecordHandle(rec, n.handle);
    }
    for (auto [list, handle] : {std::pair{&lists.third_list, 8u}, std::pair{&lists.fcoe_list, 9u}}) {
      AdapterRecord* rec = AllocAdapterRecord();
      ASSERT_NE(rec, nullptr);
      AppendAdapterList(rec, &list->head, &list->tail);
      SetRecordHandle(rec, handle);
    }
    lists.handle_count = 2;
    {
      HandleBatch handles(&lists);
      for (AdapterRecord* rec = lists.phy_list.head; rec != nullptr; rec = rec->next) {
        GetChildInfo(rec, 2, &lists, batch ? &handles : nullptr);
      }
    }
    EXPECT_EQ(Handles(lists.iscsi_list), iscsi);
    Listing children = Handles(lists.fcoe_list);
    ASSERT_FALSE(children.empty());
    children.erase(children.begin());  // the record the list held
    EXPECT_EQ(children, fcoe);
    EXPECT_EQ(lists.handle_count, 13u);
    for (AdapterList* list : {&lists.phy_list, &lists.third_list, &lists.iscsi_list, &lists.fcoe_list}) FreeAdapterList(list);
  }
}

// A rebuild without the storage objects leaves no children.
TEST_F(StorageChildrenTest, ARebuildWithoutStorageListsNoChildren) {
  UseAdapters(Host());
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_EQ(AllChildren().size(), 6u);
  VykmapiUninitialize();
  std::string plain = Host();
  for (const char* offload : {R"(, "iscsi": {"host_no": 3, "bound": true}, "fcoe": {"host_no": 5, "online": true})",
                              R"(, "fcoe": {"host_no": 6, "online": false})",
                              R"(, "iscsi": {"host_no": 4, "bound": false}, "fcoe": {"host_no": 9})",
                              R"(, "iscsi": {"host_no": 7}, "fcoe": {"host_no": 8})"}) {
    plain.erase(plain.find(offload), std::strlen(offload));
  }
  RebuildHost(R"({"adapters": [)" + plain + "]}");
  ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
  EXPECT_TRUE(AllChildren().empty());
  EXPECT_EQ(Handles(pelmapi.phy_list).size(), 4u);
}

}  // namespace
}  // namespace skelder::testing
