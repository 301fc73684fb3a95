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
#include "platform/lasting_writes.h"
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

bool SameFile(int fd, int folder, const std::string& name) {
  struct stat held {}, at {};
  return ::fstat(fd, &held) == 0 && ::fstatat(folder, name.c_str(), &at, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_ino == at.st_ino && held.st_dev == at.st_dev;
}

// Removes the record of `name` the descriptor `fd` holds (when it is still the file at the name).
// The removal is a lasting write, but for a mark the command has answered for: cut short there,
// the mark of a change that does wait for a reboot stays, which the next command reads as well.
enum class Removal { kNoted, kAnsweredMark };
void RemoveRecordFile(int folder, const std::string& name, int fd, Removal removal = Removal::kNoted) {
  if (fd < 0 || SameFile(fd, folder, name)) {
    if (removal == Removal::kNoted) {
      skelder::platform::NoteLastingWrite(skelder::platform::LastingWrite::kFileReplace, name);
    }
    ::unlinkat(folder, name.c_str(), 0);
    FlushFolder(folder);
  }
}

// The exclusive flock of `fd`, waited for a bounded time while another process holds it.
bool TakeHeld(int fd) {
  for (unsigned step = 0; step <= g_held_wait_steps; ++step) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (step < g_held_wait_steps) skelder::platform::SleepMicroseconds(10000);
  }
  return false;
}

// A record file held for appending: each entry written in one go and flushed, or cut back to
// the whole entries before it, so that the file only ever ends with a whole entry or one cut in
// its writing.
struct RecordLog {
  int fd = -1;
  std::string name;
  off_t length = 0;
  bool broken = false;  // an entry could not be written nor cut back: nothing more is appended

  bool Append(const std::string& entry) { return Write({entry}, entry.size()); }
  // An entry of contents written where they lie, after its frame line.
  bool Append(const ChangeEntry& entry) {
    const std::string frame = entry.Frame();
    std::vector<std::string_view> pieces = entry.Pieces();
    std::size_t size = frame.size();
    for (std::string_view piece : pieces) size += piece.size();
    pieces.insert(pieces.begin(), frame);
    return Write(pieces, size);
  }

 private:
  bool Write(const std::vector<std::string_view>& pieces, std::size_t size) {
    if (fd < 0 || broken) return false;
    skelder::platform::NoteLastingWrite(skelder::platform::LastingWrite::kAppend, name);
    bool written = true;
    for (std::size_t i = 0; written && i < pieces.size(); ++i) written = skelder::platform::WriteAll(fd, pieces[i]);
    if (written && ::fdatasync(fd) == 0) {
      length += static_cast<off_t>(size);
      return true;
    }
    const int error = errno;
    if (::ftruncate(fd, length) != 0 || ::fdatasync(fd) != 0) broken = true;
    errno = error;
    return false;
  }
};

std::int64_t NowSeconds() { return skelder::platform::NowMicroseconds() / 1000000; }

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
  ChangeRecord record;     // the head and plan written (its stores are counted, the last kept)
  RecordLog log;           // the record file, held; fd -1 before the first store
  std::size_t stores = 0;  // the stores appended
  ChangeStore last;        // the last of them
  bool ended = false;      // a refused store ended the chip's change
  bool keep = false;       // a refused store's record stays for the next process
  bool mark = false;       // Commit left the record as a mark
};

struct OpenChange {
  int depth = 0;
  int folder = -1;
  bool committed = false;
  bool unrecorded = false;  // the library folder cannot be used: stores go without a record
  std::vector<PendingChip> chips;
  std::set<ChangeChip> answered;  // earlier marks this change answered for

  PendingChip& Chip(const ChangeChip& chip) {
    for (PendingChip& p : chips) {
      if (p.chip == chip) return p;
    }
    PendingChip& p = chips.emplace_back();
    p.chip = chip;
    return p;
  }
};

OpenChange g_change;
bool g_unrecorded_traced = false;

// What taking a chip's record gave.
enum class Taken { kHeld, kUnrecorded, kRefused, kFailed };

// Opens the library folder for the change; kUnrecorded when it cannot be used safely.
Taken OpenChangeFolder() {
  if (g_change.folder >= 0) return Taken::kHeld;
  if (g_change.unrecorded) return Taken::kUnrecorded;
  LibraryFolderFault fault;
  g_change.folder = OpenLibraryFolder(true, &fault);
  if (g_change.folder >= 0) return Taken::kHeld;
  // A full disk or a failing one fails the store; a folder that is refused or cannot be made
  // costs only the record.
  if (!fault.refused && (fault.error == ENOSPC || fault.error == EDQUOT || fault.error == EIO)) return Taken::kFailed;
  g_change.unrecorded = true;
  if (!g_unrecorded_traced) {
    g_unrecorded_traced = true;
    const std::string why = std::string("the folder ") + fault.path +
                            (fault.refused ? " is refused" : std::string(" cannot be made: ") + std::strerror(fault.error));
    MapiDebugPrint(kLogError, "Device change: running without a change record: %s\n", why.c_str());
    TraceLevel(kTraceWarning, "Device change: running without a change record: %s", why.c_str());
  }
  return Taken::kUnrecorded;
}

// Takes the chip's record before its first store: the file at its name, made when missing, held
// before anything is written to it; a settled record there (a mark) is replaced by the new one,
// one that still has stores to complete is another's and refuses.
Taken TakeRecord(PendingChip& p, const AdapterRecord* rec) {
  if (const Taken t = OpenChangeFolder(); t != Taken::kHeld) return t;
  const std::string name = ChangeRecordName(p.chip);
  const int folder = g_change.folder;
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = skelder::platform::OpenTrustedFileAt(folder, name, O_RDWR | O_APPEND);
    if (fd < 0 && errno == ENOENT) {
      fd = skelder::platform::CreateTrustedFileAt(folder, name, O_RDWR | O_APPEND);
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) {
      Say("cannot be written:", name, std::strerror(errno));
      return Taken::kFailed;
    }
    if (!TakeHeld(fd)) {
      ::close(fd);
      Say("is held by another process; the store is refused:", name);
      return Taken::kRefused;
    }
    if (!SameFile(fd, folder, name)) {  // its holder took it away meanwhile
      ::close(fd);
      continue;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      return Taken::kFailed;
    }
    ChangeRecord head = IdentityOf(p.chip, rec);
    // A mark an earlier change left stays a mark should this change be undone.
    head.reboot = g_waiting.count(p.chip) != 0;
    head.time = static_cast<std::uint64_t>(NowSeconds());
    p.log = RecordLog{fd, name, 0, false};
    if (st.st_size != 0) {
      std::string text;
      DecodedChangeRecord old;
      if (skelder::platform::ReadTrustedFileAt(folder, name, kChangeRecordMaxBytes + 1, &text)) old = ReadChangeRecord(text);
      if (!old.empty && !(old.record && old.record->Settled())) {
        ::close(fd);
        p.log = RecordLog{};
        Say("is not completed; the store is refused:", name, old.record ? "" : old.why);
        return Taken::kRefused;
      }
      if (old.record && old.record->Mark()) {
        head.reboot = true;
        head.time = old.record->MarkTime();
      }
      // The settled record gives way to the new one whole (held before it is at the name).
      const int fresh = skelder::platform::ReplaceHeldTrustedFileAt(folder, name, ChangeHeadEntry(head));
      ::close(fd);
      if (fresh < 0) {
        p.log = RecordLog{};
        Say("cannot be written:", name, std::strerror(errno));
        return Taken::kFailed;
      }
      FlushFolder(folder);
      p.log = RecordLog{fresh, name, static_cast<off_t>(ChangeHeadEntry(head).size()), false};
    } else {
      FlushFolder(folder);
      if (!p.log.Append(ChangeHeadEntry(head))) {
        Say("cannot be written:", name, std::strerror(errno));
        RemoveRecordFile(folder, name, fd);
        ::close(fd);
        p.log = RecordLog{};
        return Taken::kFailed;
      }
    }
    p.record = std::move(head);
    return Taken::kHeld;
  }
  return Taken::kFailed;
}

void DropRecord(PendingChip& p) {
  if (p.log.fd < 0) return;
  RemoveRecordFile(g_change.folder, p.log.name, p.log.fd, p.mark ? Removal::kAnsweredMark : Removal::kNoted);
  ::close(p.log.fd);
  p.log.fd = -1;
}

// The planned store (from 1) that a store to `target` of `after` makes: the first of the plan
// with that target and content; 0 for none (a change without a plan, a store the plan lacks).
std::size_t PlannedStore(const ChangeRecord& record, const ChangeTarget& target, const std::vector<std::uint8_t>& after) {
  for (std::size_t i = 0; i < record.plan.size(); ++i) {
    if (record.plan[i].target == target && record.plan[i].after == after) return i + 1;
  }
  return 0;
}

// The record of a refused store: the stores before it stay, and its target is put back when the
// store changed part of it.
void Refused(PendingChip& p, AdapterRecord* rec, const ChangeKind& kind) {
  p.ended = true;
  const ChangeStore& refused = p.last;
  if (!p.record.plan.empty()) {
    // A planned change is finished forward by the next process, not undone: what the device
    // refused is answered now, and the record goes.
    DropRecord(p);
    return;
  }
  p.log.Append(ChangeKeepEntry(p.stores - 1, p.record.reboot, p.record.time));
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
    p.log.Append(ChangeUndoneEntry(p.stores));
    DropRecord(p);
    return;
  }
  // Still changed: the next process puts this store alone back.
  p.keep = true;
}

// The change's stores are made: each record goes, but the one of the `marked` chip stays as a
// mark until the scope ends, and one whose chip had a mark no command has answered for yet is
// left as that mark.
void EndChange(std::optional<ChangeChip> marked) {
  for (PendingChip& p : g_change.chips) {
    if (p.log.fd < 0 || p.keep || p.mark) continue;
    const bool answered = marked && p.chip == *marked;
    if (answered || p.record.reboot) {
      const std::uint64_t time = answered ? static_cast<std::uint64_t>(NowSeconds()) : p.record.time;
      if (p.log.Append(ChangeKeepEntry(p.stores, true, time)) &&
          (p.record.plan.empty() || p.log.Append(ChangeDoneEntry(p.record.plan.size())))) {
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

std::optional<std::uint64_t> HostBootTime() {
  std::string text;
  if (!skelder::platform::ReadHostFile(skelder::platform::HostPath("/proc/stat"), 1 << 20, &text)) return std::nullopt;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = std::string_view(text).substr(at, end - at);
    if (line.substr(0, 6) == "btime ") {
      std::uint64_t v = 0;
      const std::string_view digits = line.substr(6);
      if (digits.empty() || digits.size() > 19) return std::nullopt;
      for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
      }
      return v;
    }
    at = end + 1;
  }
  return std::nullopt;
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
  if (g_change.depth == 0 || kind == nullptr || g_change.unrecorded) return send();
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
  if (p.log.fd < 0) {
    switch (TakeRecord(p, rec)) {
      case Taken::kHeld: break;
      case Taken::kUnrecorded: return send();
      case Taken::kRefused: return VYKMAPI_LOCK_NIC_FAILED;
      case Taken::kFailed: return VYKMAPI_WRITE_CONFIG_FAILED;
    }
  }
  // A store that makes one of the plan's names it: the plan holds its content, and a planned
  // change is finished forward, never put back, so its old content is not kept.
  const std::size_t planned = PlannedStore(p.record, target, after);
  ChangeStore store = planned != 0 ? ChangeStore{target, std::nullopt, {}, planned} : ChangeStore{target, std::move(before), after};
  if (p.stores == kChangeRecordMaxStores || !p.log.Append(ChangeStorePieces(store))) {
    Say("cannot be written:", p.log.name, p.stores == kChangeRecordMaxStores ? "too many stores" : std::strerror(errno));
    return VYKMAPI_WRITE_CONFIG_FAILED;
  }
  ++p.stores;
  p.last = std::move(store);
  const std::uint32_t status = send();
  if (status != VYKMAPI_OK) Refused(p, rec, *kind);
  return status;
}

std::uint32_t DevicePlan(AdapterRecord* rec, std::vector<ChangeStore> plan) {
  const ChangeChip chip = ChipOf(rec);
  if (g_blocked.count(chip) != 0) return VYKMAPI_LOCK_NIC_FAILED;
  if (g_change.depth == 0 || g_change.unrecorded || plan.empty()) return VYKMAPI_OK;
  if (plan.size() > kChangeRecordMaxStores) return VYKMAPI_INVALID_PARAMETER;
  for (const ChangeStore& s : plan) {
    if (FindChangeKind(s.target) == nullptr) return VYKMAPI_INVALID_PARAMETER;
  }
  PendingChip& p = g_change.Chip(chip);
  if (p.stores != 0 || !p.record.plan.empty() || p.ended) return VYKMAPI_INVALID_PARAMETER;
  if (p.log.fd < 0) {
    switch (TakeRecord(p, rec)) {
      case Taken::kHeld: break;
      case Taken::kUnrecorded: return VYKMAPI_OK;
      case Taken::kRefused: return VYKMAPI_LOCK_NIC_FAILED;
      case Taken::kFailed: return VYKMAPI_WRITE_CONFIG_FAILED;
    }
  }
  for (ChangeStore& s : plan) {
    s.before.reset();
    s.planned = 0;
  }
  if (!p.log.Append(ChangePlanPieces(plan))) {
    Say("cannot be written:", p.log.name, std::strerror(errno));
    return VYKMAPI_WRITE_CONFIG_FAILED;
  }
  p.record.plan = std::move(plan);
  return VYKMAPI_OK;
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
    if (p.log.fd >= 0) ::close(p.log.fd);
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
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, g_change.folder, name) &&
        skelder::platform::ReadTrustedFileAt(g_change.folder, name, kChangeRecordMaxBytes + 1, &text)) {
      const std::optional<ChangeRecord> r = DecodeChangeRecord(text);
      if (r && r->Mark()) RemoveRecordFile(g_change.folder, name, fd, Removal::kAnsweredMark);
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

// One record being completed: its file held, and the entries the completion appends to it.
struct Completion {
  int folder;
  const std::string& name;
  const ChangeChip& chip;
  RecordLog log;
  std::size_t whole;  // the bytes of its whole entries: a tail cut in its writing goes first

  Outcome Block(const std::string& why) {
    g_blocked[chip] = {name, why};
    Say("is not applied (remove it by hand to end it):", name, why);
    return Outcome::kBlocked;
  }
  bool Append(const std::string& entry) {
    if (log.length != static_cast<off_t>(whole)) {
      if (::ftruncate(log.fd, static_cast<off_t>(whole)) != 0) return false;
      log.length = static_cast<off_t>(whole);
    }
    if (!log.Append(entry)) return false;
    whole = static_cast<std::size_t>(log.length);
    return true;
  }
  // The record is complete: it goes, or stays as the mark of a change waiting for a reboot.
  void Settle(const ChangeRecord& record) {
    if (record.reboot) {
      g_waiting.insert(chip);
      return;
    }
    RemoveRecordFile(folder, name, log.fd);
  }
};

// The identity of the chip a record names, as it is on the host now.
AdapterRecord* FirstOfRecord(Completion& c, const ChangeRecord& record, Outcome* outcome) {
  AdapterRecord* first = FunctionOf(c.chip, std::nullopt);
  if (first == nullptr) {
    Say("waits for its adapter, which is not on the host:", c.name);
    *outcome = Outcome::kWaits;
    return nullptr;
  }
  if (!SameIdentity(record, IdentityOf(c.chip, first))) {
    Say("waits for its adapter: another adapter is at its place,", c.name);
    *outcome = Outcome::kWaits;
    return nullptr;
  }
  return first;
}

// Puts back the stores still open, the last first. Every one is checked before anything is
// written; then each put back is appended as it is done, and so is each run of stores that
// needed nothing before the next one is put back, so that a completion taken up again meets the
// stores left as a cut of the change itself would have left them.
Outcome PutBack(Completion& c, const ChangeRecord& record) {
  struct Step {
    std::size_t index;
    bool remove;  // the target held nothing before: taken away again
  };
  std::vector<Planned> planned;
  std::vector<Step> order;
  bool created_left = false;
  for (std::size_t i = record.EndOpen(); i-- > record.FirstOpen();) {
    const ChangeStore& s = record.stores[i];
    const ChangeKind* kind = FindChangeKind(s.target);
    AdapterRecord* rec = FunctionOf(c.chip, s.target.function);
    if (kind == nullptr) return c.Block("store " + std::to_string(i + 1) + " is of a kind this library does not know");
    if (rec == nullptr) return c.Block("store " + std::to_string(i + 1) + " went through a function that is not there");
    std::optional<std::vector<std::uint8_t>> now;
    {
      LiveDeviceReads live;
      if (const std::uint32_t st = kind->read(rec, s.target, s.after.size(), &now); st != VYKMAPI_OK) {
        return c.Block("the target of store " + std::to_string(i + 1) + " cannot be read (" + std::to_string(st) + ")");
      }
    }
    LayOver(*kind, s.target, &now, planned);
    const Fit fit = FitOf(*kind, s, now);
    if (fit == Fit::kBefore) continue;
    if (!s.before) {
      if (fit == Fit::kAfter && kind->remove != nullptr) {
        order.push_back({i, true});
        continue;
      }
      if (fit == Fit::kAfter) {
        // What the family cannot take away stays as the change made it; the rest goes back.
        created_left = true;
        continue;
      }
    }
    if (fit == Fit::kNeither) {
      return c.Block("the target of store " + std::to_string(i + 1) + " holds neither its old nor its new content");
    }
    planned.push_back({kind, &s.target, &*s.before});
    order.push_back({i, false});
  }
  std::size_t open_end = record.EndOpen();
  g_putting_back = true;
  for (const Step& step : order) {
    const ChangeStore& s = record.stores[step.index];
    if (step.index + 1 < open_end && !c.Append(ChangeUndoneEntry(step.index + 2))) {
      g_putting_back = false;
      return c.Block("the record cannot be written (" + std::string(std::strerror(errno)) + ")");
    }
    const ChangeKind* kind = FindChangeKind(s.target);
    AdapterRecord* rec = FunctionOf(c.chip, s.target.function);
    const std::uint32_t st = step.remove ? kind->remove(rec, s.target) : kind->restore(rec, s.target, *s.before);
    if (st != VYKMAPI_OK) {
      g_putting_back = false;
      return c.Block("store " + std::to_string(step.index + 1) + " could not be put back (" + std::to_string(st) + ")");
    }
    if (!c.Append(ChangeUndoneEntry(step.index + 1))) {
      g_putting_back = false;
      return c.Block("the record cannot be written (" + std::string(std::strerror(errno)) + ")");
    }
    open_end = step.index;
  }
  g_putting_back = false;
  if (created_left) Say("leaves the images its change created on its adapter:", c.name);
  if (!order.empty()) Say("put its adapter back as it was before the change:", c.name);
  if (record.reboot && open_end > record.FirstOpen() && !c.Append(ChangeUndoneEntry(record.FirstOpen() + 1))) {
    return c.Block("the record cannot be written (" + std::string(std::strerror(errno)) + ")");
  }
  c.Settle(record);
  return order.empty() ? Outcome::kNone : Outcome::kPutBack;
}

// Finishes a planned change: every planned store from the first not known to be made, in the
// plan's order, each appended as it is made.
Outcome Forward(Completion& c, const ChangeRecord& record) {
  bool changed = false;
  for (std::size_t i = record.PlanMade(); i < record.plan.size(); ++i) {
    const ChangeStore& s = record.plan[i];
    const ChangeKind* kind = FindChangeKind(s.target);
    AdapterRecord* rec = FunctionOf(c.chip, s.target.function);
    if (kind == nullptr) return c.Block("planned store " + std::to_string(i + 1) + " is of a kind this library does not know");
    if (rec == nullptr) {
      return c.Block("planned store " + std::to_string(i + 1) + " goes through a function that is not there");
    }
    std::optional<std::vector<std::uint8_t>> now;
    {
      LiveDeviceReads live;
      if (const std::uint32_t st = kind->read(rec, s.target, s.after.size(), &now); st != VYKMAPI_OK) {
        return c.Block("the target of planned store " + std::to_string(i + 1) + " cannot be read (" + std::to_string(st) + ")");
      }
    }
    if (!now || !Holds(*kind, s.target, *now, s.after)) {
      g_putting_back = true;
      const std::uint32_t st = kind->give != nullptr ? kind->give(rec, s.target, s.after) : kind->restore(rec, s.target, s.after);
      g_putting_back = false;
      if (st != VYKMAPI_OK) {
        return c.Block("planned store " + std::to_string(i + 1) + " could not be made (" + std::to_string(st) + ")");
      }
      changed = true;
    }
    if (!c.Append(ChangeDoneEntry(i + 1))) return c.Block("the record cannot be written (" + std::string(std::strerror(errno)) + ")");
  }
  if (changed) Say("finished the change on its adapter as it was planned:", c.name);
  c.Settle(record);
  return changed ? Outcome::kPutBack : Outcome::kNone;
}

// A mark (a settled record that waits for a reboot): taken away once the adapter took the change.
void MarkAtStart(Completion& c, const ChangeRecord& record) {
  AdapterRecord* first = FunctionOf(c.chip, std::nullopt);
  if (first == nullptr || !SameIdentity(record, IdentityOf(c.chip, first))) return;
  const RebootTaken taken = g_reboot_taken != nullptr ? g_reboot_taken(first) : RebootTaken::kNotTaken;
  bool gone = taken == RebootTaken::kTaken;
  if (taken == RebootTaken::kCannotTell) {
    const std::optional<std::uint64_t> boot = HostBootTime();
    gone = boot && *boot > record.MarkTime();
  }
  if (gone) {
    RemoveRecordFile(c.folder, c.name, c.log.fd);
    Say("is taken away: its adapter took the change at a reboot,", c.name);
  } else {
    g_waiting.insert(c.chip);
  }
}

// One record: taken (held) when nobody holds it, waited for a bounded time otherwise.
Outcome CompleteOne(int folder, const std::string& name, const ChangeChip& chip) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int fd = skelder::platform::OpenTrustedFileAt(folder, name, O_RDWR | O_APPEND);
    if (fd < 0) {
      if (errno == ENOENT) return Outcome::kNone;
      g_blocked[chip] = {name, "it cannot be opened"};
      Say("is not applied (remove it by hand to end it):", name, "it cannot be opened");
      return Outcome::kBlocked;
    }
    if (!TakeHeld(fd)) {
      ::close(fd);
      g_blocked[chip] = {name, "another process is changing its adapter"};
      Say("is held by another process:", name);
      return Outcome::kBlocked;
    }
    // The file taken must still be the one at the name (its writer may have replaced or removed it).
    if (!SameFile(fd, folder, name)) {
      ::close(fd);
      continue;
    }
    std::string text;
    DecodedChangeRecord decoded;
    if (skelder::platform::ReadTrustedFileAt(folder, name, kChangeRecordMaxBytes + 1, &text)) {
      decoded = ReadChangeRecord(text);
    } else {
      decoded.why = "it cannot be read";
    }
    Completion c{folder, name, chip, RecordLog{fd, name, static_cast<off_t>(text.size()), false}, decoded.whole};
    if (decoded.empty) {
      // Its writer was cut short before its head was whole: nothing was stored.
      RemoveRecordFile(folder, name, fd);
      ::close(fd);
      return Outcome::kNone;
    }
    if (decoded.record && !(decoded.record->chip == chip)) {
      decoded.record.reset();
      decoded.why = "it names another chip";
    }
    Outcome outcome = Outcome::kNone;
    if (!decoded.record) {
      outcome = c.Block(decoded.why);
    } else if (decoded.record->Settled()) {
      if (decoded.record->Mark()) {
        MarkAtStart(c, *decoded.record);
      } else {
        RemoveRecordFile(folder, name, fd);  // completed, cut short before its removal
      }
    } else if (FirstOfRecord(c, *decoded.record, &outcome) != nullptr) {
      outcome = decoded.record->plan.empty() ? PutBack(c, *decoded.record) : Forward(c, *decoded.record);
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
  g_unrecorded_traced = false;
}
