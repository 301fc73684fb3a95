// skelder-simhost build lays out the host files; they read back with the formats the system's
// PCI scan, child search and node walk use.

#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostile_objects.h"
#include "platform/host_path.h"
#include "platform/ipc_key.h"
#include "platform/sys.h"
#include "scratch.h"

#include <nlohmann/json.hpp>

namespace skelder::testing {
namespace {

// Runs the skelder-simhost command on scratch folders and reads the laid-out files back as a
// consumer of the host would. Most tests take the demo description, change its JSON, write it to
// sim/host.json and build, often a second time in the same folder to see what is replaced, removed
// or kept. Besides plain files, the tests follow the simulator's state folders, the record of the
// last build and System V semaphore sets, which live in the kernel and not in the folder. The host
// root set through platform::SetHostRoot is shared by the process, so full paths and root-relative
// paths must not be mixed up.
std::string BuildDemoHost() {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/sim/host.json", ReadFile(std::string(SKELDER_SOURCE_DIR) + "/examples/demo-host/sim/host.json"));
  std::string cmd = std::string(SKELDER_SIMHOST) + " build " + dir;
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  return dir;
}

// Parses the file again on each call, so a test can edit its copy without touching another's;
// malformed JSON throws and fails the test.
nlohmann::json DemoDescription() {
  return nlohmann::json::parse(ReadFile(std::string(SKELDER_SOURCE_DIR) + "/examples/demo-host/sim/host.json"));
}

// True for folders as well as files. stat follows links, so a link whose target is missing counts
// as absent.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// bfn packs the bus above bit 8, the device in bits 3 to 7 and the function in bits 0 to 2, so
// 0x3b01 is bus 3b, device 0, function 1. vendor_device has the vendor in its upper 16 bits. The
// seven bases and sizes are the six BARs followed by the expansion ROM.
struct DevicesLine {
  unsigned domain = 0, bfn = 0, vendor_device = 0, irq = 0;
  unsigned long base[7] = {}, size[7] = {};
};

// Parses a line as the scan does for host version 5 and later (18 fields, leading domain).
bool ParseLine(const std::string& line, DevicesLine* d) {
  int n = std::sscanf(line.c_str(), "%x %x %x %x %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx", &d->domain,
                      &d->bfn, &d->vendor_device, &d->irq, &d->base[0], &d->base[1], &d->base[2], &d->base[3],
                      &d->base[4], &d->base[5], &d->base[6], &d->size[0], &d->size[1], &d->size[2], &d->size[3],
                      &d->size[4], &d->size[5], &d->size[6]);
  // sscanf stops at the first field it cannot convert, so a short line gives a lower count. Text
  // after the eighteenth field, such as a driver name, does not matter.
  return n == 18;
}

TEST(LayoutTest, PciDeviceListAndSysfsConfigReadBack) {
  std::string dir = BuildDemoHost();
  std::istringstream devices(ReadFile(dir + "/proc/bus/pci/devices"));
  std::vector<DevicesLine> lines;
  for (std::string line; std::getline(devices, line);) {
    DevicesLine d;
    ASSERT_TRUE(ParseLine(line, &d)) << line;
    lines.push_back(d);
  }
  ASSERT_EQ(lines.size(), 16u);  // the functions of the demo host's four adapters

  // The adapter at 0000:3b, function 1 (the 10G adapter's second port).
  const DevicesLine* tenG = nullptr;
  // The pointer stays valid because lines is not changed after this loop.
  for (const DevicesLine& d : lines) {
    if ((d.bfn >> 8) == 0x3b && (d.bfn & 7) == 1) tenG = &d;
  }
  ASSERT_NE(tenG, nullptr);
  EXPECT_EQ(tenG->vendor_device, 0x1d7a168au);
  EXPECT_EQ(tenG->irq, 51u);

  // The sysfs domain search: vendor, device and irq equal, resource start >> 4 equals BAR 0 >> 4.
  char sysdir[128];
  // Unpacks bfn into the domain:bus:device.function name of the sysfs folder; bfn 0x3b01 in domain
  // 0 gives 0000:3b:00.1.
  std::snprintf(sysdir, sizeof sysdir, "%s/sys/bus/pci/devices/%04x:%02x:%02x.%d", dir.c_str(), tenG->domain,
                tenG->bfn >> 8, (tenG->bfn & 0xFF) >> 3, tenG->bfn & 7);
  // Base 0 lets strtoul take the 0x prefix of the ids and the plain decimal of irq alike; it stops
  // at the newline.
  EXPECT_EQ(std::strtoul(ReadFile(std::string(sysdir) + "/vendor").c_str(), nullptr, 0), 0x1d7au);
  EXPECT_EQ(std::strtoul(ReadFile(std::string(sysdir) + "/device").c_str(), nullptr, 0), 0x168au);
  EXPECT_EQ(std::strtoul(ReadFile(std::string(sysdir) + "/irq").c_str(), nullptr, 0), 51u);
  unsigned long start = 0, end = 0, flags = 0;
  ASSERT_EQ(std::sscanf(ReadFile(std::string(sysdir) + "/resource").c_str(), "%lx %lx %lx", &start, &end, &flags), 3);
  // The low four bits of a memory BAR hold type flags and not address bits, so they are shifted
  // out before the two values are compared.
  EXPECT_EQ(start >> 4, tenG->base[0] >> 4);

  // 64 bytes of configuration: ids, command register with memory space on, revision, subsystem.
  std::string config = ReadFile(std::string(sysdir) + "/config");
  // Guards the fixed offsets below, which go up to 60.
  ASSERT_GE(config.size(), 64u);
  // Goes through unsigned char because plain char may be signed: 0x8a would otherwise widen to
  // 0xffffff8a and spoil the combined value.
  auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(config[i])); };
  // Configuration space is little-endian: 0x1d7a is stored as 7a 1d, and the second byte is
  // shifted up by 8.
  EXPECT_EQ(byte(0) | byte(1) << 8, 0x1d7au);
  EXPECT_EQ(byte(2) | byte(3) << 8, 0x168au);
  EXPECT_NE(byte(4) & 2, 0u);
  EXPECT_EQ(byte(8), 0x10u);
  EXPECT_EQ(byte(44) | byte(45) << 8, 0x1d7au);
  EXPECT_EQ(byte(46) | byte(47) << 8, 0x0201u);
  // Offset 60 is the interrupt line, which has to agree with the irq in the device list and in
  // sysfs.
  EXPECT_EQ(byte(60), 51u);
  EXPECT_EQ(ReadFile(dir + "/etc/vmware/ft-vmk-version"), "product-version = 7.0.3\n");
}

TEST(LayoutTest, OlderHostVersionsListDevicesWithoutDomain) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/sim/host.json", R"({"host": {"esxi_version": "4.1.0"}, "adapters": [
    {"family": "gigabit", "pci": {"vendor": "0x1d7a", "device": "0x1639", "subsystem_vendor": "0x1d7a",
     "subsystem": "0x0301"}, "location": {"domain": 2, "bus": 4, "device": 3},
     "ports": [{"functions": [{"function": 1, "interface": "vmnic0", "mac": "00:0e:1e:e1:00:00"}]}]}]})");
  ASSERT_EQ(std::system((std::string(SKELDER_SIMHOST) + " build " + dir).c_str()), 0);
  std::string line = ReadFile(dir + "/proc/bus/pci/devices");
  unsigned bfn = 0, vd = 0, irq = 0;
  unsigned long v[14] = {};
  // Three leading fields and fourteen bases and sizes make 17, one fewer than the form with a
  // domain.
  int n = std::sscanf(line.c_str(), "%x %x %x %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx", &bfn, &vd, &irq,
                      &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                      &v[13]);
  EXPECT_EQ(n, 17);
  // A line that did start with the domain would also convert 17 fields, but bfn would then read 2.
  // Bus 4, device 3, function 1 gives 0x400 + 0x18 + 1 = 0x419.
  EXPECT_EQ(bfn, (4u << 8) | (3u << 3) | 1u);
  EXPECT_EQ(vd, 0x1d7a1639u);
  // The sysfs name keeps the domain even though the device list leaves it out.
  EXPECT_TRUE(Exists(dir + "/sys/bus/pci/devices/0002:04:03.1/config"));
}

// The function of a description with this interface.
nlohmann::json& FunctionOf(nlohmann::json& description, const std::string& interface) {
  // The result is a reference into the description, so an assignment through it edits the JSON
  // that the caller later writes out. It holds as long as the arrays around it are not resized.
  for (nlohmann::json& a : description["adapters"]) {
    for (nlohmann::json& p : a["ports"]) {
      for (nlohmann::json& f : p["functions"]) {
        // The default lets a function without an interface be passed over instead of throwing.
        if (f.value("interface", "") == interface) return f;
      }
    }
  }
  // There is no element to refer to, so a misspelt interface fails the test here and not in a
  // later comparison.
  throw std::out_of_range("no function " + interface);
}

TEST(LayoutTest, NodeFolderAndStorageClasses) {
  // The demo host with iSCSI on a gigabit function, and the 10G adapter's second port with its
  // iSCSI function unbound and its FCoE function offline.
  nlohmann::json d = DemoDescription();
  // An empty object is enough to give the function an iSCSI host; vmnic8 appears among the network
  // devices below.
  FunctionOf(d, "vmnic8")["iscsi"] = nlohmann::json::object();
  FunctionOf(d, "vmnic5")["iscsi"]["bound"] = false;
  FunctionOf(d, "vmnic7")["fcoe"]["online"] = false;
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(std::system((std::string(SKELDER_SIMHOST) + " build " + dir).c_str()), 0);
  // From here ScanDir takes the path as the system knows it and looks for it below the scratch
  // folder.
  platform::SetHostRoot(dir);
  std::vector<std::string> names;
  ASSERT_TRUE(platform::ScanDir("/vmfs/devices/char/vmkdriver", &names));
  // The comparison includes the order, which is by text and not by number: vmnic10 comes before
  // vmnic4.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "vmnic10", "vmnic11", "vmnic4", "vmnic5", "vmnic6", "vmnic7",
                                             "vmnic8", "vmnic9"}))
      << "native instances have no node";
  platform::SetHostRoot("");

  EXPECT_TRUE(Exists(dir + "/sys/class/iscsi_transport/pwf2i"));
  // iSCSI hosts name their network device; bound ones have an offload driver instance.
  std::vector<std::string> netdevs;
  // Host numbers are probed one by one since not every number is an iSCSI host; those without a
  // netdev file read as empty and are skipped.
  for (int h = 1; h <= 8; ++h) {
    std::string netdev = ReadFile(dir + "/sys/class/iscsi_host/host" + std::to_string(h) + "/netdev");
    if (!netdev.empty()) netdevs.push_back(netdev);
  }
  // vmnic5 is still here although it is unbound: losing the binding removes its offload instance,
  // not its iSCSI host.
  EXPECT_EQ(netdevs, (std::vector<std::string>{"vmnic4\n", "vmnic5\n", "vmnic8\n"}));
  // One instance for each bound function, the 10G one first and the gigabit one second. The
  // unbound vmnic5 gets none, which is why uio2 must not exist.
  EXPECT_EQ(ReadFile(dir + "/sys/class/uio/uio0/name"), "pwf2x_cofl\n");
  EXPECT_EQ(ReadFile(dir + "/sys/class/uio/uio1/name"), "pwf2_cofl\n");
  EXPECT_FALSE(Exists(dir + "/sys/class/uio/uio2"));

  // Any state other than Online counts as offline, so one of each also fixes the number of Fibre
  // Channel hosts at two.
  int online = 0, offline = 0;
  for (int h = 1; h <= 8; ++h) {
    std::string fc = dir + "/sys/class/fc_host/host" + std::to_string(h);
    if (!Exists(fc)) continue;
    EXPECT_TRUE(Exists(fc + "/npiv_vports_inuse"));
    std::string name = ReadFile(fc + "/symbolic_name");
    EXPECT_NE(name.find("pwf2fc"), std::string::npos);
    EXPECT_NE(name.find("over vmnic"), std::string::npos);
    (ReadFile(fc + "/port_state") == "Online\n" ? online : offline)++;
  }
  EXPECT_EQ(online, 1);
  EXPECT_EQ(offline, 1);
}

TEST(LayoutTest, NameDatabaseNamesTheLineBoards) {
  std::string dir = BuildDemoHost();
  std::string db = ReadFile(dir + "/usr/share/kolv_pci.ids");
  // Depth is shown by tabs: none for a vendor, one for a device, two for a subsystem. The leading
  // newline in each pattern ties the match to the start of a line, so an entry at the wrong depth
  // is not found.
  EXPECT_NE(db.find("\n1c5b  Kolvan Corporation\n"), std::string::npos);
  EXPECT_NE(db.find("\n\t8070  "), std::string::npos);
  EXPECT_NE(db.find("\n\t\t1c5b 0101  "), std::string::npos);
}

// Returns the exit status, or -1 if the command did not exit normally. Standard error goes to
// build.err inside dir, so the folder must exist before the call; the file is left there and
// overwritten by the next build.
int Build(const std::string& dir, std::string* err = nullptr) {
  std::string cmd = std::string(SKELDER_SIMHOST) + " build " + dir + " 2>" + dir + "/build.err";
  int status = std::system(cmd.c_str());
  if (err != nullptr) *err = ReadFile(dir + "/build.err");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes a full path, scratch folder included, and sets the host root again on each call. The
// scan's result is not checked, so this list does not tell a missing folder from an empty one;
// Exists does.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  platform::SetHostRoot("");
  platform::ScanDir(dir.c_str(), &names);
  std::erase_if(names, [](const std::string& n) { return n == "." || n == ".."; });
  return names;
}

TEST(LayoutTest, ARebuildLaysOutExactlyTheNewDescription) {
  std::string dir = BuildDemoHost();
  // Without hosts here at the start, the empty folders checked after the rebuild would prove
  // nothing.
  ASSERT_FALSE(Entries(dir + "/sys/class/fc_host").empty());
  ASSERT_FALSE(Entries(dir + "/sys/class/iscsi_host").empty());
  // What others put in the host's folders stays.
  WriteFile(dir + "/etc/pelmapi.conf", "DebugLevel=0\n");
  WriteFile(dir + "/var/tmp/skelder.log", "a line\n");
  // Unlike the two files above, this one lies in the simulator's own state and is expected to be
  // gone after the rebuild.
  WriteFile(dir + "/sim/state/wayfarer-wk2/settings.json", R"({"register.0x10": 5})");

  // No storage objects, the last adapter gone, one function fewer.
  nlohmann::json d = DemoDescription();
  std::size_t functions = 0;
  for (nlohmann::json& a : d["adapters"]) {
    for (nlohmann::json& p : a["ports"]) {
      for (nlohmann::json& f : p["functions"]) {
        // Erasing a key that is not there does nothing, so functions without storage need no
        // check.
        f.erase("iscsi");
        f.erase("fcoe");
      }
    }
  }
  // Copied before the adapter is erased; the name is also that of its folder under sim/state.
  std::string gone = d["adapters"].back()["name"];
  d["adapters"].erase(d["adapters"].size() - 1);
  // Takes the third function of the first adapter's second port, the one checked as vmnic3 below.
  d["adapters"][0]["ports"][1]["functions"].erase(2);
  // Counted after the removals, so the expected number follows from the edited description.
  for (const nlohmann::json& a : d["adapters"]) {
    for (const nlohmann::json& p : a["ports"]) functions += p["functions"].size();
  }
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(Build(dir), 0);

  for (const char* cls : {"/sys/class/fc_host", "/sys/class/iscsi_host", "/sys/class/uio", "/sys/class/iscsi_transport",
                          "/proc/scsi"}) {
    EXPECT_TRUE(Entries(dir + cls).empty()) << cls;
  }
  // The sysfs folders and the lines of the device list come from the same functions and must agree
  // in number.
  EXPECT_EQ(Entries(dir + "/sys/bus/pci/devices").size(), functions);
  std::istringstream devices(ReadFile(dir + "/proc/bus/pci/devices"));
  std::size_t lines = 0;
  for (std::string line; std::getline(devices, line);) ++lines;
  EXPECT_EQ(lines, functions);
  EXPECT_FALSE(Exists(dir + "/sys/class/net/vmnic3")) << "the removed function";
  EXPECT_FALSE(Exists(dir + "/sim/state/" + gone));
  EXPECT_FALSE(Exists(dir + "/sim/state/wayfarer-wk2/settings.json")) << "a build starts the state afresh";
  EXPECT_EQ(ReadFile(dir + "/etc/pelmapi.conf"), "DebugLevel=0\n");
  EXPECT_EQ(ReadFile(dir + "/var/tmp/skelder.log"), "a line\n");
  EXPECT_EQ(Entries(dir + "/sim"), (std::vector<std::string>{"host-parsed.bin", "host.json", "layout.list", "state"}));
}

// The record of the last build names what the next build removes; a crafted record line (a path
// out of the host folder, through a link inside it, or into the description) removes nothing:
// only paths of names below the folder, reached without following a link, are taken.
TEST(LayoutTest, ACraftedRecordRemovesNothingOutsideTheHostFolder) {
  const std::string dir = BuildDemoHost();
  const std::string outside = MakeScratchDir();
  WriteFile(outside + "/victim", "keep\n");
  ::mkdir((outside + "/folder").c_str(), 0755);
  WriteFile(dir + "/mine", "keep\n");
  // The extra lines are added to the real record, so the build still finds its own paths there and
  // has the usual removals to do.
  std::string record = ReadFile(dir + "/sim/layout.list");
  // A record line is a kind letter, a space and a path. The victim is entered as a file and the
  // folder as a folder, so that the kind fits what is there and cannot be the reason it survives.
  for (const std::string& path : platform::testing::PathsOutOf(dir, outside, "victim")) record += "f " + path + "\n";
  for (const std::string& path : platform::testing::PathsOutOf(dir, outside, "folder")) record += "d " + path + "\n";
  // Each line breaks one rule: a parent step, a dot step, an empty name, the description itself,
  // an unknown kind, and a path without its leading slash. Apart from the description, they would
  // lead to the file mine if taken loosely.
  for (const char* line : {"f /sim/../mine", "f /./mine", "f //mine", "f /sim/host.json", "x /mine", "f mine"}) {
    record += std::string(line) + "\n";
  }
  WriteFile(dir + "/sim/layout.list", record);
  // Lines that are not taken are passed over; they do not make the build fail.
  ASSERT_EQ(Build(dir), 0);
  EXPECT_EQ(ReadFile(outside + "/victim"), "keep\n");
  EXPECT_TRUE(Exists(outside + "/folder"));
  EXPECT_EQ(ReadFile(dir + "/mine"), "keep\n");
  EXPECT_TRUE(Exists(dir + "/sim/host.json"));
  EXPECT_TRUE(Exists(dir + "/planted-link")) << "a link the description did not make stays";
  // The record written anew holds the build's own paths only.
  const std::string written = ReadFile(dir + "/sim/layout.list");
  EXPECT_EQ(written.find(outside), std::string::npos);
  EXPECT_EQ(written.find("planted-link"), std::string::npos);
}

// Sets the description plants at the system's keys, moved by the host folder as the system moves
// its own: made by the build (an earlier build's replaced), gone after `clean`.
TEST(LayoutTest, PlantedSemaphoreSetsAreMadeAndCleanedAway) {
  const std::string dir = MakeScratchDir();
  nlohmann::json d = DemoDescription();
  // A key may be a hex string or a number. The first set gives no mode and is expected with 0666,
  // the second asks for 0660.
  d["sem_sets"] = nlohmann::json::parse(R"([{"key": "0xc4cd7333", "semaphores": 3}, {"key": 812, "mode": "0660"}])");
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(Build(dir), 0);
  ASSERT_EQ(Build(dir), 0) << "a second build replaces the sets";
  struct Expected {
    key_t key;
    unsigned semaphores;
    unsigned mode;
  } sets[] = {{static_cast<key_t>(0xc4cd7333u), 3, 0666}, {812, 1, 0660}};
  for (const Expected& e : sets) {
    // The moved key depends on the folder as well as the key, so the test must compute it with the
    // same folder it built. It must differ from the plain key, where the system's own set would
    // be.
    const key_t moved = platform::HostIpcKeyOf(dir, e.key);
    EXPECT_NE(moved, e.key);
    // With no IPC_CREAT and a count of 0, semget finds an existing set and does not make one, so a
    // negative result means there is none.
    const int id = ::semget(moved, 0, 0);
    ASSERT_GE(id, 0);
    semid_ds ds{};
    ASSERT_EQ(::semctl(id, 0, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.sem_nsems, e.semaphores);
    EXPECT_EQ(ds.sem_perm.mode & 0777, e.mode);
    EXPECT_EQ(::semctl(id, 0, GETVAL), 1) << "initialised";
  }
  // System V sets outlive the process that made them and are not files in the folder, so deleting
  // the folder would not remove them.
  const std::string cmd = std::string(SKELDER_SIMHOST) + " clean " + dir;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const Expected& e : sets) EXPECT_LT(::semget(platform::HostIpcKeyOf(dir, e.key), 0, 0), 0);
}

TEST(LayoutTest, AFailedBuildLeavesTheOldLayoutAsItWas) {
  std::string dir = BuildDemoHost();
  std::string devices = ReadFile(dir + "/proc/bus/pci/devices");
  std::vector<std::string> fc_hosts = Entries(dir + "/sys/class/fc_host");
  ::mkdir((dir + "/images").c_str(), 0755);
  // The link leads to a file that exists, so the expected error comes from the link itself: "Too
  // many levels" is the start of the system's text for ELOOP.
  ASSERT_EQ(::symlink("/etc/passwd", (dir + "/images/passwd").c_str()), 0);
  // A missing or linked image file is a description error (2, "file: path: what", before
  // anything is built); files that cannot be written fail the build (1).
  struct Case {
    const char* host_file;
    const char* in_the_way;  // a folder made where the layout has a file
    int status;
    const char* message;
  } cases[] = {
      {R"({"path": "/dev/mem", "file": "images/missing.bin"})", nullptr, 2,
       "/sim/host.json: host_files[0].file: \"images/missing.bin\" cannot be read inside the host folder: No such file"},
      {R"({"path": "/dev/mem", "file": "images/passwd"})", nullptr, 2,
       "/sim/host.json: host_files[0].file: \"images/passwd\" cannot be read inside the host folder: Too many levels"},
      {R"({"path": "/sys/class/fc_host", "text": "in the way"})", nullptr, 1, "/sys/class/fc_host: Is a directory"},
      {R"({"path": "/dev/mem", "size": 16})", "/usr/share/kolv_pci.ids", 1,
       "/usr/share/kolv_pci.ids: is in the way of a file of the layout"},
  };
  // The rows share one folder, and the expected list and hosts were read before the first of them,
  // so a row that damaged the layout would also show in the rows after it.
  for (const Case& c : cases) {
    nlohmann::json d = DemoDescription();
    d["host_files"] = nlohmann::json::array({nlohmann::json::parse(c.host_file)});
    // Makes the new description differ from the old one in its devices, so an unchanged device
    // list shows that nothing of the failed build was put in place.
    d["adapters"].erase(0);
    WriteFile(dir + "/sim/host.json", d.dump());
    std::string in_the_way = c.in_the_way != nullptr ? dir + c.in_the_way : "";
    std::string kept;
    if (!in_the_way.empty()) {
      // The content is kept so that the file can be put back after the row and the next one starts
      // from the whole layout.
      kept = ReadFile(in_the_way);
      ::unlink(in_the_way.c_str());
      ::mkdir(in_the_way.c_str(), 0755);
    }
    std::string err;
    EXPECT_EQ(Build(dir, &err), c.status) << c.host_file;
    // A message must name the file at its final place and not in the build's temporary folder.
    EXPECT_EQ(err.find("/.build-"), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(ReadFile(dir + "/proc/bus/pci/devices"), devices);
    EXPECT_EQ(Entries(dir + "/sys/class/fc_host"), fc_hosts);
    EXPECT_TRUE(Exists(dir + "/sim/state/wayfarer-wk2/nvm.bin"));
    // The last build's parsed form stays too (it is of the old text, so no process takes it).
    EXPECT_EQ(Entries(dir + "/sim"),
              (std::vector<std::string>{"host-parsed.bin", "host.json", "layout.list", "state"}));
    if (!in_the_way.empty()) {
      ::rmdir(in_the_way.c_str());
      WriteFile(in_the_way, kept);
    }
  }
}

// Covers the four ways to describe an entry: literal text, a copy of a file in the host folder, a
// size with a fill byte and patches, and an empty folder.
TEST(LayoutTest, TheDescriptionPlacesHostFiles) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/files/ipv6_route", "00000000000000000000000000000000 00 ... vmnic0\n");
  nlohmann::json d = DemoDescription();
  d["host_files"] = nlohmann::json::parse(R"([
    {"path": "/proc/net/nicinfo/vmnic6.info", "text": "Permanent_HWaddr\t00:0e:1e:01:10:00\nState\tup\n"},
    {"path": "/proc/net/ipv6_route", "file": "files/ipv6_route"},
    {"path": "/dev/mem", "size": 1048576, "fill": 0, "patches": [{"offset": "0xf0000", "bytes": "5f534d5f"}],
     "mode": "0600"},
    {"path": "/sys/class/scsi_host/host3", "folder": true}])");
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(Build(dir), 0);
  EXPECT_EQ(ReadFile(dir + "/proc/net/nicinfo/vmnic6.info"), "Permanent_HWaddr\t00:0e:1e:01:10:00\nState\tup\n");
  EXPECT_EQ(ReadFile(dir + "/proc/net/ipv6_route"), ReadFile(dir + "/files/ipv6_route"));
  std::string mem = ReadFile(dir + "/dev/mem");
  ASSERT_EQ(mem.size(), 1048576u);
  // The patch bytes are hex pairs of ASCII: 5f is an underscore, 53 is S and 4d is M. The byte
  // just before the patch must still hold the fill value.
  EXPECT_EQ(mem.substr(0xf0000, 4), "_SM_");
  EXPECT_EQ(mem[0xeffff], '\0');
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/dev/mem").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(Exists(dir + "/sys/class/scsi_host/host3"));

  // A rebuild without them takes them away again.
  d.erase("host_files");
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(Build(dir), 0);
  // Folders that were there just to hold a placed file, such as nicinfo, have to go with it.
  for (const char* path : {"/proc/net/nicinfo", "/proc/net/ipv6_route", "/dev/mem", "/sys/class/scsi_host"}) {
    EXPECT_FALSE(Exists(dir + path)) << path;
  }
  // The source of the copy belongs to the user and not to the layout, so the rebuild leaves it.
  EXPECT_TRUE(Exists(dir + "/files/ipv6_route"));
}

TEST(LayoutTest, NetworkTablesAndLeaseFilesFromTheFunctions) {
  std::string dir = MakeScratchDir();
  nlohmann::json d = DemoDescription();
  d["host"]["nqn"] = "nqn.2014-08.org.nvmexpress:uuid:0c2f";
  // A reference into d, so the changes made through it, here and before the second build, are in
  // the JSON that gets written.
  nlohmann::json& fns = d["adapters"][0]["ports"][0]["functions"];
  fns[0]["ipv4"] = {{"address", "10.0.0.5"}, {"netmask", "255.255.255.0"}};
  fns[0]["dhcp"] = {{"expire", 1894701600}};
  fns[0]["ipv6"] = nlohmann::json::parse(R"([{"address": "fe80::1", "scope": "link", "flags": 128},
      {"address": "2001:db8::5", "prefix": 48, "lease": {"start": 1700000000, "valid": 7200, "preferred": 3600,
                                                         "rebind": 5400}}])");
  fns[0]["ipv6_routes"] = nlohmann::json::parse(R"([{"next_hop": "2001:db8::1", "flags": 3}])");
  // Copied as a string because it goes into file names and expected text throughout the test.
  const std::string name = fns[0]["interface"];
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(Build(dir), 0);
  char padded[16];
  // The tables right-align the interface in eight columns, so a six-letter name gets two spaces in
  // front.
  std::snprintf(padded, sizeof padded, "%8s", name.c_str());
  // Fields are hex: the first address gives no prefix and gets 64, written 40, with 20 for link
  // scope and 80 for flags 128. The second has prefix 48, written 30, and gets flags 80 without
  // asking for them.
  EXPECT_EQ(ReadFile(dir + "/proc/net/if_inet6"),
            "fe800000000000000000000000000001 01 40 20 80 " + std::string(padded) + "\n" +
                "20010db8000000000000000000000005 01 30 00 80 " + padded + "\n");
  // The route names no destination, so the destination and its prefix length are zeros, as for a
  // default route; flags 3 ends up in the last number.
  EXPECT_EQ(ReadFile(dir + "/proc/net/ipv6_route"),
            "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
            "20010db8000000000000000000000001 00000400 00000001 00000000 00000003 " + std::string(padded) + "\n");
  // Just one block, as the link-local address has no lease.
  EXPECT_EQ(ReadFile(dir + "/var/lib/dhcpv6/client6.leases"),
            "lease 2001:db8::5/48 {\n    start date: 1700000000\n    RebindTime: 5400\n    ValidLifeTime: 7200\n"
            "    PreferredLifeTime: 3600\n}\n");
  // The expiry is written in UTC with the weekday in front, Sunday being 0: 1894701600 is Tuesday
  // 15 January 2030, 10:00.
  EXPECT_EQ(ReadFile(dir + "/var/lib/dhcp/dhclient-" + name + ".leases"),
            "lease {\n  interface \"" + name + "\";\n  fixed-address 10.0.0.5;\n  expire 2 2030/01/15 10:00:00;\n}\n");
  EXPECT_EQ(ReadFile(dir + "/etc/nvme/hostnqn"), "nqn.2014-08.org.nvmexpress:uuid:0c2f\n");

  // Replaces the whole dhcp object, so the old expiry is gone and the other client's lease file
  // must disappear with it. The address still comes from ipv4.
  fns[0]["dhcp"] = {{"client", "dhcpcd"}, {"leased_from", 1700000000}, {"lease_time", 86400}};
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(Build(dir), 0);
  EXPECT_EQ(ReadFile(dir + "/var/lib/dhcpcd/dhcpcd-" + name + ".info"),
            "INTERFACE='" + name + "'\nIPADDR='10.0.0.5'\nLEASETIME='86400'\nLEASEDFROM='1700000000'\n");
  EXPECT_FALSE(Exists(dir + "/var/lib/dhcp/dhclient-" + name + ".leases"));

  // Nothing described, nothing laid out.
  WriteFile(dir + "/sim/host.json", DemoDescription().dump());
  ASSERT_EQ(Build(dir), 0);
  for (const char* path : {"/proc/net/if_inet6", "/proc/net/ipv6_route", "/var/lib/dhcpv6", "/var/lib/dhcpcd",
                           "/etc/nvme/hostnqn"}) {
    EXPECT_FALSE(Exists(dir + path)) << path;
  }
}

TEST(LayoutTest, StateTheDescriptionKeepsSurvivesARebuild) {
  std::string dir = MakeScratchDir();
  nlohmann::json d = DemoDescription();
  // Set on one adapter alone, so the other adapter's settings serve as the contrast: they must
  // vanish in the same build.
  d["adapters"][1]["keep_state"] = true;
  WriteFile(dir + "/sim/host.json", d.dump());
  ASSERT_EQ(Build(dir), 0);
  std::string kept = dir + "/sim/state/brightwave-bw57";
  WriteFile(kept + "/settings.json", R"({"register.0x10": 5})");
  // Much shorter than a real image, so a build that recreated or resized the file would be
  // noticed.
  WriteFile(kept + "/nvram.bin", "changed");
  WriteFile(dir + "/sim/state/wayfarer-wk2/settings.json", R"({"register.0x10": 5})");
  ASSERT_EQ(Build(dir), 0);
  EXPECT_EQ(ReadFile(kept + "/settings.json"), R"({"register.0x10": 5})");
  EXPECT_EQ(ReadFile(kept + "/nvram.bin"), "changed");
  EXPECT_FALSE(Exists(dir + "/sim/state/wayfarer-wk2/settings.json"));
}

TEST(LayoutTest, BuildStartsTheStateAfresh) {
  std::string dir = BuildDemoHost();
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/sim/state/brightwave-bw57/nvram.bin").c_str(), &st), 0);
  // A new image has its full size of 128 KiB right after the build, before anything has used the
  // adapter.
  EXPECT_EQ(st.st_size, 131072);
  WriteFile(dir + "/sim/state/brightwave-bw57/settings.json", R"({"register.0x10": 5})");
  ASSERT_EQ(std::system((std::string(SKELDER_SIMHOST) + " build " + dir).c_str()), 0);
  // The same adapter as in the test above, but without keep_state, so its settings do not outlast
  // the build.
  EXPECT_FALSE(Exists(dir + "/sim/state/brightwave-bw57/settings.json"));
}

}  // namespace
}  // namespace skelder::testing
