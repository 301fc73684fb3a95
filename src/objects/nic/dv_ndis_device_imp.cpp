#include "objects/nic/dv_ndis_device_imp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "objects/base/adapter_fields.h"
#include "objects/base/library_entries.h"
#include "objects/utility/dv_utility.h"
#include "objects/base/text_run.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

// Where the family word lies in an adapter record (read alone).
constexpr std::size_t kNicTypeOffset = offsetof(VYK_ADAPTER_INFO, block) + offsetof(AdapterInfoBlock, nic_type);

constexpr std::uint32_t kLinkStatusVersion = 4;
constexpr std::uint32_t kPlorStatisticsVersion = 7;
constexpr std::uint32_t kIpAddrStep = 256;

// Word n of the vendor statistics (word 0 is the version).
std::uint64_t Word(const VYK_PLOR_STATISTICS_EX& stats, std::size_t n) {
  std::uint64_t word = 0;
  std::memcpy(&word, reinterpret_cast<const unsigned char*>(&stats) + 8 * n, sizeof word);
  return word;
}
static_assert(sizeof(VYK_PLOR_STATISTICS_EX) == 200 * 8);

// Where each field of DvNdisPlorStats comes from, by group.
struct Wide {
  std::uint64_t DvNdisPlorStats::*field;
  std::size_t source;
};
struct Narrow {
  std::uint32_t DvNdisPlorStats::*field;
  std::size_t source;
};
using S = DvNdisPlorStats;

constexpr Narrow kBasicNarrow[] = {
    {&S::uAlignmentErrors, 6},      {&S::uFcsErrors, 7},          {&S::uFrameTooLongs, 16},
    {&S::uMacTransmitErrors, 13},   {&S::uMacReceiveErrors, 14},  {&S::uSingleCollisionFrames, 8},
    {&S::uMultipleCollisionFrames, 9}, {&S::uDeferredTransmissions, 10}, {&S::uLateCollisions, 11},
    {&S::uExcessiveCollisions, 12}, {&S::uCarrierSenseErrors, 15},
};
constexpr Wide kBasicWide[] = {
    {&S::ullRxFragments, 17},          {&S::ullXonPauseFramesReceived, 21}, {&S::ullXoffPauseFramesReceived, 22},
    {&S::ullMacControlFramesReceived, 23}, {&S::ullXonPauseFramesSent, 40}, {&S::ullXoffPauseFramesSent, 41},
    {&S::ullRxBdsEmpty, 81},           {&S::ullRxThresholdHits, 84},        {&S::ullNicInterrupts, 106},
    {&S::ullNicAvoidedInterrupts, 107}, {&S::ullTxThresholdHits, 108},      {&S::ullOctetsReceived, 3},
    {&S::ullOctetsTransmitted, 2},     {&S::ullPacketsTransmitted, 4},      {&S::ullPacketsReceived, 5},
};
constexpr Wide kFec[] = {
    {&S::ullFecMode, 149}, {&S::ullFecCoreErrors, 150}, {&S::ullFecUncoreErrors, 151}, {&S::ullFecReserved, 152}};
constexpr Wide kPreEmphasis[] = {{&S::ullTxPre2Fir, 199}};
constexpr Wide kLink[] = {
    {&S::ullChipMode, 177},         {&S::ullMfwLinkState, 178},  {&S::ullPcsLink, 179},     {&S::ullMacFault, 180},
    {&S::ullRxSignalDetect, 181},   {&S::ullLinkSpeed, 182},     {&S::ullModule, 183},      {&S::ullFlowControl, 184},
    {&S::ullAutoneg, 185},          {&S::ullPartnerAbilities, 186}, {&S::ullPartnerPause, 187}, {&S::ullTxPreFir, 188},
    {&S::ullTxMainFir, 189},        {&S::ullTxPostFir, 190},     {&S::ullLinkReserved, 191}, {&S::ullLinkChangeCount, 192},
    {&S::ullLfaCount, 193},         {&S::ullLfaState, 194},      {&S::ullMfwRawLinkState, 195},
};
constexpr Wide kRdma[] = {
    {&S::ullRdmaSentBytes, 153},
    {&S::ullRdmaSentPackets, 154},
    {&S::ullRdmaReceiveBytes, 155},
    {&S::ullRdmaReceivePackets, 156},
    {&S::ullRdmaICrcErrors, 157},
    {&S::ullRdmaRetransmitEvents, 158},
    {&S::ullRdmaSilentDrops, 159},
    {&S::ullRdmaRnrNackSent, 160},
    {&S::ullRdmaEcnPacketsReceived, 161},
    {&S::ullRdmaCnpPacketsReceived, 162},
    {&S::ullRdmaCnpPacketsSent, 163},
    {&S::ullRdmaCnpPacketsRejected, 164},
    {&S::ullRdmaImpliedNakSequenceErrors, 165},
    {&S::ullRdmaDuplicateRequests, 166},
    {&S::ullRdmaLocalAckTimeoutErrors, 167},
    {&S::ullRdmaOutOfSequence, 168},
    {&S::ullRdmaPacketSequenceErrors, 169},
    {&S::ullRdmaRnrNackRetryErrors, 170},
    {&S::ullRdmaRequestCqeErrors, 171},
    {&S::ullRdmaRemoteAccessErrors, 172},
    {&S::ullRdmaRemoteInvalidRequests, 173},
    {&S::ullRdmaResponseCqeErrors, 174},
    {&S::ullRdmaResponseLocalLengthErrors, 175},
    {&S::ullRdmaResponseAccessErrors, 176},
    {&S::ullRdmaIwarpTxFastTransmitCount, 196},
    {&S::ullRdmaIwarpTxSlowStartCount, 197},
    {&S::ullRdmaUnalignedRxCompletions, 198},
};

template <std::size_t N>
void Copy(const Wide (&rows)[N], const VYK_PLOR_STATISTICS_EX& from, DvNdisPlorStats& to) {
  for (const Wide& r : rows) to.*r.field = Word(from, r.source);
}
template <std::size_t N>
void Copy(const Narrow (&rows)[N], const VYK_PLOR_STATISTICS_EX& from, DvNdisPlorStats& to) {
  for (const Narrow& r : rows) to.*r.field = static_cast<std::uint32_t>(Word(from, r.source));
}

}  // namespace

DvNdisDeviceImp::DvNdisDeviceImp(DvNdisDevice* facade) : DvPlorObjImp(facade, kDvNdisDeviceObject) {
  MethodTrace trace("DvNdisDeviceImp::DvNdisDeviceImp()");
}

DvNdisDeviceImp::~DvNdisDeviceImp() {
  MethodTrace trace("DvNdisDeviceImp::~DvNdisDeviceImp()");
}

bool DvNdisDeviceImp::IsPelorin() const {
  const std::uint32_t type = m_AdaptEx.Field<std::uint32_t>(kNicTypeOffset);
  return type == kNicGigabit || type == kNicTenGig || type == kNicCurrent;
}

DvResult DvNdisDeviceImp::SetIdAndHandle(const std::string& id, std::uint32_t handle, const VYK_ADAPTER_INFO* info) {
  SharedRecord<VYK_ADAPTER_INFO> record;
  if (info != nullptr) record.Set(*info);
  return TakeIdAndHandle(id, handle, info != nullptr ? &record : nullptr);
}

DvResult DvNdisDeviceImp::SetIdAndHandle(const std::string& id, std::uint32_t handle,
                                         const SharedRecord<VYK_ADAPTER_INFO>& info) {
  return TakeIdAndHandle(id, handle, &info);
}

DvResult DvNdisDeviceImp::TakeIdAndHandle(const std::string& id, std::uint32_t handle,
                                          const SharedRecord<VYK_ADAPTER_INFO>* info) {
  SetId(id);
  m_uHdl = handle;
  TraceLevel(kTraceDetail, "DvNdisDeviceImp::SetIdAndHandle:  sId = %s\r\n", id.c_str());
  SetAllRefreshFlags();
  if (info != nullptr) {
    m_AdaptEx.Share(*info);
    TraceLevel(kTraceDetail, "DvNdisDeviceImp::SetIdAndHandle:  pAdaptInfo->adap_info.nic_typee = %u\r\n",
               m_AdaptEx.Field<std::uint32_t>(kNicTypeOffset));
  } else {
    VYK_ADAPTER_INFO record{};
    record.version = kAdapterInfoVersion;
    const std::uint32_t status = Nic().GetPhyNic(m_uHdl, &record);
    if (status != VYKMAPI_OK) {
      TraceLevel(kTraceDebug, "DvNdisDeviceImp::SetIdAndHandle:  VykmapiGetPhyNic() failed return code = %u\r\n",
                 status);
      record.version = 0;
      m_AdaptEx.Set(record);
      return kDvFailed;
    }
    m_AdaptEx.Set(record);
    TraceLevel(kTraceDetail,
               "DvNdisDeviceImp::SetIdAndHandle:  VykmapiGetPhyNic m_AdaptEx.adap_info.nic_typee = %u\r\n",
               m_AdaptEx->block.nic_type);
  }
  return refresh(kDvRefreshAll);
}

// The adapter-details words are read on first use (GetNdisInfo, SetPlorNicParams); a refresh
// drops the ones read before.
DvResult DvNdisDeviceImp::refresh(std::uint32_t /*flags*/) {
  MethodTrace trace("DvNdisDeviceImp::refresh()");
  mDetailsRead = false;
  mDetailsSupported = 0;
  mDetailsSpeed = 0;
  return kDvOk;
}

// The details are made for the managed chip families, the only ones the library describes; null
// for the others and when the details cannot be read (then asked again on the next use).
// The whole record is asked for; only the words the device uses are kept.
bool DvNdisDeviceImp::Details(DetailsWords& words) {
  if (!mDetailsRead) {
    if (!IsPelorin()) return false;
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    const std::uint32_t status = Nic().GetPLORNicInfoEx(m_uHdl, &details);
    if (status != VYKMAPI_OK) {
      TraceLevel(kTraceDebug,
                 "VykmapiGetPLORNicInfoEx() call in DvNdisDeviceImp::refresh()failed return code = %lu\r\n",
                 static_cast<unsigned long>(status));
      return false;
    }
    mDetailsSupported = details.supported_flag;
    mDetailsSpeed = details.max_speed_code;
    mDetailsRead = true;
  }
  words.supported_flag = mDetailsSupported;
  words.max_speed_code = mDetailsSpeed;
  return true;
}

void DvNdisDeviceImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvNdisDeviceImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  runtime::DumpMember(name, "mDetailsRead", mDetailsRead, static_cast<unsigned>(mDetailsRead));
  runtime::DumpMember(name, "mDetailsSupported", mDetailsSupported, mDetailsSupported);
  runtime::DumpMember(name, "mDetailsSpeed", mDetailsSpeed, mDetailsSpeed);
}

DvResult DvNdisDeviceImp::GetNdisInfo(DvNdisInfo& info) {
  info.bValid = 0;
  VYK_LINK_STATUS status{};
  status.version = kLinkStatusVersion;
  const std::uint32_t result = Nic().RetrieveLinkStatusEx(m_uHdl, &status);
  if (result != VYKMAPI_OK) {
    info.bInterfaceUp = false;
    info.bLinkUp = 0;
    TraceLevel(kTraceDebug,
               "VykmapiRetrieveLinkStatusEx() call in DvNdisDeviceImp::GetNdisInfo()failed return code = %lu\r\n",
               static_cast<unsigned long>(result));
  } else {
    info.bInterfaceUp = status.driver_loaded != 0;
    info.bLinkUp = status.link_up == 1 ? 1 : 0;
  }
  info.sId = GetId();
  // Each field below is read alone from the kept record.
  PciProductOf(m_AdaptEx, info.sDescription);
  TitleOf(m_AdaptEx, info.sTitle);
  DriverVersionOf(m_AdaptEx, info.sDriverVersion);
  DriverNameOf(m_AdaptEx, info.sDriverName);
  DvUtility::GetDate(info.sDriverName.c_str(), info.sDriverDate);
  CurrentMacOf(m_AdaptEx, info.sMac);
  if (info.sMac.size() > 12) info.sMac.resize(12);
  info.uMtu = m_AdaptEx.Field<std::uint32_t>(offsetof(VYK_ADAPTER_INFO, mtu));
  if (DetailsWords details{}; Details(details)) info.ullDetailsWord = details.max_speed_code;
  info.bValid = 1;
  return kDvOk;
}

DvResult DvNdisDeviceImp::GetNdisStatsInfo(DvNdisStats& stats) {
  stats.bValid = 0;
  VYK_GEN_STATISTICS_64 general{};
  VYK_ETH_STATISTICS_64 ethernet{};
  const std::uint32_t result = Nic().GetNicStatistics64Ex(m_uHdl, &general, &ethernet);
  if (result != VYKMAPI_OK) {
    TraceLevel(kTraceDebug,
               "VykmapiGetNicStatistics64Ex() call in DvNdisDeviceImp::GetNdisStatsInfo()failed return code = %lu\r\n",
               static_cast<unsigned long>(result));
    return kDvFailed;
  }
  const std::uint64_t* g = general.counters;
  const std::uint64_t* e = ethernet.counters;
  stats.uSingleCollisionFrames = static_cast<std::uint32_t>(e[1]);
  stats.uMultipleCollisionFrames = static_cast<std::uint32_t>(e[2]);
  stats.uDeferredTransmissions = static_cast<std::uint32_t>(e[3]);
  stats.uLateCollisions = static_cast<std::uint32_t>(e[9]);
  stats.uExcessiveCollisions = static_cast<std::uint32_t>(e[4]);
  stats.uCarrierSenseErrors = static_cast<std::uint32_t>(e[8]);
  stats.ullFramesTransmitted = g[0];
  stats.ullFramesReceived = g[1];
  stats.ullTransmitErrors = g[2];
  stats.ullReceiveErrors = g[3];
  stats.ullDirectedFramesTransmitted = g[6];
  stats.ullMulticastFramesTransmitted = g[8];
  stats.ullBroadcastFramesTransmitted = g[10];
  stats.ullDirectedFramesReceived = g[12];
  stats.ullMulticastFramesReceived = g[14];
  stats.ullBroadcastFramesReceived = g[16];
  stats.bValid = 1;
  return kDvOk;
}

DvResult DvNdisDeviceImp::GetNdisPlorStatsInfo(DvNdisPlorStats& stats) {
  stats.bValid = 0;
  if (!IsPelorin()) {
    TraceLevel(kTraceDebug, "DvNdisDeviceImp::GetNdisPlorStatsInfo()failed because m_AdaptEx is not Pelorin\r\n");
    return kDvFailed;
  }
  VYK_PLOR_STATISTICS_EX from{};
  from.version = kPlorStatisticsVersion;
  const std::uint32_t result = Nic().GetPLORNicStatisticsEx(m_uHdl, &from);
  if (result != VYKMAPI_OK) {
    TraceLevel(kTraceDebug,
               "VykmapiGetPLORNicStatisticsEx() call in DvNdisDeviceImp::GetNdisPlorStatsInfo()failed return code = "
               "%lu\r\n",
               static_cast<unsigned long>(result));
    return kDvFailed;
  }
  Copy(kBasicNarrow, from, stats);
  Copy(kBasicWide, from, stats);
  const std::uint32_t flags = m_AdaptEx->flags;
  if ((flags & (kFlagLka | kFlagLkp)) != 0) Copy(kFec, from, stats);
  if ((flags & kFlagLkp) != 0) {
    Copy(kPreEmphasis, from, stats);
    TraceLevel(kTraceDetail, "DvNdisDeviceImp::GetStatsInfo_V2:  TxPre2Fir %llu.\n",
               static_cast<unsigned long long>(stats.ullTxPre2Fir));
  }
  if (m_AdaptEx->block.nic_type == kNicCurrent) {
    Copy(kLink, from, stats);
    Copy(kRdma, from, stats);
  }
  stats.bValid = 1;
  return kDvOk;
}

DvResult DvNdisDeviceImp::VykmapiGetPlorNicParamList(std::uint32_t handle, PlorNicParamList& params) {
  return BuildPlorNicParams(handle, params);
}

DvResult DvNdisDeviceImp::GetPlorNicParams(PlorNicParamList& params) {
  if (!IsPelorin()) {
    TraceLevel(kTraceDebug,
               "DvNdisDeviceImp::GetPlorNicParams()failed because m_AdaptEx is not Pelorin. It is type %d\r\n",
               static_cast<int>(m_AdaptEx->block.nic_type));
    return kDvFailed;
  }
  return VykmapiGetPlorNicParamList(m_uHdl, params);
}

DvResult DvNdisDeviceImp::SetPlorNicParams(PlorNicParamList& requests, bool noRestart, bool ignoreUnknown) {
  if (!IsPelorin()) {
    TraceLevel(kTraceDebug, "DvNdisDeviceImp::SetPlorNicParams()failed because m_AdaptEx is not Pelorin\r\n");
    return kDvFailed;
  }
  // The restart guard below is the device's as it was before the changes.
  DetailsWords details{};
  const bool detailed = Details(details);
  PlorNicParamList current;
  if (const DvResult built = VykmapiGetPlorNicParamList(m_uHdl, current); built != kDvOk) {
    TraceLevel(kTraceDebug, "DvNdisDeviceImp::SetPlorNicParams()GetAdvancedParams failed\r\n");
    return built;
  }
  if (!CheckParams(current, requests, ignoreUnknown)) {
    TraceLevel(kTraceDebug, "DvNdisDeviceImp::SetPlorNicParams()CheckParams() failed.\r\n");
    return kDvInvalidParameter;
  }
  // Any write answered 201 needs a reboot, not only the last one.
  bool rebootNeeded = false;
  for (const PlorNicParam& request : requests) {
    for (const PlorNicParam& d : current) {
      if (d.ParamName != request.ParamName) continue;
      const std::string wanted = PlorNicParamValueText(request);
      if (wanted == PlorNicParamValueText(d)) continue;
      const std::uint32_t status =
          Nic().SetPlorNicParam2(m_uHdl, d.ParamName.c_str(), wanted.empty() ? nullptr : wanted.c_str());
      TraceLevel(kTraceDebug, "DvNdisDeviceImp::SetPlorNicParams(): ParamName = %s, ParameValue = %s\r\n",
                 d.ParamName.c_str(), wanted.c_str());
      if (status == VYKMAPI_REBOOT_REQUIRED) {
        rebootNeeded = true;
      } else if (status != VYKMAPI_OK) {
        TraceLevel(kTraceDebug, "DvNdisDeviceImp::SetPlorNicParams(): VykmapiSetPlorNicParam2() failed with error = %u\r\n",
                   status);
        return kDvInvalidParameter;
      }
    }
  }
  if (noRestart) return rebootNeeded ? kDvRebootNeeded : kDvOk;
  if (detailed && (details.supported_flag & kIscsiBootDevice) != 0) return kDvRebootNeeded;
  const std::uint32_t restarted = Nic().EnableDevice(m_uHdl, 2);
  if (restarted == VYKMAPI_OK) return kDvOk;
  return restarted == VYKMAPI_REBOOT_REQUIRED ? kDvRebootNeeded : kDvRestartDriverFailed;
}

std::uint32_t DvNdisDeviceImp::GetIpAddrList(std::vector<std::string>& addresses) {
  std::vector<char> buffer;
  std::uint32_t length = 0;
  for (std::uint32_t size = kIpAddrStep;; size += kIpAddrStep) {
    if (size > kMaxIpAddrBuffer) {
      TraceLevel(kTraceDebug, "DvNdisDeviceImp::GetIpAddrList(): no answer fits %u bytes\r\n", kMaxIpAddrBuffer);
      return 0;
    }
    buffer.assign(size, '\0');
    length = size;
    const std::uint32_t status = Nic().GetIpAddrInfo(m_uHdl, 2, buffer.data(), &length);
    if (status == VYKMAPI_OK) break;
    if (status != VYKMAPI_BUFSHORT) return 0;
  }
  if (buffer[0] == '\0') return 1;
  TextRun texts(std::string_view(buffer.data(), std::min<std::size_t>(length, buffer.size())));
  for (std::string text = texts.Next(); !text.empty(); text = texts.Next()) addresses.push_back(text);
  return 1;
}

}  // namespace skelder::objects
