// What the iSCSI target-side objects share: the iscsiadm runner, command words, address texts
// and the handle taken with the parent.

#include <strings.h>

#include <cstring>
#include <vector>

#include "objects/iscsi/dv_iscsi_target_imp.h"
#include "runtime/helpers.h"
#include "runtime/trace.h"

namespace skelder::objects {

bool RunIscsiadm(const std::string& command, std::size_t outputSize, std::string& output, bool& ran) {
  std::vector<char> out(outputSize, '\0');
  ran = DvUtility::ExecShellCmd(command.c_str(), out.data(), static_cast<std::uint32_t>(out.size()), true) != 0;
  output.assign(out.data(), strnlen(out.data(), out.size()));
  const bool refused = output.size() >= 9 && strncasecmp(output.c_str(), "iscsiadm:", 9) == 0;
  return ran && !refused;
}

std::string ShellWord(const std::string& text) {
  static constexpr const char* kPlain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.:-_,@+=/[]";
  if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos) return text;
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

bool ParseAddress(const char* text, std::uint32_t& ipv4, std::uint8_t ipv6[16]) {
  if (text == nullptr) return false;
  std::uint8_t six[16] = {};
  if (StringToIpv6(text, six)) {
    ipv4 = 0;
    std::memcpy(ipv6, six, 16);
    return true;
  }
  std::uint8_t four[4] = {};
  if (!StringToIpv4(text, four)) return false;
  std::memcpy(&ipv4, four, 4);
  std::memset(ipv6, 0, 16);
  return true;
}

std::string AddressText(std::uint32_t ipv4, const std::uint8_t ipv6[16]) {
  std::string text;
  if (ipv4 != 0) {
    Ipv4ToString(ipv4, text);
  } else {
    Ipv6ToString(ipv6, text);
  }
  return text;
}

void DvParentHandledImp::SetParent(DvPlorObj* parent) {
  DvPlorObjImp::SetParent(parent);
  const std::string path = GetObjectPath();
  std::uint32_t hash = 0;
  associateHandle(mObjectType, path.c_str(), mpApiObj, &hash);
  if (mObjectType == kDvPortalObject) {
    TraceLevel(kTraceInformation, "%s:SetId: Handle Associated Successfully - Hash: %u\n", mClassName, hash);
    TraceLevel(kTraceInformation, "%s:SetId: associateHandle Succeeded! ObjectPath: %s \n", mClassName, path.c_str());
    TraceLevel(kTraceInformation, "%s:SetId: associateHandle Succeeded! msId: %s \n", mClassName, mId.c_str());
  } else {
    TraceLevel(kTraceInformation, "%s:SetId: Handle Associated Successfully - Hash: %u\n", mClassName, hash);
    if (mObjectType == kDvISCSIConnectionObject) {
      // The connection's line keeps its own wording.
      TraceLevel(kTraceInformation, "%s:SetId: Handle Associated S Successfully - ObjectPath = %s\n", mClassName,
                 path.c_str());
    } else {
      TraceLevel(kTraceInformation, "%s:SetId: Handle Associated Successfully - ObjectPath = %s\n", mClassName,
                 path.c_str());
    }
  }
  SetObjHandle(hash);
}

}  // namespace skelder::objects
