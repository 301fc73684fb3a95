// liborlan on drivers that answer anything: the iSCSI node drivers and management channels
// answer from the input (storage_replies.h); the library is loaded, every port opened and asked
// for its port, portals, sessions, targets and units and a SCSI command, then freed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "orlan.h"
#include "storage_replies.h"

namespace {

using skelder::fuzz::ListQuery;

// Node request sizes: HBA count, host number, PCI, port, session, target, -, SCSI command.
constexpr skelder::fuzz::StorageReplies::NodeSizes kNodeSizes = {0, 8, 8, 64, 768, 1024, 384, 0, 320};

void Port(std::uint32_t h) {
  ORLAN_PHY_PORT_INFO port{};
  port.Version = 2;
  ORLAN_GetPhyPortInfo(h, &port);
  ListQuery<ORLAN_ISCSI_PORTAL>([h](std::uint32_t* n, ORLAN_ISCSI_PORTAL** r) { return ORLAN_GetIscsiPortal(h, n, r); },
                                ORLAN_STATUS_COUNT_TOO_SMALL, 1);
  ListQuery<ORLAN_SESS_INFO>([h](std::uint32_t* n, ORLAN_SESS_INFO** r) { return ORLAN_GetSessionInfo(h, n, r); },
                             ORLAN_STATUS_COUNT_TOO_SMALL, 1);
  const auto targets = ListQuery<ORLAN_TGT_INFO>(
      [h](std::uint32_t* n, ORLAN_TGT_INFO** r) { return ORLAN_GetTgtInfo(h, n, r); }, ORLAN_STATUS_COUNT_TOO_SMALL, 1);
  for (const ORLAN_TGT_INFO& t : targets) {
    const std::uint32_t number = t.ScsiTgtNum;
    ListQuery<ORLAN_LUN_INFO>(
        [h, number](std::uint32_t* n, ORLAN_LUN_INFO** r) { return ORLAN_GetLunInfo(h, number, n, r); },
        ORLAN_STATUS_COUNT_TOO_SMALL, 2);
  }
  skelder::fuzz::Inquiry<ORLAN_SCSI_CMND>(
      [h](ORLAN_SCSI_CMND* c, std::uint32_t* l, std::uint8_t* d) { return ORLAN_SendScsiCommand(h, c, l, d); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr skelder::fuzz::LibraryCalls kCalls{ORLAN_LoadLibrary, ORLAN_GetPortCount, ORLAN_OpenAdapter,
                                                      ORLAN_CloseAdapter, ORLAN_FreeLibrary, Port};
  skelder::fuzz::RunLibrary(data, size, kNodeSizes, kCalls);
  return 0;
}
