/*
 * Keeps what is known of one iSCSI target and turns requests on it into list changes, sysfs reads
 * and iscsiadm commands. Callers add the portals, discovery portals, sessions and persistent
 * logins, while the LUN list is rebuilt on each refresh from the first active session. A session
 * therefore has to be added as active before a refresh can find LUNs. The target owns its portal
 * and LUN objects and deletes them; sessions are held only as numbers. The facade methods at the
 * end pass each call to the implementation, choosing the overload where a name has two.
 */
#include <cstdio>
#include <cstring>

#include "objects/base/child_dump.h"
#include "objects/base/child_lookup.h"
#include "objects/iscsi/dv_iscsi_target_imp.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

// RunIscsiadm keeps one byte less than the size it is given, so at most 1023 bytes of output here
// and 511 for a rescan.
constexpr std::size_t kShellOutputSize = 1024;
constexpr std::size_t kRescanOutputSize = 512;
// The target keeps its children's dump names to 511 characters.
constexpr std::size_t kTargetDumpNameLimit = 511;

}  // namespace

// A null name is stored as an empty text, because building a std::string from a null pointer is
// undefined.
DvISCSITargetImp::DvISCSITargetImp(DvISCSITarget* target, const char* targetName, std::uint32_t discoveryKind)
    : DvPlorObjImp(target, kDvISCSITargetObject),
      mDiscoveryKind(discoveryKind),
      mTargetName(targetName == nullptr ? "" : targetName) {
  MethodTrace trace("DvISCSITargetImp::DvISCSITargetImp()");
  // EnumLuns builds its sysfs path from the sessionClassDir filled in here.
  DvUtility::SetIscsiPaths(DvUtility::GetOSType(), mOsInfo);
}

DvISCSITargetImp::~DvISCSITargetImp() {
  MethodTrace trace("DvISCSITargetImp::~DvISCSITargetImp()");
  // Both lists hold raw pointers made with new in AddPortal and EnumLuns, so the vectors alone
  // would not free the objects.
  ClearPortals();
  ClearLuns();
}

void DvISCSITargetImp::ClearPortals() {
  for (DvPortal* portal : m_PortalList) delete portal;
  // Must follow the deletes, or the vector would keep pointers to freed objects.
  m_PortalList.clear();
}

// Runs at the start of each enumeration as well, so a LUN object lives only until the next refresh
// of its target.
void DvISCSITargetImp::ClearLuns() {
  for (DvISCSILun* lun : m_LunList) delete lun;
  m_LunList.clear();
}

// Has the initiator rescan its sessions, then rebuilds the LUN list. The rescan goes first so that
// LUNs it discovers can already be in sysfs when the list is read. The flags make no difference.
DvResult DvISCSITargetImp::refresh(std::uint32_t /*flags*/) {
  MethodTrace trace("DvISCSITargetImp::refresh()");
  const std::string command = "iscsiadm -m session --rescan";
  std::string output;
  bool ran = false;
  RunIscsiadm(command, kRescanOutputSize, output, ran);
  // Here an empty output counts as failure, the reverse of RemovePersistentLogins. The failure is
  // only traced, and the list is still rebuilt from what sysfs shows.
  if (!ran || output.empty()) {
    TraceLevel(kTraceDebug, "ExecShellCmd() call in refreshFailed to execute the shell cmd: %s\n", command.c_str());
  }
  // The result is dropped, so refresh gives kDvOk even without an active session; the sign of that
  // is an empty LUN list.
  EnumLuns();
  return kDvOk;
}

std::uint32_t DvISCSITargetImp::EnumLuns() {
  // Cleared before any check, so a failure below leaves an empty list and not the LUNs of an
  // earlier enumeration.
  ClearLuns();
  // The first active session in list order wins: with 4 inactive and 5 and 6 active, the LUNs come
  // from 5 and 6 is not looked at. The pointer refers into mSessions, so that entry must not be
  // erased while it is in use.
  const DvTargetSession* active = nullptr;
  for (const DvTargetSession& s : mSessions) {
    if (s.active != 0) {
      active = &s;
      break;
    }
  }
  if (active == nullptr) return kDvFailed;
  char folder[512];
  // Session 5 gives "<sessionClassDir>/session5/device", the folder handed to GetHctl.
  std::snprintf(folder, sizeof folder, "%s/session%lld/device", mOsInfo.sessionClassDir.c_str(),
                static_cast<long long>(active->session));
  std::string rport = folder;
  std::list<DvHctl> addresses;
  if (DvUtility::GetHctl(rport, "target", addresses) != 0) {
    TraceLevel(kTraceDebug, "GetHctl() call in DvISCSITargetImp::EnumLunsFailed to get LUN List for the session: %lld",
               static_cast<long long>(active->session));
    return kDvFailed;
  }
  // Every LUN gets this same list with one entry, the session it was found through.
  const std::list<DvSessionPair> sessions = {{active->session, active->second}};
  for (const DvHctl& address : addresses) {
    auto* lun = new DvISCSILun(mTargetName.c_str(), sessions, address);
    // The parent is set before the refresh, so the LUN already has its place when it loads its
    // data. The result of that refresh is not checked, and the LUN is listed in any case.
    lun->SetParent(mpApiObj);
    lun->refresh(kDvRefreshAll);
    m_LunList.push_back(lun);
  }
  return kDvOk;
}

std::uint32_t DvISCSITargetImp::GetISCSITargetInfo(DvISCSITargetInfo& info) {
  // Worked out on each call, because AddPersistency and RemovePersistentLogins do not update the
  // flag.
  mHasPersistentLogins = mPersistentLogins.empty() ? 0 : 1;
  info.discoveryKind = mDiscoveryKind;
  info.targetName = mTargetName;
  info.alias = mAlias;
  info.hasPersistentLogins = mHasPersistentLogins;
  info.aliasSet = mAliasSet;
  return kDvOk;
}

std::uint32_t DvISCSITargetImp::GetPortal(std::uint16_t index, DvObjPtr& out) { return ChildAt(m_PortalList, index, out); }
std::uint32_t DvISCSITargetImp::GetPortal(const char* id, DvObjPtr& out) { return FindChild(m_PortalList, id, out); }
std::uint32_t DvISCSITargetImp::GetLun(std::uint16_t index, DvObjPtr& out) { return ChildAt(m_LunList, index, out); }
std::uint32_t DvISCSITargetImp::GetLun(const char* id, DvObjPtr& out) { return FindChild(m_LunList, id, out); }

// The list is rebuilt before it is counted, so each call costs a rescan, and LUN indexes taken
// earlier may no longer fit.
std::uint32_t DvISCSITargetImp::GetISCSILunCount() {
  refresh(0);
  return static_cast<std::uint32_t>(m_LunList.size());
}
std::uint32_t DvISCSITargetImp::GetPersistentLoginCount() {
  return static_cast<std::uint32_t>(mPersistentLogins.size());
}
// Inactive sessions are counted too.
std::uint32_t DvISCSITargetImp::GetISCSISessionsCount() { return static_cast<std::uint32_t>(mSessions.size()); }
std::uint32_t DvISCSITargetImp::GetPortalsCount() { return static_cast<std::uint32_t>(m_PortalList.size()); }
std::uint32_t DvISCSITargetImp::GetDiscoveryPortalsCount() {
  return static_cast<std::uint32_t>(m_DiscoveryPortalList.size());
}

// Adds a portal unless the target already has one with the same address and port, which also gives
// kDvOk. Text that is neither an IPv4 nor an IPv6 address gives kDvFailed and changes nothing.
std::uint32_t DvISCSITargetImp::AddPortal(const char* address, std::uint32_t port) {
  std::uint32_t ipv4 = 0;
  std::uint8_t ipv6[16] = {};
  if (!ParseAddress(address, ipv4, ipv6)) return kDvFailed;
  // Cut to 16 bits before the search, so that the value compared is the value stored: 69000
  // becomes 3464.
  const std::uint32_t shortPort = port & 0xFFFF;
  for (DvPortal* portal : m_PortalList) {
    DvPortalInfo info;
    const std::uint32_t rc = portal->GetPortalInfo(info);
    // A portal that cannot report its data ends the search with its own error code, and nothing is
    // added.
    if (rc != kDvOk) return rc;
    if (info.port != shortPort) continue;
    if (ipv4 != 0 && info.ipv4 == ipv4) return kDvOk;
    // Both sides must be IPv6 here; an entry with an IPv4 address is ruled out before the 16 bytes
    // are compared.
    if (ipv4 == 0 && info.ipv4 == 0 && std::memcmp(info.ipv6, ipv6, 16) == 0) return kDvOk;
  }
  auto* portal = ipv4 != 0 ? new DvPortal(ipv4, shortPort) : new DvPortal(ipv6, shortPort);
  portal->SetParent(mpApiObj);
  m_PortalList.push_back(portal);
  return kDvOk;
}

std::uint32_t DvISCSITargetImp::SetTargetAlias(const char* alias) {
  // Null is taken as an empty alias, and a later call replaces the earlier one.
  mAlias = alias == nullptr ? "" : alias;
  mAliasSet = 1;
  return kDvOk;
}

// Only remembers the login; no command is run. Equal logins are not merged, so adding the same one
// twice raises the count by 2.
std::uint32_t DvISCSITargetImp::AddPersistency(const char* interfaceName, const char* address, std::uint32_t port) {
  DvPersistentLogin login;
  if (!ParseAddress(address, login.ipv4, login.ipv6)) return kDvFailed;
  login.port = port & 0xFFFF;
  login.interfaceName = interfaceName == nullptr ? "" : interfaceName;
  mPersistentLogins.push_back(login);
  return kDvOk;
}

// Sets node.startup to manual for each remembered login, which keeps the node record but ends the
// automatic login. A login whose command fails stays in the list, so a later call tries it again.
std::uint32_t DvISCSITargetImp::RemovePersistentLogins() {
  std::list<DvPersistentLogin> kept;
  for (const DvPersistentLogin& login : mPersistentLogins) {
    const std::string address = AddressText(login.ipv4, login.ipv6);
    // An IPv6 text has colons of its own, so brackets are needed to set the port apart, as in
    // "[<address>]:3260".
    const std::string portal = login.ipv4 != 0 ? address : "[" + address + "]";
    // ShellWord keeps a target name with unusual characters a single argument. The closing 2>&1
    // brings error text into the output, which the test below relies on.
    const std::string command = "iscsiadm -m node -T " + ShellWord(mTargetName) + " -p " + portal + ":" +
                                std::to_string(login.port) + " -o update -n node.startup -v manual 2>&1";
    std::string output;
    bool ran = false;
    RunIscsiadm(command, kShellOutputSize, output, ran);
    // Running without any output is the success case; the login is then not copied to kept and so
    // is forgotten.
    if (ran && output.empty()) continue;
    TraceLevel(kTraceDebug,
               "ExecShellCmd() call in DvISCSITargetImp::RemovePersistentLogins()Failed to remove persistency, cmd "
               "is: %s, Error: %s\r\n",
               command.c_str(), output.c_str());
    kept.push_back(login);
  }
  // With three logins and one failed command, one entry is left, and the result is still kDvOk.
  mPersistentLogins = kept;
  return kDvOk;
}

std::uint32_t DvISCSITargetImp::GetPersistentLogin(std::uint16_t index, DvPersistentLogin& out) {
  // Moving an iterator past the end of a list is undefined, so the index is checked first; with
  // two logins only 0 and 1 pass.
  if (index >= mPersistentLogins.size()) return kDvFailed;
  auto it = mPersistentLogins.begin();
  std::advance(it, index);
  out = *it;
  return kDvOk;
}

// Both numbers form the key, so 5 with 0 and 5 with 1 are two entries. A known pair keeps its
// place in the list, which matters because EnumLuns takes the first active entry.
std::uint32_t DvISCSITargetImp::AddSession(std::uint64_t session, std::uint64_t second, std::uint8_t active) {
  for (DvTargetSession& s : mSessions) {
    if (s.session == session && s.second == second) {
      // The LUN list is not touched here; a changed flag takes effect at the next refresh.
      s.active = active;
      return kDvOk;
    }
  }
  mSessions.push_back({session, second, active});
  return kDvOk;
}

// LUNs found through the removed session stay listed until the next refresh. An unknown pair gives
// kDvFailed.
std::uint32_t DvISCSITargetImp::RemoveSession(std::uint64_t session, std::uint64_t second) {
  for (auto it = mSessions.begin(); it != mSessions.end(); ++it) {
    if (it->session == session && it->second == second) {
      // erase makes the iterator invalid, so the loop has to be left at once.
      mSessions.erase(it);
      return kDvOk;
    }
  }
  return kDvFailed;
}

// Portals are compared as plain text, so two spellings of one address are two entries. Null is
// kept as an empty text, and a repeated text is accepted without being added.
std::uint32_t DvISCSITargetImp::AddDiscoveryPortal(const char* portal) {
  const std::string text = portal == nullptr ? "" : portal;
  for (const std::string& p : m_DiscoveryPortalList) {
    if (p == text) return kDvOk;
  }
  m_DiscoveryPortalList.push_back(text);
  return kDvOk;
}

std::uint32_t DvISCSITargetImp::RemoveDiscoveryPortal(const char* portal, std::uint32_t* discoveryCount,
                                                      std::uint32_t* sessionCount) {
  const std::string text = portal == nullptr ? "" : portal;
  for (auto it = m_DiscoveryPortalList.begin(); it != m_DiscoveryPortalList.end(); ++it) {
    if (*it != text) continue;
    m_DiscoveryPortalList.erase(it);
    // Counted after the erase: removing one of two portals reports 1. The session count includes
    // inactive sessions.
    if (discoveryCount != nullptr) *discoveryCount = GetDiscoveryPortalsCount();
    if (sessionCount != nullptr) *sessionCount = GetISCSISessionsCount();
    return kDvOk;
  }
  // Neither count has been written at this point, so callers must check the result before using
  // them.
  return kDvFailed;
}

// Portals and LUNs are dumped as child objects, discovery portals as one line of text each.
// Sessions and persistent logins do not appear in the dump.
void DvISCSITargetImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvISCSITargetImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  DumpChildren(name, "m_PortalList", m_PortalList, kTargetDumpNameLimit);
  runtime::DumpMember(name, "m_DiscoveryPortalList", m_DiscoveryPortalList);
  int i = 0;
  for (const std::string& p : m_DiscoveryPortalList) {
    Trace("%s.%s[%d]=\"%s\".\r\n", name.c_str(), "m_DiscoveryPortalList", i++, p.c_str());
  }
  DumpChildren(name, "m_LunList", m_LunList, kTargetDumpNameLimit);
}

// ---- Facade ----

DvISCSITarget::DvISCSITarget(const char* targetName, std::uint32_t discoveryKind)
    : DvPlorObj(new DvISCSITargetImp(this, targetName, discoveryKind)) {}

std::uint32_t DvISCSITarget::GetISCSITargetInfo(DvISCSITargetInfo& info) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetISCSITargetInfo", &DvISCSITargetImp::GetISCSITargetInfo, info);
}
std::uint32_t DvISCSITarget::GetPortal(std::uint16_t index, DvObjPtr& out) {
  using F = std::uint32_t (DvISCSITargetImp::*)(std::uint16_t, DvObjPtr&);
  // GetPortal has two overloads, so the cast says which one is meant; a template cannot deduce a
  // member pointer from the bare name. GetLun needs the same.
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetPortal", static_cast<F>(&DvISCSITargetImp::GetPortal), index,
                                   out);
}
std::uint32_t DvISCSITarget::GetPortal(const char* id, DvObjPtr& out) {
  using F = std::uint32_t (DvISCSITargetImp::*)(const char*, DvObjPtr&);
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetPortal", static_cast<F>(&DvISCSITargetImp::GetPortal), id, out);
}
std::uint32_t DvISCSITarget::GetLun(std::uint16_t index, DvObjPtr& out) {
  using F = std::uint32_t (DvISCSITargetImp::*)(std::uint16_t, DvObjPtr&);
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetLun", static_cast<F>(&DvISCSITargetImp::GetLun), index, out);
}
std::uint32_t DvISCSITarget::GetLun(const char* id, DvObjPtr& out) {
  using F = std::uint32_t (DvISCSITargetImp::*)(const char*, DvObjPtr&);
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetLun", static_cast<F>(&DvISCSITargetImp::GetLun), id, out);
}
std::uint32_t DvISCSITarget::GetISCSILunCount() {
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetISCSILunCount", &DvISCSITargetImp::GetISCSILunCount);
}
std::uint32_t DvISCSITarget::GetPersistentLoginCount() {
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetPersistentLoginCount",
                                   &DvISCSITargetImp::GetPersistentLoginCount);
}
std::uint32_t DvISCSITarget::GetISCSISessionsCount() {
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetISCSISessionsCount", &DvISCSITargetImp::GetISCSISessionsCount);
}
std::uint32_t DvISCSITarget::GetPortalsCount() {
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetPortalsCount", &DvISCSITargetImp::GetPortalsCount);
}
std::uint32_t DvISCSITarget::GetDiscoveryPortalsCount() {
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetDiscoveryPortalsCount",
                                   &DvISCSITargetImp::GetDiscoveryPortalsCount);
}
std::uint32_t DvISCSITarget::AddPortal(const char* address, std::uint16_t port) {
  // Widened to the 32-bit port of the implementation, whose 16-bit mask then changes nothing.
  return Forward<DvISCSITargetImp>("DvISCSITarget::AddPortal", &DvISCSITargetImp::AddPortal, address,
                                   static_cast<std::uint32_t>(port));
}
std::uint32_t DvISCSITarget::SetTargetAlias(const char* alias) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::SetTargetAlias", &DvISCSITargetImp::SetTargetAlias, alias);
}
std::uint32_t DvISCSITarget::AddPersistency(const char* interfaceName, const char* address, std::uint16_t port) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::AddPersistency", &DvISCSITargetImp::AddPersistency, interfaceName,
                                   address, static_cast<std::uint32_t>(port));
}
std::uint32_t DvISCSITarget::RemovePersistentLogins() {
  return Forward<DvISCSITargetImp>("DvISCSITarget::RemovePersistentLogins", &DvISCSITargetImp::RemovePersistentLogins);
}
std::uint32_t DvISCSITarget::GetPersistentLogin(std::uint16_t index, DvPersistentLogin& out) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::GetPersistentLogin", &DvISCSITargetImp::GetPersistentLogin, index,
                                   out);
}
std::uint32_t DvISCSITarget::AddSession(std::uint64_t session, std::uint64_t second, std::uint8_t active) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::AddSession", &DvISCSITargetImp::AddSession, session, second,
                                   active);
}
// DvISCSISessionImp::DetachFromTarget comes in here with its own pair of numbers.
std::uint32_t DvISCSITarget::RemoveSession(std::uint64_t session, std::uint64_t second) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::RemoveSession", &DvISCSITargetImp::RemoveSession, session, second);
}
std::uint32_t DvISCSITarget::AddDiscoveryPortal(const char* portal) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::AddDiscoveryPortal", &DvISCSITargetImp::AddDiscoveryPortal, portal);
}
std::uint32_t DvISCSITarget::RemoveDiscoveryPortal(const char* portal, std::uint32_t* discoveryCount,
                                                   std::uint32_t* sessionCount) {
  return Forward<DvISCSITargetImp>("DvISCSITarget::RemoveDiscoveryPortal", &DvISCSITargetImp::RemoveDiscoveryPortal,
                                   portal, discoveryCount, sessionCount);
}

}  // namespace skelder::objects
