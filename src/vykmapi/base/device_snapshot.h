#pragma once
// The device snapshot. While a host scan is open (VykmapiHostScan: the library's start and
// refresh, and a command that holds one), the blocks of a device that stay as they are while the
// library writes nothing are read from the device once per chip (PCI domain, bus and device)
// and answered from memory after: the current family's live NVM_CFG1 copy, the management
// firmware's public area and the NVM images read when a port is identified; the 10G family's
// shared feature word, second shared-memory region, multi-function entries, device
// information block (and the port configuration words of it read when a port is identified)
// and four-port mode registers; the NVRAM's first bytes (magic and MAC pairs) of the node
// families; the chip revision registers of the 10G and current families.
//
// A block is the run of reads that its reader makes from a base address, which the reader reads
// from the device each time, or once per interface where the base is a register the chip sets
// when it starts (the 10G chip's shared-memory bases: ReadSteadyPelrReg). The run is kept when every read of it succeeded; the next run of
// the same block and base is answered read by read from the kept one, and a read that differs
// from the kept one (another address or length) goes to the device and drops the kept run. A
// run with a failed read keeps nothing, so a failing device fails every call as before, and the
// function whose read failed reads that block from the device for the rest of the scan (a
// sibling's run on the same chip does not answer it in place of its own failing read). Link
// mailboxes, temperatures, counters and status words are read in a LiveDeviceReads scope and
// never kept as blocks; the answer of an entry that reads them for one function (its link status)
// is kept whole for the scan (ReplayEntryAnswer), so that every part of a command's answer tells
// one reading. A driver request that is not a read (a register, EEPROM or NVM write, an NVM
// option, an upgrade, a reboot, a diagnostic test, any other command) forgets everything kept.
//
// The reads themselves (the register, EEPROM and NVM transports) ask Replay... first and tell
// Record... what the device answered. What a scan keeps belongs to the thread that opened it, as
// its scopes do; a request that may change a device, made on any thread, makes every thread's
// scan forget.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vykmapi/base/adapter_record.h"

enum class KeptBlock : std::uint8_t {
  kNvmCfg1,         // current family: the live NVM_CFG1 copy in chip memory
  kNvmCfg1Used,     // current family: the words of that copy that a port's identification asks for
  kPublicArea,      // current family: the management firmware's public area
  kNvmImages,       // current family: the NVM directory and the NVM_CFG1 image
  kSharedFeature,   // 10G: the shared feature word
  kRegion2,         // 10G: the second shared-memory region
  kFunctionEntry,   // 10G: one function's multi-function entry
  kExtendedEntry,   // 10G: one function's extended entry
  kVnicEntries,     // 10G: the four entries of a port's virtual-NIC scan
  kDeviceInfo,      // 10G: the device information block
  kPortConfig,      // 10G: a port block's configuration words of that block (identification)
  kFourPortMode,    // 10G: the four-port mode registers
  kNvramHead,       // node families and the native 10G driver: the NVRAM's first bytes (keyed by length)
  kChipRevision,    // 10G and current family: the chip's revision, number and metal registers (keyed by
                    // the function's PCI device id, which the number register tells)
};

// The reads of `rec`'s device while the scope lives are the run of `block` at `base`. Without an
// open host scan, or for a record without a PCI location, the scope changes nothing.
class KeptDeviceReads {
 public:
  KeptDeviceReads(const AdapterRecord* rec, KeptBlock block, std::uint32_t base);
  ~KeptDeviceReads();
  KeptDeviceReads(const KeptDeviceReads&) = delete;
  KeptDeviceReads& operator=(const KeptDeviceReads&) = delete;

  // Where a run is kept: the chip, the block and its base.
  struct Key {
    std::uint32_t domain, bus, device;
    KeptBlock block;
    std::uint32_t base;
    auto operator<=>(const Key&) const = default;
  };
  struct Run;

  // The transports' side (below) works on the innermost scope of the thread.
  bool Replay(const char* service, std::uint8_t kind, std::uint32_t space, std::uint32_t address, std::uint32_t length,
              std::uint32_t* value, std::uint8_t* bytes);
  bool ReplayWords(const char* service, std::uint32_t space, std::uint32_t address, std::uint32_t count,
                   std::uint32_t* out);
  void Record(const char* service, std::uint8_t kind, std::uint32_t space, std::uint32_t address, std::uint32_t length,
              bool read, std::uint32_t value, const std::uint8_t* bytes);
  // A write was sent: the rest of the scope goes to the device and keeps nothing.
  void Forget();
  KeptDeviceReads* Outer() const { return outer_; }

 private:
  bool Mine(const char* service) const;
  // The rest of the scope goes to the device and keeps nothing; a kept run that differed is dropped.
  void Abandon(bool drop_kept);

  KeptDeviceReads* outer_;
  bool active_ = false;
  const char* service_ = nullptr;  // the record's name; the record outlives the scope
  Key key_{};
  std::shared_ptr<const Run> replay_;  // the kept run answering this one
  const void* next_ = nullptr;         // its next read, and the end of its reads
  const void* end_ = nullptr;
  std::unique_ptr<Run> recording_;     // the run read from the device, while no read failed
  std::uint64_t generation_ = 0;       // the snapshot's when the scope opened (device_snapshot.cpp)
};

// Within a KeptDeviceReads scope: reads that always reach the device and are not kept.
class LiveDeviceReads {
 public:
  LiveDeviceReads();
  ~LiveDeviceReads();
  LiveDeviceReads(const LiveDeviceReads&) = delete;
  LiveDeviceReads& operator=(const LiveDeviceReads&) = delete;
};

// The transports' side. A register read of `service`'s register space `space` (a selector):
// true when the open run answered it (*value set; nothing is sent).
bool ReplayRegister(const char* service, std::uint32_t space, std::uint32_t address, std::uint32_t* value);
// `count` register reads of consecutive words from `address` at once, into out[0..count): true
// when the open run answers all of them (else nothing is taken and the reads go one by one).
bool ReplayRegisterWords(const char* service, std::uint32_t space, std::uint32_t address, std::uint32_t count,
                         std::uint32_t* out);
// What the device answered to a register read that went to it (read: it succeeded).
void RecordRegister(const char* service, std::uint32_t space, std::uint32_t address, bool read, std::uint32_t value);
// The same for `length` bytes of EEPROM or NVM from `offset`.
bool ReplayMemory(const char* service, std::uint32_t offset, std::uint32_t length, std::uint8_t* out);
void RecordMemory(const char* service, std::uint32_t offset, std::uint32_t length, bool read, const std::uint8_t* data);

// Words kept one by one, for a reader that asks for the words of a block as it uses them
// (DeviceWords, device_words.h) rather than reading the block as a run: a word of `rec`'s chip
// in `block` at `address` that a function of the chip read in this scan is answered from memory
// (true, *value set); ReplayKeptWord is asked first and RecordKeptWord told what the device
// answered. A failed read keeps nothing, and the function whose read failed reads that block's
// words from the device for the rest of the scan. Outside a scan, or in a LiveDeviceReads scope,
// nothing is kept.
// `before` is DeviceSnapshotGeneration() taken before the read: a word read while a request that
// may change a device was sent (on any thread) is not kept.
bool ReplayKeptWord(const AdapterRecord* rec, KeptBlock block, std::uint32_t address, std::uint32_t* value);
void RecordKeptWord(const AdapterRecord* rec, KeptBlock block, std::uint32_t address, bool read, std::uint32_t value,
                    std::uint64_t before);

// A driver's answer to a request that only reads and that stays as it is while the library writes
// nothing (an interface's driver information: driver, versions, bus place, EEPROM size), kept per
// interface and request like the blocks: answered from memory when kept (true, *out filled),
// else the request goes to the driver and Record... keeps what it answered (nothing when it
// failed, so a failing request fails every time). `before` is DeviceSnapshotGeneration() taken
// before the request was sent: an answer given while a request that may change a device was sent
// is not kept.
bool ReplayDriverAnswer(const char* service, std::uint32_t request, void* out, std::size_t length);
void RecordDriverAnswer(const char* service, std::uint32_t request, const void* answer, std::size_t length,
                        std::uint64_t before);

// What a reader made of a kept answer (its fields parsed), kept with the answer and forgotten with
// it, so that the answer is parsed once however often it is asked for.
struct KeptAnswerReading {
  virtual ~KeptAnswerReading() = default;
};
// The reading kept with the answer to `request` of `service`; null when none is kept.
const KeptAnswerReading* KeptReading(const char* service, std::uint32_t request);
// ReplayDriverAnswer and KeptReading in one look-up: true with *out filled and *reading the
// reading kept with the answer (null when none) when the answer is kept.
bool ReplayDriverAnswerAndReading(const char* service, std::uint32_t request, void* out, std::size_t length,
                                  const KeptAnswerReading** reading);
// Keeps `reading` with the answer kept now; dropped when no answer is kept.
void KeepReading(const char* service, std::uint32_t request, std::unique_ptr<const KeptAnswerReading> reading);

// A library entry's answer about one function that stays as it is while no request may change a
// device and no chain of records changes (a function's link status, its extended information):
// every reader of a command's scan asks the entry for it, and the answer is read once and kept
// per entry and handle with what the caller asked (the record it passed in, `length` bytes) and
// the chains' change count `chain` it was read at (the entry's AdapterChainChanges of
// handle_index.h: while it stays, a handle names the function it named). A call that asks the
// same at the same count is answered from memory (true, *answer filled; nothing is read); else
// the entry reads and Record... keeps its answer. `before` is DeviceSnapshotGeneration() taken
// before the entry read: an answer read while a request that may change a device was sent is not
// kept (nor, the entry's part, one read while a chain changed). The entries keep only their
// successful answers, and only while the library log is off, so that a log shows every read
// where it was made. `asked` and `answer` may be the same record: what was asked is looked at
// before the answer is written.
enum class KeptEntry : std::uint8_t { kLinkStatus, kExtendedInfo };
bool ReplayEntryAnswer(KeptEntry entry, std::uint32_t handle, std::uint64_t chain, const void* asked, void* answer,
                       std::size_t length);
void RecordEntryAnswer(KeptEntry entry, std::uint32_t handle, std::uint64_t chain, const void* asked,
                       const void* answer, std::size_t length, std::uint64_t before);

// A driver request that may change a device: everything kept is forgotten. The layers that send
// requests tell it: the native drivers' access before each callback that may change a device
// (native_call_reads.h), the core for each such request on a driver node or socket, which it
// watches from its first host scan on (request_kinds.h).
void ForgetDeviceSnapshot();
// Moves on with every request that may change a device, on any thread: what was read while it
// stayed the same is what the devices held.
std::uint64_t DeviceSnapshotGeneration();

// The snapshot's life, with the outermost host scan. An outermost scan opened to take up the
// last one's blocks starts from what that scan kept, unless a request that may change a device
// was sent or another scan was opened since; else it starts empty.
void OpenDeviceSnapshot(bool take_up_last = false);
void CloseDeviceSnapshot();

// Tests: off, every read goes to the device (on by default); and the runs and words kept now.
void SetDeviceSnapshotForTesting(bool on);
std::size_t KeptRunsForTesting();
std::size_t KeptWordsForTesting();
// Tests: the form an answer of `length` bytes is kept in (its runs, or its bytes as they are).
std::vector<std::uint8_t> KeptFormForTesting(const void* answer, std::size_t length);
