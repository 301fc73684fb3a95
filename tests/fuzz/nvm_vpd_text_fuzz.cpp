// The VPD text file. The input (serial number NUL file content) is read as a VPD text file and
// its content also as a VPD image read from NVRAM for the writer. A built image is well formed
// (length, checksum, end tag); an image of Text fields written out reads back to itself.
//
// Input: serial number (empty: none) NUL file content.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fwtool/nvm/vpd_text_file.h"

using skelder::fuzz::Check;
namespace nvm = skelder::fwtool::nvm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

namespace {

void ReverseWords(std::vector<std::uint8_t>& image) {
  for (std::size_t at = 0; at + 4 <= image.size(); at += 4) {
    std::reverse(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + 4));
  }
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string root = skelder::fuzz::PrivateHostRoot();
  const std::string in = root + "/vpd.txt";
  const std::string out = root + "/dump.txt";
  skelder::fuzz::Pieces pieces(data, size);
  const std::string serial = pieces.Next();
  const std::string text = pieces.Rest();
  skelder::fuzz::WriteHostFile("/vpd.txt", text);

  std::uint32_t length = 0;
  const std::vector<std::uint8_t> image =
      nvm::vpd_read_text_file(in.c_str(), &length, serial.empty() ? nullptr : serial.c_str(), "0a0b0c0d0e0f", "V4", 1);
  if (!image.empty()) {
    Check(image.size() == length && length >= 8 && length <= nvm::kVpdTextMaxSize + 4 + 255, "the image length");
    Check(image[4] == 0x82 && image.back() == 0x78, "ID and end tags");
    // The text form of an image of revision 1 reads back to the same image when every field was
    // text and the serial number is one a text line can carry.
    const bool binary = Lower(text).find("binary") != std::string::npos;
    const bool plainSerial = serial.find_first_of("\"\r\n") == std::string::npos &&
                             (serial.empty() || (serial.front() != ' ' && serial.back() != ' ')) &&
                             Lower(serial).find("region") == std::string::npos &&
                             Lower(serial).find("revision") == std::string::npos;
    const bool revisionOne = image[0] == 1 && image[1] == 0 && image[2] == 0 && image[3] == 0;
    std::vector<std::uint8_t> read = image;
    read.resize(read.size() + 4, 0);
    ReverseWords(read);
    ::unlink(out.c_str());
    if (read.size() % 4 == 0 && read.size() <= 520 && nvm::vpd_write_text_file(out.c_str(), read) == 0 && !binary &&
        revisionOne && plainSerial) {
      std::uint32_t again = 0;
      Check(nvm::vpd_read_text_file(out.c_str(), &again, nullptr, nullptr, nullptr, 1) == image, "the dump reads back");
    }
  }

  std::vector<std::uint8_t> raw(text.begin(), text.end());
  raw.resize(std::min<std::size_t>(raw.size() / 4 * 4, 520));
  ::unlink(out.c_str());
  nvm::vpd_write_text_file(out.c_str(), raw);
  return 0;
}
