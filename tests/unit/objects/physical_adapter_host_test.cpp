// The adapter and port objects over a simulated host: a current-family adapter of four
// functions on two ports, built from the management library's handles and records as the host
// refresh hands them over, its ports, description and port information.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_port_fixture.h"
#include "nic_host.h"
#include "objects/adapter/dv_physical_adapter.h"

namespace skelder::objects {
namespace {

using testing::Mac;
using testing::NdisDeviceTest;

std::string CurrentFunction(unsigned function, const char* interface) {
  return std::string(R"({"function": )") + std::to_string(function) + R"(, "interface": ")" + interface +
         R"(", "mac": ")" + Mac(20 + function) +
         R"(", "mtu": 1500, "driver": {"name": "reviduv", "version": "7.13.1", "firmware": "mfw 8.30.0.0"}})";
}

std::string TwoPortHost() {
  return std::string(R"({"adapters": [{"name": "lka", "family": "current", "pci": {"vendor": "0x1c5b", )") +
         R"("device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101", "revision": "0x10"}, )" +
         R"("location": {"bus": 94}, "ports": [)" + R"({"link": {"up": true, "speed": 25000}, "functions": [)" +
         CurrentFunction(0, "vmnic0") + "," + CurrentFunction(2, "vmnic2") + "]}," +
         R"({"link": {"up": false}, "functions": [)" + CurrentFunction(1, "vmnic1") + "," +
         CurrentFunction(3, "vmnic3") + "]}]}]}";
}

TEST_F(NdisDeviceTest, ACurrentFamilyAdapterOverTheLibrary) {
  Start(TwoPortHost());
  std::uint32_t count = 0;
  ASSERT_EQ(VykmapiGetNumPhyNicEx(&count), VYKMAPI_OK);
  std::vector<std::uint32_t> all(count);
  ASSERT_EQ(VykmapiGetAllPhyNicHandles(all.data(), count), VYKMAPI_OK);
  NicHandleList handles;
  AdapterRecordList records;
  for (std::uint32_t handle : all) {
    VYK_ADAPTER_INFO info{};
    info.version = kAdapterInfoVersion;
    ASSERT_EQ(VykmapiGetPhyNic(handle, &info), VYKMAPI_OK);
    if (info.block.nic_type != kNicCurrent) continue;
    handles.push_back(handle);
    records.push_back(info);
  }
  ASSERT_EQ(handles.size(), 4u);
  {
    DvPhysicalAdapter adapter;
    ASSERT_EQ(adapter.SetIdAndHandles("94", handles, records), kDvOk);
    ASSERT_EQ(adapter.refresh(kDvRefreshAll), kDvOk);
    EXPECT_EQ(testing::PortsOf(adapter), "94#0(0) [94:0:0 94:0:2] | 94#1(1) [94:0:1 94:0:3]");
    DvPhyAdapterInfo info;
    ASSERT_EQ(adapter.GetPhyAdapterInfo(info), kDvOk);
    EXPECT_EQ(info.nic_type, kNicCurrent);
    EXPECT_EQ(info.vendor_id, 0x1c5bu);
    EXPECT_EQ(info.device_id, 0x8070u);
    EXPECT_EQ(info.max_phy_ports, 2u);
    EXPECT_EQ(info.bus_type, 3u);
    EXPECT_EQ(info.asic_version, DvPhysicalAdapterImp::GetAsicVersion(records.front()));
    EXPECT_NE(info.asic_version, "Unknown");
    const std::uint32_t linkUp[] = {1, 0};
    for (std::uint16_t p = 0; p < 2; ++p) {
      DvObjPtr holder;
      ASSERT_EQ(adapter.GetPhyPort(p, holder), kDvOk);
      DvPhyPortInfo port;
      ASSERT_EQ(holder.As<DvPhysicalPort>()->GetPhyPortInfo(port), kDvOk);
      EXPECT_EQ(port.link_up, linkUp[p]) << p;
      EXPECT_EQ(port.link_speed, p == 0 ? 7u : 0u) << p;
      EXPECT_EQ(port.bus_number, 94u);
      EXPECT_EQ(port.info_valid, 1u);
    }
  }
}

}  // namespace
}  // namespace skelder::objects
