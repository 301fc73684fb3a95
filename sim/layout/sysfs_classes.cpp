// sysfs classes: network devices, and the iSCSI and FCoE offload of the node families' functions
// (the transport, the SCSI hosts naming their network device, the bound offload driver
// instances, the FC hosts with their symbolic names and port states).

#include <cstdio>
#include <string>

#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

std::string MacText(const MacAddress& mac) {
  char text[24];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x\n", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return text;
}

bool NodeFamily(const Function& fn) {
  return !fn.native && (fn.adapter->family == Family::kTenGig || fn.adapter->family == Family::kGigabit);
}

}  // namespace

void LayOutSysfsClasses(const Host& host, HostWriter& out) {
  out.Folder("/sys/class/net");
  bool iscsi_transport = false;
  int uio = 0;
  for (const Function* fn : host.functions) {
    if (!fn->interface.empty()) {
      std::string dir = "/sys/class/net/" + fn->interface;
      out.File(dir + "/address", MacText(fn->mac));
    }
    if (!NodeFamily(*fn) || fn->interface.empty()) continue;
    if (fn->iscsi->enabled) {
      iscsi_transport = true;
      std::string host_dir = "/sys/class/iscsi_host/host" + std::to_string(fn->iscsi->host_no);
      out.File(host_dir + "/netdev", fn->interface + "\n");
      if (fn->iscsi->bound) {
        std::string dir = "/sys/class/uio/uio" + std::to_string(uio++);
        out.File(dir + "/name", fn->adapter->family == Family::kTenGig ? "pwf2x_cofl\n" : "pwf2_cofl\n");
        out.Folder(dir + "/device/host" + std::to_string(fn->iscsi->host_no));
      }
    }
    if (fn->fcoe->enabled) {
      std::string dir = "/sys/class/fc_host/host" + std::to_string(fn->fcoe->host_no);
      out.File(dir + "/npiv_vports_inuse", std::to_string(fn->fcoe->npiv_vports) + "\n");
      out.File(dir + "/symbolic_name", "pwf2fc v7.13 over " + fn->interface + "\n");
      out.File(dir + "/port_state", fn->fcoe->online ? "Online\n" : "Linkdown\n");
    }
  }
  if (iscsi_transport) out.Folder("/sys/class/iscsi_transport/pwf2i");
}

}  // namespace skelder::sim
