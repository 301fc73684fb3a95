#pragma once
// The NIC device facade: the network side of one PCI function, with the records it fills for
// the command modes.

#include <cstdint>
#include <string>
#include <vector>

#include "objects/base/dv_plor_obj.h"
#include "objects/base/plor_nic_param.h"
#include "objects/base/shared_record.h"
#include "vykmapi/vykmapi.h"

namespace skelder::objects {

// NIC information. Fields the query does not name keep what the caller had.
struct DvNdisInfo {
  std::string sId;
  std::string sDescription;  // the PCI device description
  std::string sTitle;
  std::string sDriverVersion;
  std::string sDriverDate;  // no date is known: left as the caller had it
  std::string sDriverName;
  bool bInterfaceUp = false;
  std::uint32_t bLinkUp = 0;  // 1 only when the link-up word is exactly 1
  std::string sMac;           // twelve hexadecimal digits
  std::uint64_t ullDetailsWord = 0;  // the details' maximum speed code; only with details
  std::uint32_t uMtu = 0;
  std::uint32_t bValid = 0;
};

// Traffic counters of the general and Ethernet statistics; the 32-bit fields keep the low 32
// bits of their counters.
struct DvNdisStats {
  std::uint32_t uSingleCollisionFrames = 0;
  std::uint32_t uMultipleCollisionFrames = 0;
  std::uint32_t uDeferredTransmissions = 0;
  std::uint32_t uLateCollisions = 0;
  std::uint32_t uExcessiveCollisions = 0;
  std::uint32_t uCarrierSenseErrors = 0;
  std::uint64_t ullFramesTransmitted = 0;
  std::uint64_t ullFramesReceived = 0;
  std::uint64_t ullTransmitErrors = 0;
  std::uint64_t ullReceiveErrors = 0;
  std::uint64_t ullDirectedFramesTransmitted = 0;
  std::uint64_t ullMulticastFramesTransmitted = 0;
  std::uint64_t ullBroadcastFramesTransmitted = 0;
  std::uint64_t ullDirectedFramesReceived = 0;
  std::uint64_t ullMulticastFramesReceived = 0;
  std::uint64_t ullBroadcastFramesReceived = 0;
  std::uint32_t bValid = 0;
};

// Chosen words of the vendor statistics (VYK_PLOR_STATISTICS_EX, a row of 64-bit words). The
// basic counters are always filled; the FEC words for Lka and Lkp chips, the transmit
// pre-emphasis for Lkp chips, the link data and RDMA counters for nic type 6. A group that is
// not filled keeps what the caller had; the 32-bit fields keep the low 32 bits.
struct DvNdisPlorStats {
  // Basic counters.
  std::uint32_t uAlignmentErrors = 0;
  std::uint32_t uFcsErrors = 0;
  std::uint32_t uFrameTooLongs = 0;
  std::uint32_t uMacTransmitErrors = 0;
  std::uint64_t ullRxFragments = 0;
  std::uint64_t ullXonPauseFramesReceived = 0;
  std::uint64_t ullXoffPauseFramesReceived = 0;
  std::uint64_t ullMacControlFramesReceived = 0;
  std::uint64_t ullXonPauseFramesSent = 0;
  std::uint64_t ullXoffPauseFramesSent = 0;
  std::uint64_t ullRxBdsEmpty = 0;
  std::uint64_t ullRxThresholdHits = 0;
  std::uint64_t ullNicInterrupts = 0;
  std::uint64_t ullNicAvoidedInterrupts = 0;
  std::uint64_t ullTxThresholdHits = 0;
  std::uint64_t ullOctetsReceived = 0;
  std::uint64_t ullOctetsTransmitted = 0;
  std::uint32_t uMacReceiveErrors = 0;
  std::uint32_t uSingleCollisionFrames = 0;
  std::uint32_t uMultipleCollisionFrames = 0;
  std::uint32_t uDeferredTransmissions = 0;
  std::uint32_t uLateCollisions = 0;
  std::uint32_t uExcessiveCollisions = 0;
  std::uint32_t uCarrierSenseErrors = 0;
  std::uint64_t ullPacketsTransmitted = 0;
  std::uint64_t ullPacketsReceived = 0;
  // FEC (Lka and Lkp chips).
  std::uint64_t ullFecMode = 0;  // 0 none, 0x8000000 Fire-code, 0x10000000 Reed-Solomon
  std::uint64_t ullFecCoreErrors = 0;
  std::uint64_t ullFecUncoreErrors = 0;
  std::uint64_t ullFecReserved = 0;
  // Transmit pre-emphasis (Lkp chips).
  std::uint64_t ullTxPre2Fir = 0;
  // Link data (nic type 6; all ones where the library could not read a word).
  std::uint64_t ullChipMode = 0;
  std::uint64_t ullMfwLinkState = 0;
  std::uint64_t ullPcsLink = 0;
  std::uint64_t ullMacFault = 0;
  std::uint64_t ullRxSignalDetect = 0;
  std::uint64_t ullLinkSpeed = 0;
  std::uint64_t ullModule = 0;
  std::uint64_t ullFlowControl = 0;
  std::uint64_t ullAutoneg = 0;
  std::uint64_t ullPartnerAbilities = 0;
  std::uint64_t ullPartnerPause = 0;
  std::uint64_t ullTxPreFir = 0;
  std::uint64_t ullTxMainFir = 0;
  std::uint64_t ullTxPostFir = 0;
  std::uint64_t ullLinkReserved = 0;
  std::uint64_t ullLinkChangeCount = 0;
  std::uint64_t ullLfaCount = 0;
  std::uint64_t ullLfaState = 0;
  std::uint64_t ullMfwRawLinkState = 0;
  // RDMA counters (nic type 6).
  std::uint64_t ullRdmaSentBytes = 0;
  std::uint64_t ullRdmaSentPackets = 0;
  std::uint64_t ullRdmaReceiveBytes = 0;
  std::uint64_t ullRdmaReceivePackets = 0;
  std::uint64_t ullRdmaICrcErrors = 0;
  std::uint64_t ullRdmaRetransmitEvents = 0;
  std::uint64_t ullRdmaSilentDrops = 0;
  std::uint64_t ullRdmaRnrNackSent = 0;
  std::uint64_t ullRdmaEcnPacketsReceived = 0;
  std::uint64_t ullRdmaCnpPacketsReceived = 0;
  std::uint64_t ullRdmaCnpPacketsSent = 0;
  std::uint64_t ullRdmaCnpPacketsRejected = 0;
  std::uint64_t ullRdmaImpliedNakSequenceErrors = 0;
  std::uint64_t ullRdmaDuplicateRequests = 0;
  std::uint64_t ullRdmaLocalAckTimeoutErrors = 0;
  std::uint64_t ullRdmaOutOfSequence = 0;
  std::uint64_t ullRdmaPacketSequenceErrors = 0;
  std::uint64_t ullRdmaRnrNackRetryErrors = 0;
  std::uint64_t ullRdmaRequestCqeErrors = 0;
  std::uint64_t ullRdmaRemoteAccessErrors = 0;
  std::uint64_t ullRdmaRemoteInvalidRequests = 0;
  std::uint64_t ullRdmaResponseCqeErrors = 0;
  std::uint64_t ullRdmaResponseLocalLengthErrors = 0;
  std::uint64_t ullRdmaResponseAccessErrors = 0;
  std::uint64_t ullRdmaIwarpTxFastTransmitCount = 0;
  std::uint64_t ullRdmaIwarpTxSlowStartCount = 0;
  std::uint64_t ullRdmaUnalignedRxCompletions = 0;
  std::uint32_t bValid = 0;
};

class DvNdisDevice : public DvPlorObj {
 public:
  DvNdisDevice();
  explicit DvNdisDevice(WithoutImplementation) : DvPlorObj(nullptr) {}

  // The id, the management-library handle and the function's record (null: read by the
  // handle); then a refresh.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info);
  // The same with the function's record, shared with the function.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t handle, const SharedRecord<VYK_ADAPTER_INFO>& info);

  // ---- Information and statistics ----

  // Always 0; the interface and the link count as down when the link query fails.
  DvResult GetNdisInfo(DvNdisInfo& info);
  // 0; 1 when the statistics query fails.
  DvResult GetNdisStatsInfo(DvNdisStats& stats);
  // 0; 1 for a nic type outside 4 to 6 or a failed query.
  DvResult GetNdisPlorStatsInfo(DvNdisPlorStats& stats);

  // ---- Advanced parameters ----

  // The NIC's descriptors: 1 for a nic type outside 4 to 6, else the descriptor builder's
  // result.
  DvResult GetPlorNicParams(PlorNicParamList& params);
  // Checks the requests against fresh descriptors and writes the values that change: 0; 1 for a
  // nic type outside 4 to 6; the builder's failure; 22 a request refused or a write failed; 23
  // a write or the restart needs a reboot, or the NIC is an iSCSI boot device and is not
  // restarted; 24 the restart failed. noRestart leaves the NIC running as it is.
  DvResult SetPlorNicParams(PlorNicParamList& requests, bool noRestart, bool ignoreUnknown);
};

}  // namespace skelder::objects
