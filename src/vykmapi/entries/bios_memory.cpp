// The BIOS area of physical memory, and the entry that finds the ASF and SMBIOS information in
// it.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/sys.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi/host/bios_scan.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint64_t kBiosArea = 0xE0000;
constexpr std::uint32_t kBiosAreaLength = 128 * 1024;
constexpr std::uint32_t kUpperHalf = 64 * 1024;
constexpr std::uint64_t kEbdaSegmentWord = 0x40E;
constexpr std::uint32_t kEbdaLength = 1024;

// The extended BIOS data area: its segment is the word at 0x40E.
bool ReadEbda(std::uint8_t* out, std::uint64_t* address) {
  std::uint8_t segment[2] = {};
  if (VykmapiGetBIOS(kEbdaSegmentWord, segment, sizeof segment) != VYKMAPI_OK) return false;
  *address = (static_cast<std::uint64_t>(segment[1]) << 8 | segment[0]) * 16;
  return VykmapiGetBIOS(*address, out, kEbdaLength) == VYKMAPI_OK;
}

}  // namespace

std::uint32_t VykmapiGetBIOS(std::uint64_t physical_address, void* buffer, std::uint32_t length) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiGetBIOS()");
  if (buffer == nullptr && length != 0) {
    MapiDebugPrint(kLogError, "VykmapiGetBIOS() buffer is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t page_offset = physical_address % page;
  const std::uint64_t base = physical_address - page_offset;
  // Both fit: the page offset is below one page and the length below 2^32.
  const std::uint64_t map_length = page_offset + length;
  if (base > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
      map_length > std::numeric_limits<std::size_t>::max()) {
    MapiDebugPrint(kLogError, "VykmapiGetBIOS() address 0x%016" PRIX64 " cannot be mapped", physical_address);
    return VYKMAPI_MAP_MEMORY_FAILED;
  }
  int fd = skelder::platform::Open("/dev/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    MapiDebugPrint(kLogError, "VykmapiGetBIOS() open() /dev/mem failed! %s", std::strerror(errno));
    return VYKMAPI_FILE_OPEN_FAILED;
  }
  void* map = skelder::platform::MapReadOnly(fd, static_cast<off_t>(base), static_cast<std::size_t>(map_length));
  if (map == MAP_FAILED) {
    MapiDebugPrint(kLogError, "VykmapiGetBIOS() mmap() failed! %s", std::strerror(errno));
    skelder::platform::Close(fd);
    return VYKMAPI_MAP_MEMORY_FAILED;
  }
  if (length != 0) std::memcpy(buffer, static_cast<const std::uint8_t*>(map) + page_offset, length);
  skelder::platform::Unmap(map, static_cast<std::size_t>(map_length));
  skelder::platform::Close(fd);
  return VYKMAPI_OK;
}

std::uint32_t VykmapiGetSystemASFTables(VYK_ASF_TABLES* tables) {
  MapiDebugPrint(kLogInfo, "Enter VykmapiGetSystemASFTables()");
  {
    LibraryLock lock;
    if (CheckLibraryInitialized() != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "VykmapiGetSystemASFTables() return return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
      return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
    }
  }
  if (tables == nullptr) {
    MapiDebugPrint(kLogError, "VykmapiGetSystemASFTables() record is NULL");
    return VYKMAPI_INVALID_PARAMETER;
  }
  if (tables->version < 4 || tables->version > 8) {
    MapiDebugPrint(kLogError, "VykmapiGetSystemASFTables() unsupported version %u", tables->version);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  std::vector<std::uint8_t> image(kBiosAreaLength, 0);
  if (std::uint32_t s = VykmapiGetBIOS(kBiosArea, image.data(), kBiosAreaLength); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "VykmapiGetSystemASFTables() VykmapiGetBIOS() failed at addr(%016" PRIX64 ") len(%u) ret(%u)",
                   kBiosArea, kBiosAreaLength, s);
    return s;
  }
  if (ScanSMBios(tables, image.data() + kUpperHalf, kUpperHalf, kBiosArea + kUpperHalf) == 0) {
    MapiDebugPrint(kLogError, "VykmapiGetSystemASFTables() ScanSMBios() failed!");
    return VYKMAPI_NO_SYSTEM_UUID;
  }
  std::uint32_t found = 0;
  if (ScanACPI(tables, image.data(), kBiosAreaLength, kBiosArea, &found) == 0) {
    std::vector<std::uint8_t> ebda(kEbdaLength, 0);
    std::uint64_t address = 0;
    if (!ReadEbda(ebda.data(), &address) || ScanACPI(tables, ebda.data(), kEbdaLength, address, &found) == 0) {
      MapiDebugPrint(kLogError, "VykmapiGetSystemASFTables() no ACPI table found.\n");
      return VYKMAPI_NO_ASF_TABLES;
    }
  }
  if (found != 1) {
    MapiDebugPrint(kLogError, "VykmapiGetSystemASFTables() no ASF table found.\n");
    return VYKMAPI_NO_ASF_TABLES;
  }
  PrintAsfTables(tables);
  MapiDebugPrint(kLogInfo, "VykmapiGetSystemASFTables() return VYKMAPI_OK");
  return VYKMAPI_OK;
}
