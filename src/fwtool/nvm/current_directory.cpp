#include "fwtool/nvm/current_directory.h"

#include <cstring>
#include <vector>

#include "fwtool/nvm/nvm_access.h"
#include "fwtool/tool_status.h"
#include "runtime/byte_order.h"
#include "runtime/formats/nvm_data_crc.h"

namespace skelder::fwtool::nvm {
namespace {

constexpr std::uint32_t kCopies[2] = {0x2000, 0x3000};
constexpr std::uint32_t kMaxCount = 99;
constexpr std::uint32_t kEntrySize = 20;
constexpr std::uint32_t kFirstEntry = 12;

using runtime::Le32;

struct Copy {
  bool usable = false;
  std::int32_t sequence = 0;
  std::vector<std::uint8_t> bytes;  // header, entries and CRC
};

std::uint32_t ReadCopy(std::uint32_t at, Copy* c) {
  std::uint8_t head[8];
  if (common_nvm_read(at, head, sizeof head, 0) != 0) return kToolNvramReadError;
  const std::uint32_t sequence = Le32(head);
  const std::uint32_t count = Le32(head + 4);
  if ((sequence & 0xFFFFFFFEu) == 0xFFFFFFFEu || count > kMaxCount) return kToolOk;
  c->bytes.resize(kFirstEntry + count * kEntrySize + 4);
  if (common_nvm_read(at, c->bytes.data(), static_cast<std::uint32_t>(c->bytes.size()), 0) != 0) {
    return kToolNvramReadError;
  }
  std::uint32_t crc = 0;
  nvm_data_crc32(c->bytes.data(), static_cast<std::uint32_t>(c->bytes.size() - 4), &crc);
  c->usable = crc == Le32(c->bytes.data() + c->bytes.size() - 4);
  c->sequence = static_cast<std::int32_t>(sequence);
  return kToolOk;
}

}  // namespace

std::uint32_t FindCurrentImage(std::uint32_t type, std::uint32_t* offset, std::uint32_t* length) {
  Copy copies[2];
  for (int i = 0; i < 2; ++i) {
    if (std::uint32_t s = ReadCopy(kCopies[i], &copies[i])) return s;
  }
  const Copy* use = nullptr;
  for (const Copy& c : copies) {
    if (c.usable && (use == nullptr || c.sequence > use->sequence)) use = &c;
  }
  if (use == nullptr) return kToolNoDirectory;
  const std::uint32_t count = Le32(use->bytes.data() + 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = use->bytes.data() + kFirstEntry + i * kEntrySize;
    if (Le32(e) != type) continue;
    *offset = Le32(e + 4);
    *length = Le32(e + 8);
    return kToolOk;
  }
  return kToolNoDirectory;
}

}  // namespace skelder::fwtool::nvm
