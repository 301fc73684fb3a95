// The device tree a run builds over simulated hosts, with the real management and query
// libraries: a current-family adapter of two PCI devices with FCoE and iSCSI ports of the
// current drivers, a 10G adapter of two PCI devices (one function seen at an unknown bus), an
// FCoE port of another driver on a device without network functions, and a host with storage
// ports only.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <set>
#include <string>

#include "in_child.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/function/dv_function.h"
#include "objects/host/dv_host.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/nic/dv_ndis_device.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
#include "objects/base/library_entries.h"
#include "platform/shared_objects.h"
#include "sim_host_fixture.h"

namespace skelder::objects {
namespace {

using skelder::testing::InChild;

std::string Function(int function, const std::string& rest) {
  char mac[24];
  std::snprintf(mac, sizeof mac, "00:0e:1e:5a:%02x:%02x", function / 8, function);
  return R"({"function": )" + std::to_string(function) + R"(, "mac": ")" + mac + R"(", )" + rest + "}";
}
std::string Nic(int function, const char* interface, const char* driver) {
  return Function(function, std::string(R"("interface": ")") + interface + R"(", "driver": {"name": ")" + driver +
                                R"(", "version": "7.13.1", "firmware": "mfw 8.30.2.0"})");
}
std::string Storage(int function, const char* device, const std::string& objects) {
  return Function(function, std::string(R"("nic": false, "device_id": ")") + device +
                                R"(", "driver": {"version": "7.13.1", "firmware": "mfw 8.30.2.0"}, )" + objects);
}
std::string AdapterOf(const char* name, const char* family, const char* device, int bus, int pciDevice,
                      const std::string& ports) {
  const char* vendor = std::string(family) == "current" ? "0x1c5b" : "0x1d7a";
  return std::string(R"({"name": ")") + name + R"(", "family": ")" + family + R"(", "pci": {"vendor": ")" + vendor +
         R"(", "device": ")" + device + R"(", "subsystem_vendor": ")" + vendor +
         R"(", "subsystem": "0x0101", "revision": "0x10"}, "location": {"bus": )" + std::to_string(bus) +
         R"(, "device": )" + std::to_string(pciDevice) + R"(}, "ports": [)" + ports + "]}";
}

// Bus 94: the current adapter, its functions 0 and 8 on devices 0 and 1, FCoE on function 2
// ("ZORF"), iSCSI on function 3 ("zori") and 10 ("zoril"). Bus 60: the 10G adapter's devices 0
// and 1. Bus 70: a 10G FCoE port on its node driver, without a network function.
std::string MixedHost() {
  const std::string current =
      AdapterOf("lka", "current", "0x8070", 94, 0,
                "{\"functions\": [" + Nic(0, "vmnic0", "reviduv") + "," +
                    Storage(2, "0x8084", R"("fcoe": {"host_no": 11, "driver_name": "ZORF"})") + "," +
                    Storage(10, "0x8084", R"("iscsi": {"host_no": 13, "driver_name": "zoril"})") + "]}," +
                    "{\"functions\": [" + Nic(8, "vmnic1", "reviduv") + "," +
                    Storage(3, "0x8084", R"("iscsi": {"host_no": 12})") + "]}");
  const std::string tenGig0 =
      AdapterOf("hoxx0", "10g", "0x168a", 60, 0, "{\"functions\": [" + Nic(0, "vmnic4", "pwf2x") + "]}");
  const std::string tenGig1 =
      AdapterOf("hoxx1", "10g", "0x168a", 60, 1, "{\"functions\": [" + Nic(0, "vmnic5", "pwf2x") + "]}");
  const std::string fcoeOnly = AdapterOf(
      "hoxx2", "10g", "0x168a", 70, 0,
      "{\"functions\": [" + Storage(0, "0x168a", R"("fcoe": {"host_no": 14, "transport": "node"})") + "]}");
  return R"({"adapters": [)" + current + "," + tenGig0 + "," + tenGig1 + "," + fcoeOnly + "]}";
}

std::string StorageOnlyHost() {
  return R"({"adapters": [)" +
         AdapterOf("lka", "current", "0x8070", 94, 0,
                   "{\"functions\": [" + Storage(2, "0x8084", R"("fcoe": {"host_no": 11, "driver_name": "zorf"})") +
                       "," + Storage(4, "0x8084", R"("iscsi": {"host_no": 12})") + "]}") +
         "]}";
}

std::string DeviceIds(DvFunction& function) {
  std::string out;
  DvObjPtr device;
  out += function.GetNdisDevice(device) == kDvOk ? " nic " + std::string(device->GetId()) : "";
  out += function.GetISCSIDevice(device) == kDvOk ? " iscsi " + std::string(device->GetId()) : "";
  out += function.GetFCoEDevice(device) == kDvOk ? " fcoe " + std::string(device->GetId()) : "";
  return out;
}

// The whole tree as text: ids, paths below the host, counts and function records; then
// whether every handle is distinct.
std::string Walk() {
  std::string out;
  std::set<std::uint32_t> handles;
  std::size_t objects = 0;
  const auto handle = [&](DvPlorObj* object) {
    handles.insert(object->GetObjHandle());
    ++objects;
  };
  {
    const DvObjPtr holder = GetDvHost();
    DvHost* host = holder.As<DvHost>();
    if (host == nullptr) return "no host";
    const std::string name = host->GetId();
    handle(host);
    out += "adapters " + std::to_string(host->GetPhyAdaptersCount()) + "\n";
    for (std::uint16_t a = 0; a < host->GetPhyAdaptersCount(); ++a) {
      DvObjPtr ah;
      if (host->GetPhyAdapter(a, ah) != kDvOk) return out + "no adapter";
      auto* adapter = ah.As<DvPhysicalAdapter>();
      handle(adapter);
      const std::string path = adapter->GetObjectPath();
      out += path.substr(0, name.size()) == name ? path.substr(name.size()) : "(path " + path + ")";
      out += " nic " + std::to_string(adapter->NicType()) + "\n";
      for (std::uint16_t p = 0; p < adapter->GetPhyPortsCount(); ++p) {
        DvObjPtr ph;
        if (adapter->GetPhyPort(p, ph) != kDvOk) return out + "no port";
        auto* port = ph.As<DvPhysicalPort>();
        handle(port);
        out += "  " + std::string(port->GetId()) + "\n";
        for (std::uint16_t f = 0; f < port->GetFunctionCount(); ++f) {
          DvObjPtr fh;
          if (port->GetFunction(f, fh) != kDvOk) return out + "no function";
          auto* function = fh.As<DvFunction>();
          handle(function);
          DvFunctionInfo info;
          function->GetFunctionInfo(info);
          out += "    " + info.sId + " " + info.sDriverName + " " + info.sPermanentMac + DeviceIds(*function) + "\n";
        }
      }
    }
  }
  DestroyDvHost();
  out += handles.size() == objects ? "handles distinct\n" : "handles repeated\n";
  return out;
}

// The first 10G function on device 1 is reported at an unknown bus.
std::uint32_t UnknownBus(std::uint32_t handle, VYK_ADAPTER_INFO* info) {
  const std::uint32_t rc = VykmapiGetPhyNic(handle, info);
  if (rc == VYKMAPI_OK && info->block.nic_type == kNicTenGig && info->location[1] == 60 && info->location[2] == 1) {
    info->location[1] = 0xFFFFFFFF;
  }
  return rc;
}

class HostTreeTest : public skelder::testing::SimHostTest {
 protected:
  std::string Run(const std::string& host, bool unknownBus = false) {
    UseHost(host);
    ::mkdir((root_ + "/tmp").c_str(), 01777);
    return InChild(root_, [unknownBus] {
      if (unknownBus) {
        NicEntries e = EntriesInUse<NicEntries>();
        e.GetPhyNic = UnknownBus;
        SetEntriesForTesting(e);
      }
      return Walk();
    });
  }
};

TEST_F(HostTreeTest, TheTreeOfAMixedHost) {
  EXPECT_EQ(Run(MixedHost()),
            "adapters 4\n"
            "/0#60#0 nic 5\n"
            "  0#60#0#0\n"
            "    60:0:0 pwf2x 000E1E5A0000 nic 60:0:0\n"
            "/0#60#1 nic 5\n"
            "  0#60#1#0\n"
            "    60:1:0 pwf2x 000E1E5A0000 nic 60:1:0\n"
            "/0#94 nic 6\n"
            "  0#94#0\n"
            "    94:0:0 reviduv 000E1E5A0000 nic 94:0:0\n"
            "    94:1:0 reviduv 000E1E5A0108 nic 94:1:0\n"
            "    94:0:2 ZORF 000E1E5A0002 fcoe 94:0:2:\n"
            "    94:1:2 zoril 000E1E5A010A iscsi 94:1:2\n"
            "  0#94#1\n"
            "    94:0:3 zori 000E1E5A0003 iscsi 94:0:3\n"
            "/0#70#0 nic 0\n"
            "  0#70#0#0\n"
            "    70:0:0   nic 0:0:0 fcoe 70:0:0:\n"
            "handles distinct\n");
}

TEST_F(HostTreeTest, AFunctionAtAnUnknownBus) {
  // Its adapter is keyed by the function's unique id and comes after the other keys.
  const std::string tree = Run(MixedHost(), true);
  EXPECT_NE(tree.find("/0#94 nic 6\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("/60:1:0:vmnic5 nic 5\n"
                      "  60:1:0:vmnic5#0\n"
                      "    4294967295:1:0 pwf2x 000E1E5A0000 nic 4294967295:1:0\n"
                      "/0#70#0 nic 0\n"),
            std::string::npos)
      << tree;
  EXPECT_EQ(tree.find("/0#60#1 "), std::string::npos) << tree;
}

// The 10G drivers number their storage ports from 1, so the FCoE and iSCSI ports of a function
// join the port of its network function instead of forming a port of their own.
TEST_F(HostTreeTest, TenGigStoragePortsJoinTheirNetworkPort) {
  const std::string storage = R"("interface": "vmnic4", "driver": {"name": "pwf2x"}, "fcoe": {}, "iscsi": {})";
  const std::string host =
      R"({"adapters": [)" +
      AdapterOf("hoxx", "10g", "0x168a", 60, 0,
                "{\"functions\": [" + Function(0, storage) + "]}, {\"functions\": [" + Nic(1, "vmnic5", "pwf2x") + "]}") +
      "]}";
  EXPECT_EQ(Run(host),
            "adapters 1\n"
            "/0#60#0 nic 5\n"
            "  0#60#0#0\n"
            "    60:0:0 pwf2x 000E1E5A0000 nic 60:0:0 iscsi 60:0:0 fcoe 60:0:0:\n"
            "  0#60#0#1\n"
            "    60:0:1 pwf2x 000E1E5A0001 nic 60:0:1\n"
            "handles distinct\n");
}

// Host files opened in the child, by path.
std::map<std::string, int>& Opened() {
  static std::map<std::string, int> opened;
  return opened;
}
void CountOpen(const std::string& path) { ++Opened()[path]; }

// The host files opened more than once: while the tree is built (the libraries' start and the
// first refresh), then in a second refresh.
std::string FilesReadTwice(const std::string& root) {
  std::string out;
  const auto take = [&](const char* when) {
    for (const auto& [path, count] : Opened()) {
      const std::string shown = path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
      if (count > 1) out += std::string(when) + " " + shown + " " + std::to_string(count) + "\n";
    }
    Opened().clear();
  };
  platform::SetHostFileObserverForTesting(CountOpen);
  {
    const DvObjPtr holder = GetDvHost();
    take("tree");
    holder.As<DvHost>()->refresh(kDvRefreshAll);
    take("refresh");
  }
  DestroyDvHost();
  platform::SetHostFileObserverForTesting(nullptr);
  return out;
}

TEST_F(HostTreeTest, EachHostFileIsReadOncePerRefresh) {
  UseHost(MixedHost());
  ::mkdir((root_ + "/tmp").c_str(), 01777);
  EXPECT_EQ(InChild(root_, [this] { return FilesReadTwice(root_); }), "");
}

TEST_F(HostTreeTest, AHostWithStoragePortsOnly) {
  EXPECT_EQ(Run(StorageOnlyHost()),
            "adapters 1\n"
            "/0#94 nic 6\n"
            "  0#94#0\n"
            "    94:0:2 zorf 000E1E5A0002 fcoe 94:0:2:\n"
            "    94:0:4 zori 000E1E5A0004 iscsi 94:0:4\n"
            "handles distinct\n");
}

}  // namespace
}  // namespace skelder::objects
