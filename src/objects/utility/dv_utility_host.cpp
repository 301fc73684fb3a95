#include <grp.h>
#include <strings.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objects/utility/dv_utility.h"
#include "platform/number_text.h"
#include "platform/sys.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kServiceNameSize = 512;
constexpr std::size_t kVersionText = 16;
constexpr std::size_t kGroupBufferStart = 1024;
constexpr std::size_t kGroupBufferMost = 1 << 20;

std::vector<std::string>& PrivilegedAccounts() {
  static std::vector<std::string> accounts = {"vpxuser"};
  return accounts;
}

std::string LocationText(const VYK_ADAPTER_INFO& info) {
  return platform::JoinDecimal(":", {info.location[1], info.location[2], info.location[3]});
}

// The service name of the function behind the handle; false (traced) when the query fails.
bool ServiceName(std::uint32_t handle, std::string& name) {
  char buffer[kServiceNameSize] = "";
  const std::uint32_t status = VykmapiGetServiceName(handle, buffer, sizeof buffer);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "VykmapiGetServiceName() call in DvUtility::GetUniqueID failed return code = %u\r\n",
               status);
    return false;
  }
  buffer[sizeof buffer - 1] = '\0';
  name = buffer;
  return true;
}

struct ArchitectureRow {
  const char* machine;
  std::uint32_t code;
};
constexpr ArchitectureRow kArchitectures[] = {{"x86_64", 1}, {"IA_64", 2}, {"ppc64", 3}};

}  // namespace

int DvUtility::GetUniqueID(const VYK_ADAPTER_INFO& info, std::string& id, bool withServiceName) {
  std::string text = LocationText(info);
  if (withServiceName) {
    std::string name;
    if (!ServiceName(info.block.handle, name)) return 1;
    text += ":" + name;
  }
  id = text;
  return 0;
}

int DvUtility::GetUniqueID(std::uint32_t handle, std::string& id, bool withServiceName) {
  VYK_ADAPTER_INFO info{};
  info.version = kAdapterInfoVersion;
  const std::uint32_t status = VykmapiGetPhyNic(handle, &info);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "VykmapiGetPhyNic() call in DvUtility::GetUniqueID() failed return code = %u\r\n", status);
    return 1;
  }
  std::string name;
  if (!ServiceName(handle, name)) return 1;
  id = withServiceName ? LocationText(info) + ":" + name : LocationText(info);
  return 0;
}

std::uint32_t DvUtility::GetOSType() { return kDvOsEsxi; }

void DvUtility::GetOSInfo(DvOSInfo& info) {
  if (GetOSType() != kDvOsEsxi) return;
  info.osName = "Vmware ESXi";
  struct utsname names {};
  if (platform::Uname(&names) != 0) return;
  info.osVersion = std::string(names.release, strnlen(names.release, kVersionText));
  info.osMajor = static_cast<std::uint32_t>(std::strtoul(info.osVersion.c_str(), nullptr, 10));
  const std::size_t dot = info.osVersion.find('.');
  info.osMinor = dot == std::string::npos
                     ? 0
                     : static_cast<std::uint32_t>(std::strtoul(info.osVersion.c_str() + dot + 1, nullptr, 10));
  info.architecture = 0;
  for (const ArchitectureRow& row : kArchitectures) {
    if (::strcasecmp(names.machine, row.machine) == 0) info.architecture = row.code;
  }
}

void DvUtility::SetIscsiPaths(std::uint32_t osType, DvOSInfo& info) {
  if (osType == kDvOsEsxi) {
    info.sessionClassDir = "/sys/class/iscsi_session";
    info.connectionClassDir = "/sys/class/iscsi_connection";
  }
  GetOSInfo(info);
}

int DvUtility::GetLocalDateParts(const char* /*text*/, int* /*year*/, int* /*month*/, int* /*day*/) { return 0; }

int DvUtility::GetDate(const char* text, std::string& out) {
  int year = 0;
  int month = 0;
  int day = 0;
  if (GetLocalDateParts(text, &year, &month, &day) == 0) return 0;
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  out = date;
  return 1;
}

void DvUtility::SetPrivilegedAccounts(std::vector<std::string> accounts) { PrivilegedAccounts() = std::move(accounts); }

bool DvUtility::IsUserInRootGroup(const char* user) {
  if (user == nullptr) return false;
  if (std::strcmp(user, "root") == 0) return true;
  const std::vector<std::string>& accounts = PrivilegedAccounts();
  if (std::find(accounts.begin(), accounts.end(), user) != accounts.end()) return true;
  const long suggested = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::size_t length = suggested > 0 ? static_cast<std::size_t>(suggested) : kGroupBufferStart;
  std::vector<char> buffer(length);
  struct group entry {};
  struct group* found = nullptr;
  int error = 0;
  while ((error = ::getgrnam_r("root", &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
    const std::size_t longer = length * 2;
    if (longer > kGroupBufferMost) {
      TraceLevel(kTraceDebug,
                 "DvUtility::IsUserInRootGroup(), newbufLen is less than original bufLen, newBufLen= %d, bufLen = %d\r\n",
                 static_cast<int>(longer), static_cast<int>(length));
      return false;
    }
    length = longer;
    buffer.assign(length, '\0');
  }
  if (error != 0 || found == nullptr) {
    TraceLevel(kTraceDebug, "DvUtility::IsUserInRootGroup(), group root not found, error = %d\r\n", error);
    return false;
  }
  for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
    if (std::strcmp(*member, user) == 0) {
      TraceLevel(kTraceDebug, "DvUtility::IsUserInRootGroup(), user %s is in Root Group\r\n", user);
      return true;
    }
  }
  TraceLevel(kTraceDebug, "DvUtility::IsUserInRootGroup(), user %s is NOT IN Root Group\r\n", user);
  return false;
}

}  // namespace skelder::objects
