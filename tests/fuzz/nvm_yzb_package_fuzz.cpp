// The firmware bundle reader: any bytes, as given and with their word sum balanced (so the
// header passes and the tables behind it are read), give a status and components whose data
// lies inside the bytes; every component's version text is terminated and inside its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "fwtool/nvm/component_version.h"
#include "fwtool/nvm/yzb_package.h"

using skelder::fuzz::Check;
namespace nvm = skelder::fwtool::nvm;

namespace {

constexpr nvm::YzbAdapterIds kAdapter = {0x1D7A, 0x1662, 0x1D7A, 0x0211};

void Balance(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 10) return;
  bytes[8] = bytes[9] = 0;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8);
  const std::uint16_t balance = static_cast<std::uint16_t>(0x10000 - (sum & 0xFFFF));
  bytes[8] = static_cast<std::uint8_t>(balance);
  bytes[9] = static_cast<std::uint8_t>(balance >> 8);
}

void Read(const std::vector<std::uint8_t>& bytes) {
  nvm::YzbPackage package(bytes, kAdapter);
  const std::uint32_t status = package.Status();
  Check(status == 0 || status == 3 || status == 126 || status == 127 || status == 164, "a package status");
  const std::span<const std::uint8_t> file = package.File().span();
  for (const auto& [key, component] : package.Components()) {
    const auto data = package.ComponentData(component);
    Check(data.size() == component.GetLength(), "the whole component");
    Check(data.empty() || (data.data() >= file.data() && data.data() + data.size() <= file.data() + file.size()),
          "component data inside the file");
  }
  for (const auto& [key, component] : package.MatchedComponents()) Check(component->IsValid(), "matched valid");
  for (std::uint32_t family : {nvm::kFamilyTenGig, nvm::kFamilyCurrent}) {
    for (const nvm::YzbComponentVersion& v : package.ComponentVersions(family)) {
      Check(v.version.size() < nvm::kComponentVersionTextSize, "version text inside its buffer");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  Read(bytes);
  Balance(bytes);
  Read(bytes);
  // The option-ROM walker on the raw bytes, as a boot agent's component.
  char text[nvm::kComponentVersionTextSize] = {};
  nvm::GetComponentVersionString(nvm::kFamilyCurrent, nvm::kTagZot, {data, size}, text, sizeof text);
  Check(std::memchr(text, '\0', sizeof text) != nullptr, "terminated");
  return 0;
}
