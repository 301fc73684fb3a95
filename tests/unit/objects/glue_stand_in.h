#pragma once
// Stand-in entries of the storage glue: the port records the query libraries would give, a
// status per query, and what was asked.

#include <algorithm>
#include <cstring>
#include <string>

#include "objects/storage_glue/storage_glue.h"

namespace skelder::objects::testing {

// ---- Storage glue ----

struct PortAnswers {
  TAMSIN_FCOE_INFO fcoe{};
  TAMSIN_VNPORT_INFO vnport{};
  ORLAN_PHY_PORT_INFO iscsi{};
  std::uint32_t fcoeStatus = 0;
  std::uint32_t vnportStatus = 0;
  std::uint32_t iscsiStatus = 0;
  std::string asked;  // "fcoe h v2 vnport h n v2 iscsi h v2 "
};
inline PortAnswers* gPorts = nullptr;

inline std::uint32_t FakeFcoeInfo(std::uint32_t handle, TAMSIN_FCOE_INFO* info) {
  gPorts->asked += "fcoe " + std::to_string(handle) + " v" + std::to_string(info->Version) + " ";
  if (gPorts->fcoeStatus == 0) *info = gPorts->fcoe;
  return gPorts->fcoeStatus;
}
inline std::uint32_t FakeVNPortInfo(std::uint32_t handle, std::uint32_t npiv, TAMSIN_VNPORT_INFO* info) {
  gPorts->asked += "vnport " + std::to_string(handle) + " " + std::to_string(npiv) + " v" +
                   std::to_string(info->Version) + " ";
  if (gPorts->vnportStatus == 0) *info = gPorts->vnport;
  return gPorts->vnportStatus;
}
inline std::uint32_t FakePhyPortInfo(std::uint32_t handle, ORLAN_PHY_PORT_INFO* info) {
  gPorts->asked += "iscsi " + std::to_string(handle) + " v" + std::to_string(info->Version) + " ";
  if (gPorts->iscsiStatus == 0) *info = gPorts->iscsi;
  return gPorts->iscsiStatus;
}

template <std::size_t N>
void Put(std::uint8_t (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// A port record of either library with every field the glue copies set.
template <class Port>
void FillPort(Port& p, const char* driver, std::uint16_t bus, std::uint16_t function) {
  Put(p.ModelName, "WF2 Lka 25GbE");
  Put(p.ModelDesc, "Storage function");
  Put(p.DriverVersion, "7.13.1");
  Put(p.DriverName, driver);
  const std::uint8_t mac[6] = {0x00, 0x0e, 0x1e, 0x50, 0x0a, static_cast<std::uint8_t>(function)};
  std::memcpy(p.MAC, mac, 6);
  p.MTU = 2500;
  p.VendorID = 0x1c5b;
  p.DeviceID = 0x8084;
  p.SubVendorID = 0x1c5b;
  p.SubSystemID = 0x0101;
  p.PciDomainNum = 0;
  p.PciBusNum = bus;
  p.PciDeviceNum = 0;
  p.PciFunctionNum = function;
  p.PciRevision = 0x10;
  p.PCIESpeed = 80;
  p.PCIEWidth = 6;
  p.ChipRevId = 0x80840100;
  p.MediaType = 4;
}

}  // namespace skelder::objects::testing
