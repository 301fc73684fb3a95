// Writing VPD images out as VPD text files.

#include <algorithm>
#include <cstring>
#include <string>

#include "fwtool/nvm/text_lines.h"
#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/upg_printf.h"
#include "platform/shared_objects.h"
#include "fwtool/nvm/vpd.h"
#include "fwtool/nvm/vpd_text_file.h"

namespace skelder::fwtool::nvm {
namespace {

// An image as read from NVRAM: revision word, at most 512 bytes of VPD data, trailing word.
constexpr std::size_t kMaxImageLength = 520;
constexpr std::size_t kImageFrame = 8;
constexpr std::size_t kIdTagOffset = 4;

struct BannerLine {
  const char* text;
  std::size_t width;
};

constexpr BannerLine kBanner[] = {
    {"#############################################################################", 77},
    {";", 77},
    {";  Example VPD text file", 77},
    {";", 77},
    {";", 77},
    {";  Notes:", 77},
    {";  1. Each Comment line starts with either \"#\" or ;", 75},
    {";  2. Text file include VPD-R, VPD-W regions", 77},
    {";  3. Each region starts with the title [REGION=VPD-R] or [REGION=VPD-W]", 77},
    {";  4. Each line includes: Field name=Field_type (Text/Binary), \"Field data\"", 75},
    {";  5. Supports both upper and lower case.", 77},
    {"#############################################################################", 77},
    {"", 0},
    {"# Revision for future enhancements. Currently, only revision 1 is supported", 77},
};

std::string BannerText() {
  std::string text;
  for (const BannerLine& line : kBanner) {
    std::string padded = line.text;
    padded.resize(std::max(padded.size(), line.width), ' ');
    text += padded + "\n";
  }
  return text;
}

// Bytes of the image as text: up to the first NUL.
std::string TextOf(std::span<const std::uint8_t> bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  return std::string(bytes.begin(), end);
}

void ReverseWords(std::span<std::uint8_t> image) {
  for (std::size_t i = 0; i + 4 <= image.size(); i += 4) std::reverse(image.begin() + static_cast<std::ptrdiff_t>(i), image.begin() + static_cast<std::ptrdiff_t>(i + 4));
}

}  // namespace

int vpd_write_text_file(const char* path, std::span<std::uint8_t> image) {
  const std::size_t length = image.size();
  if (length % 4 != 0) {
    ReportError("VPD file dumping error: VPD-R size should be a multiple of 4\n");
    return 1;
  }
  if (length > kMaxImageLength) {
    ReportError("VPD file dumping error: VPD-R size exceed maximum allowed size %d\n", static_cast<int>(kVpdTextMaxSize));
    return 1;
  }
  ReverseWords(image);
  const FileHandle file(OpenEmptyOutputFile(path, "Dumping VPD image failed ! output file allready exists\n"));
  if (!file.ok()) return 1;

  runtime::ByteReader reader(image);
  std::uint8_t tag = 0;
  if (!reader.Seek(kIdTagOffset) || !reader.U8(tag) || tag != kVpdIdTag) {
    ReportError("VPD file dumping error: Expected ID TAG 0x%x is missing (read 0x%x)\n", kVpdIdTag, tag);
    return 1;
  }
  const std::size_t dataSize = length - kImageFrame;
  std::uint16_t idLength = 0;
  std::span<const std::uint8_t> id;
  if (!reader.U16Le(idLength) || !reader.Bytes(idLength, id)) {
    ReportError("VPD file dumping error: ID string length (0x%x) > image size (0x%zx)\n", idLength, dataSize);
    return 1;
  }
  std::uint32_t revision = 0;
  std::memcpy(&revision, image.data(), sizeof revision);

  std::string text = BannerText();
  text += Format("Revision = %d\n\n", static_cast<int>(revision));
  text += Format("[REGION=VPD-R, %d]\n", static_cast<int>(dataSize));
  text += "Product Name=Text,\"" + TextOf(id) + "\"\n";

  int result = 0;
  tag = 0;
  std::uint16_t readOnlyLength = 0;
  if (!reader.U8(tag) || tag != kVpdReadOnlyTag) {
    ReportError("VPD file dumping error: Expected VPD-R TAG 0x%x is missing (read 0x%x)\n", kVpdReadOnlyTag, tag);
    result = 1;
  } else if (!reader.U16Le(readOnlyLength) || readOnlyLength > dataSize || !reader.Has(readOnlyLength)) {
    ReportError("VPD file dumping error: VPD-R length (0x%x) > image size (0x%zx)\n", readOnlyLength, dataSize);
    result = 1;
  } else {
    std::span<const std::uint8_t> area;
    reader.Bytes(readOnlyLength, area);
    runtime::ByteReader records(area);
    std::span<const std::uint8_t> keyword;
    std::uint8_t dataLength = 0;
    std::span<const std::uint8_t> data;
    while (records.Bytes(2, keyword) && !(keyword[0] == 'R' && keyword[1] == 'V') && records.U8(dataLength) &&
           records.Bytes(dataLength, data)) {
      text += TextOf(keyword) + "=Text,\"" + TextOf(data) + "\"\n";
    }
  }
  if (!platform::WriteAll(file.fd(), text)) return 1;
  if (result == 0) UpgPrintf("VPD image was parsed succesfully into %s\n", path);
  return result;
}

}  // namespace skelder::fwtool::nvm
