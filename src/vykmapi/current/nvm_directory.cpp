#include "vykmapi/current/nvm_directory.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "runtime/formats/nvm_data_crc.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

// What this layer answers for every failure it finds itself.
constexpr std::uint32_t kFailed = 1;
constexpr std::uint32_t kHeaderBytes = 12;
constexpr std::uint32_t kEntryBytes = 20;
constexpr std::uint32_t kEntryWords = kEntryBytes / 4;
constexpr std::uint32_t kMaxUsableImages = 99;
// The most entries a 4,096-byte directory holds with its CRC word.
constexpr std::uint32_t kMaxEntries = (kNvmDirectorySize - kHeaderBytes - 4) / kEntryBytes;
constexpr std::uint32_t kDirectoryType = 12;

struct CopyHead {
  bool usable = false;
  std::uint32_t sequence = 0;
  std::uint32_t count = 0;
};

CopyHead ReadHead(const char* name, int copy) {
  std::uint32_t words[2] = {};
  CopyHead h;
  if (secure_nvm_read(name, kNvmDirectoryCopies[copy], sizeof words, reinterpret_cast<std::uint8_t*>(words), 1) != 0) {
    return h;
  }
  h.sequence = words[0];
  h.count = words[1];
  h.usable = (h.sequence & 0xFFFFFFFEu) != 0xFFFFFFFEu && h.count <= kMaxUsableImages;
  return h;
}

// The header and entries of the copy whose CRC was verified, with that CRC.
struct VerifiedCopy {
  std::uint32_t covered = 0;
  std::uint32_t crc = 0;
  std::uint8_t bytes[kHeaderBytes + kEntryBytes * kMaxUsableImages];
};

// Reads the copy's header and entries, computes their CRC and compares it with the stored word;
// the bytes and their CRC are left in `verified`. A usable copy's count is at most
// kMaxUsableImages: its header and entries fit in `verified`.
bool CopyVerifies(const char* name, int copy, std::uint32_t count, VerifiedCopy* verified) {
  if (count > kMaxUsableImages) return false;
  const std::uint32_t covered = kHeaderBytes + kEntryBytes * count;
  std::uint32_t computed = 0;
  verified->covered = 0;
  if (secure_nvm_read(name, kNvmDirectoryCopies[copy], covered, verified->bytes, 1) != 0) return false;
  nvm_data_crc32(verified->bytes, covered, &computed);
  std::uint32_t stored = 0;
  if (secure_nvm_read(name, kNvmDirectoryCopies[copy] + covered, 4, reinterpret_cast<std::uint8_t*>(&stored), 1) != 0) {
    return false;
  }
  if (computed != stored) {
    MapiDebugPrint(kLogError, "Calc DIR crc 0x%X not equal to org dir CRC 0x%x\n", computed, stored);
    return false;
  }
  verified->covered = covered;
  verified->crc = computed;
  return true;
}

// The copy in use: -1 when none is usable and verifies.
int ChooseCopy(const char* name, VerifiedCopy* verified) {
  const CopyHead heads[2] = {ReadHead(name, 0), ReadHead(name, 1)};
  const bool second_first = static_cast<std::int32_t>(heads[0].sequence) < static_cast<std::int32_t>(heads[1].sequence);
  const int order[2] = {second_first ? 1 : 0, second_first ? 0 : 1};
  for (int copy : order) {
    if (heads[copy].usable && CopyVerifies(name, copy, heads[copy].count, verified)) return copy;
  }
  return -1;
}

std::uint32_t Search(const std::uint32_t* dir, std::uint32_t type, std::uint32_t* offset, std::uint32_t* length,
                     std::uint32_t* index) {
  const std::uint32_t count = dir[1] < kMaxEntries ? dir[1] : kMaxEntries;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t* e = dir + kHeaderBytes / 4 + kEntryWords * i;
    if (e[0] != type) continue;
    *offset = e[1];
    *length = e[2];
    if (index != nullptr) *index = i;
    return VYKMAPI_OK;
  }
  return kFailed;
}

// The words of a directory a search looks at: the header and the entries its count gives (the
// own directory's one entry included).
constexpr std::uint32_t kSearchedWords = kHeaderBytes / 4 + kEntryWords;

// The directory in use into `dir` (kNvmDirectorySize bytes, its first kSearchedWords words zero),
// as alloc_and_get_nvm_dir answers.
std::uint32_t ReadDirectory(const char* name, std::uint32_t* dir) {
  VerifiedCopy verified;
  const int copy = ChooseCopy(name, &verified);
  if (copy < 0) {
    MapiDebugPrint(kLogError, "DIR was not found. Allocating new nvm dir\n");
    MapiDebugPrint(kLogError, "Dir image was not found, creating new dir image.\n");
    dir[0] = 1;
    dir[1] = 1;
    dir[3] = kDirectoryType;
    dir[4] = kNvmDirectoryCopies[0];
    dir[5] = 36;
    return VYKMAPI_OK;
  }
  auto* bytes = reinterpret_cast<std::uint8_t*>(dir);
  const std::uint32_t start = kNvmDirectoryCopies[copy];
  if (secure_nvm_read(name, start, 32, bytes, 1) != 0) {
    MapiDebugPrint(kLogError, "Failed reading dir header.\n");
    return kFailed;
  }
  const std::uint32_t count = dir[1];
  if (count == 0 || count > kMaxEntries) {
    MapiDebugPrint(kLogError, "Invalid number of images %u read for dir\n", count);
    return kFailed;
  }
  if (secure_nvm_read(name, start + kHeaderBytes, kEntryBytes * count + 4, bytes + kHeaderBytes, 1) != 0) {
    MapiDebugPrint(kLogError, "Failed reading dir images\n");
    return kFailed;
  }
  const std::uint32_t covered = kHeaderBytes + kEntryBytes * count;
  std::uint32_t computed = 0;
  // The same bytes as the copy's verified ones have that CRC; any other bytes get their own.
  if (covered == verified.covered && std::memcmp(bytes, verified.bytes, covered) == 0) {
    computed = verified.crc;
  } else {
    nvm_data_crc32(bytes, covered, &computed);
  }
  std::uint32_t stored = 0;
  std::memcpy(&stored, bytes + covered, sizeof stored);
  if (computed != stored) {
    MapiDebugPrint(kLogError, "Invalid DIR CRC (calc 0x%X, read 0x%X)\n", computed, stored);
    return kFailed;
  }
  return VYKMAPI_OK;
}

// A directory read for one search, on the stack: a search reads only the words the read wrote
// (or the own directory's), so only those it may look at are cleared.
struct SearchedDirectory {
  std::uint32_t words[kNvmDirectorySize / 4];
  SearchedDirectory() { std::memset(words, 0, kSearchedWords * sizeof words[0]); }
};

}  // namespace

std::uint32_t alloc_and_get_nvm_dir(const char* name, std::uint32_t** directory) {
  auto* dir = static_cast<std::uint32_t*>(std::calloc(kNvmDirectorySize / 4, sizeof(std::uint32_t)));
  *directory = dir;
  if (dir == nullptr) return kFailed;
  return ReadDirectory(name, dir);
}

std::uint32_t nvm_find_image_and_index(const char* name, std::uint32_t type, std::uint32_t* offset,
                                       std::uint32_t* length, std::uint32_t* index, const std::uint32_t* directory) {
  if (directory != nullptr) return directory[1] == 0 ? kFailed : Search(directory, type, offset, length, index);
  SearchedDirectory dir;
  const std::uint32_t status = ReadDirectory(name, dir.words);
  if (status != VYKMAPI_OK) return status;
  if (dir.words[1] == 0) return kFailed;
  return Search(dir.words, type, offset, length, index);
}

std::uint32_t nvm_find_image(const char* name, std::uint32_t type, std::uint32_t* offset, std::uint32_t* length,
                             const std::uint32_t* directory) {
  return nvm_find_image_and_index(name, type, offset, length, nullptr, directory);
}

std::uint32_t nvm_read_image(const char* name, std::uint32_t type, std::optional<std::vector<std::uint8_t>>* image) {
  image->reset();
  SearchedDirectory dir;
  const std::uint32_t status = ReadDirectory(name, dir.words);
  if (status != VYKMAPI_OK) return status;
  std::uint32_t offset = 0, length = 0;
  if (dir.words[1] == 0 || Search(dir.words, type, &offset, &length, nullptr) != VYKMAPI_OK) return VYKMAPI_OK;
  if (length > kNvmImageReadLimit) {
    MapiDebugPrint(kLogError, "nvm_read_image() image %u of %u bytes is longer than any flash\n", type, length);
    return kFailed;
  }
  std::vector<std::uint8_t> bytes(length);
  if (length != 0 && secure_nvm_read(name, offset, length, bytes.data(), 1) != 0) return kFailed;
  *image = std::move(bytes);
  return VYKMAPI_OK;
}
