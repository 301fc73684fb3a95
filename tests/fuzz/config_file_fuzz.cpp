// The management library's configuration file (/etc/pelmapi.conf) with any content, and a lookup
// of any key in it: every pair is a key without "=" and a value without a line end, and a value
// found fits the caller's buffer with its terminator.
//
// Input: key NUL file content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/core/config_file.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::unsetenv("HOME");
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string key = pieces.Next();
  skelder::fuzz::WriteHostFile(kSystemConfigFile, pieces.Rest());

  ReadConfigFile();
  for (std::uint32_t i = 0; i < KeptConfigPairs().count; ++i) {
    Check(std::strchr(KeptConfigPairs().pairs[i].key, '=') == nullptr, "a key holds no =");
    Check(std::strchr(KeptConfigPairs().pairs[i].value, '\n') == nullptr, "a value holds no line end");
  }
  for (std::size_t room : {std::size_t{1}, std::size_t{8}, std::size_t{1100}}) {
    std::string out(room + 1, '\x7f');
    if (GetConfigValue(key.c_str(), out.data(), room)) {
      Check(std::memchr(out.data(), '\0', room) != nullptr, "the value ends inside the buffer");
      Check(out[room] == '\x7f', "nothing is written past the buffer");
    }
  }
  FreeConfigFile();
  Check(KeptConfigPairs().count == 0 && KeptConfigPairs().pairs == nullptr, "the pairs are released");
  return 0;
}
