// The 10G FCoE driver's files under /proc/scsi/pwf2fc/: one per physical port on the driver's
// node, named by its host number, with a "SCSI Device Information" section for the port and one
// for each of its virtual N_Ports, each naming the port's WWPN and its local port state
// ("LPORT_ST_READY" when the link is up).

#include <cstdio>
#include <string>

#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"
#include "sim/models/storage_common.h"

namespace skelder::sim {
namespace {

constexpr const char* kDir = "/proc/scsi/pwf2fc";

std::string Section(const storage::Hba& hba) {
  char text[256];
  std::snprintf(text, sizeof text,
                "SCSI Device Information:\n"
                "  %s: host%u\n"
                "  WWNN 0x%016llx WWPN 0x%016llx\n"
                "  State: %s\n",
                hba.vport == 0 ? "Port" : "VN Port", hba.host_no, static_cast<unsigned long long>(storage::Wwnn(hba)),
                static_cast<unsigned long long>(storage::Wwpn(hba)),
                storage::FcoeOnline(hba) ? "LPORT_ST_READY" : "LPORT_ST_DISC");
  return text;
}

}  // namespace

void LayOutStorageProc(const Host& host, HostWriter& out) {
  std::vector<storage::Hba> hbas = storage::Hbas(host, Family::kTenGig, storage::Protocol::kFcoe, true);
  if (hbas.empty()) return;
  out.Folder(kDir);
  std::string file;
  std::string text;
  for (std::size_t i = 0; i < hbas.size(); ++i) {
    const storage::Hba& hba = hbas[i];
    if (hba.vport == 0) {
      file = std::string(kDir) + "/" + std::to_string(hba.host_no);
      text = "pwf2fc " + hba.fn->driver->version + " FCoE host " + std::to_string(hba.host_no) + "\n\n";
    }
    text += Section(hba);
    bool last_of_port = i + 1 == hbas.size() || hbas[i + 1].vport == 0;
    if (last_of_port) out.File(file, text);
  }
}

}  // namespace skelder::sim
