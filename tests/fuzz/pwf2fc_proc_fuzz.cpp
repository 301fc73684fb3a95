// The 10G FCoE driver's files below /proc/scsi/pwf2fc/ with any content: the port's link state
// comes out down (4) or up (8).
//
// Input: the port's WWPN (8 bytes, little-endian), then the files' contents separated by NUL.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "tamsin_link_state.h"

using skelder::fuzz::Check;

namespace {
constexpr int kMaxFiles = 4;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  skelder::storage::tamsin_priv_db pdb{};
  std::uint64_t wwpn = 0;
  std::memcpy(&wwpn, data, sizeof wwpn);
  pdb.wwpn = wwpn;
  skelder::fuzz::Pieces pieces(data + 8, size - 8);
  for (int i = 0; i < kMaxFiles; ++i) {
    const std::string content = i + 1 < kMaxFiles ? pieces.Next() : pieces.Rest();
    if (content.empty() && i > 0) break;
    skelder::fuzz::WriteHostFile(std::string(skelder::storage::kPwf2fcProcDir) + std::to_string(i + 3), content);
  }
  skelder::storage::tamsin_get_pwf2fc_link_state(&pdb);
  const std::uint32_t state = pdb.port_state;
  Check(state == skelder::storage::kPortDown || state == skelder::storage::kPortUp, "the state is down or up");
  skelder::fuzz::RemoveHostTree(skelder::storage::kPwf2fcProcDir);
  return 0;
}
