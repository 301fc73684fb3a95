/*
 * Models an iSCSI session and the one connection it may have. Identity, addresses and negotiated
 * settings are captured when the session is built; only the counters are fetched later, by running
 * iscsiadm. The session constructor copies its arguments, creates the connection and then reads
 * sysfs, whose values go partly into the session's own info and partly into the connection. The
 * session owns the connection and becomes its parent, so setting the parent of the session also
 * places the connection. Statistics need a device object as parent. The facades pass their calls
 * on to the implementation objects.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/host/dv_host.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/iscsi/dv_iscsi_target_imp.h"
#include "runtime/dump.h"
#include "runtime/helpers.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::size_t kStatsOutputSize = 512;
constexpr std::size_t kAttrSize = 256;
// The position of a name is its index in DvISCSISessionStats::counters, and the name is also the
// pattern grep looks for, so neither order nor spelling may change alone.
constexpr const char* kCounterNames[6] = {"txdata_octets", "rxdata_octets", "scsicmd_pdus",
                                          "scsirsp_pdus",  "digest_err",    "timeout_err"};

// Reads the leading digits and ignores what follows: "262144\n" gives 262144. Text that does not
// start with a number gives 0.
long long NumberOf(const char* text) { return std::strtoll(text, nullptr, 10); }

// A CHAP attribute counts as set unless the driver shows it empty.
bool CredentialSet(const char* text) {
  // The comparison is exact and covers these four spellings only; "(Null)", for example, counts as
  // set.
  for (const char* none : {"(NULL)", "(null)", "<NULL>", "<null>"}) {
    if (std::strcmp(text, none) == 0) return false;
  }
  return true;
}

}  // namespace

// ---- Connection ----

DvISCSIConnectionImp::DvISCSIConnectionImp(DvISCSIConnection* connection, std::uint64_t connectionId)
    : DvParentHandledImp(connection, kDvISCSIConnectionObject, "DvISCSIConnectionImp") {
  MethodTrace trace("DvISCSIConnectionImp::DvISCSIConnectionImp()");
  mInfo.connectionId = connectionId;
  const std::string id = std::to_string(connectionId);
  TraceLevel(kTraceInformation, "DvISCSIConnectionImp::DvISCSIConnectionImp: ID = %s\n", id.c_str());
  SetId(id);
}

DvISCSIConnectionImp::~DvISCSIConnectionImp() {
  MethodTrace trace("DvISCSIConnectionImp::~DvISCSIConnectionImp()");
}

// The session calls this at the end of ReadSessionAttributes; until then all three values are 0.
void DvISCSIConnectionImp::SetConnectionParams(std::uint32_t authentication, std::uint8_t headerDigest,
                                               std::uint8_t dataDigest) {
  mInfo.authentication = authentication;
  mInfo.headerDigest = headerDigest;
  mInfo.dataDigest = dataDigest;
}

std::uint32_t DvISCSIConnectionImp::GetISCSIConnectionInfo(DvISCSIConnectionInfo& info) {
  info = mInfo;
  return kDvOk;
}

void DvISCSIConnectionImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvISCSIConnectionImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
}

DvISCSIConnection::DvISCSIConnection(std::uint64_t connectionId)
    : DvPlorObj(new DvISCSIConnectionImp(this, connectionId)) {}

void DvISCSIConnection::SetConnectionParams(std::uint32_t authentication, std::uint8_t headerDigest,
                                            std::uint8_t dataDigest) {
  // A facade built with WithoutImplementation has no object to pass the values to. There is no
  // result to report that with, so the call is dropped silently.
  DvISCSIConnectionImp* imp = ImpAs<DvISCSIConnectionImp>();
  if (imp != nullptr) imp->SetConnectionParams(authentication, headerDigest, dataDigest);
}

std::uint32_t DvISCSIConnection::GetISCSIConnectionInfo(DvISCSIConnectionInfo& info) {
  return Forward<DvISCSIConnectionImp>("DvISCSIConnection::GetISCSIConnectionInfo",
                                       &DvISCSIConnectionImp::GetISCSIConnectionInfo, info);
}

// ---- Session ----

DvISCSISessionImp::DvISCSISessionImp(DvISCSISession* session, const DvISCSISessionArgs& args)
    : DvParentHandledImp(session, kDvISCSISessionObject, "DvISCSISessionImp"), mText(args.text), mIsIpv4(args.isIpv4) {
  MethodTrace trace("DvISCSISessionImp::DvISCSISessionImp()");
  mInfo.sessionNumber = args.sessionNumber;
  mInfo.secondValue = args.secondValue;
  // Reduced to 0 or 1 because GetConnectionCount returns this field as the count.
  mInfo.hasConnection = args.hasConnection != 0 ? 1 : 0;
  // Only the address pair of the session's own family is copied; the other pair keeps its zeros.
  if (mIsIpv4 != 0) {
    mInfo.initiatorIpv4 = args.initiatorIpv4;
    mInfo.targetIpv4 = args.targetIpv4;
  } else {
    std::memcpy(mInfo.initiatorIpv6, args.initiatorIpv6, 16);
    std::memcpy(mInfo.targetIpv6, args.targetIpv6, 16);
  }
  // Ports are cut to 16 bits: 69000 would be stored as 3464.
  mInfo.initiatorPort = args.initiatorPort & 0xFFFF;
  mInfo.targetPort = args.targetPort & 0xFFFF;
  mInfo.valueA = args.valueA;
  mInfo.valueB = args.valueB;
  mInfo.targetName = args.targetName;
  // The connection has to exist before ReadSessionAttributes runs, which stores the authentication
  // and digests in it.
  if (args.hasConnection != 0) m_Conn = new DvISCSIConnection(args.connectionId);
  // With secondValue 3 and sessionNumber 5 the id is "3-5"; with secondValue 0 it is "5".
  const std::string id = args.secondValue != 0
                             ? std::to_string(args.secondValue) + "-" + std::to_string(args.sessionNumber)
                             : std::to_string(args.sessionNumber);
  TraceLevel(kTraceInformation, "DvISCSISessionImp::DvISCSISessionImp: ID = %s\n", id.c_str());
  SetId(id);
  // Fills in the class folders from which ReadSessionAttributes builds its paths, so it must come
  // first.
  DvUtility::SetIscsiPaths(DvUtility::GetOSType(), mOsInfo);
  ReadSessionAttributes();
}

// The negotiated parameters, the CHAP settings and the digests; the first attribute that cannot
// be read ends the reading.
void DvISCSISessionImp::ReadSessionAttributes() {
  char folder[512];
  // Session 5 gives "<sessionClassDir>/session5".
  std::snprintf(folder, sizeof folder, "%s/session%llu", mOsInfo.sessionClassDir.c_str(),
                static_cast<unsigned long long>(mInfo.sessionNumber));
  char value[kAttrSize];
  const auto read = [&](const char* dir, const char* name) {
    std::memset(value, 0, sizeof value);
    return DvUtility::ReadAttr(dir, name, value, sizeof value) == 1;
  };
  // Each early return keeps what was stored so far and leaves the later fields at 0. If
  // first_burst_len cannot be read, maxOutstandingR2T is set, maxBurstLength is not, and the
  // connection gets no parameters.
  if (!read(folder, "initial_r2t")) return;
  mInfo.initialR2T = NumberOf(value) != 0 ? 1 : 0;
  if (!read(folder, "immediate_data")) return;
  mInfo.immediateData = NumberOf(value) != 0 ? 1 : 0;
  if (!read(folder, "max_outstanding_r2t")) return;
  mInfo.maxOutstandingR2T = static_cast<std::uint32_t>(NumberOf(value));
  if (!read(folder, "first_burst_len")) return;
  mInfo.firstBurstLength = static_cast<std::uint32_t>(NumberOf(value));
  if (!read(folder, "max_burst_len")) return;
  mInfo.maxBurstLength = static_cast<std::uint32_t>(NumberOf(value));
  if (!read(folder, "data_seq_in_order")) return;
  mInfo.dataSeqInOrder = NumberOf(value) != 0 ? 1 : 0;
  if (!read(folder, "data_pdu_in_order")) return;
  mInfo.dataPduInOrder = NumberOf(value) != 0 ? 1 : 0;
  if (!read(folder, "recovery_tmo")) return;
  mInfo.recoveryTimeout = static_cast<std::uint8_t>(NumberOf(value) & 0xFF);
  // The CHAP attributes: only whether each is set is kept, and none is traced.
  TraceLevel(kTraceInformation, "reading the CHAP attributes of %s\r\n", folder);
  int set = 0;
  for (const char* name : {"username", "password", "username_in", "password_in"}) {
    if (!read(folder, name)) return;
    if (CredentialSet(value)) ++set;
  }
  // Wipes the last CHAP value, which may be a password, before the buffer is used for the data
  // digest, which is traced.
  std::memset(value, 0, sizeof value);
  // None set gives 0, all four give 2, anything between gives 1. With only username and password
  // set, the count is 2 and the result 1.
  const std::uint32_t authentication = set == 0 ? 0 : set == 4 ? 2 : 1;
  char connection[512];
  // The connection number is fixed at 0: session 5 gives "connection5:0".
  std::snprintf(connection, sizeof connection, "%s/connection%llu:0", mOsInfo.connectionClassDir.c_str(),
                static_cast<unsigned long long>(mInfo.sessionNumber));
  if (!read(connection, "data_digest")) return;
  TraceLevel(kTraceInformation, "after reading: data digest = %s\r\n", value);
  // Only the exact text "0" means off; any other text that was read means on.
  const std::uint8_t dataDigest = std::strcmp(value, "0") != 0 ? 1 : 0;
  if (!read(connection, "header_digest")) return;
  const std::uint8_t headerDigest = std::strcmp(value, "0") != 0 ? 1 : 0;
  // Reached only when every read above succeeded, so a failed digest read also keeps the
  // authentication from being stored.
  if (m_Conn != nullptr) m_Conn->SetConnectionParams(authentication, headerDigest, dataDigest);
}

DvISCSISessionImp::~DvISCSISessionImp() {
  MethodTrace trace("DvISCSISessionImp::~DvISCSISessionImp()");
  delete m_Conn;
  m_Conn = nullptr;
}

// The session is placed first, then the connection below it, because a child takes its path and
// handle when its parent is set. The parent passed on is the facade mpApiObj, not this
// implementation object.
void DvISCSISessionImp::SetParent(DvPlorObj* parent) {
  DvParentHandledImp::SetParent(parent);
  if (m_Conn != nullptr) m_Conn->SetParent(mpApiObj);
}

std::uint32_t DvISCSISessionImp::GetISCSISessionInfo(DvISCSISessionInfo& info) {
  info = mInfo;
  // The 64-bit value is split into two halves, each 0xFFFFFFFF. Only the caller's copy gets them;
  // mInfo keeps 0 there.
  info.allOnesLow = static_cast<std::uint32_t>(mAllOnes);
  info.allOnesHigh = static_cast<std::uint32_t>(mAllOnes >> 32);
  return kDvOk;
}

std::uint32_t DvISCSISessionImp::GetISCSISessionStats(DvISCSISessionStats& stats) {
  // Reset before the parent check, so a failed call leaves zeros and valid 0, not the numbers of
  // an earlier call.
  stats = DvISCSISessionStats{};
  if (mpParent == nullptr || mpParent->GetObjectType() != kDvISCSIDeviceObject) return kDvFailed;
  int read = 0;
  // Each counter costs its own iscsiadm run, so the values come from slightly different moments.
  for (const char* counter : kCounterNames) {
    const std::string command = "iscsiadm -m session -r " + std::to_string(mInfo.sessionNumber) + " -s | grep -i " +
                                counter + " 2>&1";
    std::string output;
    bool ran = false;
    if (!RunIscsiadm(command, kStatsOutputSize, output, ran)) {
      // ran separates a command that could not be run from one that ran and reported an error;
      // only the second has output to trace.
      if (!ran) {
        TraceLevel(kTraceDebug,
                   "ExecShellCmd() call in DvISCSISessionImp::GetISCSISessionStats()Failed to execute the cmd: %s\r\n",
                   command.c_str());
      } else {
        TraceLevel(kTraceDebug,
                   "ExecShellCmd() call in DvISCSISessionImp::GetISCSISessionStats()Failed to execute the cmd: "
                   "%s\r\nError: %s\r\n",
                   command.c_str(), output.c_str());
      }
      break;
    }
    // NumberOf needs the digits at the front, so the label before the last colon has to go first;
    // with it the result would be 0.
    DvUtility::ValueAfterLast(output, ':');
    stats.counters[read++] = static_cast<std::uint64_t>(NumberOf(output.c_str()));
  }
  std::string address;
  if (mIsIpv4 != 0) {
    Ipv4ToString(mInfo.targetIpv4, address);
  } else {
    Ipv6ToString(mInfo.targetIpv6, address);
  }
  stats.target = address + "," + mInfo.targetName;
  stats.sessionNumber = mInfo.sessionNumber;
  // If the third command fails, read is 2, counters[0] and counters[1] hold values, the rest are 0
  // and so is allRead. Callers must test allRead, since valid is 1 and the result kDvOk either
  // way.
  stats.allRead = read == 6 ? ~0ull : 0;
  stats.valid = 1;
  return kDvOk;
}

std::uint32_t DvISCSISessionImp::GetConnectionCount() { return mInfo.hasConnection; }

// The index is ignored: with at most one connection, every index gives the same one.
std::uint32_t DvISCSISessionImp::GetConnection(std::uint16_t /*index*/, DvObjPtr& out) {
  if (mInfo.hasConnection == 0 || m_Conn == nullptr) return kDvFailed;
  out = m_Conn;
  return kDvOk;
}

// Takes this session out of the list its target keeps. The target is found by name through the
// host, and the entry by the same pair of numbers that was given to AddSession.
std::uint32_t DvISCSISessionImp::DetachFromTarget() {
  // holder stays in scope for the whole method because host is only a raw pointer taken from it.
  const DvObjPtr holder = GetDvHost();
  DvHost* host = holder.As<DvHost>();
  if (host == nullptr) return kDvFailed;
  DvObjPtr target;
  // A target that is not found is no error, and the result of RemoveSession is not looked at; only
  // a missing host gives kDvFailed.
  if (host->GetISCSITarget(mInfo.targetName.c_str(), target, false) == kDvOk) {
    target.As<DvISCSITarget>()->RemoveSession(mInfo.sessionNumber, mInfo.secondValue);
  }
  return kDvOk;
}

void DvISCSISessionImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvISCSISessionImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  // Only the address and size of the connection are printed; its own Dump is not called from here.
  Trace("%s.%s(%p) at address[%p - 0x%x].\r\n", name.c_str(), "m_Conn", static_cast<const void*>(m_Conn),
        static_cast<const void*>(&m_Conn), static_cast<unsigned>(sizeof m_Conn));
  Trace("%s.%s referencing address[%p - 0x%x].\r\n", name.c_str(), "m_Conn", static_cast<const void*>(m_Conn),
        m_Conn == nullptr ? 0u : static_cast<unsigned>(sizeof(DvISCSIConnection)));
}

// Building a session reads sysfs at once, so its settings date from this moment and are not read
// again.
DvISCSISession::DvISCSISession(const DvISCSISessionArgs& args) : DvPlorObj(new DvISCSISessionImp(this, args)) {}

std::uint32_t DvISCSISession::GetISCSISessionInfo(DvISCSISessionInfo& info) {
  return Forward<DvISCSISessionImp>("DvISCSISession::GetISCSISessionInfo", &DvISCSISessionImp::GetISCSISessionInfo,
                                    info);
}
std::uint32_t DvISCSISession::GetISCSISessionStats(DvISCSISessionStats& stats) {
  return Forward<DvISCSISessionImp>("DvISCSISession::GetISCSISessionStats", &DvISCSISessionImp::GetISCSISessionStats,
                                    stats);
}
std::uint32_t DvISCSISession::GetConnectionCount() {
  return Forward<DvISCSISessionImp>("DvISCSISession::GetConnectionCount", &DvISCSISessionImp::GetConnectionCount);
}
std::uint32_t DvISCSISession::GetConnection(std::uint16_t index, DvObjPtr& out) {
  return Forward<DvISCSISessionImp>("DvISCSISession::GetConnection", &DvISCSISessionImp::GetConnection, index, out);
}
std::uint32_t DvISCSISession::DetachFromTarget() {
  return Forward<DvISCSISessionImp>("DvISCSISession::DetachFromTarget", &DvISCSISessionImp::DetachFromTarget);
}

}  // namespace skelder::objects
