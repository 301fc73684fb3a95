// skelder-simhost build lays out the host files; they read back with the formats the system's
// PCI scan, child search and node walk use.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/sys.h"
#include "scratch.h"

namespace skelder::testing {
namespace {

std::string BuildDemoHost() {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/sim/host.json", ReadFile(std::string(SKELDER_SOURCE_DIR) + "/examples/demo-host/sim/host.json"));
  std::string cmd = std::string(SKELDER_SIMHOST) + " build " + dir;
  int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
  return dir;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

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
  ASSERT_EQ(lines.size(), 14u);

  // The adapter at 0000:3b, function 1 (the 10G adapter's second port).
  const DevicesLine* tenG = nullptr;
  for (const DevicesLine& d : lines) {
    if ((d.bfn >> 8) == 0x3b && (d.bfn & 7) == 1) tenG = &d;
  }
  ASSERT_NE(tenG, nullptr);
  EXPECT_EQ(tenG->vendor_device, 0x1d7a168au);
  EXPECT_EQ(tenG->irq, 51u);

  // The sysfs domain search: vendor, device and irq equal, resource start >> 4 equals BAR 0 >> 4.
  char sysdir[128];
  std::snprintf(sysdir, sizeof sysdir, "%s/sys/bus/pci/devices/%04x:%02x:%02x.%d", dir.c_str(), tenG->domain,
                tenG->bfn >> 8, (tenG->bfn & 0xFF) >> 3, tenG->bfn & 7);
  EXPECT_EQ(std::strtoul(ReadFile(std::string(sysdir) + "/vendor").c_str(), nullptr, 0), 0x1d7au);
  EXPECT_EQ(std::strtoul(ReadFile(std::string(sysdir) + "/device").c_str(), nullptr, 0), 0x168au);
  EXPECT_EQ(std::strtoul(ReadFile(std::string(sysdir) + "/irq").c_str(), nullptr, 0), 51u);
  unsigned long start = 0, end = 0, flags = 0;
  ASSERT_EQ(std::sscanf(ReadFile(std::string(sysdir) + "/resource").c_str(), "%lx %lx %lx", &start, &end, &flags), 3);
  EXPECT_EQ(start >> 4, tenG->base[0] >> 4);

  // 64 bytes of configuration: ids, command register with memory space on, revision, subsystem.
  std::string config = ReadFile(std::string(sysdir) + "/config");
  ASSERT_GE(config.size(), 64u);
  auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(config[i])); };
  EXPECT_EQ(byte(0) | byte(1) << 8, 0x1d7au);
  EXPECT_EQ(byte(2) | byte(3) << 8, 0x168au);
  EXPECT_NE(byte(4) & 2, 0u);
  EXPECT_EQ(byte(8), 0x10u);
  EXPECT_EQ(byte(44) | byte(45) << 8, 0x1d7au);
  EXPECT_EQ(byte(46) | byte(47) << 8, 0x0201u);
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
  int n = std::sscanf(line.c_str(), "%x %x %x %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx", &bfn, &vd, &irq,
                      &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
                      &v[13]);
  EXPECT_EQ(n, 17);
  EXPECT_EQ(bfn, (4u << 8) | (3u << 3) | 1u);
  EXPECT_EQ(vd, 0x1d7a1639u);
  EXPECT_TRUE(Exists(dir + "/sys/bus/pci/devices/0002:04:03.1/config"));
}

TEST(LayoutTest, NodeFolderAndStorageClasses) {
  std::string dir = BuildDemoHost();
  platform::SetHostRoot(dir);
  std::vector<std::string> names;
  ASSERT_TRUE(platform::ScanDir("/vmfs/devices/char/vmkdriver", &names));
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "vmnic10", "vmnic11", "vmnic6", "vmnic7", "vmnic8", "vmnic9"}))
      << "native instances have no node";
  platform::SetHostRoot("");

  EXPECT_TRUE(Exists(dir + "/sys/class/iscsi_transport/pwf2i"));
  // iSCSI hosts name their network device; bound ones have an offload driver instance.
  std::vector<std::string> netdevs;
  for (int h = 1; h <= 8; ++h) {
    std::string netdev = ReadFile(dir + "/sys/class/iscsi_host/host" + std::to_string(h) + "/netdev");
    if (!netdev.empty()) netdevs.push_back(netdev);
  }
  EXPECT_EQ(netdevs, (std::vector<std::string>{"vmnic6\n", "vmnic7\n", "vmnic8\n"}));
  EXPECT_EQ(ReadFile(dir + "/sys/class/uio/uio0/name"), "pwf2x_cofl\n");
  EXPECT_EQ(ReadFile(dir + "/sys/class/uio/uio1/name"), "pwf2_cofl\n");
  EXPECT_FALSE(Exists(dir + "/sys/class/uio/uio2"));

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
  EXPECT_NE(db.find("\n1c5b  Kolvan Corporation\n"), std::string::npos);
  EXPECT_NE(db.find("\n\t8070  "), std::string::npos);
  EXPECT_NE(db.find("\n\t\t1c5b 0101  "), std::string::npos);
}

TEST(LayoutTest, BuildStartsTheStateAfresh) {
  std::string dir = BuildDemoHost();
  struct stat st {};
  ASSERT_EQ(::stat((dir + "/sim/state/brightwave-bw57/nvram.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 131072);
  WriteFile(dir + "/sim/state/brightwave-bw57/settings.json", R"({"register.0x10": 5})");
  ASSERT_EQ(std::system((std::string(SKELDER_SIMHOST) + " build " + dir).c_str()), 0);
  EXPECT_FALSE(Exists(dir + "/sim/state/brightwave-bw57/settings.json"));
}

}  // namespace
}  // namespace skelder::testing
