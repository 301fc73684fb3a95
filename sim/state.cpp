#include "sim/state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/lasting_writes.h"
#include "platform/shared_objects.h"

namespace skelder::sim {
namespace {

constexpr std::size_t kMaxSettings = 64u << 20;

// Numbers no two stamps of different stores (or of a store without its generation word) share.
std::atomic<std::uint64_t> g_stamps{1};

std::uint64_t NewStampNumber() { return g_stamps.fetch_add(1, std::memory_order_relaxed) << 1; }

std::string ImagePath(const std::string& root, const std::string& adapter, const std::string& name) {
  return StateStore::Folder(root, adapter) + "/" + name;
}

// A folder of the host's state: made when missing, accepted only as a real folder.
bool MakeFolder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What this thread found last of one adapter of a store, and at which stamp: while the stamp
// holds, asking again costs no lock (requests come in runs on one adapter).
template <typename Found>
struct LastFound {
  const StateStore* store = nullptr;
  StateStore::Stamp stamp;
  std::string adapter;
  std::string name;  // of an image; empty otherwise
  Found found{};

  bool Holds(const StateStore* s, const StateStore::Stamp& now, std::string_view a, std::string_view n = {}) const {
    return store == s && stamp == now && adapter == a && name == n;
  }
  void Note(const StateStore* s, const StateStore::Stamp& now, std::string_view a, std::string_view n, Found f) {
    store = s;
    stamp = now;
    adapter.assign(a);
    name.assign(n);
    found = std::move(f);
  }
};

}  // namespace

// The exclusive lock of the host's state for one change. Without it (a lock file that was
// refused, or a folder that cannot be written) no change is made: two processes changing the
// state unlocked would lose each other's writes.
class StateStore::Lock {
 public:
  explicit Lock(StateStore& store) : fd_(store.LockFd()) {
    int rc = -1;
    while (fd_ >= 0 && (rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = fd_ >= 0 && rc == 0;
  }
  ~Lock() {
    if (held_) ::flock(fd_, LOCK_UN);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

StateStore::StateStore(std::string root) : root_(std::move(root)), local_changes_(NewStampNumber()) {}

StateStore::Stamp StateStore::CurrentStamp() {
  const std::uint64_t* word = published_word_.load(std::memory_order_acquire);
  if (word == nullptr) {
    std::lock_guard<std::mutex> guard(mutex_);
    word = GenerationWord();
    if (word == nullptr) return {0, NewStampNumber() | 1};
  }
  // A change moves the generation and then the local count, after it is made.
  const std::uint64_t local = local_changes_.load(std::memory_order_acquire);
  return {__atomic_load_n(word, __ATOMIC_ACQUIRE), local};
}

StateStore::~StateStore() {
  if (open_image_.fd >= 0) ::close(open_image_.fd);
  if (generation_word_ != nullptr) ::munmap(const_cast<std::uint64_t*>(generation_word_), sizeof(std::uint64_t));
  if (lock_fd_ >= 0 && lock_pid_ == ::getpid()) ::close(lock_fd_);
}

std::string StateStore::Folder(const std::string& root, const std::string& adapter) {
  return root + "/sim/state/" + adapter;
}

int StateStore::LockFd() {
  pid_t pid = ::getpid();
  if (lock_fd_ >= 0 && lock_pid_ == pid) return lock_fd_;
  if (lock_refused_ && lock_pid_ == pid) return -1;
  // A child's copy of its parent's descriptor shares the parent's lock: it opens its own.
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
  lock_pid_ = pid;
  if (!MakeFolder(root_ + "/sim") || !MakeFolder(root_ + "/sim/state")) return -1;
  const std::string path = root_ + "/sim/state/.lock";
  lock_fd_ = platform::OpenOrCreateTrustedFile(path, O_RDWR);
  lock_refused_ = false;
  if (lock_fd_ < 0 && errno != ENOENT) {
    // Something else is at the lock's name (planted, or left by hand): said once, and the state
    // is then not changed by this process; a build lays the state out afresh.
    lock_refused_ = true;
    std::fprintf(stderr, "simulated host: %s: not usable as the state's lock (%s); the state is not changed\n",
                 path.c_str(), std::strerror(errno));
  }
  return lock_fd_;
}

// The mapping outlives the descriptor it was made from (a child that opens its own descriptor
// keeps reading the same word), and it sees every other process's pwrite at once. A lock file
// shorter than the word is first extended with zeros: the generation it holds is 0 then.
const std::uint64_t* StateStore::GenerationWord() {
  if (generation_word_ != nullptr) return generation_word_;
  const int fd = LockFd();
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return nullptr;
  if (st.st_size < static_cast<off_t>(sizeof(std::uint64_t)) && ::ftruncate(fd, sizeof(std::uint64_t)) != 0) {
    return nullptr;
  }
  void* map = ::mmap(nullptr, sizeof(std::uint64_t), PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return nullptr;
  generation_word_ = static_cast<const std::uint64_t*>(map);
  published_word_.store(generation_word_, std::memory_order_release);
  return generation_word_;
}

std::uint64_t StateStore::Generation() {
  const std::uint64_t* word = GenerationWord();
  return word == nullptr ? 0 : __atomic_load_n(word, __ATOMIC_ACQUIRE);
}

void StateStore::Advance() {
  int fd = LockFd();
  std::uint64_t g = Generation() + 1;
  if (fd >= 0 && ::pwrite(fd, &g, sizeof g, 0) == static_cast<ssize_t>(sizeof g)) generation_ = g;
}

void StateStore::Revalidate() {
  std::uint64_t g = Generation();
  if (g == generation_ && generation_word_ != nullptr) return;
  settings_.clear();
  last_name_ = nullptr;
  last_entry_ = nullptr;
  generation_ = g;
}

// Keys as RegisterKey (models/registers.cpp) writes them: the prefix, then 1 to 8 lower-case
// hexadecimal digits without a leading zero.
void StateStore::Entry::IndexRegisters() {
  constexpr std::string_view kPrefix = "register.0x";
  registers.clear();
  if (!settings.is_object()) return;
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    std::string_view key = it.key();
    if (key.size() <= kPrefix.size() || key.size() > kPrefix.size() + 8 || key.substr(0, kPrefix.size()) != kPrefix) {
      continue;
    }
    std::string_view digits = key.substr(kPrefix.size());
    if (digits.size() > 1 && digits[0] == '0') continue;
    std::uint32_t address = 0;
    bool hex = true;
    for (char c : digits) {
      if (c >= '0' && c <= '9') {
        address = address << 4 | static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        address = address << 4 | static_cast<std::uint32_t>(c - 'a' + 10);
      } else {
        hex = false;
        break;
      }
    }
    if (hex && it.value().is_number_unsigned()) registers[address] = it.value().get<std::uint32_t>();
  }
}

StateStore::Entry& StateStore::Find(std::string_view adapter) {
  if (last_name_ != nullptr && *last_name_ == adapter) return *last_entry_;
  auto it = settings_.find(adapter);
  if (it != settings_.end()) {
    last_name_ = &it->first;
    last_entry_ = &it->second;
    return it->second;
  }
  nlohmann::json value = nlohmann::json::object();
  std::string text;
  if (platform::ReadTrustedFile(Folder(root_, std::string(adapter)) + "/settings.json", kMaxSettings, &text)) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) value = std::move(parsed);
  }
  it = settings_.emplace(std::string(adapter), Entry{std::move(value), {}}).first;
  it->second.IndexRegisters();
  last_name_ = &it->first;
  last_entry_ = &it->second;
  return it->second;
}

bool StateStore::StoredRegister(std::string_view adapter, std::uint32_t address, std::uint32_t* value) {
  // An adapter found without stored words: most adapters have none.
  thread_local LastFound<bool> no_words;
  const Stamp now = CurrentStamp();
  if (no_words.Holds(this, now, adapter)) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  Revalidate();
  const Entry& e = Find(adapter);
  if (e.registers.empty()) {
    no_words.Note(this, now, adapter, {}, true);
    return false;
  }
  auto it = e.registers.find(address);
  if (it == e.registers.end()) return false;
  *value = it->second;
  return true;
}

nlohmann::json StateStore::Get(std::string_view adapter, std::string_view key) {
  // An adapter found without any setting: most adapters of a host have none.
  thread_local LastFound<bool> no_settings;
  const Stamp now = CurrentStamp();
  if (no_settings.Holds(this, now, adapter)) return nlohmann::json();
  std::lock_guard<std::mutex> guard(mutex_);
  Revalidate();
  nlohmann::json& s = Settings(adapter);
  if (s.empty()) {
    no_settings.Note(this, now, adapter, {}, true);
    return nlohmann::json();
  }
  auto it = s.find(key);
  return it == s.end() ? nlohmann::json() : *it;
}

bool StateStore::Update(const std::string& adapter, const std::function<void(nlohmann::json&)>& change) {
  std::lock_guard<std::mutex> guard(mutex_);
  Lock lock(*this);
  if (!lock.held()) return false;
  Revalidate();
  Entry& e = Find(adapter);
  nlohmann::json& s = e.settings;
  nlohmann::json before = s;
  change(s);
  std::string folder = Folder(root_, adapter);
  platform::NoteLastingWrite(platform::LastingWrite::kState, adapter);
  platform::UnnotedWrites own_file;
  bool ok = MakeFolder(root_ + "/sim") && MakeFolder(root_ + "/sim/state") && MakeFolder(folder) &&
            platform::ReplaceTrustedFile(folder + "/settings.json", s.dump(2) + "\n");
  if (!ok) s = std::move(before);
  e.IndexRegisters();
  if (!ok) return false;
  Advance();
  local_changes_.store(NewStampNumber(), std::memory_order_release);
  return true;
}

bool StateStore::Set(const std::string& adapter, const std::string& key, nlohmann::json value) {
  return Update(adapter, [&](nlohmann::json& s) { s[key] = std::move(value); });
}

std::optional<std::size_t> StateStore::ImageSize(const std::string& adapter, const std::string& name) {
  thread_local LastFound<std::optional<std::size_t>> last;
  const Stamp now = CurrentStamp();
  if (last.Holds(this, now, adapter, name)) return last.found;
  std::string key = adapter;
  key += '/';
  key += name;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = image_sizes_.find(key);
    if (it != image_sizes_.end() && it->second.first == now) {
      last.Note(this, now, adapter, name, it->second.second);
      return it->second.second;
    }
  }
  std::optional<std::size_t> size;
  struct stat st {};
  if (::lstat(ImagePath(root_, adapter, name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    size = static_cast<std::size_t>(st.st_size);
  }
  std::lock_guard<std::mutex> guard(mutex_);
  image_sizes_.insert_or_assign(std::move(key), std::make_pair(now, size));
  last.Note(this, now, adapter, name, size);
  return size;
}

bool StateStore::ReadImage(const std::string& adapter, const std::string& name, std::size_t offset,
                           std::span<std::uint8_t> out) {
  const Stamp now = CurrentStamp();
  std::lock_guard<std::mutex> guard(image_mutex_);
  OpenImage& open = open_image_;
  if (!open.known || !(open.stamp == now) || open.adapter != adapter || open.name != name) {
    if (open.fd >= 0) ::close(open.fd);
    open.fd = platform::OpenTrustedFile(ImagePath(root_, adapter, name), O_RDONLY);
    // A missing image stays missing until the state moves; one that was refused (and said so)
    // is tried again by the next read.
    open.known = open.fd >= 0 || errno == ENOENT;
    open.adapter = adapter;
    open.name = name;
    open.stamp = now;
  }
  if (open.fd < 0) return false;
  return ::pread(open.fd, out.data(), out.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(out.size());
}

bool StateStore::WriteImage(const std::string& adapter, const std::string& name, std::size_t offset,
                            std::span<const std::uint8_t> data) {
  std::lock_guard<std::mutex> guard(mutex_);
  Lock lock(*this);
  if (!lock.held()) return false;
  int fd = platform::OpenTrustedFile(ImagePath(root_, adapter, name), O_WRONLY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && offset <= static_cast<std::size_t>(st.st_size) &&
            data.size() <= static_cast<std::size_t>(st.st_size) - offset;
  if (ok) {
    platform::NoteLastingWrite(platform::LastingWrite::kImage,
                               adapter + "/" + name + " " + std::to_string(offset) + "+" + std::to_string(data.size()));
  }
  ok = ok && ::pwrite(fd, data.data(), data.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(data.size());
  ok = ::close(fd) == 0 && ok;
  local_changes_.store(NewStampNumber(), std::memory_order_release);
  return ok;
}

}  // namespace skelder::sim
