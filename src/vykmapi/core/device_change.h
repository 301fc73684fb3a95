#pragma once
// Device changes: the library's side of VykmapiDeviceChange (vykmapi.h).
//
// A family's store routine hands each store to DeviceStore with its target and the content it
// gives the target. While a change is open, the chip's change record (change_record.h, in the
// library folder) is taken first: the file at its name is opened, or made new (O_EXCL, 0600),
// and held (an exclusive flock) for the rest of the change; one another live process holds is
// waited for a bounded time, and then the store is refused, changing nothing. Each store is
// appended to the record, with the content its target holds before it (read through the kind's
// own reader), and flushed; then the store goes to the device as it always did. A store that
// makes one of the stores of a declared plan (below) is appended by its place in the plan alone.
// A store that would leave its target as it is is left out. The change's end takes the record
// away, or leaves it as a mark of a change waiting for a reboot (VykmapiDeviceChange::Commit).
//
// A process cut short leaves the record, and the next one completes it (CompleteDeviceChanges):
// it puts the chip back as it was before the change, each store, the last first, where its
// target holds the content the store gave it (or, for a target taken in pieces, each piece the
// old or the new one), appending to the record each store it has put back, so that a completion
// cut short in its turn is taken up where it stopped. A target that held nothing before its store
// is taken away again by the kind's `remove`; a change whose family cannot take away what it
// creates declares its whole plan first (DevicePlan), and its record is completed forward: every
// planned store not yet made is made, in the plan's order. A record that fits none of this (its
// targets changed by something else) is not applied, and its chip refuses every store until the
// file is removed by hand. A record another process holds is waited for a bounded time, then its
// chip refuses stores for the rest of the process.
//
// A store the device refuses ends the chip's change: what was stored before it stays, its
// record goes (should the refused store have left part of its target changed, its old content is
// stored again; the record stays for that store alone when that too fails), and the change's
// later stores on the chip go to the device as without a change.
//
// When the library folder cannot be used (refused: another owner, a link, a folder others may
// write; or missing and not to be made), the stores go to the device as they did before records
// existed, and one trace line says so.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/core/change_record.h"

// How a kind of target is read and given a content again, by the kind's and the family's names
// of ChangeTarget; the library's entries register the families' routines at start.
struct ChangeKind {
  const char* kind;
  const char* family;
  // The content the target holds now: 0 with *content (none: the target holds nothing), or the
  // read's status. `length` is the length of the content a store gives it.
  std::uint32_t (*read)(AdapterRecord* rec, const ChangeTarget& target, std::size_t length,
                        std::optional<std::vector<std::uint8_t>>* content);
  // Stores a content the target held before: 0, or the store's status.
  std::uint32_t (*restore)(AdapterRecord* rec, const ChangeTarget& target, const std::vector<std::uint8_t>& content);
  // Whether the target, read as `now`, holds what storing `given` leaves in it; null: `now` equals
  // `given` (a firmware that completes what it stores has its own rule).
  bool (*holds)(const ChangeTarget& target, const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& given);
  // The byte offset of the target in a space that other targets of the kind and family share on
  // the chip (its numbers[0]), with the length of the pieces the device takes whole (numbers[1]);
  // false for a target that is taken whole and meets only a target equal to it.
  bool ranged;
  // Takes away a target the change created (it held nothing before): 0, or its status; null when
  // the family cannot, so that a change creating such targets declares its plan (DevicePlan).
  std::uint32_t (*remove)(AdapterRecord* rec, const ChangeTarget& target);
  // Gives the target a content as a store of the change gave it (a planned store made by the
  // completion): 0, or its status; null: `restore` takes that content as it is.
  std::uint32_t (*give)(AdapterRecord* rec, const ChangeTarget& target, const std::vector<std::uint8_t>& content);
};
void SetChangeKinds(std::span<const ChangeKind> kinds);
const ChangeKind* FindChangeKind(const ChangeTarget& target);

// Whether the live configuration of a chip whose change waits for a reboot has taken the change
// (its first function's record), or the family keeps no live copy to tell by (then the mark goes
// at the first start after the host booted again: its boot time later than the mark's time);
// null: never. Registered with the kinds.
enum class RebootTaken { kTaken, kNotTaken, kCannotTell };
using RebootTakenCheck = RebootTaken (*)(AdapterRecord* first);
void SetRebootTakenCheck(RebootTakenCheck check);
// The permanent MAC text of a chip's first function as its family's reader gives it (a record's
// identity is read the same way when it is written and when it is completed); null, or a reader
// that fails: the record's own text.
using PermanentMacReader = bool (*)(const AdapterRecord* first, char* text, std::size_t size);
void SetPermanentMacReader(PermanentMacReader reader);

// The store a family routine is about to make through `rec` (see above): `send` makes it as the
// routine always did. Answers `send`'s status; 0 for a store left out; 63
// (VYKMAPI_LOCK_NIC_FAILED) when the chip's record refuses stores or another live process holds
// it; 16 (VYKMAPI_WRITE_CONFIG_FAILED) when the record cannot be written, and then the store is not
// made. A target that cannot be read
// cannot be put back: its store goes to the device outside the change (and is traced).
std::uint32_t DeviceStore(AdapterRecord* rec, const ChangeTarget& target, const std::vector<std::uint8_t>& after,
                          const std::function<std::uint32_t()>& send);

// The whole plan of the open change on the chip of `rec`, before its first store there: every
// store it will make, in order, with the content it gives (`before` and `planned` are not
// used); the record keeps the only copy of the contents that it writes. Its record is
// then completed forward should the change be cut short. 0 (also outside a change, and when no
// record can be kept); 63 or 16 as DeviceStore; VYKMAPI_INVALID_PARAMETER once a store of the
// change reached the chip, or for a plan past the record's bounds.
std::uint32_t DevicePlan(AdapterRecord* rec, std::vector<ChangeStore> plan);

// The target of an NVRAM range of an earlier family: numbers {offset, piece length}.
ChangeTarget NvramTarget(const char* family, const AdapterRecord* rec, std::uint32_t offset, std::uint32_t piece);

// Puts back the chips of the change records among `names` (the library folder's listing) as
// their records say, after the adapter records are built. True when a chip was changed (the
// records are then to be built again).
bool CompleteDeviceChanges(const std::vector<std::string>& names);
// Forgets what the last completion found (the library's end).
void ForgetDeviceChangeState();

// How long a record held by another process is waited for, in 10 ms steps (tests shorten it).
void SetHeldRecordWaitForTesting(unsigned steps);

// The host's boot time from /proc/stat ("btime", seconds since the epoch); none when it cannot
// be read.
std::optional<std::uint64_t> HostBootTime();
