// Whether an interface's IPv4 address came from DHCP: an unexpired lease of that address on that
// interface in the lease files of the dhclient or dhcpcd client.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/host/host_text.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/base/mapi_log.h"

namespace {

enum class LeaseFormat { kDhclient, kDhcpcd };

struct LeaseFiles {
  const char* folder;
  const char* name;  // "%s": the interface name
  LeaseFormat format;
};

constexpr LeaseFiles kLeaseFiles[] = {
    {"/var/lib/dhcp", "dhclient.leases", LeaseFormat::kDhclient},
    {"/var/lib/dhcp", "dhclient-%s.leases", LeaseFormat::kDhclient},
    {"/var/lib/dhclient", "dhclient-%s.leases", LeaseFormat::kDhclient},
    {"/var/lib/dhcpcd", "dhcpcd-%s.info", LeaseFormat::kDhcpcd},
};

constexpr std::size_t kLeaseFileCount = std::size(kLeaseFiles);

// The lease folders' names as the open pass listed them, held for the rest of the pass: every
// interface asked about matches its names against the lists the first one had the pass read
// (the pass answers a folder the same all along), without looking the folders up again.
struct LeaseFolders final : PassKeptDatum {
  bool listed[kLeaseFileCount] = {};
  ScannedNames names[kLeaseFileCount];
};

// The names of the folder of kLeaseFiles[i] for the pass (from the last to the first; null when
// it cannot be read); without a pass, listed now into `now`.
const std::vector<std::string>* LeaseFolderNames(LeaseFolders* folders, std::size_t i, ScannedNames* now) {
  if (folders == nullptr) {
    *now = ScannedFolder(kLeaseFiles[i].folder);
    return now->get();
  }
  if (!folders->listed[i]) {
    folders->names[i] = ScannedFolder(kLeaseFiles[i].folder);
    folders->listed[i] = true;
  }
  return folders->names[i].get();
}

// Room for a file name pattern with the interface's name (at most 64 characters) in it.
constexpr std::size_t kLeaseNameRoom = 128;

// The pattern with its "%s" (the first, if any) replaced by the interface's name, ended by a NUL.
void LeaseFileName(const char* pattern, std::string_view interface, char (&out)[kLeaseNameRoom]) {
  const std::string_view whole(pattern);
  const std::size_t at = whole.find("%s");
  const std::string_view before = whole.substr(0, at);
  const std::string_view after = at == std::string_view::npos ? std::string_view() : whole.substr(at + 2);
  const std::string_view middle = at == std::string_view::npos ? std::string_view() : interface.substr(0, 64);
  static_assert(kLeaseNameRoom > 64 + sizeof "dhclient-%s.leases");
  char* end = std::copy(before.begin(), before.end(), out);
  end = std::copy(middle.begin(), middle.end(), end);
  end = std::copy(after.begin(), after.end(), end);
  *end = '\0';
}

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Seconds since 1970 (UTC) of a lease's end, every year divisible by 4 a leap year; a year
// above 1900 counts from 0 AD, a smaller one from 1900. False for a month outside 1 to 12.
bool LeaseTime(std::uint64_t year, std::uint64_t month, std::uint64_t day, std::uint64_t hour, std::uint64_t minute,
               std::uint64_t second, std::int64_t* out) {
  static constexpr std::int64_t kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return false;
  const std::int64_t y = 1900 + static_cast<std::int64_t>(year > 1900 ? year - 1900 : year);
  // Leap days of the years from 1970 up to (not including) y.
  const std::int64_t leaps = FloorDiv(y - 1, 4) - FloorDiv(1969, 4);
  std::int64_t days = 365 * (y - 1970) + leaps + kDaysBeforeMonth[month - 1] + static_cast<std::int64_t>(day) - 1;
  if (month > 2 && y % 4 == 0) ++days;
  *out = days * kSecondsPerDay + static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 +
         static_cast<std::int64_t>(second);
  return true;
}

// "<weekday> <year>/<month>/<day> <hour>:<minute>:<second>".
bool ParseExpire(std::string_view value, std::int64_t* expiry) {
  TextCursor c(value);
  std::uint64_t n[7];
  constexpr std::uint64_t kMax = 0xFFFFFFFF;
  const bool parsed = c.Decimal(kMax, &n[0]) && c.Decimal(kMax, &n[1]) && c.Literal("/") && c.Decimal(kMax, &n[2]) &&
                      c.Literal("/") && c.Decimal(kMax, &n[3]) && c.Decimal(kMax, &n[4]) && c.Literal(":") &&
                      c.Decimal(kMax, &n[5]) && c.Literal(":") && c.Decimal(kMax, &n[6]);
  return parsed && LeaseTime(n[1], n[2], n[3], n[4], n[5], n[6], expiry);
}

struct Lease {
  std::int64_t expiry = 0;
  bool interface = false;
  bool address = false;
  bool lease_time = false;
  bool leased_from = false;
};

class LeaseReader {
 public:
  LeaseReader(const char* interface, const char* address) : interface_(interface), address_(address) {}

  void ReadFile(const std::string& file, LeaseFormat format) {
    MapiDebugPrint(kLogInfo, "IsUsingDHCP: file_name = %s.\n", file.c_str());
    lease_ = Lease();
    inside_ = false;
    ForEachHostLine(file, [&](std::string_view line) {
      if (format == LeaseFormat::kDhclient) {
        DhclientLine(line);
      } else {
        DhcpcdLine(line);
      }
      return true;
    });
  }

  std::int64_t best() const { return best_; }

 private:
  void Offer(std::int64_t expiry) {
    if (expiry > best_) best_ = expiry;
  }

  void DhclientLine(std::string_view line) {
    if (!inside_) {
      if (line == "lease {\n") {
        inside_ = true;
        lease_ = Lease();
      }
      return;
    }
    if (line.substr(0, 1) == "}") {
      inside_ = false;
      if (lease_.interface && lease_.address) Offer(lease_.expiry);
      return;
    }
    // "<key> <value>", without the trailing blanks and semicolons.
    TextCursor c(TrimRight(line, " \t\r\n\v\f;"));
    std::string_view key;
    std::string_view value;
    if (!c.Word(&key)) return;
    c.SkipSpace();
    if (!c.Until(";", &value)) return;
    if (key == "interface") {
      if (value.size() == interface_.size() + 2 && value.front() == '"' && value.back() == '"' &&
          value.substr(1, interface_.size()) == interface_) {
        lease_.interface = true;
      }
    } else if (key == "fixed-address") {
      if (value == address_) lease_.address = true;
    } else if (key == "expire") {
      std::int64_t expiry = 0;
      if (ParseExpire(value, &expiry)) lease_.expiry = expiry;
    }
  }

  void DhcpcdLine(std::string_view line) {
    // "<KEY>='<value>'".
    TextCursor c(TrimRight(line));
    std::string_view key;
    std::string_view value;
    c.SkipSpace();
    if (!c.Until("=", &key) || !c.Literal("='") || !c.Until("'", &value)) return;
    if (key == "INTERFACE") {
      if (value == interface_) lease_.interface = true;
    } else if (key == "IPADDR") {
      if (value == address_) lease_.address = true;
    } else if (key == "LEASETIME" || key == "LEASEDFROM") {
      bool& taken = key == "LEASETIME" ? lease_.lease_time : lease_.leased_from;
      if (taken) return;
      TextCursor number(value);
      std::uint64_t n = 0;
      std::int64_t sum = 0;
      if (!number.Decimal(INT64_MAX, &n) || !number.AtEnd()) return;
      if (__builtin_add_overflow(lease_.expiry, static_cast<std::int64_t>(n), &sum)) return;
      lease_.expiry = sum;
      taken = true;
    }
    if (lease_.interface && lease_.address && lease_.lease_time && lease_.leased_from) {
      Offer(lease_.expiry);
      lease_ = Lease();
    }
  }

  std::string_view interface_;
  std::string_view address_;
  std::int64_t best_ = 0;
  Lease lease_;
  bool inside_ = false;
};

}  // namespace

int IsUsingDHCP(const char* interface, const char* address) {
  MapiDebugPrint(kLogInfo, "IsUsingDHCP: ip_addr = %s.\n", address != nullptr ? address : "");
  // The name becomes part of file names; only a plain name can, so it never adds a pattern.
  if (address == nullptr || !IsPlainInterfaceName(interface)) {
    MapiDebugPrint(kLogInfo, "IsUsingDHCP: return 0 at location 1.\n");
    return 0;
  }
  LeaseReader reader(interface, address);
  // The plain name is at most 64 characters: each file name pattern is made in place, with no
  // text allocated for each of the four patterns of every interface asked about.
  const std::string_view plain(interface);
  char name[kLeaseNameRoom];
  LeaseFolders* folders = PassDatum<LeaseFolders>();
  for (std::size_t i = 0; i < kLeaseFileCount; ++i) {
    const LeaseFiles& files = kLeaseFiles[i];
    ScannedNames now;
    const std::vector<std::string>* names = LeaseFolderNames(folders, i, &now);
    // A folder that cannot be read or is empty holds no lease file: the name is then made only
    // for the log's line.
    if ((names == nullptr || names->empty()) && (MapiLogMask() & kLogInfo) == 0) continue;
    LeaseFileName(files.name, plain, name);
    MapiDebugPrint(kLogInfo, "IsUsingDHCP: %s/%s.\n", files.folder, name);
    for (const std::string& file : MatchFolderNames(files.folder, names, name)) reader.ReadFile(file, files.format);
  }
  if (static_cast<std::int64_t>(skelder::platform::Time(nullptr)) < reader.best()) return 1;
  MapiDebugPrint(kLogInfo, "IsUsingDHCP: return 0 at location 2.\n");
  return 0;
}
