#include <cstdio>
#include <cstring>
#include <optional>

#include "objects/iscsi/dv_iscsi_target_imp.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::size_t kShellOutputSize = 1024;

// The portal's id: the address text, then "_0", "_<port>" or "_<port>_<interface>".
std::string PortalId(const std::string& address, std::uint32_t port, const char* interfaceName, int idForm) {
  char tail[300];
  if (idForm == 0) {
    std::snprintf(tail, sizeof tail, "%s_0", address.c_str());
  } else if (idForm == 1) {
    std::snprintf(tail, sizeof tail, "%s_%u", address.c_str(), port);
  } else {
    std::snprintf(tail, sizeof tail, "%s_%u_%s", address.c_str(), port, interfaceName == nullptr ? "" : interfaceName);
  }
  return tail;
}

}  // namespace

DvPortalImp::DvPortalImp(DvPortal* portal, bool isIpv4, std::uint32_t ipv4, const std::uint8_t* ipv6,
                         std::uint32_t port, std::uint32_t initiatorPort, const char* interfaceName, int idForm)
    : DvParentHandledImp(portal, kDvPortalObject, "DvPortalImp"),
      mIsIpv4(isIpv4 ? 1 : 0),
      mIpv4(isIpv4 ? ipv4 : 0),
      mPort(port & 0xFFFF),
      mInitiatorPort(initiatorPort),
      mInterfaceName(interfaceName == nullptr ? "" : interfaceName) {
  const bool traced = idForm == 0 || (idForm == 2 && !isIpv4);
  std::optional<MethodTrace> trace;
  if (traced) trace.emplace("DvPortalImp::DvPortalImp()");
  if (!isIpv4 && ipv6 != nullptr) std::memcpy(mIpv6, ipv6, 16);
  SetId(PortalId(AddressText(mIpv4, mIpv6), mPort, interfaceName, idForm));
}

std::uint32_t DvPortalImp::AddTarget(const char* name) {
  const std::string text = name == nullptr ? "" : name;
  for (const std::string& t : m_TargetList) {
    if (t == text) return kDvOk;
  }
  m_TargetList.push_back(text);
  return kDvOk;
}

std::uint32_t DvPortalImp::IsMatch(std::uint32_t ipv4, std::uint16_t port) {
  return mIsIpv4 != 0 && mIpv4 == ipv4 && mPort == port ? 1 : 0;
}

std::uint32_t DvPortalImp::IsMatch(const std::uint8_t* ipv6, std::uint16_t port) {
  return mIsIpv4 == 0 && std::memcmp(mIpv6, ipv6, 16) == 0 && mPort == port ? 1 : 0;
}

std::uint32_t DvPortalImp::GetTargetsCount() { return static_cast<std::uint32_t>(m_TargetList.size()); }

std::uint32_t DvPortalImp::GetTarget(std::uint16_t index, std::string& out) {
  if (index >= m_TargetList.size()) return kDvFailed;
  auto it = m_TargetList.begin();
  std::advance(it, index);
  out = *it;
  return kDvOk;
}

std::uint32_t DvPortalImp::GetPortalInfo(DvPortalInfo& info) {
  info.ipv4 = mIpv4;
  std::memcpy(info.ipv6, mIpv6, 16);
  info.port = mPort;
  return kDvOk;
}

std::uint32_t DvPortalImp::RefreshSendTargets() {
  MethodTrace trace("DvPortalImp::RefreshSendTargets()");
  const std::string address = AddressText(mIpv4, mIpv6);
  const std::string target = mIsIpv4 != 0 ? address : "[" + address + "]";
  const std::string command = "iscsiadm -m discovery -t st -I " + ShellWord(mInterfaceName) + " -p " + target + ":" +
                              std::to_string(mPort) + " 2>&1";
  std::string output;
  bool ran = false;
  if (RunIscsiadm(command, kShellOutputSize, output, ran)) return kDvOk;
  if (!ran) {
    TraceLevel(kTraceDebug, "ExecShellCmd() call in DvPortalImp::RefreshSendTargets()Failed to execute the cmd: %s\r\n",
               command.c_str());
  } else {
    TraceLevel(kTraceDebug,
               "ExecShellCmd() call in DvPortalImp::RefreshSendTargets()Failed to execute the cmd: %s, Error: %s\r\n",
               command.c_str(), output.c_str());
  }
  return kDvFailed;
}

void DvPortalImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvPortalImp");
  runtime::DumpHeaderOf(name, *this);
  DvPlorObjImp::Dump(name.c_str());
  runtime::DumpMember(name, "m_TargetList", m_TargetList);
  int i = 0;
  for (const std::string& t : m_TargetList) {
    Trace("%s.%s[%d]=\"%s\".\r\n", name.c_str(), "m_TargetList", i++, t.c_str());
  }
}

// ---- Facade ----

DvPortal::DvPortal(std::uint32_t ipv4) : DvPlorObj(new DvPortalImp(this, true, ipv4, nullptr, 0, 0, nullptr, 0)) {}
DvPortal::DvPortal(const std::uint8_t* ipv6)
    : DvPlorObj(new DvPortalImp(this, false, 0, ipv6, 0, 0, nullptr, 0)) {}
DvPortal::DvPortal(const std::uint8_t* ipv6, std::uint32_t port)
    : DvPlorObj(new DvPortalImp(this, false, 0, ipv6, port, 0, nullptr, 1)) {}
DvPortal::DvPortal(std::uint32_t ipv4, std::uint32_t port)
    : DvPlorObj(new DvPortalImp(this, true, ipv4, nullptr, port, 0, nullptr, 1)) {}
DvPortal::DvPortal(const std::uint8_t* ipv6, std::uint32_t port, std::uint32_t initiatorPort, const char* interfaceName)
    : DvPlorObj(new DvPortalImp(this, false, 0, ipv6, port, initiatorPort, interfaceName, 2)) {}
DvPortal::DvPortal(std::uint32_t ipv4, std::uint32_t port, std::uint32_t initiatorPort, const char* interfaceName)
    : DvPlorObj(new DvPortalImp(this, true, ipv4, nullptr, port, initiatorPort, interfaceName, 2)) {}

std::uint32_t DvPortal::AddTarget(const char* name) {
  return Forward<DvPortalImp>("DvPortal::AddTarget", &DvPortalImp::AddTarget, name);
}
std::uint32_t DvPortal::IsMatch(std::uint32_t ipv4, std::uint16_t port) {
  using ByIpv4 = std::uint32_t (DvPortalImp::*)(std::uint32_t, std::uint16_t);
  return Forward<DvPortalImp>("DvPortal::IsMatch", static_cast<ByIpv4>(&DvPortalImp::IsMatch), ipv4, port);
}
std::uint32_t DvPortal::IsMatch(const std::uint8_t* ipv6, std::uint16_t port) {
  using ByIpv6 = std::uint32_t (DvPortalImp::*)(const std::uint8_t*, std::uint16_t);
  return Forward<DvPortalImp>("DvPortal::IsMatch", static_cast<ByIpv6>(&DvPortalImp::IsMatch), ipv6, port);
}
std::uint32_t DvPortal::GetTargetsCount() {
  return Forward<DvPortalImp>("DvPortal::GetTargetsCount", &DvPortalImp::GetTargetsCount);
}
std::uint32_t DvPortal::GetTarget(std::uint16_t index, std::string& out) {
  return Forward<DvPortalImp>("DvPortal::GetTarget", &DvPortalImp::GetTarget, index, out);
}
std::uint32_t DvPortal::GetPortalInfo(DvPortalInfo& info) {
  return Forward<DvPortalImp>("DvPortal::GetPortalInfo", &DvPortalImp::GetPortalInfo, info);
}
std::uint32_t DvPortal::RefreshSendTargets() {
  return Forward<DvPortalImp>("DvPortal::RefreshSendTargets", &DvPortalImp::RefreshSendTargets);
}
std::uint32_t DvPortal::GetInitiatorPort() {
  DvPortalImp* imp = ImpAs<DvPortalImp>();
  return imp == nullptr ? 0xFFFFFFFF : imp->GetInitiatorPort();
}

}  // namespace skelder::objects
