// The firmware tool's 10G image manager over a dump file standing for the NVRAM: the input is the
// NVRAM. The directories are read and checked; on NVRAM that passes, an image of the primary
// directory and one of the extended directory are programmed, found and read back, and the VPD
// image is removed, each leaving directories that pass the checks again.

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/ten_gig_directory.h"
#include "fwtool/tool_context.h"
#include "fwtool/tool_status.h"
#include "platform/tzra_nvram_layout.h"
#include "vykmapi/vykmapi.h"

using skelder::fuzz::Check;
namespace fwtool = skelder::fwtool;
namespace nvm = skelder::fwtool::nvm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

namespace {

constexpr std::size_t kMaxNvram = 256 * 1024;

void CheckDirectories(const nvm::TenGigDirectories& d) {
  Check(d.extended_count <= skelder::product::tzra::kExtendedEntries, "extended count bounded");
  for (const nvm::DirectoryEntry& e : d.primary) {
    Check(e.empty() || std::uint64_t{e.start} + e.length() <= d.nvram_size, "primary entry inside");
  }
  for (std::size_t i = 0; i < d.extended_count; ++i) {
    const nvm::DirectoryEntry& e = d.extended[i];
    Check(e.empty() || std::uint64_t{e.start} + e.length() <= d.nvram_size, "extended entry inside");
  }
}

// Programs a small image of the switch; when it is written, the directories pass and list it,
// and it reads back as programmed.
void Program(const char* option, std::uint8_t fill) {
  const int index = nvm::FindImageByOption(kNicTenGig, option);
  const std::vector<std::uint8_t> image(24, fill);
  if (nvm::UpgradeImage(image, index, false, true, false) != fwtool::kToolOk) return;
  nvm::TenGigDirectories d;
  Check(nvm::ReadTenGigDirectories(&d) == fwtool::kToolOk, "directories pass after a program");
  CheckDirectories(d);
  std::vector<std::uint8_t> stored;
  Check(nvm::ReadStoredImage(nvm::ImageAt(kNicTenGig, index)->type, &stored) == fwtool::kToolOk, "image found");
  Check(stored.size() == image.size() + 4 && std::equal(image.begin(), image.end(), stored.begin()), "image reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxNvram) return 0;
  const std::string path = skelder::fuzz::PrivateHostRoot() + "/nvram.bin";
  std::string bytes = skelder::fuzz::Text(data, size);
  bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
  ::unlink(path.c_str());
  skelder::fuzz::WriteHostFile("/nvram.bin", bytes);
  fwtool::ToolContext context = fwtool::FileToolContext(nullptr, path.c_str(), 0x168a, kNicTenGig);
  fwtool::CurrentToolContext current(&context);

  nvm::TenGigDirectories d;
  if (nvm::ReadTenGigDirectories(&d) != fwtool::kToolOk) return 0;
  CheckDirectories(d);
  std::uint32_t offset = 0, length = 0, index = 0;
  if (nvm::common_nvm_read_ext_dir_image("VPD", &offset, &length, &index) == 0) {
    Check(std::uint64_t{offset} + length <= d.nvram_size, "the VPD image inside");
  }
  Program("-zot", 0x11);
  Program("-nicp", 0x22);
  if (nvm::common_nvm_read_ext_vpd() == 0) {
    Check(nvm::ReadTenGigDirectories(&d) == fwtool::kToolOk, "directories pass after the VPD removal");
    CheckDirectories(d);
  }
  return 0;
}
