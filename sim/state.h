#pragma once
// What the simulated drivers change lasts in the host folder, below sim/state/<adapter>/:
// settings.json (a JSON object of named values) and byte images (nvram.bin, nvm.bin, ...).
// Several processes may use one host at once: every change is a read-modify-write under an
// exclusive lock of the host's state (flock on sim/state/.lock), and settings.json is rewritten
// whole through a temporary file of its own and a rename, so no change is lost and no reader sees
// half a file. A process keeps the settings it read and reads them again only when another
// change was made since (a generation count in the lock file). `skelder-simhost build` writes the initial images.

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace skelder::sim {

class StateStore {
 public:
  explicit StateStore(std::string root);  // the host folder
  ~StateStore();
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;

  static std::string Folder(const std::string& root, const std::string& adapter);

  // A mark of what the store holds: equal stamps of one store mean that nothing changed in
  // between, in this process or another one (a stamp of one store never equals another store's).
  // Taking one costs no lock and no system call, so that a model may keep what it worked out
  // from the state for as long as the stamp stays; a store without its generation word gives
  // a new stamp every time.
  struct Stamp {
    std::uint64_t generation = 0;
    std::uint64_t local = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp CurrentStamp();

  // A setting of an adapter; null when never set. An adapter found without any setting is
  // answered without a lock while the stamp holds.
  nlohmann::json Get(std::string_view adapter, std::string_view key);
  // The register word a write kept for an adapter (its setting "register.0x<address>", in
  // lower-case hexadecimal without leading zeros, when that is an unsigned number); false when
  // there is none. Cheaper than Get: the words are indexed once per read of the settings.
  bool StoredRegister(std::string_view adapter, std::uint32_t address, std::uint32_t* value);
  // Sets it and writes settings.json back. False on a write error.
  bool Set(const std::string& adapter, const std::string& key, nlohmann::json value);
  // Changes the adapter's settings as one step under the lock; `change` gets the current object.
  bool Update(const std::string& adapter, const std::function<void(nlohmann::json& settings)>& change);

  // The size of an image; none when it does not exist. Asked of the file system again only when
  // the stamp moved (a driver asks for it with every driver-information request); the image
  // asked for last is answered without a lock.
  std::optional<std::size_t> ImageSize(const std::string& adapter, const std::string& name);
  // Reads `out.size()` bytes from `offset`; false when the image is missing or too short. The
  // image read last stays open (or known to be missing) for the next read of it while the stamp
  // holds: reads come in runs on one image (a flash or NVRAM read is many pieces).
  bool ReadImage(const std::string& adapter, const std::string& name, std::size_t offset, std::span<std::uint8_t> out);
  // Writes in place under the lock; false when the image is missing, too short or cannot be
  // written.
  bool WriteImage(const std::string& adapter, const std::string& name, std::size_t offset,
                  std::span<const std::uint8_t> data);

 private:
  class Lock;

  // An adapter's settings, with the register words among them.
  struct Entry {
    nlohmann::json settings;
    std::unordered_map<std::uint32_t, std::uint32_t> registers;
    void IndexRegisters();
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  // The adapter's settings as last written; called with mutex_ held.
  Entry& Find(std::string_view adapter);
  nlohmann::json& Settings(std::string_view adapter) { return Find(adapter).settings; }
  // Drops what this process read when another process changed the state since.
  void Revalidate();
  // The lock file of the host's state, opened by this process; -1 when it cannot be.
  int LockFd();
  std::uint64_t Generation();
  void Advance();
  // The generation word of the lock file, mapped shared so that reading it costs no system
  // call; null when the lock file cannot be opened or mapped.
  const std::uint64_t* GenerationWord();

  std::string root_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> settings_;
  // The entry found last (register reads come in runs on one adapter); null after a clear.
  const std::string* last_name_ = nullptr;
  Entry* last_entry_ = nullptr;
  // Every change counts up the generation in the lock file; what this process read belongs to
  // `generation_`.
  std::uint64_t generation_ = 0;
  // Counts the changes this process made, from a number no other store of the process uses.
  std::atomic<std::uint64_t> local_changes_;
  std::atomic<const std::uint64_t*> published_word_{nullptr};  // generation_word_, once mapped
  // Image sizes by "<adapter>/<image>", with the stamp they were found at.
  std::unordered_map<std::string, std::pair<Stamp, std::optional<std::size_t>>> image_sizes_;
  // The image read last, with the stamp it was opened at: open, or missing (fd -1).
  struct OpenImage {
    bool known = false;
    std::string adapter;
    std::string name;
    Stamp stamp;
    int fd = -1;
  };
  std::mutex image_mutex_;  // apart from mutex_: a read never waits for a change's lock
  OpenImage open_image_;
  int lock_fd_ = -1;
  pid_t lock_pid_ = 0;  // the process that opened lock_fd_ (a child opens its own)
  bool lock_refused_ = false;  // lock_pid_ found something else at the lock's name (said once)
  const std::uint64_t* generation_word_ = nullptr;
};

}  // namespace skelder::sim
