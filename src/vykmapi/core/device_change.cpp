#include "vykmapi/core/device_change.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "platform/clock.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "runtime/trace.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/chip_hold.h"
#include "vykmapi/core/persistent_files.h"
#include "vykmapi/vykmapi.h"

namespace {

std::span<const ChangeKind> g_kinds;
RebootTakenCheck g_reboot_taken = nullptr;
PermanentMacReader g_mac_reader = nullptr;
unsigned g_held_wait_steps = 200;  // 2 s in 10 ms steps

// What the last completion found: chips whose record refuses stores (with the record's name and
// why), and chips whose change waits for a reboot (a mark stands).
struct Blocked {
  std::string name;
  std::string why;
};
std::map<ChangeChip, Blocked> g_blocked;
std::set<ChangeChip> g_waiting;
bool g_putting_back = false;

ChangeChip ChipOf(const AdapterRecord* rec) { return {rec->pci_domain, rec->pci_bus, rec->pci_device}; }

// The chip's function records, the first (lowest function number) first.
AdapterRecord* FunctionOf(const ChangeChip& chip, std::optional<std::uint32_t> function) {
  AdapterRecord* found = nullptr;
  for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    if (!(ChipOf(r) == chip)) continue;
    if (function ? r->function_no == *function : found == nullptr || r->function_no < found->function_no) found = r;
  }
  return found;
}

// The permanent MAC of a chip's first function as twelve lower-case hexadecimal digits (zeros
// when it has none).
std::string MacOf(const AdapterRecord* rec) {
  char text[sizeof rec->info.permanent_mac_addr] = {};
  if (g_mac_reader == nullptr || !g_mac_reader(rec, text, sizeof text)) {
    std::memcpy(text, rec->info.permanent_mac_addr, sizeof text);
  }
  std::string mac;
  for (std::size_t i = 0; i < sizeof text && text[i] != '\0'; ++i) {
    const char c = text[i];
    if (std::isxdigit(static_cast<unsigned char>(c)) != 0) mac += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return mac.size() == 12 ? mac : std::string(12, '0');
}

// The chip's identity in a new record: the ids and permanent MAC of its first function.
ChangeRecord IdentityOf(const ChangeChip& chip, const AdapterRecord* fallback) {
  const AdapterRecord* first = FunctionOf(chip, std::nullopt);
  if (first == nullptr) first = fallback;
  ChangeRecord r;
  r.chip = chip;
  r.vendor_id = first->vendor_id & 0xFFFF;
  r.device_id = first->device_id & 0xFFFF;
  r.subsys_vendor_id = first->subsys_vendor_id & 0xFFFF;
  r.subsys_id = first->subsys_id & 0xFFFF;
  r.mac = MacOf(first);
  return r;
}

bool SameIdentity(const ChangeRecord& a, const ChangeRecord& b) {
  return a.vendor_id == b.vendor_id && a.device_id == b.device_id && a.subsys_vendor_id == b.subsys_vendor_id &&
         a.subsys_id == b.subsys_id && a.mac == b.mac;
}

void Say(const char* text, const std::string& name, const std::string& why = {}) {
  const std::string line = std::string(text) + " " + name + (why.empty() ? "" : ": " + why);
  MapiDebugPrint(kLogError, "%s\n", line.c_str());
  TraceLevel(kTraceWarning, "Device change record %s", line.c_str());
}

// ---- The record files ------------------------------------------------------------------------

void FlushFolder(int folder) {
  if (folder >= 0) ::fsync(folder);
}

// Removes the record of `name` the descriptor `fd` holds (when it is still the file at the name).
void RemoveRecordFile(int folder, const std::string& name, int fd) {
  struct stat held {}, at {};
  if (fd < 0 || (::fstat(fd, &held) == 0 && ::fstatat(folder, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) == 0 &&
                 held.st_ino == at.st_ino && held.st_dev == at.st_dev)) {
    ::unlinkat(folder, name.c_str(), 0);
    FlushFolder(folder);
  }
}

// ---- Content checks --------------------------------------------------------------------------

bool Holds(const ChangeKind& kind, const ChangeTarget& target, const std::vector<std::uint8_t>& now,
           const std::vector<std::uint8_t>& given) {
  return kind.holds != nullptr ? kind.holds(target, now, given) : now == given;
}

enum class Fit { kBefore, kAfter, kMixed, kNeither };

// What the target holds of the store: its old content (as it was read), what the store leaves in
// it, pieces of each (a target taken in pieces), or neither.
Fit FitOf(const ChangeKind& kind, const ChangeStore& s, const std::optional<std::vector<std::uint8_t>>& now) {
  if (!now) return s.before ? Fit::kNeither : Fit::kBefore;
  if (s.before && *now == *s.before) return Fit::kBefore;
  if (Holds(kind, s.target, *now, s.after)) return Fit::kAfter;
  if (!kind.ranged || !s.before || s.target.numbers.size() < 2 || now->size() != s.after.size() ||
      s.before->size() != s.after.size()) {
    return Fit::kNeither;
  }
  const std::size_t piece = s.target.numbers[1] == 0 ? now->size() : static_cast<std::size_t>(s.target.numbers[1]);
  for (std::size_t at = 0; at < now->size(); at += piece) {
    const std::size_t n = std::min(piece, now->size() - at);
    const bool old_piece = std::equal(now->begin() + at, now->begin() + at + n, s.before->begin() + at);
    const bool new_piece = std::equal(now->begin() + at, now->begin() + at + n, s.after.begin() + at);
    if (!old_piece && !new_piece) return Fit::kNeither;
  }
  return Fit::kMixed;
}

// ---- The open change -------------------------------------------------------------------------

struct PendingChip {
  ChangeChip chip;
  ChangeRecord record;
  int held = -1;          // the record file, held; -1 before the first store
  bool ended = false;     // a refused store ended the chip's change
  bool keep = false;      // a refused store's record stays for the next process
  bool mark = false;      // Commit left the record as a mark
};

struct OpenChange {
  int depth = 0;
  int folder = -1;
  bool committed = false;
  std::vector<PendingChip> chips;
  std::set<ChangeChip> answered;  // earlier marks this change answered for

  PendingChip& Chip(const ChangeChip& chip) {
    for (PendingChip& p : chips) {
      if (p.chip == chip) return p;
    }
    return chips.emplace_back(PendingChip{chip, {}, -1, false, false, false});
  }
};

OpenChange g_change;

bool WriteRecord(PendingChip& p) {
  if (g_change.folder < 0) g_change.folder = OpenLibraryFolder(true);
  if (g_change.folder < 0) return false;
  const std::string name = ChangeRecordName(p.chip);
  const int fd = skelder::platform::ReplaceHeldTrustedFileAt(g_change.folder, name, EncodeChangeRecord(p.record));
  if (fd < 0) {
    Say("cannot be written:", name, std::strerror(errno));
    return false;
  }
  FlushFolder(g_change.folder);
  if (p.held >= 0) ::close(p.held);
  p.held = fd;
  return true;
}

void DropRecord(PendingChip& p) {
  if (p.held < 0) return;
  RemoveRecordFile(g_change.folder, ChangeRecordName(p.chip), p.held);
  ::close(p.held);
  p.held = -1;
}

// The record of a refused store: put the target back when the store changed part of it.
void Refused(PendingChip& p, AdapterRecord* rec, const ChangeKind& kind) {
  p.ended = true;
  ChangeStore refused = p.record.stores.back();
  std::optional<std::vector<std::uint8_t>> now;
  {
    LiveDeviceReads live;
    if (kind.read(rec, refused.target, refused.after.size(), &now) == VYKMAPI_OK &&
        FitOf(kind, refused, now) != Fit::kBefore && refused.before) {
      kind.restore(rec, refused.target, *refused.before);
      now.reset();
      if (kind.read(rec, refused.target, refused.after.size(), &now) != VYKMAPI_OK) now.reset();
    }
  }
  if (FitOf(kind, refused, now) == Fit::kBefore) {
    DropRecord(p);
    return;
  }
  // Still changed: the next process puts this store alone back.
  p.record.stores.assign(1, refused);
  p.keep = WriteRecord(p);
}

// The change's stores are made: each record goes, but the one of the `marked` chip stays as a
// mark until the scope ends, and one whose chip had a mark no command has answered for yet is
// left as that mark.
void EndChange(std::optional<ChangeChip> marked) {
  for (PendingChip& p : g_change.chips) {
    if (p.held < 0 || p.keep || p.mark) continue;
    const bool answered = marked && p.chip == *marked;
    if (answered || p.record.reboot) {
      p.record.stores.clear();
      p.record.reboot = true;
      if (WriteRecord(p)) {
        p.mark = answered;
        p.keep = !answered;
        continue;
      }
    }
    DropRecord(p);
  }
}

}  // namespace

// ---- Kinds -----------------------------------------------------------------------------------

void SetChangeKinds(std::span<const ChangeKind> kinds) { g_kinds = kinds; }

const ChangeKind* FindChangeKind(const ChangeTarget& target) {
  for (const ChangeKind& k : g_kinds) {
    if (target.kind == k.kind && target.family == k.family) return &k;
  }
  return nullptr;
}

void SetRebootTakenCheck(RebootTakenCheck check) { g_reboot_taken = check; }

void SetPermanentMacReader(PermanentMacReader reader) { g_mac_reader = reader; }

void SetHeldRecordWaitForTesting(unsigned steps) { g_held_wait_steps = steps; }

ChangeTarget NvramTarget(const char* family, const AdapterRecord* rec, std::uint32_t offset, std::uint32_t piece) {
  return {"nvram", family, rec->function_no, {offset, piece}};
}

// ---- Stores ----------------------------------------------------------------------------------

std::uint32_t DeviceStore(AdapterRecord* rec, const ChangeTarget& target, const std::vector<std::uint8_t>& after,
                          const std::function<std::uint32_t()>& send) {
  if (g_putting_back) return send();
  const ChangeChip chip = ChipOf(rec);
  if (auto it = g_blocked.find(chip); it != g_blocked.end()) {
    Say("refuses the store: it", it->second.name, it->second.why);
    return VYKMAPI_LOCK_NIC_FAILED;
  }
  const ChangeKind* kind = FindChangeKind(target);
  if (g_change.depth == 0 || kind == nullptr) return send();
  PendingChip& p = g_change.Chip(chip);
  if (p.ended) return send();
  std::optional<std::vector<std::uint8_t>> before;
  {
    LiveDeviceReads live;
    if (const std::uint32_t s = kind->read(rec, target, after.size(), &before); s != VYKMAPI_OK) {
      // What cannot be read cannot be put back: the store goes as without a change, as it always did.
      MapiDebugPrint(kLogError, "DeviceStore() the %s target of %s cannot be read (%u); stored outside the change\n",
                     target.kind.c_str(), rec->service_name, s);
      TraceLevel(kTraceWarning, "Device change: the %s target of %s cannot be read (%u); stored outside the change",
                 target.kind.c_str(), rec->service_name, s);
      return send();
    }
  }
  if (before && Holds(*kind, target, *before, after)) return VYKMAPI_OK;
  if (p.held < 0) {
    p.record = IdentityOf(chip, rec);
    // A mark an earlier change left stays a mark should this change be undone.
    p.record.reboot = g_waiting.count(chip) != 0;
  }
  p.record.stores.push_back({target, std::move(before), after});
  if (!WriteRecord(p)) {
    p.record.stores.pop_back();
    return VYKMAPI_WRITE_CONFIG_FAILED;
  }
  const std::uint32_t status = send();
  if (status != VYKMAPI_OK) Refused(p, rec, *kind);
  return status;
}

VykmapiDeviceChange::VykmapiDeviceChange() {
  ++g_change.depth;
  EnterChipChange();  // the change's bracketed entries hold their chip alone (chip_hold.h)
}

bool VykmapiDeviceChange::Commit(std::uint32_t domain, std::uint32_t bus, std::uint32_t device, bool reboot) {
  if (g_change.depth != 1 || g_change.committed) return reboot;
  g_change.committed = true;
  const ChangeChip chip{domain, bus, device};
  bool waiting = reboot;
  if (g_waiting.count(chip) != 0) {
    waiting = true;
    g_change.answered.insert(chip);
  }
  EndChange(waiting ? std::optional<ChangeChip>(chip) : std::nullopt);
  return waiting;
}

VykmapiDeviceChange::~VykmapiDeviceChange() {
  const ChipChangeEnd chips;  // the chips held alone are given back when the rest has gone
  if (--g_change.depth > 0) return;
  if (!g_change.committed) EndChange(std::nullopt);
  for (PendingChip& p : g_change.chips) {
    if (p.mark) DropRecord(p);
    if (p.held >= 0) ::close(p.held);
  }
  // The marks this command answered for: taken away unless another process writes the record now.
  for (const ChangeChip& chip : g_change.answered) {
    g_waiting.erase(chip);
    if (g_change.folder < 0) g_change.folder = OpenLibraryFolder(false);
    if (g_change.folder < 0) break;
    const std::string name = ChangeRecordName(chip);
    const int fd = skelder::platform::OpenTrustedFileAt(g_change.folder, name, O_RDONLY);
    if (fd < 0) continue;
    std::string text;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        skelder::platform::ReadTrustedFileAt(g_change.folder, name, kChangeRecordMaxBytes + 1, &text)) {
      const std::optional<ChangeRecord> r = DecodeChangeRecord(text);
      if (r && r->stores.empty()) RemoveRecordFile(g_change.folder, name, fd);
    }
    ::close(fd);
  }
  if (g_change.folder >= 0) ::close(g_change.folder);
  g_change = OpenChange{};
}

// ---- Completion ------------------------------------------------------------------------------

namespace {

// A target's content with the contents planned for later stores laid over it.
struct Planned {
  const ChangeKind* kind;
  const ChangeTarget* target;
  const std::vector<std::uint8_t>* content;
};

void LayOver(const ChangeKind& kind, const ChangeTarget& target, std::optional<std::vector<std::uint8_t>>* now,
             const std::vector<Planned>& planned) {
  for (const Planned& p : planned) {
    if (p.kind != &kind) continue;
    // The chip's functions share what they store: the function a store went through is no part
    // of where it lies.
    if (!kind.ranged) {
      if (p.target->numbers == target.numbers) *now = *p.content;
      continue;
    }
    if (!*now || target.numbers.empty() || p.target->numbers.empty()) continue;
    const std::uint64_t start = target.numbers[0], end = start + (*now)->size();
    const std::uint64_t from = p.target->numbers[0], to = from + p.content->size();
    for (std::uint64_t at = std::max(start, from); at < std::min(end, to); ++at) {
      (**now)[static_cast<std::size_t>(at - start)] = (*p.content)[static_cast<std::size_t>(at - from)];
    }
  }
}

enum class Outcome { kNone, kPutBack, kWaits, kBlocked };

Outcome PutBack(int folder, const std::string& name, const ChangeChip& chip, int fd, const ChangeRecord& record) {
  AdapterRecord* first = FunctionOf(chip, std::nullopt);
  if (first == nullptr) {
    Say("waits for its adapter, which is not on the host:", name);
    return Outcome::kWaits;
  }
  if (!SameIdentity(record, IdentityOf(chip, first))) {
    Say("waits for its adapter: another adapter is at its place,", name);
    return Outcome::kWaits;
  }
  const auto block = [&](const std::string& why) {
    g_blocked[chip] = {name, why};
    Say("is not applied (remove it by hand to end it):", name, why);
    return Outcome::kBlocked;
  };
  // Every store is checked, the last first, before anything is written.
  std::vector<Planned> planned;
  std::vector<std::size_t> order;
  for (std::size_t i = record.stores.size(); i-- > 0;) {
    const ChangeStore& s = record.stores[i];
    const ChangeKind* kind = FindChangeKind(s.target);
    AdapterRecord* rec = FunctionOf(chip, s.target.function);
    if (kind == nullptr) return block("store " + std::to_string(i + 1) + " is of a kind this library does not know");
    if (rec == nullptr) return block("store " + std::to_string(i + 1) + " went through a function that is not there");
    std::optional<std::vector<std::uint8_t>> now;
    {
      LiveDeviceReads live;
      if (const std::uint32_t st = kind->read(rec, s.target, s.after.size(), &now); st != VYKMAPI_OK) {
        return block("the target of store " + std::to_string(i + 1) + " cannot be read (" + std::to_string(st) + ")");
      }
    }
    LayOver(*kind, s.target, &now, planned);
    const Fit fit = FitOf(*kind, s, now);
    if (fit == Fit::kNeither) {
      return block("the target of store " + std::to_string(i + 1) + " holds neither its old nor its new content");
    }
    if (fit == Fit::kBefore) continue;
    if (!s.before) return block("the target of store " + std::to_string(i + 1) + " held nothing before it");
    planned.push_back({kind, &s.target, &*s.before});
    order.push_back(i);
  }
  g_putting_back = true;
  for (std::size_t i : order) {
    const ChangeStore& s = record.stores[i];
    const std::uint32_t st = FindChangeKind(s.target)->restore(FunctionOf(chip, s.target.function), s.target, *s.before);
    if (st != VYKMAPI_OK) {
      g_putting_back = false;
      return block("store " + std::to_string(i + 1) + " could not be put back (" + std::to_string(st) + ")");
    }
  }
  g_putting_back = false;
  if (!order.empty()) Say("put its adapter back as it was before the change:", name);
  if (record.reboot) {
    ChangeRecord mark = record;
    mark.stores.clear();
    if (skelder::platform::ReplaceTrustedFileAt(folder, name, EncodeChangeRecord(mark))) {
      FlushFolder(folder);
      g_waiting.insert(chip);
      return order.empty() ? Outcome::kNone : Outcome::kPutBack;
    }
  }
  RemoveRecordFile(folder, name, fd);
  return order.empty() ? Outcome::kNone : Outcome::kPutBack;
}

// One record: taken (held) when nobody holds it, waited for a bounded time otherwise.
Outcome CompleteOne(int folder, const std::string& name, const ChangeChip& chip) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int fd = skelder::platform::OpenTrustedFileAt(folder, name, O_RDONLY);
    if (fd < 0) {
      if (errno == ENOENT) return Outcome::kNone;
      g_blocked[chip] = {name, "it cannot be opened"};
      Say("is not applied (remove it by hand to end it):", name, "it cannot be opened");
      return Outcome::kBlocked;
    }
    bool taken = false;
    for (unsigned step = 0; step <= g_held_wait_steps; ++step) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        taken = true;
        break;
      }
      if (step < g_held_wait_steps) skelder::platform::SleepMicroseconds(10000);
    }
    if (!taken) {
      ::close(fd);
      g_blocked[chip] = {name, "another process is changing its adapter"};
      Say("is held by another process:", name);
      return Outcome::kBlocked;
    }
    // The file taken must still be the one at the name (its writer may have replaced or removed it).
    struct stat held {}, at {};
    if (::fstat(fd, &held) != 0 || ::fstatat(folder, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0 ||
        held.st_ino != at.st_ino || held.st_dev != at.st_dev) {
      ::close(fd);
      continue;
    }
    std::string text;
    std::string why;
    std::optional<ChangeRecord> record;
    if (skelder::platform::ReadTrustedFileAt(folder, name, kChangeRecordMaxBytes + 1, &text)) {
      record = DecodeChangeRecord(text, &why);
    } else {
      why = "it cannot be read";
    }
    if (record && !(record->chip == chip)) {
      record.reset();
      why = "it names another chip";
    }
    if (!record) {
      ::close(fd);
      g_blocked[chip] = {name, why};
      Say("is not applied (remove it by hand to end it):", name, why);
      return Outcome::kBlocked;
    }
    Outcome outcome = Outcome::kNone;
    if (record->stores.empty()) {
      AdapterRecord* first = FunctionOf(chip, std::nullopt);
      if (first != nullptr && SameIdentity(*record, IdentityOf(chip, first)) && g_reboot_taken != nullptr &&
          g_reboot_taken(first)) {
        RemoveRecordFile(folder, name, fd);
        Say("is taken away: its adapter took the change at a reboot,", name);
      } else if (first != nullptr) {
        g_waiting.insert(chip);
      }
    } else {
      outcome = PutBack(folder, name, chip, fd, *record);
    }
    ::close(fd);
    return outcome;
  }
  return Outcome::kNone;
}

}  // namespace

bool CompleteDeviceChanges(const std::vector<std::string>& names) {
  bool changed = false;
  int folder = -1;
  for (const std::string& name : names) {
    // A temporary of a record ("<record>.XXXXXX") that a writer cut short left goes.
    constexpr std::size_t kMark = 7;
    if (name.size() > kMark && name[name.size() - kMark] == '.' &&
        ChipOfChangeRecordName(std::string_view(name).substr(0, name.size() - kMark))) {
      skelder::platform::RemoveAbandonedTemporaries(skelder::platform::HostPath(kLibraryFolder) + "/" +
                                                    name.substr(0, name.size() - kMark + 1) + "XXXXXX");
      continue;
    }
    const std::optional<ChangeChip> chip = ChipOfChangeRecordName(name);
    if (!chip) continue;
    if (folder < 0) folder = OpenLibraryFolder(false);
    if (folder < 0) break;
    changed = CompleteOne(folder, name, *chip) == Outcome::kPutBack || changed;
  }
  if (folder >= 0) ::close(folder);
  if (changed) ForgetDeviceSnapshot();
  return changed;
}

void ForgetDeviceChangeState() {
  g_blocked.clear();
  g_waiting.clear();
}
