#include "vykmapi/core/tcpip_info.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/host/scanned_files.h"

namespace {

// One address request: a copy of `named` (the zeroed request naming the interface, made once for
// both of a reading's requests), which the answer overwrites.
bool ReadAddress(int sock, const InterfaceRequest& named, unsigned long request, char* text) {
  InterfaceRequest req = named;
  if (IoctlWithLog(sock, request, &req, "ReadTcpipInfoNET") < 0) return false;
  sockaddr_in sin;
  std::memcpy(&sin, req.inline_data, sizeof sin);
  return inet_ntop(AF_INET, &sin.sin_addr, text, kAddressTextSize) != nullptr;
}

// The datagram socket of the interface requests of the open pass, made at its first reading and
// closed with the pass (as the pass holds its folders open), instead of one socket a function.
struct PassSocket final : PassKeptDatum {
  int fd = -1;
  PassSocket() = default;
  PassSocket(const PassSocket&) = delete;
  PassSocket& operator=(const PassSocket&) = delete;
  ~PassSocket() override {
    if (fd >= 0) skelder::platform::Close(fd);
  }
};

// A socket for the reading: the pass's (made now when it has none yet), else a new one that
// `own` is set to close; -1 when none can be made.
int ReadingSocket(bool* own) {
  *own = false;
  PassSocket* held = PassDatum<PassSocket>();
  if (held == nullptr) {
    *own = true;
    return skelder::platform::Socket(AF_INET, SOCK_DGRAM, 0);
  }
  if (held->fd < 0) held->fd = skelder::platform::Socket(AF_INET, SOCK_DGRAM, 0);
  return held->fd;
}

}  // namespace

int ReadTcpipInfoNET(AdapterRecord* rec) {
  rec->info.dhcp = static_cast<std::uint32_t>(IsUsingDHCP(rec->service_name, rec->info.ip_addr));
  MapiDebugPrint(kLogInfo, rec->info.dhcp != 0 ? "ReadTcpipInfoNET: IsUsingDHCP return 1\r\n"
                                               : "ReadTcpipInfoNET: IsUsingDHCP return 0\r\n");
  bool own_socket = false;
  const int sock = ReadingSocket(&own_socket);
  if (sock < 0) return 0;
  InterfaceRequest named;
  FillInterfaceRequest(&named, rec->service_name, nullptr);
  bool ok = ReadAddress(sock, named, SIOCGIFADDR, rec->info.ip_addr);
  ok = ReadAddress(sock, named, SIOCGIFNETMASK, rec->info.subnet_mask) && ok;
  MapiDebugPrint(kLogInfo, "ReadTcpipInfoNET: %s default_gateway = %s\n", rec->service_name,
                 rec->info.default_gateway);
  RecordIpv6 ipv6 = rec->ipv6.Get();
  int rc = GetBestIPv6Addr(rec->service_name, &ipv6.addrs);
  if (rc < 0) {
    MapiDebugPrint(kLogInfo, "ReadTcpipInfoNET: GetBestIPv6Addr(%s) iRet = %d\n", rec->service_name, rc);
    ok = false;
  }
  rc = GetGatewayAddr6(rec->service_name, &ipv6.gateway, &ipv6.addrs);
  if (rc < 0) {
    MapiDebugPrint(kLogInfo, "ReadTcpipInfoNET: GetGatewayAddr6(%s) iRet = %d\n", rec->service_name, rc);
    ok = false;
  }
  rec->ipv6.Assign(ipv6);
  if (own_socket) skelder::platform::Close(sock);
  return ok ? 1 : 0;
}

int GetMsiInfo(char** text) {
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/proc/interrupts"), skelder::platform::kHostFileLimit);
  if (f == nullptr) {
    MapiDebugPrint(kLogError, "GetMsiInfo: failed to open /proc/interrupts, errno = %d, errmsg = %s", errno,
                   std::strerror(errno));
    return 0;
  }
  std::size_t size = 1024;
  std::size_t used = 0;
  auto* buffer = static_cast<char*>(std::malloc(size + 1));
  if (buffer == nullptr) {
    MapiDebugPrint(kLogError, "GetMsiInfo: failed to allocate buffer");
    std::fclose(f);
    return 0;
  }
  for (;;) {
    std::size_t n = std::fread(buffer + used, 1, size - used, f);
    used += n;
    if (n == 0) break;
    if (used == size) {
      auto* grown = static_cast<char*>(std::realloc(buffer, size + 512 + 1));
      if (grown == nullptr) {
        MapiDebugPrint(kLogError, "GetMsiInfo: failed to allocate buffer");
        std::free(buffer);
        std::fclose(f);
        return 0;
      }
      buffer = grown;
      size += 512;
    }
  }
  if (std::ferror(f) != 0) {
    MapiDebugPrint(kLogError, "GetMsiInfo: read error");
    std::free(buffer);
    std::fclose(f);
    return 0;
  }
  std::fclose(f);
  buffer[used] = '\0';
  *text = buffer;
  return 1;
}
