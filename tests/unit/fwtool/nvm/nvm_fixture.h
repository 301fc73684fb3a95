#pragma once
// A scratch host root per test with tracing on, the texts handed to print_color_msg, and file
// and image helpers for the NVRAM tool's converters.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fwtool/nvm/tool_text.h"
#include "test_host.h"

namespace skelder::fwtool::nvm::testing {

class NvmTest : public runtime::testing::HostRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Every text handed to print_color_msg since the test began, in order, joined.
  static std::string Messages();
  static std::vector<std::uint32_t> MessageKinds();
  // What UpgPrintf wrote to the trace log.
  std::string Traced() const;

  // Writes a file in the scratch root and answers its path.
  std::string WriteScratch(const std::string& name, const std::string& text) const;
  std::string ScratchPath(const std::string& name) const { return root_ + "/" + name; }

 private:
  ColorMsgObserver previous_ = nullptr;
};

// Byte-reverses the 32-bit words at the given offsets (host order to the order read from NVRAM).
std::vector<std::uint8_t> SwapWordsAt(std::vector<std::uint8_t> image, const std::vector<std::size_t>& offsets);
// The 32-bit host-order word at an offset.
std::uint32_t HostWord(const std::vector<std::uint8_t>& image, std::size_t offset);
// The bytes of a text.
std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t length);

}  // namespace skelder::fwtool::nvm::testing
