// The host's iSCSI side: the targets of the software initiator's node database.

#include <strings.h>

#include <cstring>
#include <list>
#include <string>

#include "objects/dv_host_imp.h"
#include "objects/dv_iscsi_target.h"
#include "objects/dv_utility.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::size_t kShellOutputSize = 1024;

// A name from the node database or a caller as one word of a shell command: names of the
// usual characters stand as they are, any other is quoted so that it cannot change the command.
std::string ShellWord(const std::string& text) {
  static constexpr const char* kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.:-_,@+=/[]";
  const bool plain = !text.empty() && text.find_first_not_of(kPlain) == std::string::npos;
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

// Runs a command through the shell runner; false when it fails or answers "iscsiadm:...".
bool DvHostImp::RunIscsiCommand(const std::string& command, std::string& output, const char* where) {
  char out[kShellOutputSize] = {};
  const bool ran = DvUtility::ExecShellCmd(command.c_str(), out, sizeof out, true) != 0;
  output.assign(out, strnlen(out, sizeof out));
  const bool refused = output.size() >= 9 && strncasecmp(output.c_str(), "iscsiadm:", 9) == 0;
  if (ran && !refused) return true;
  if (output.empty()) {
    TraceLevel(kTraceDebug, "ExecShellCmd() call in %sFailed to execute the cmd: %s\n", where, command.c_str());
  } else {
    TraceLevel(kTraceDebug, "ExecShellCmd() call in %sFailed to execute the cmd: %s, Error: %s\n", where,
               command.c_str(), output.c_str());
  }
  return false;
}

std::uint32_t DvHostImp::EnumNodeTargets(const std::list<std::string>& targets) {
  for (const std::string& target : targets) {
    DvObjPtr holder;
    if (GetISCSITarget(target.c_str(), holder, false) == kDvOk) continue;
    std::string output;
    const std::string transport = "iscsiadm -m node -T " + ShellWord(target) + " | grep -i iface.transport_name 2>&1";
    if (!RunIscsiCommand(transport, output, "DvHostImp::EnumISCSITargets()")) continue;
    // The offload driver's targets come with the target objects' node reading.
    TraceLevel(kTraceDebug, "DvHostImp::EnumISCSITargets() target %s not read\n", target.c_str());
  }
  return kDvOk;
}

std::uint32_t DvHostImp::ClearISCSITargetList() {
  while (!m_TargetList.empty()) {
    delete m_TargetList.back();
    m_TargetList.pop_back();
  }
  return kDvOk;
}

std::uint32_t DvHostImp::GetISCSITargetsCount(bool enumerate) {
  if (enumerate && !m_bTargetsEnumerated) EnumISCSITargets();
  return static_cast<std::uint32_t>(m_TargetList.size());
}

std::uint32_t DvHostImp::GetISCSITarget(std::uint16_t index, DvObjPtr& out, bool enumerate) {
  if (enumerate && !m_bTargetsEnumerated) EnumISCSITargets();
  if (index >= m_TargetList.size()) return kDvFailed;
  out = m_TargetList[index];
  return kDvOk;
}

std::uint32_t DvHostImp::GetISCSITarget(const char* id, DvObjPtr& out, bool enumerate) {
  if (enumerate && !m_bTargetsEnumerated) EnumISCSITargets();
  for (DvISCSITarget* target : m_TargetList) {
    if (std::strcmp(target->GetId(), id) == 0) {
      out = target;
      return kDvOk;
    }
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
  return EnumNodeTargets(targets);
}

}  // namespace skelder::objects
