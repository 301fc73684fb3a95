// The management library's changing entries that no command of the program calls, run as a
// program over the host of SKELDER_HOST_ROOT so that the cut-short table can cut them short:
//
//   cut_short_probe oem-report MAC PATH   VykmapiGetOEMRequestedInfo into the host path PATH
//   cut_short_probe ext-vpd MAC HEX       VykmapiSetExtVPD with the bytes of HEX (NVRAM order)
//
// MAC names the NIC function by its current address (12 hexadecimal digits). Prints the entry's
// status; exits 0 when the library started and the function was found, else 1.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vykmapi/vykmapi.h"

namespace {

bool HandleOf(const std::string& mac, std::uint32_t* handle) {
  std::uint32_t count = 0;
  if (VykmapiGetNumPhyNicEx(&count) != VYKMAPI_OK || count > 65536) return false;
  std::vector<std::uint32_t> handles(count);
  if (VykmapiGetAllPhyNicHandles(handles.data(), count) != VYKMAPI_OK) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    VYK_ADAPTER_INFO info{};
    info.version = 1;
    if (VykmapiGetPhyNic(handles[i], &info) != VYKMAPI_OK) continue;
    if (strncasecmp(info.block.current_mac_addr, mac.c_str(), sizeof info.block.current_mac_addr) == 0) {
      *handle = handles[i];
      return true;
    }
  }
  return false;
}

bool Bytes(const std::string& hex, std::vector<std::uint8_t>* out) {
  if (hex.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned v = 0;
    if (std::sscanf(hex.c_str() + i, "%2x", &v) != 1) return false;
    out->push_back(static_cast<std::uint8_t>(v));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: cut_short_probe oem-report|ext-vpd MAC PATH|HEX\n");
    return 2;
  }
  const std::string what = argv[1];
  if (VykmapiInitialize() != VYKMAPI_OK) return 1;
  std::uint32_t handle = 0;
  int result = 1;
  if (HandleOf(argv[2], &handle)) {
    std::uint32_t status = VYKMAPI_INVALID_PARAMETER;
    std::vector<std::uint8_t> bytes;
    if (what == "oem-report") {
      status = VykmapiGetOEMRequestedInfo(handle, argv[3]);
    } else if (what == "ext-vpd" && Bytes(argv[3], &bytes)) {
      VykmapiDeviceChange change;
      status = VykmapiSetExtVPD(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    std::printf("status %u\n", status);
    result = 0;
  }
  VykmapiUninitialize();
  return result;
}
