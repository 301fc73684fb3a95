// A VLAN id pool text of any bytes, read as the qinq mode reads pools: the bitmap reader and the
// count stop at the text's end or its NUL and never read past it; a text the reader takes whole
// writes back as a text that reads into the same bitmap and counts as many ids as it sets; the
// count is never below -1, and -1 only for an id of 0 or above 4094.
//
// Input: the pool text (VLAN id argument: the first two bytes, when there are more).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/cmd_status.h"
#include "cli/modes/qinq/vlan_id_pool.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace cli = skelder::cli;

std::int32_t SetIds(const cli::VlanBitmap& bitmap) {
  std::int32_t count = 0;
  for (std::uint8_t byte : bitmap) count += std::popcount(byte);
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = skelder::fuzz::Text(data, size);
  std::uint16_t vlanId = 0;
  std::string text = input;
  if (input.size() > 2) {
    vlanId = static_cast<std::uint16_t>(static_cast<std::uint8_t>(input[0]) | (static_cast<std::uint8_t>(input[1]) << 8));
    text = input.substr(2);
  }
  cli::VlanBitmap bitmap{};
  const std::uint32_t status = cli::AsciiToVlanBmap(bitmap, text);
  Check(status == cli::kCmdSuccess || status == cli::kCmdInvalidParam, "a pool is read or refused with 6");
  Check(!cli::VlanIdSet(bitmap, 0) && !cli::VlanIdSet(bitmap, 4095), "ids 0 and 4095 are never set");
  const std::int32_t count = cli::GetVlanIdPoolCount(text, vlanId);
  Check(count >= -1, "a count is an id count or -1");
  Check(cli::GetVlanIdPoolCount(text, 0) <= count || count == -1, "the own id adds at most one");
  if (status != cli::kCmdSuccess) return 0;
  const std::string written = cli::VlanBmapToAscii(bitmap);
  Check(written.size() <= cli::kLongestPoolText, "a pool text is at most 9,685 characters");
  Check(written.empty() || written.back() == ',', "every item ends with a comma");
  cli::VlanBitmap back{};
  Check(cli::AsciiToVlanBmap(back, written) == cli::kCmdSuccess, "a written pool reads back");
  Check(back == bitmap, "and into the same bitmap");
  Check(cli::GetVlanIdPoolCount(written, 0) == SetIds(bitmap), "its count is the ids it sets");
  Check(cli::VlanPoolText(bitmap) == written.substr(0, written.empty() ? 0 : written.size() - 1),
        "the shown text drops the final comma");
  return 0;
}
