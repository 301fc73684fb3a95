#pragma once
// The change record of one adapter chip: what a device change (device_change.h) has stored on the
// chip so far, each store by its target with the content the target held before it and the
// content it was given, so that the next command can put the chip back as it was when the change
// began, or, for a change that declared its plan, finish it. It lies in the library folder,
// named by the chip's PCI location, and is read by the next process, so its text is outside
// input: bounded and checked entry by entry before any of it is used.
//
// The file is a log: entries appended one at a time and flushed, none ever rewritten. Each is
//   entry LENGTH CHECK\n  then LENGTH bytes      CHECK: the CRC-32 of those bytes, 8 hex digits
// and its bytes are lines of words, a content's raw bytes following its line:
//   head                                 the first entry, and only there:
//   chip DDDD:BB:DD                      the PCI domain, bus and device, hexadecimal
//   ids VVVV DDDD SSSS SSSS              vendor, device, subsystem vendor and subsystem ids
//   mac XXXXXXXXXXXX                     the permanent MAC of the chip's first function
//   reboot 0|1 TIME                      1: the chip waits for a reboot since TIME (seconds)
//
//   plan COUNT                           at most once, before every store: the whole change,
//   target KIND FAMILY FUNCTION N...     COUNT targets each with its content, in the order
//   after LENGTH                         they are stored; then LENGTH bytes
//
//   store KIND FAMILY FUNCTION N...      one store, appended before it is sent: the target
//   before LENGTH|none                   then LENGTH bytes (none: the target held nothing)
//   after LENGTH                         then LENGTH bytes
//     or, after a plan, for a store that gives a planned target its planned content:
//   planned I                            the plan's I-th store (from 1): its content is the
//                                        plan's, and its old one is not kept (a planned change
//                                        is finished, never put back)
//
//   keep N REBOOT TIME                   after the stores: the first N stores stay as they are
//                                        (REBOOT 1: the chip waits for a reboot since TIME)
//   undone N                             the stores from N on are put back (N falls each time)
//   done N                               the plan's first N stores are made (N rises each time)
// Every line ends with "\n", and a content's bytes too. An entry cut in the middle of its
// writing can only be the last: it is left out (the store it tells of was never sent); an entry
// that fails its check before another is a damaged record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The target of one store: `kind` says how it is read and stored again ("nvram", "image",
// "options"), `family` how the family keeps it (a name of letters and digits), `function` the PCI
// function the store went through, `numbers` where it lies (an offset, an image type, options).
struct ChangeTarget {
  std::string kind;
  std::string family;
  std::uint32_t function = 0;
  std::vector<std::uint64_t> numbers;
  bool operator==(const ChangeTarget&) const = default;
};

struct ChangeStore {
  ChangeTarget target;
  std::optional<std::vector<std::uint8_t>> before;  // none: the target held nothing (always, in a plan)
  std::vector<std::uint8_t> after;
  // 0, or the planned store (from 1) that this store of a planned change makes: its content is
  // then the plan's (`before` none and `after` empty here).
  std::size_t planned = 0;
  bool operator==(const ChangeStore&) const = default;
};

struct ChangeChip {
  std::uint32_t domain = 0;
  std::uint32_t bus = 0;
  std::uint32_t device = 0;
  bool operator==(const ChangeChip&) const = default;
  auto operator<=>(const ChangeChip&) const = default;
};

// The record's head: the chip and its identity, and whether an earlier change on it waits for a
// reboot (a change begun over a mark stays a mark should it be undone).
struct ChangeRecord {
  ChangeChip chip;
  std::uint32_t vendor_id = 0;
  std::uint32_t device_id = 0;
  std::uint32_t subsys_vendor_id = 0;
  std::uint32_t subsys_id = 0;
  std::string mac;  // twelve hexadecimal digits
  bool reboot = false;
  std::uint64_t time = 0;  // when the change began, or the earlier mark's time (seconds)
  std::vector<ChangeStore> plan;
  std::vector<ChangeStore> stores;
  // The keep entry: none, or how many stores stay and whether the chip waits for a reboot since
  // `kept_time`.
  std::optional<std::size_t> kept;
  bool kept_reboot = false;
  std::uint64_t kept_time = 0;
  std::vector<std::size_t> undone;  // the undone entries' N, falling
  std::vector<std::size_t> done;    // the done entries' N, rising
  bool operator==(const ChangeRecord&) const = default;

  // The stores still to be put back, [FirstOpen, EndOpen) of `stores`, and the planned stores
  // made.
  std::size_t FirstOpen() const { return kept.value_or(0); }
  std::size_t EndOpen() const { return undone.empty() ? stores.size() : undone.back() - 1; }
  std::size_t PlanMade() const { return done.empty() ? 0 : done.back(); }
  // Nothing is left to put back or, for a change with a plan, to finish.
  bool Settled() const { return plan.empty() ? FirstOpen() >= EndOpen() : PlanMade() == plan.size(); }
  // A settled record that stands for a change waiting for a reboot, and since when.
  bool Mark() const { return Settled() && (reboot || kept_reboot); }
  std::uint64_t MarkTime() const { return kept_reboot ? kept_time : time; }
};

// Bounds of what a record may hold: its whole file (twice the largest flash with room to spare,
// as a firmware bundle's images are stored with the images they replace, and a plan beside
// them), the stores (and planned stores), the numbers of a target and the length of a kind's or
// family's name.
inline constexpr std::size_t kChangeRecordMaxBytes = std::size_t{80} << 20;
inline constexpr std::size_t kChangeRecordMaxStores = 4096;
inline constexpr std::size_t kChangeTargetMaxNumbers = 192;
inline constexpr std::size_t kChangeNameMaxLength = 16;

// The file's name for the chip: "change.DDDD-BB-DD" (hexadecimal), and the chip a name gives;
// none for a name of another form.
std::string ChangeRecordName(const ChangeChip& chip);
std::optional<ChangeChip> ChipOfChangeRecordName(std::string_view name);

// One entry as the writer appends it: its frame line, then its pieces in turn, its own lines
// and the contents between them. A content of a page or more is not copied: it stays where it
// lies, which must outlive the entry.
class ChangeEntry {
 public:
  void Add(std::string_view text);
  void Add(std::span<const std::uint8_t> content);
  // "entry LENGTH CHECK\n", the check taken over every piece.
  std::string Frame() const;
  // The pieces after the frame line, in order.
  std::vector<std::string_view> Pieces() const;
  // The frame line and the pieces as one text.
  std::string Whole() const;

 private:
  struct Piece {
    std::size_t text;  // an index into texts_, or kContent for `content`
    std::span<const std::uint8_t> content;
  };
  static constexpr std::size_t kContent = SIZE_MAX;
  std::vector<std::string> texts_;
  std::vector<Piece> pieces_;
};

// The entries of the log as the writer appends them (the texts below, piece by piece).
ChangeEntry ChangePlanPieces(const std::vector<ChangeStore>& plan);
ChangeEntry ChangeStorePieces(const ChangeStore& store);

// The entries, each framed and checked, that the log gains as a change goes on. A target's names
// must be letters and digits of at most 16 characters and its numbers at most 192 (the writer's
// own; not checked here).
std::string ChangeHeadEntry(const ChangeRecord& record);
std::string ChangePlanEntry(const std::vector<ChangeStore>& plan);
std::string ChangeStoreEntry(const ChangeStore& store);
std::string ChangeKeepEntry(std::size_t kept, bool reboot, std::uint64_t time);
std::string ChangeUndoneEntry(std::size_t first);  // stores from `first` (1-based) on put back
std::string ChangeDoneEntry(std::size_t count);    // the plan's first `count` stores made

// The whole text of a record: its entries in the order a writer appends them.
std::string EncodeChangeRecord(const ChangeRecord& record);

// What a record's text holds.
struct DecodedChangeRecord {
  std::optional<ChangeRecord> record;  // none: refused (why says what is wrong), or nothing whole
  std::string why;
  bool empty = false;        // not even its head is whole: nothing was stored
  std::size_t whole = 0;     // the bytes of its whole entries (the rest was cut in its writing)
};
// Every whole entry up to a tail cut in its writing, or a refusal when the text is not a record
// within the bounds above (an entry damaged before its end, one out of its place).
DecodedChangeRecord ReadChangeRecord(std::string_view text);
// The record a text holds, or none when it is not one (*why, when given, says what is wrong).
std::optional<ChangeRecord> DecodeChangeRecord(std::string_view text, std::string* why = nullptr);
