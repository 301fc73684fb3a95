#pragma once
// What the simulated drivers change lasts in the host folder, below sim/state/<adapter>/:
// settings.json (a JSON object of named values) and byte images (nvram.bin, nvm.bin, ...).
// Each is read on first use and written back on every change, so a change made in one run is
// what the next run reads. `skelder-simhost build` writes the initial images.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace skelder::sim {

class StateStore {
 public:
  explicit StateStore(std::string root);  // the host folder

  static std::string Folder(const std::string& root, const std::string& adapter);

  // A setting of an adapter; null when never set.
  nlohmann::json Get(const std::string& adapter, const std::string& key);
  // Sets it and writes settings.json back (temporary file and rename). False on a write error.
  bool Set(const std::string& adapter, const std::string& key, nlohmann::json value);

  // The size of an image; none when it does not exist.
  std::optional<std::size_t> ImageSize(const std::string& adapter, const std::string& name);
  // Reads `out.size()` bytes from `offset`; false when the image is missing or too short.
  bool ReadImage(const std::string& adapter, const std::string& name, std::size_t offset, std::span<std::uint8_t> out);
  // Writes in place; false when the image is missing, too short or cannot be written.
  bool WriteImage(const std::string& adapter, const std::string& name, std::size_t offset,
                  std::span<const std::uint8_t> data);

 private:
  nlohmann::json& Settings(const std::string& adapter);

  std::string root_;
  std::mutex mutex_;
  std::map<std::string, nlohmann::json> settings_;
};

}  // namespace skelder::sim
