// The host's iSCSI side: the targets of the software initiator's node database, static targets,
// iSNS servers and the initiator name. Commands go through iscsiadm, which the shell runner of
// this host never runs, so every operation that needs one ends at its first command.

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <string>

#include "objects/base/child_lookup.h"
#include "objects/host/dv_host.h"
#include "objects/host/dv_host_imp.h"
#include "objects/iscsi/dv_iscsi_target.h"
#include "objects/iscsi/dv_iscsi_target_imp.h"
#include "objects/utility/dv_utility.h"
#include "objects/utility/key_value_file.h"
#include "objects/utility/key_value_writers.h"
#include "runtime/helpers.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::size_t kShellOutputSize = 1024;
constexpr std::size_t kKeyValueSize = 512;
constexpr const char* kIscsiConfigDir = "/etc/iscsi";
constexpr const char* kIscsidConf = "iscsid.conf";
constexpr const char* kInitiatorNameFile = "initiatorname.iscsi";
constexpr const char* kOffloadInterfacePrefix = "pwf2i";

// Discovery kinds of a node.
std::uint32_t DiscoveryKind(const std::string& type) {
  if (type == "send_targets") return 2;
  if (type == "static") return 0;
  return 4;
}

bool ReadNodeKey(const std::string& path, const char* key, std::string& value) {
  char buffer[kKeyValueSize] = {};
  const int rc = read_key_value(path.c_str(), key, buffer, sizeof buffer, '=');
  if (rc != 1) {
    TraceLevel(kTraceDebug,
               "read_key_value() call in DvHostImp::EnumISCSITargets()Failed to read %s from file %s and error: %d\n",
               key, path.c_str(), rc);
    return false;
  }
  value = buffer;
  return true;
}

}  // namespace

// Runs a command; false (traced with the place) when it fails or answers "iscsiadm:...".
bool DvHostImp::RunIscsiCommand(const std::string& command, std::string& output, const char* where) {
  bool ran = false;
  if (RunIscsiadm(command, kShellOutputSize, output, ran)) return true;
  if (!ran) {
    TraceLevel(kTraceDebug, "ExecShellCmd() call in %sFailed to execute the cmd: %s\n", where, command.c_str());
  } else {
    TraceLevel(kTraceDebug, "ExecShellCmd() call in %sFailed to execute the cmd: %s, Error: %s\n", where,
               command.c_str(), output.c_str());
  }
  return false;
}

std::uint32_t DvHostImp::ClearISCSITargetList() {
  while (!m_TargetList.empty()) {
    delete m_TargetList.back();
    m_TargetList.pop_back();
  }
  return kDvOk;
}

std::uint32_t DvHostImp::refreshISCSITargets() {
  ClearISCSITargetList();
  EnumISCSITargets();
  return static_cast<std::uint32_t>(m_TargetList.size());
}

std::uint32_t DvHostImp::GetISCSITargetsCount(bool enumerate) {
  if (enumerate && !m_bTargetsEnumerated) EnumISCSITargets();
  return static_cast<std::uint32_t>(m_TargetList.size());
}

std::uint32_t DvHostImp::GetISCSITarget(std::uint16_t index, DvObjPtr& out, bool enumerate) {
  if (enumerate && !m_bTargetsEnumerated) EnumISCSITargets();
  return ChildAt(m_TargetList, index, out);
}

std::uint32_t DvHostImp::GetISCSITarget(const char* id, DvObjPtr& out, bool enumerate) {
  if (enumerate && !m_bTargetsEnumerated) EnumISCSITargets();
  return FindChild(m_TargetList, id, out, [id](DvISCSITarget* target) {
    DvObjPtr lun;
    return target->GetLun(id, lun) == kDvOk;
  });
}

std::uint32_t DvHostImp::RemoveTarget(const char* id) {
  for (auto it = m_TargetList.begin(); it != m_TargetList.end(); ++it) {
    if (std::strcmp((*it)->GetId(), id) != 0) continue;
    DvISCSITarget* target = *it;
    m_TargetList.erase(it);
    delete target;
    return kDvOk;
  }
  return kDvFailed;
}

std::uint32_t DvHostImp::EnumISCSITargets() {
  MethodTrace trace("DvHostImp::EnumISCSITargets()");
  m_bTargetsEnumerated = true;
  ClearISCSITargetList();
  std::list<std::string> targets;
  const int rc = DvUtility::EnumerateDirectories(m_OsInfo.nodesDir.c_str(), kDvEntryDirectory, targets);
  if (rc != 0) {
    TraceLevel(kTraceDebug,
               "EnumerateDirectories() call in DvHostImp::EnumISCSITargets().Unable to enumerate target "
               "directories, error: %d\n",
               rc);
    return kDvFailed;
  }
  if (targets.empty()) {
    TraceLevel(kTraceDebug, "DvHostImp::EnumISCSITargets() targetDirList is empty\n");
    return kDvOk;
  }
  const char* where = "DvHostImp::EnumISCSITargets()";
  for (const std::string& name : targets) {
    DvObjPtr holder;
    if (GetISCSITarget(name.c_str(), holder, false) != kDvOk) {
      std::string output;
      const std::string query = "iscsiadm -m node -T " + ShellWord(name) + " | grep -i ";
      if (!RunIscsiCommand(query + "iface.transport_name 2>&1", output, where)) continue;
      if (output.find(kOffloadInterfacePrefix) == std::string::npos) continue;
      if (!RunIscsiCommand(query + "node.discovery_type 2>&1", output, where)) continue;
      if (DvUtility::ValueAfterLast(output, '=') == 0) continue;
      auto* target = new DvISCSITarget(name.c_str(), DiscoveryKind(output));
      target->SetParent(mpApiObj);
      target->SetId(name);
      target->refresh(kDvRefreshAll);
      m_TargetList.push_back(target);
      holder = target;
    }
    auto* target = holder.As<DvISCSITarget>();
    const std::string folder = m_OsInfo.nodesDir + "/" + name;
    std::list<std::string> portals;
    int listed = DvUtility::EnumerateDirectories(folder.c_str(), kDvEntryDirectory, portals);
    if (listed == 0 && portals.empty()) listed = DvUtility::EnumerateDirectories(folder.c_str(), kDvEntryFile, portals);
    if (listed != 0) {
      TraceLevel(kTraceDebug,
                 "EnumerateDirectories() call in DvHostImp::EnumISCSITargets().Unable to enumerate portal "
                 "directories, error: %d\n",
                 listed);
      return kDvFailed;
    }
    for (const std::string& portal : portals) {
      std::string address;
      std::uint16_t port = 0;
      if (DvUtility::GetPortalIPAndPort(portal, address, port) != 1) {
        TraceLevel(kTraceInformation, "DvHostImp::EnumISCSITargets() DvUtility::GetPortalIPAndPort(%s) failed\n",
                   portal.c_str());
        continue;
      }
      const std::uint32_t added = target->AddPortal(address.c_str(), port);
      if (added != kDvOk) {
        TraceLevel(kTraceDebug, "Target->AddPortal() call in DvHostImp::EnumISCSITargets()failed with error: %d\n",
                   static_cast<int>(added));
        return kDvFailed;
      }
      const std::string entry = folder + "/" + portal;
      std::string startup;
      if (DvUtility::IsDirectory(entry)) {
        std::list<std::string> interfaces;
        const int rc2 = DvUtility::EnumerateDirectories(entry.c_str(), kDvEntryFile, interfaces);
        if (rc2 != 0) {
          TraceLevel(kTraceDebug,
                     "EnumerateDirectories() call in DvHostImp::EnumISCSITargets() Unable to enumerate iface file in "
                     "the target portal directory, error: %d\n",
                     rc2);
        } else if (interfaces.empty()) {
          TraceLevel(kTraceInformation, "DvHostImp::EnumISCSITargets() ifaceFileList for [%s] is empty\n",
                     portal.c_str());
        }
        for (const std::string& interfaceFile : interfaces) {
          if (!ReadNodeKey(entry + "/" + interfaceFile, "node.startup", startup)) continue;
          if (strcasecmp(startup.c_str(), "automatic") != 0) continue;
          TraceLevel(kTraceInformation, "DvHostImp::EnumISCSITargets() target is persistent\n [%s]", startup.c_str());
          target->AddPersistency(interfaceFile.c_str(), address.c_str(), port);
        }
      } else if (ReadNodeKey(entry, "node.startup", startup) && strcasecmp(startup.c_str(), "automatic") == 0) {
        TraceLevel(kTraceInformation, "DvHostImp::EnumISCSITargets() target is persistent\n [%s]", startup.c_str());
        std::string interfaceName;
        ReadNodeKey(entry, "iface.iscsi_ifacename", interfaceName);
        target->AddPersistency(interfaceName.c_str(), address.c_str(), port);
      }
    }
  }
  return kDvOk;
}

// The first interface file of the offload driver; false (traced for `where`) when none.
bool DvHostImp::OffloadInterface(std::string& name, const char* where) {
  std::list<std::string> files;
  const int rc = DvUtility::EnumerateDirectories(m_OsInfo.ifacesDir.c_str(), kDvEntryFile, files);
  if (rc != 0) {
    TraceLevel(kTraceDebug, "EnumerateDirectories() call in %s.Unable to enumerate IFace files, error: %d\n", where,
               rc);
    return false;
  }
  for (const std::string& file : files) {
    if (file.rfind(kOffloadInterfacePrefix, 0) == 0) {
      name = file;
      return true;
    }
  }
  TraceLevel(kTraceDebug, "After EnumerateDirectories() call in %s.No IFace files found\n", where);
  return false;
}

std::uint32_t DvHostImp::AddISCSIStaticTarget(const char* name, const DvStaticPortal* portals, std::uint32_t count,
                                              DvISCSITarget** out, const char* interfaceName) {
  if (out != nullptr) *out = nullptr;
  if (count == 0 || name == nullptr || portals == nullptr) return kDvFailed;
  auto* target = new DvISCSITarget(name, 0);
  target->SetParent(mpApiObj);
  target->SetId(name);
  target->refresh(kDvRefreshAll);
  const char* where = "DvHostImp::AddISCSIStaticTarget()";
  for (std::uint32_t i = 0; i < count; ++i) {
    const DvStaticPortal& p = portals[i];
    std::string address;
    if (p.ipv4 == 0) {
      Ipv6ToString(p.ipv6, address);
    } else {
      Ipv4ToString(p.ipv4, address);
    }
    address = address.substr(0, 31);
    bool ok = target->AddPortal(address.c_str(), p.port) == kDvOk;
    std::string interface = interfaceName == nullptr ? "" : interfaceName;
    if (ok && interface.empty()) ok = OffloadInterface(interface, where);
    std::string output;
    if (ok) {
      const std::string portal = p.ipv4 == 0 ? "[" + address + "]" : address;
      const std::string command = "iscsiadm -m node -o new -I " + ShellWord(interface) + " -T " + ShellWord(name) +
                                  " -p " + portal + ":" + std::to_string(p.port) + ",1 2>&1";
      ok = RunIscsiCommand(command, output, where);
    }
    if (!ok) {
      delete target;
      return kDvFailed;
    }
  }
  m_TargetList.push_back(target);
  if (out != nullptr) *out = target;
  return kDvOk;
}

std::uint32_t DvHostImp::RemoveISCSIStaticTarget(const std::string& name) {
  if (m_TargetList.empty()) return kDvFailed;
  for (auto it = m_TargetList.begin(); it != m_TargetList.end(); ++it) {
    DvISCSITargetInfo info;
    if ((*it)->GetISCSITargetInfo(info) != kDvOk) return kDvFailed;
    if (info.targetName != name) continue;
    if ((*it)->GetDiscoveryPortalsCount() != 0) return kDvFailed;
    const std::uint32_t sessions = (*it)->GetISCSISessionsCount();
    if (sessions != 0) return sessions;
    const std::string command = "iscsiadm -m node -o delete -T " + ShellWord(name) + " 2>&1";
    std::string output;
    bool ran = false;
    if (RunIscsiadm(command, kShellOutputSize, output, ran) && output.empty()) {
      DvISCSITarget* target = *it;
      m_TargetList.erase(it);
      delete target;
      return kDvOk;
    }
    TraceLevel(kTraceDebug,
               "ExecShellCmd() call in DvHostImp::RemoveISCSIStaticTarget()Failed to execute the cmd: %s Error is: "
               "%s\n",
               command.c_str(), output.c_str());
    return kDvFailed;
  }
  return kDvFailed;
}

std::uint32_t DvHostImp::ISNSServerAdd(const std::string& address) {
  TraceLevel(kTraceInformation, "Entering DvHostImp::ISNSServerAdd()\n");
  std::transform(m_OsInfo.osName.begin(), m_OsInfo.osName.end(), m_OsInfo.osName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const bool suse = m_OsInfo.osName.find("SUSE") != std::string::npos;
  if (suse && m_OsInfo.osVersion.rfind("10.", 0) == 0) {
    TraceLevel(kTraceDebug, "ExecShellCmd() call in DvHostImp::ISNSServerAdd() does not support SLES 10");
    return kDvNotSupported;
  }
  const char* where = "DvHostImp::ISNSServerAdd()";
  std::string discovery;
  const std::string conf = std::string(kIscsiConfigDir) + "/" + kIscsidConf;
  const auto fail = [&](const std::string& command, const std::string& output) {
    TraceLevel(kTraceDebug,
               "ExecShellCmd() call in DvHostImp::ISNSServerAdd() Failed to execute the cmd: [%s], Error: [%s]\n",
               command.c_str(), output.c_str());
    return kDvFailed;
  };
  if (suse) {
    std::string output;
    const std::string grep = "grep iSNS " + conf + " 2>&1";
    bool ran = false;
    if (!RunIscsiadm(grep, kShellOutputSize, output, ran) || !ran) {
      TraceLevel(kTraceDebug, "ExecShellCmd() call in DvHostImp::ISNSServerAdd() Failed to execute the cmd: [%s]",
                 grep.c_str());
      return kDvFailed;
    }
    if (!output.empty()) {
      const KeyValue kv{"isns.address", address};
      int written = write_key_value(conf, kv, '=', true, false);
      if (written == 6 && insert_key_value(conf.c_str(), "iSNS", kv) != 0) {
        TraceLevel(kTraceDebug, "insert_key_value() call in DvHostImp::ISNSServerAdd().Failed to insert key value\n");
        return kDvFailed;
      }
      if (written == 1) {
        TraceLevel(kTraceDebug, "write_key_value() call in DvHostImp::ISNSServerAdd().Failed to set iSNS address\n");
        return kDvFailed;
      }
      const std::string restart = "service open-iscsi restart 2>&1";
      if (!RunIscsiadm(restart, kShellOutputSize, output, ran) || !ran) return fail(restart, output);
      ::sleep(1);
      const std::string command = "iscsiadm -m discovery -t isns 2>&1";
      if (!RunIscsiadm(command, kShellOutputSize, discovery, ran)) return fail(command, discovery);
    }
  } else {
    const std::string command = "iscsiadm -m discovery -t isns -p " + ShellWord(address) + " 2>&1";
    bool ran = false;
    if (!RunIscsiadm(command, kShellOutputSize, discovery, ran)) return fail(command, discovery);
  }
  std::string interface;
  if (!OffloadInterface(interface, where)) return kDvFailed;
  std::size_t start = 0;
  while (start < discovery.size()) {
    std::size_t end = discovery.find('\n', start);
    if (end == std::string::npos) end = discovery.size();
    const std::string line = discovery.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) return kDvFailed;
    const std::string command = "iscsiadm -m node -o new -I " + ShellWord(interface) + " -T " +
                                ShellWord(line.substr(blank + 1)) + " -p " + ShellWord(line.substr(0, blank)) + " 2>&1";
    std::string output;
    bool ran = false;
    if (!RunIscsiadm(command, kShellOutputSize, output, ran)) return fail(command, output);
  }
  TraceLevel(kTraceInformation, "Leaving DvHostImp::ISNSServerAdd()\n");
  return kDvOk;
}

std::uint32_t DvHostImp::GetISNSServerCount() { return static_cast<std::uint32_t>(m_ISNSServers.size()); }

std::uint32_t DvHostImp::GetISNSServer(std::uint32_t index, std::string& out) {
  if (static_cast<std::int32_t>(index) < 0 || index >= m_ISNSServers.size()) return kDvFailed;
  out = m_ISNSServers[index];
  return kDvOk;
}

std::uint32_t DvHostImp::ISNSServerRemove() { return kDvNotSupported; }
std::uint32_t DvHostImp::ISNSServerRefresh() { return kDvNotSupported; }
std::uint32_t DvHostImp::SetISCSICHAPSharedSecret() { return kDvNotSupported; }

std::uint32_t DvHostImp::GetISCSIInitiatorName(std::string& out) {
  const std::string path = m_OsInfo.configDir + "/" + m_OsInfo.initiatorNameFile;
  char value[kKeyValueSize] = {};
  const int rc = read_key_value(path.c_str(), "InitiatorName", value, sizeof value, '=');
  if (rc != 1) {
    TraceLevel(kTraceDebug,
               "read_key_value() call in DvHostImp::GetISCSIInitiatorName()Failed to read %s from file %s and error: "
               "%d\n",
               "InitiatorName", path.c_str(), rc);
    return kDvFailed;
  }
  out = value;
  return kDvOk;
}

std::uint32_t DvHostImp::SetISCSIInitiatorName(const std::string& name) {
  const std::string path = std::string(kIscsiConfigDir) + "/" + kInitiatorNameFile;
  if (write_key_value(path, {"InitiatorName", name}, '=', false, true) == 1) {
    TraceLevel(kTraceDebug,
               "write_key_value() call in DvHostImp::SetISCSIInitiatorName().Failed to set InitiatorName\n");
    return kDvFailed;
  }
  return kDvOk;
}

}  // namespace skelder::objects
