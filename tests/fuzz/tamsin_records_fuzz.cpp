// libtamsin on drivers that answer anything: the FCoE node drivers and management channels
// answer from the input (storage_replies.h); the library is loaded, every port opened and asked
// for its port, each virtual N_Port, statistics, targets and units and a SCSI command, then
// freed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "storage_replies.h"
#include "tamsin.h"

namespace {

using skelder::fuzz::ListQuery;

// Node request sizes: HBA count, host number, PCI, port, statistics, target, forwarder, SCSI.
constexpr skelder::fuzz::StorageReplies::NodeSizes kNodeSizes = {0, 8, 8, 64, 512, 512, 64, 64, 320};

void VnPort(std::uint32_t h, std::uint32_t npiv) {
  TAMSIN_VNPORT_INFO vn{};
  vn.Version = 2;
  TAMSIN_GetVNPortInfo(h, npiv, &vn);
  TAMSIN_PORT_STATS stats{};
  stats.Version = 1;
  TAMSIN_GetPortStats(h, npiv, &stats);
  const auto targets = ListQuery<TAMSIN_TGT_INFO>(
      [h, npiv](std::uint32_t* n, TAMSIN_TGT_INFO** r) { return TAMSIN_GetTgtInfo(h, npiv, n, r); },
      TAMSIN_STATUS_COUNT_TOO_SMALL, 1);
  for (const TAMSIN_TGT_INFO& t : targets) {
    const std::uint32_t number = t.ScsiTgtNum;
    ListQuery<TAMSIN_LUN_INFO>(
        [h, npiv, number](std::uint32_t* n, TAMSIN_LUN_INFO** r) { return TAMSIN_GetLunInfo(h, npiv, number, n, r); },
        TAMSIN_STATUS_COUNT_TOO_SMALL, 2);
  }
  skelder::fuzz::Inquiry<TAMSIN_SCSI_CMND>(
      [h, npiv](TAMSIN_SCSI_CMND* c, std::uint32_t* l, std::uint8_t* d) { return TAMSIN_SendScsiCommand(h, npiv, c, l, d); });
}

void Port(std::uint32_t h) {
  TAMSIN_FCOE_INFO port{};
  port.Version = 2;
  if (TAMSIN_GetFcoeInfo(h, &port) != 0) return;
  for (std::uint32_t i = 0; i <= port.NpivCount && i < 4; ++i) VnPort(h, i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr skelder::fuzz::LibraryCalls kCalls{TAMSIN_LoadLibrary, TAMSIN_GetPortCount, TAMSIN_OpenAdapter,
                                                      TAMSIN_CloseAdapter, TAMSIN_FreeLibrary, Port};
  skelder::fuzz::RunLibrary(data, size, kNodeSizes, kCalls);
  return 0;
}
