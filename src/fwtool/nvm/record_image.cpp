#include "fwtool/nvm/record_image.h"

#include <cstring>

#include "fwtool/nvm/tool_text.h"

namespace skelder::fwtool::nvm {

void PutHostU32(std::vector<std::uint8_t>& image, std::uint32_t value) {
  std::uint8_t bytes[4];
  std::memcpy(bytes, &value, sizeof bytes);
  image.insert(image.end(), bytes, bytes + sizeof bytes);
}

bool ReadRecordImageHeader(runtime::ByteReader& reader, std::size_t recordSize, const char* failure,
                           const char* recordName, std::uint32_t& version, std::uint32_t& count) {
  if (!reader.U32Be(version) || !reader.U32Be(count)) {
    ReportError("%s image of %zu bytes has no header\n", failure, reader.size());
    return false;
  }
  if (count > reader.remaining() / recordSize) {
    ReportError("%s image of %zu bytes cannot hold %u %s\n", failure, reader.size(), count, recordName);
    return false;
  }
  return true;
}

}  // namespace skelder::fwtool::nvm
