// The sysfs walks that find a NIC function's FCoE and iSCSI offload children, with any content:
// the FC hosts below /sys/class/fc_host (symbolic name, port state, the NPIV marker), the iSCSI
// hosts' network devices below /sys/class/iscsi_host and the offload devices below
// /sys/class/uio. Every child found belongs to the NIC searched and keeps its names within
// their fields.
//
// Input: a byte choosing the NIC's driver (even: pwf2x, odd: pwf2) and which FC hosts carry the
// NPIV marker (bits 1 and 2), then NUL-separated: FC host 0's symbolic name, its port state,
// FC host 1's symbolic name, its port state, the iSCSI host's network device, the offload
// device's name, the name of the host folder below the offload device.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/base/adapter_list.h"
#include "vykmapi/host/storage_children.h"

using skelder::fuzz::Check;

namespace {

bool Ended(const char* field, std::size_t size) { return std::memchr(field, '\0', size) != nullptr; }

// A folder name the file system can hold: up to the first NUL, at most 64 bytes, no "/", not
// empty and neither "." nor "..".
std::string FolderName(std::string name) {
  name = name.substr(0, std::min(name.find('\0'), std::size_t{64}));
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name.empty() || name == "." || name == ".." ? "host9" : name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  using skelder::fuzz::WriteHostFile;
  skelder::fuzz::Pieces pieces(data + 1, size - 1);
  for (int host = 0; host < 2; ++host) {
    const std::string dir = std::string(kFcHostDir) + "/host" + std::to_string(host);
    WriteHostFile(dir + "/symbolic_name", pieces.Next());
    WriteHostFile(dir + "/port_state", pieces.Next());
    if ((data[0] >> (host + 1) & 1) != 0) {
      WriteHostFile(dir + "/npiv_vports_inuse", "0\n");
    } else {
      skelder::fuzz::RemoveHostTree(dir + "/npiv_vports_inuse");
    }
  }
  WriteHostFile(std::string(kIscsiHostDir) + "/host5/netdev", pieces.Next());
  WriteHostFile(std::string(kUioDir) + "/uio0/name", pieces.Next());
  // The host folder below the offload device is the one the input names (the last one goes).
  skelder::fuzz::RemoveHostTree(std::string(kUioDir) + "/uio0/device");
  WriteHostFile(std::string(kUioDir) + "/uio0/device/" + FolderName(pieces.Rest()) + "/marker", "");

  AdapterRecord nic{};
  std::strcpy(nic.service_name, "vmnic0");
  std::strcpy(nic.driver_name, (data[0] & 1) == 0 ? "pwf2x" : "pwf2");
  nic.info.nic_type = kNicTenGig;
  nic.fd = -1;
  AdapterLists lists{};
  GetChildInfo(&nic, 2, &lists);

  if (AdapterRecord* child = nic.fcoe_child) {
    Check(child->parent == &nic, "the FCoE child is the NIC's");
    Check(std::strcmp(child->service_name, "fcoe_vmnic0") == 0, "the FCoE child is named after the NIC");
    Check(Ended(child->fcoe_host_name.Get().text, sizeof child->fcoe_host_name.Get().text), "the FC host name is ended");
    UpdateFcoeServiceName(child);
    Check(Ended(child->service_name, sizeof child->service_name), "the FCoE name is ended");
    const int online = FcoeDeviceOnLine(child);
    Check(online == 0 || online == 1, "the FC host is online or not");
  }
  if (AdapterRecord* child = nic.iscsi_child) {
    Check(child->parent == &nic, "the iSCSI child is the NIC's");
    Check(std::strcmp(child->service_name, "iscsi_vmnic0") == 0, "the iSCSI child is named after the NIC");
    const int bound = IscsiDevBound(child);
    Check(bound == 0 || bound == 1, "the offload device is bound or not");
  }
  FreeAdapterList(&lists.iscsi_list);
  FreeAdapterList(&lists.fcoe_list);
  return 0;
}
