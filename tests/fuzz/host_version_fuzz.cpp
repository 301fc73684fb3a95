// The host's version file (/etc/vmware/ft-vmk-version) with any content, and a kernel release
// text, read as the library and the simulated host read them: a version is taken only from a
// whole "product-version = a.b.c" line or release, and a line made of three numbers reads back
// as those numbers.
//
// Input: the kernel release NUL the version file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "platform/host_version.h"
#include "vykmapi/host/host_address.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string release = pieces.Next();
  const std::string file = pieces.Rest();
  skelder::fuzz::WriteHostFile(skelder::platform::kHostVersionFile, file);

  std::uint32_t major = 11, minor = 22, update = 33;
  Check(GetVmwareEsxiVersion(&major, &minor, &update) == 0, "a readable version file is an answer");

  skelder::platform::HostVersion v;
  skelder::platform::ParseReleaseVersion(release.c_str(), &v);

  // Three numbers the input chose, written as the simulated host writes them, read back.
  if (size >= 3) {
    const unsigned a = data[0], b = data[1], c = data[2];
    char line[64];
    std::snprintf(line, sizeof line, "product-version = %u.%u.%u\n", a, b, c);
    skelder::platform::HostVersion back;
    Check(skelder::platform::ParseProductVersionLine(line, &back), "a version line is read");
    Check(back.major == a && back.minor == b && back.update == c, "a version line reads back as written");
  }
  return 0;
}
