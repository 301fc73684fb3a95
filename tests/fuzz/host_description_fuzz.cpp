// The simulated host's description (sim/host.json) with any text: it is taken with a host or
// refused with a message that names the file, never both and never neither.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "sim/loader.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = skelder::fuzz::Text(data, size);
  const skelder::sim::LoadResult result =
      skelder::sim::ParseHost(text, "host.json", skelder::fuzz::PrivateHostRoot());
  if (result.host != nullptr) {
    Check(result.error.empty(), "a taken description has no message");
  } else {
    Check(result.error.rfind("host.json: ", 0) == 0, "a refusal names the file");
  }
  return 0;
}
