// The "NICStatsList" fields as data: each row names its source word, its width and how it is
// shown (a count, or a link word decoded by its table).
#include <span>

#include "cli/modes/kit/identifiers.h"
#include "cli/modes/nic/ndis_stats_cmds_processor.h"

namespace skelder::cli {
namespace {

using objects::DvNdisPlorStats;
using objects::DvNdisStats;
using kit::ValueText;

enum class Shown : std::uint8_t {
  kCount64,     // u64, kind 3
  kCount32,     // u32, kind 1
  kCount32Wide, // u32, kind 3
  kLinkText,    // decoded on kind 6, "NA" elsewhere
};

struct StatRow {
  const char* name;
  Shown shown;
  std::uint64_t (*get)(const DvNdisStats&, const DvNdisPlorStats&);
  std::span<const ValueText> texts = {};
};

constexpr ValueText kFecModes[] = {{0, "None"}, {0x10000000, "RS"}, {0x8000000, "Firecode"}};
constexpr ValueText kChipModes[] = {{0, "2x40"},      {1, "2x50"},       {2, "1x100"},      {3, "4x10GF"},
                                    {4, "4x25GF"},    {5, "4x10GE"},     {6, "4x20"},       {7, "2x40/2x10"},
                                    {8, "2x40/2x20"}, {9, "4x25G"},      {10, "2x25G"},     {11, "2x10G"},
                                    {12, "1x40"},     {13, "1x25G"}};
constexpr ValueText kLinkStates[] = {{0, "Link Down"}, {1, "Link Up"}};
constexpr ValueText kMacFaults[] = {{0, "None"}, {1, "Local"}, {2, "Remote"}, {3, "Local/Remote"}};
constexpr ValueText kSignalDetect[] = {{0, "Not Present"}, {1, "Present"}};
constexpr ValueText kLinkSpeeds[] = {{1, "10 Mbps"}, {2, "100 Mbps"}, {3, "1000 Mbps"}, {4, "2500 Mbps"},
                                     {5, "10 Gbps"}, {6, "20 Gbps"},  {7, "25 Gbps"},   {8, "40 Gbps"},
                                     {9, "50 Gbps"}, {10, "100 Gbps"}};
constexpr ValueText kModules[] = {
    {0, "None"},          {1, "1G_PCC"},         {2, "1G_ACC"},        {3, "1G_LX"},         {4, "1G_SX"},
    {5, "10G_SR"},        {6, "10G_LR"},         {7, "10G_LRM"},       {8, "10G_ER"},        {9, "10G_PCC"},
    {10, "10G_ACC"},      {11, "XLPPI"},         {12, "40G_LR4"},      {13, "40G_SR4"},      {14, "40G_CR4"},
    {15, "100G_AOC"},     {16, "100G_SR4"},      {17, "100G_LR4"},     {18, "100G_ER4"},     {19, "100G_ACC"},
    {20, "100G_CR4"},     {21, "4x10G_SR"},      {22, "25G_CA_N"},     {23, "25G_ACC_S"},    {24, "25G_CA_S"},
    {25, "25G_ACC_M"},    {26, "25G_CA_L"},      {27, "25G_ACC_L"},    {28, "25G_SR"},       {29, "25G_LR"},
    {30, "25G_AOC"},      {31, "4x10G"},         {32, "4x25G_CR"},     {33, "1000_Base_T"},  {34, "1000_Base_T"},
    {48, "10G_40G_SR"},   {49, "10G_40G_CR"},    {50, "10G_40G_LR"},   {51, "40G_100G_SR"},  {52, "40G_100G_CR"},
    {53, "40G_100G_LR"},  {54, "40G_100G_AOC"},  {55, "10G_25G_SR"},   {56, "10G_25G_LR"},   {57, "1G_10G_SR"},
    {58, "1G_10G_LR"}};
constexpr ValueText kFlowControls[] = {{0, "None"}, {1, "Rx Pause"}, {2, "Tx Pause"}, {3, "Rx/Tx Pause"}, {4, "PFC"}};
constexpr ValueText kAutoneg[] = {{0, "Disabled"}, {1, "Enabled"}, {2, "Complete"}, {3, "Parallel Direction"}};

#define FROM_S(field) [](const DvNdisStats& s, const DvNdisPlorStats&) -> std::uint64_t { return s.field; }
#define FROM_P(field) [](const DvNdisStats&, const DvNdisPlorStats& p) -> std::uint64_t { return p.field; }

constexpr StatRow kRows[] = {
    {"Packets Received", Shown::kCount64, FROM_P(ullPacketsReceived)},
    {"Packets Transmitted", Shown::kCount64, FROM_P(ullPacketsTransmitted)},
    {"Broadcast Frames Received", Shown::kCount64, FROM_S(ullBroadcastFramesReceived)},
    {"Broadcast Frames Transmitted", Shown::kCount64, FROM_S(ullBroadcastFramesTransmitted)},
    {"Directed Frames Received", Shown::kCount64, FROM_S(ullDirectedFramesReceived)},
    {"Directed Frames Transmitted", Shown::kCount64, FROM_S(ullDirectedFramesTransmitted)},
    {"Multicast Frames Received", Shown::kCount64, FROM_S(ullMulticastFramesReceived)},
    {"Multicast Frames Transmitted", Shown::kCount64, FROM_S(ullMulticastFramesTransmitted)},
    {"Total Receive Errors", Shown::kCount32Wide, FROM_P(uMacReceiveErrors)},
    {"Total Transmit Errors", Shown::kCount32Wide, FROM_P(uMacTransmitErrors)},
    {"Carrier Sense Errors", Shown::kCount32, FROM_P(uCarrierSenseErrors)},
    {"Deferred Transmissions", Shown::kCount32, FROM_P(uDeferredTransmissions)},
    {"Excessive Collisions", Shown::kCount32, FROM_P(uExcessiveCollisions)},
    {"Late Collisions", Shown::kCount32, FROM_P(uLateCollisions)},
    {"Multiple Collision Frames", Shown::kCount32, FROM_P(uMultipleCollisionFrames)},
    {"Single Collision Frames", Shown::kCount32, FROM_P(uSingleCollisionFrames)},
    {"Octets Received", Shown::kCount64, FROM_P(ullOctetsReceived)},
    {"Octets Transmitted", Shown::kCount64, FROM_P(ullOctetsTransmitted)},
    {"Receive Threshold Hits", Shown::kCount64, FROM_P(ullRxThresholdHits)},
    {"Transmit Threshold Hits", Shown::kCount64, FROM_P(ullTxThresholdHits)},
    {"Fec Core Error", Shown::kCount64, FROM_P(ullFecCoreErrors)},
    {"Fec Uncore Error", Shown::kCount64, FROM_P(ullFecUncoreErrors)},
    {"Fec Reserved", Shown::kCount64, FROM_P(ullFecReserved)},
    {"Fec Mode", Shown::kLinkText, FROM_P(ullFecMode), kFecModes},
    {"Chip Mode", Shown::kLinkText, FROM_P(ullChipMode), kChipModes},
    {"Mfw Link State", Shown::kLinkText, FROM_P(ullMfwLinkState), kLinkStates},
    {"Pcs Link", Shown::kCount64, FROM_P(ullPcsLink)},
    {"Mac Fault", Shown::kLinkText, FROM_P(ullMacFault), kMacFaults},
    {"Rx Signal Detect", Shown::kLinkText, FROM_P(ullRxSignalDetect), kSignalDetect},
    {"Link Speed", Shown::kLinkText, FROM_P(ullLinkSpeed), kLinkSpeeds},
    {"Module", Shown::kLinkText, FROM_P(ullModule), kModules},
    {"Flow Control", Shown::kLinkText, FROM_P(ullFlowControl), kFlowControls},
    {"Autoneg", Shown::kLinkText, FROM_P(ullAutoneg), kAutoneg},
    {"Tx Pre Fir", Shown::kCount64, FROM_P(ullTxPreFir)},
    {"Tx Main Fir", Shown::kCount64, FROM_P(ullTxMainFir)},
    {"Tx Post Fir", Shown::kCount64, FROM_P(ullTxPostFir)},
    {"Link Change Count", Shown::kCount64, FROM_P(ullLinkChangeCount)},
    {"Lfa Count", Shown::kCount64, FROM_P(ullLfaCount)},
    {"Lfa State", Shown::kCount64, FROM_P(ullLfaState)},
    {"Mfw Raw Link State", Shown::kCount64, FROM_P(ullMfwRawLinkState)},
    {"Rdma Sent Bytes", Shown::kCount64, FROM_P(ullRdmaSentBytes)},
    {"Rdma Sent Packets", Shown::kCount64, FROM_P(ullRdmaSentPackets)},
    {"Rdma Receive Bytes", Shown::kCount64, FROM_P(ullRdmaReceiveBytes)},
    {"Rdma Receive Packets", Shown::kCount64, FROM_P(ullRdmaReceivePackets)},
    {"Rdma ICrc Error", Shown::kCount64, FROM_P(ullRdmaICrcErrors)},
    {"Rdma Retransmit Events", Shown::kCount64, FROM_P(ullRdmaRetransmitEvents)},
    {"Rdma Silent Drops", Shown::kCount64, FROM_P(ullRdmaSilentDrops)},
    {"Rdma Rnr Nack Sent", Shown::kCount64, FROM_P(ullRdmaRnrNackSent)},
    {"Rdma Ecn Packets Received", Shown::kCount64, FROM_P(ullRdmaEcnPacketsReceived)},
    {"Rdma Cnp Packets Received", Shown::kCount64, FROM_P(ullRdmaCnpPacketsReceived)},
    {"Rdma Cnp Packets Sent", Shown::kCount64, FROM_P(ullRdmaCnpPacketsSent)},
    {"Rdma Cnp Packets Rejected", Shown::kCount64, FROM_P(ullRdmaCnpPacketsRejected)},
    {"Rdma Implied Nak Sequence Error", Shown::kCount64, FROM_P(ullRdmaImpliedNakSequenceErrors)},
    {"Rdma Duplicate Request", Shown::kCount64, FROM_P(ullRdmaDuplicateRequests)},
    {"Rdma Local Ack Timeout Error", Shown::kCount64, FROM_P(ullRdmaLocalAckTimeoutErrors)},
    {"Rdma Out Of Sequence", Shown::kCount64, FROM_P(ullRdmaOutOfSequence)},
    {"Rdma Packet Sequence Error", Shown::kCount64, FROM_P(ullRdmaPacketSequenceErrors)},
    {"Rdma Rnr Nack Retry Error", Shown::kCount64, FROM_P(ullRdmaRnrNackRetryErrors)},
    {"Rdma Request Cqe Error", Shown::kCount64, FROM_P(ullRdmaRequestCqeErrors)},
    {"Rdma Remote Access Error", Shown::kCount64, FROM_P(ullRdmaRemoteAccessErrors)},
    {"Rdma Remote Invalid Requests", Shown::kCount64, FROM_P(ullRdmaRemoteInvalidRequests)},
    {"Rdma Response Cqe Error", Shown::kCount64, FROM_P(ullRdmaResponseCqeErrors)},
    {"Rdma Response Local Length Error", Shown::kCount64, FROM_P(ullRdmaResponseLocalLengthErrors)},
    {"Rdma Response Access Error", Shown::kCount64, FROM_P(ullRdmaResponseAccessErrors)},
    {"Rdma Iwarp Tx Fast Transmit Count", Shown::kCount64, FROM_P(ullRdmaIwarpTxFastTransmitCount)},
    {"Rdma Iwarp Tx Slow Start Count", Shown::kCount64, FROM_P(ullRdmaIwarpTxSlowStartCount)},
    {"Rdma Unaligned Rx Completion", Shown::kCount64, FROM_P(ullRdmaUnalignedRxCompletions)},
};

#undef FROM_S
#undef FROM_P

}  // namespace

kit::FieldList NdisStatsFields(std::uint32_t nicType, const DvNdisStats& stats, const DvNdisPlorStats& plor) {
  kit::FieldList fields;
  for (const StatRow& row : kRows) {
    const std::uint64_t word = row.get(stats, plor);
    switch (row.shown) {
      case Shown::kCount64:
        fields.push_back(kit::IntField(row.name, kit::CounterValue(word), kIntU64));
        break;
      case Shown::kCount32:
      case Shown::kCount32Wide:
        fields.push_back(kit::IntField(row.name, kit::CounterValue(static_cast<std::uint32_t>(word)),
                                       row.shown == Shown::kCount32 ? kIntU32 : kIntU64));
        break;
      case Shown::kLinkText:
        fields.push_back(kit::StringField(row.name, nicType == kNicCurrent ? kit::TextOfValue(row.texts, word) : "NA"));
        break;
    }
  }
  return fields;
}

}  // namespace skelder::cli
