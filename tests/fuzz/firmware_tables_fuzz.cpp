// The firmware tables of the BIOS area with any content: the "ASF!" decoder, the SMBIOS
// structure walk, and the two scanners over an image that is also the whole of "/dev/mem", so
// that every address a table names is read through the memory entry, inside or outside it.
//
// Input: one byte choosing the reader (0: ASF table, 1: SMBIOS walk, whose count is the next
// two bytes, 2: both scanners), then the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "vykmapi/host/bios_scan.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t* bytes = data + 1;
  const auto length = static_cast<std::uint32_t>(size - 1);
  VYK_ASF_TABLES rec;
  std::memset(&rec, 0, sizeof rec);
  switch (data[0] % 3) {
    case 0:
      ParseAsfTable(&rec, bytes, length);
      break;
    case 1: {
      const ByteView view(bytes, length);
      WalkSmbiosStructures(&rec, view.Sub(2, length), view.U16(0));
      break;
    }
    default: {
      skelder::fuzz::WriteHostFile("/dev/mem", skelder::fuzz::Text(bytes, length));
      std::uint32_t found = 0;
      ScanSMBios(&rec, bytes, length, 0);
      ScanACPI(&rec, bytes, length, 0, &found);
      Check(found <= 1, "found is a flag");
      break;
    }
  }
  Check(rec.alert_count <= 8 && rec.control_count <= 8 && rec.fixed_smbus_address_count <= 14,
        "the record's lists stay within their room");
  return 0;
}
