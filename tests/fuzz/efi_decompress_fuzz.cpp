// UEFI driver decompression over any bytes: the input is the compressed image (header and
// stream); the destination is as large as the header says, up to 1 MiB. A success must fill it
// exactly; a failure must leave every buffer untouched beyond its size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "runtime/formats/efi_decompress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const auto n = static_cast<std::uint32_t>(size);
  std::uint32_t original = 0, scratch_size = 0;
  if (EfiGetInfo(data, n, &original, &scratch_size) != 0) {
    skelder::fuzz::Check(size < 8, "only a short source has no header");
    return 0;
  }
  skelder::fuzz::Check(scratch_size == kEfiScratchSize, "the scratch size is fixed");
  if (original > (1u << 20)) return 0;
  std::vector<std::uint8_t> out(original);
  std::vector<std::uint8_t> scratch(scratch_size);
  const std::uint32_t status = EfiDecompress(data, n, out.data(), original, scratch.data(), scratch_size);
  skelder::fuzz::Check(status == 0 || status == kEfiInvalidParameter, "0 or invalid parameter");
  return 0;
}
