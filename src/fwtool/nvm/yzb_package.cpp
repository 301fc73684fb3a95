#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "fwtool/nvm/component_version.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/nvm/yzb_package.h"
#include "platform/shared_objects.h"

namespace skelder::fwtool::nvm {

namespace {

// Keys 1 << i exist for the first 64 entries only; the masks select among the first 48.
constexpr std::size_t kKeyedEntries = 64;

YzbPackageFile FileOf(std::vector<std::uint8_t> bytes) {
  YzbPackageFile file;
  if (bytes.size() > kYzbMaxFileSize) return file;
  file.loaded = true;
  file.size = static_cast<std::uint32_t>(bytes.size());
  file.bytes = std::move(bytes);
  return file;
}

}  // namespace

YzbPackageFile ReadYzbPackageFile(const std::string& path) {
  YzbPackageFile file;
  const int fd = platform::OpenUserFile(path, O_RDONLY);
  if (fd < 0) {
    UpgPrintf("Cannot open package file %s (errno %d)\n", path.c_str(), errno);
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > kYzbMaxFileSize) {
    UpgPrintf("Package file %s is larger than %u bytes\n", path.c_str(), kYzbMaxFileSize);
    ::close(fd);
    return file;
  }
  file.bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < file.bytes.size()) {
    const ssize_t n = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != file.bytes.size()) {
    UpgPrintf("Reading package file %s failed\n", path.c_str());
    file.bytes.clear();
    return file;
  }
  file.loaded = true;
  file.size = static_cast<std::uint32_t>(done);
  return file;
}

YzbPackage::YzbPackage(const std::string& path, const YzbAdapterIds& ids)
    : file_(ReadYzbPackageFile(path)), header_(&file_) {
  Build(ids);
}

YzbPackage::YzbPackage(std::vector<std::uint8_t> bytes, const YzbAdapterIds& ids)
    : file_(FileOf(std::move(bytes))), header_(&file_) {
  Build(ids);
}

void YzbPackage::Build(const YzbAdapterIds& ids) {
  if (!header_.IsValid()) return;
  const std::uint32_t count = header_.GetComponentCount();
  entries_length_ = static_cast<std::uint32_t>(kYzbEntrySize) * count;
  if (count == 0 || header_.GetContentFlag() == 0) return;
  const std::span<const std::uint8_t> bytes = file_.span();
  for (std::size_t i = 0; i < count && i < kKeyedEntries; ++i) {
    YzbComponent component(bytes, kYzbHeaderSize + kYzbEntrySize * i);
    if (component.IsValid()) components_.emplace(std::uint64_t{1} << i, component);
  }
  if (components_.empty()) return;
  const std::size_t list = kYzbHeaderSize + static_cast<std::size_t>(entries_length_);
  if (list > bytes.size()) return;
  device_list_parsed_ =
      device_list_.Parse(bytes.subspan(list), ids.vendor, ids.device, ids.subsystem_vendor, ids.subsystem);
}

bool YzbPackage::LengthsAddUp() const {
  if (!device_list_parsed_) return false;
  const std::uint64_t sum = std::uint64_t{header_length_} + entries_length_ + device_list_.GetSize();
  return sum == header_.GetTableLength();
}

std::uint32_t YzbPackage::Status() const {
  if (!file_.loaded) return kYzbFileOpenError;
  if (!header_.IsValid()) return header_.GetStatus();
  if (!LengthsAddUp()) return kYzbBadLength;
  if (!device_list_.HasMatch()) return kYzbNotApplicable;
  return 0;
}

std::vector<std::pair<std::uint64_t, const YzbComponent*>> YzbPackage::MatchedComponents() const {
  std::vector<std::pair<std::uint64_t, const YzbComponent*>> out;
  if (Status() != 0) return out;
  const std::uint64_t mask = device_list_.GetMatchedMask(static_cast<std::uint16_t>(header_.GetFormatVersion()));
  for (const auto& [key, component] : components_) {
    if ((mask & key) != 0) out.emplace_back(key, &component);
  }
  return out;
}

std::vector<YzbComponentVersion> YzbPackage::ComponentVersions(std::uint32_t family) const {
  std::vector<YzbComponentVersion> out;
  for (const auto& [key, component] : components_) {
    char text[kComponentVersionTextSize] = {};
    GetComponentVersionString(family, component.GetTag(), ComponentData(component), text, sizeof text);
    out.push_back({component.GetTag(), FindComponentTagInfo(component.GetTag()).image_name, text});
  }
  return out;
}

}  // namespace skelder::fwtool::nvm
