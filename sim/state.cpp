#include "sim/state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace skelder::sim {
namespace {

std::string ImagePath(const std::string& root, const std::string& adapter, const std::string& name) {
  return StateStore::Folder(root, adapter) + "/" + name;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

StateStore::StateStore(std::string root) : root_(std::move(root)) {}

std::string StateStore::Folder(const std::string& root, const std::string& adapter) {
  return root + "/sim/state/" + adapter;
}

nlohmann::json& StateStore::Settings(const std::string& adapter) {
  auto it = settings_.find(adapter);
  if (it != settings_.end()) return it->second;
  nlohmann::json value = nlohmann::json::object();
  std::ifstream in(Folder(root_, adapter) + "/settings.json");
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_object()) value = std::move(parsed);
  }
  return settings_.emplace(adapter, std::move(value)).first->second;
}

nlohmann::json StateStore::Get(const std::string& adapter, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  nlohmann::json& s = Settings(adapter);
  auto it = s.find(key);
  return it == s.end() ? nlohmann::json() : *it;
}

bool StateStore::Set(const std::string& adapter, const std::string& key, nlohmann::json value) {
  std::lock_guard<std::mutex> lock(mutex_);
  nlohmann::json& s = Settings(adapter);
  s[key] = std::move(value);
  std::string folder = Folder(root_, adapter);
  ::mkdir((root_ + "/sim/state").c_str(), 0755);
  ::mkdir(folder.c_str(), 0755);
  return WriteFileAtomically(folder + "/settings.json", s.dump(2) + "\n");
}

std::optional<std::size_t> StateStore::ImageSize(const std::string& adapter, const std::string& name) {
  struct stat st {};
  if (::stat(ImagePath(root_, adapter, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::size_t>(st.st_size);
}

bool StateStore::ReadImage(const std::string& adapter, const std::string& name, std::size_t offset,
                           std::span<std::uint8_t> out) {
  int fd = ::open(ImagePath(root_, adapter, name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = ::pread(fd, out.data(), out.size(), static_cast<off_t>(offset));
  ::close(fd);
  return n == static_cast<ssize_t>(out.size());
}

bool StateStore::WriteImage(const std::string& adapter, const std::string& name, std::size_t offset,
                            std::span<const std::uint8_t> data) {
  std::optional<std::size_t> size = ImageSize(adapter, name);
  if (!size || offset > *size || data.size() > *size - offset) return false;
  int fd = ::open(ImagePath(root_, adapter, name).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset));
  bool ok = ::close(fd) == 0 && n == static_cast<ssize_t>(data.size());
  return ok;
}

}  // namespace skelder::sim
