#include "nvm_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>


namespace skelder::fwtool::nvm::testing {
namespace {

std::string gMessages;
std::vector<std::uint32_t> gKinds;

void Record(const char* text, std::uint32_t kind) {
  gMessages += text;
  gKinds.push_back(kind);
}

}  // namespace

void NvmTest::SetUp() {
  HostRootTest::SetUp();
  SetDebugLevel("1");
  gMessages.clear();
  gKinds.clear();
  previous_ = SetColorMsgObserverForTesting(&Record);
}

void NvmTest::TearDown() {
  SetColorMsgObserverForTesting(previous_);
  HostRootTest::TearDown();
}

std::string NvmTest::Messages() { return gMessages; }
std::vector<std::uint32_t> NvmTest::MessageKinds() { return gKinds; }

std::string NvmTest::Traced() const { return runtime::testing::ReadFile(TraceLogFile()); }

std::string NvmTest::WriteScratch(const std::string& name, const std::string& text) const {
  const std::string path = ScratchPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::uint8_t> SwapWordsAt(std::vector<std::uint8_t> image, const std::vector<std::size_t>& offsets) {
  for (const std::size_t offset : offsets) {
    std::reverse(image.begin() + static_cast<std::ptrdiff_t>(offset), image.begin() + static_cast<std::ptrdiff_t>(offset + 4));
  }
  return image;
}

std::uint32_t HostWord(const std::vector<std::uint8_t>& image, std::size_t offset) {
  std::uint32_t word = 0;
  std::memcpy(&word, image.data() + offset, sizeof word);
  return word;
}

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length) {
  return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

}  // namespace skelder::fwtool::nvm::testing
