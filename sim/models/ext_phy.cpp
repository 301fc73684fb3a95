/*
 * Imitates the external PHYs of a 10-gigabit adapter at register level, including the ways their
 * firmware is replaced. Read and Write take one word that packs port address, device and register;
 * if the adapter describes a PHY at that port address, the access runs through the behaviour of
 * its kind, otherwise it is a plain value from the state or the description. A described PHY keeps
 * its progress in a Phy on the adapter's bench, made at first use and guarded by the bench mutex.
 * Only its firmware image goes to the lasting state. Command journals the upgrade commands and
 * closes a download for the SPI flash kind.
 */
#include "sim/models/ext_phy.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "sim/models/eeprom_answers.h"
#include "sim/models/registers.h"

namespace skelder::sim {

namespace ext_phy {
namespace {

// Yields the low 21 bits of a bus word, without the port address: Reg(1, 0xA817) is 0x1A817. The
// behaviours compare it with `word & 0x1FFFFF`.
constexpr std::uint32_t Reg(std::uint32_t device, std::uint32_t reg) { return device << 16 | reg; }

// Registers the behaviours answer (device << 16 | register).
constexpr std::uint32_t kPmaControl = Reg(1, 0x0000);
constexpr std::uint32_t kPmaStatus = Reg(1, 0x0001);
constexpr std::uint32_t kRxAlarm = Reg(1, 0x9003);
constexpr std::uint32_t kLasiStatus = Reg(1, 0x9005);
constexpr std::uint32_t kMailboxCommand = Reg(1, 0xA817);
constexpr std::uint32_t kMailboxStatus = Reg(1, 0xA818);
constexpr std::uint32_t kMailboxAddressLow = Reg(1, 0xA819);
constexpr std::uint32_t kMailboxAddressHigh = Reg(1, 0xA81A);
constexpr std::uint32_t kMailboxDataLow = Reg(1, 0xA81B);
constexpr std::uint32_t kMailboxDataHigh = Reg(1, 0xA81C);
constexpr std::uint32_t kSfxControl = Reg(1, 0xC000);
constexpr std::uint32_t kSfxVersion1 = Reg(1, 0xC026);
constexpr std::uint32_t kSfxVersion2 = Reg(1, 0xC027);
constexpr std::uint32_t kMessageIn = Reg(1, 0xCA12);
constexpr std::uint32_t kMessageOut = Reg(1, 0xCA13);
constexpr std::uint32_t kDspAccess = Reg(3, 0xD000);
constexpr std::uint32_t kSpiCount = Reg(3, 0xE028);
constexpr std::uint32_t kSpiFifo = Reg(3, 0xE02A);
constexpr std::uint32_t kSpiControl = Reg(3, 0xE12A);
constexpr std::uint32_t kProcessorControl = Reg(0x1E, 0x4181);
constexpr std::uint32_t kProcessorReset = Reg(0x1E, 0x4186);
constexpr std::uint32_t kFirmwareStatus = Reg(0x1E, 0x400D);

// What the PMA status register reads when it was neither written nor described.
constexpr std::uint16_t kLivenessDefault = 0x0006;
// The mailbox address at which a read tells how programming ended.
constexpr std::uint32_t kProgramResultAddress = 0xC3000010;
// Bytes per ROM write, sent as 32 message words.
constexpr std::uint32_t kRomChunk = 64;

// Progress of one PHY between register accesses. One struct serves all kinds, and each kind uses
// its own group of fields. Access it only with the bench mutex held.
struct Phy {
  // Points into the adapter's ext_phys list, which must therefore not move or shrink while the
  // bench lives.
  const ExtPhyDescription* described = nullptr;
  std::map<std::uint32_t, std::uint16_t> regs;  // written values, by device << 16 | register
  std::vector<std::uint8_t> image;              // the firmware as it lasts
  // 8051 messages.
  bool answered = false;
  std::uint16_t answer = 0;
  // A ROM write goes from kIdle to kOffset at its opening message, to kData with the offset, and
  // back to kIdle after 32 data words.
  enum { kIdle, kOffset, kData } rom_step = kIdle;
  std::uint32_t rom_offset = 0;
  std::uint32_t rom_words = 0;
  bool status_write = false;  // the status-register write sequence has been sent
  // SPI flash.
  std::vector<std::uint8_t> fifo;
  // Good for one transfer: Transfer clears it at the next non-empty transfer, whatever that does.
  bool write_enabled = false;
  // Set by the complete command and cleared by prepare; it decides what the DSP register reads.
  bool completed = false;
  // Processor and mailbox.
  bool halted = false;
  bool restarted = false;
  bool streaming = false;
  // Data is ready in the mailbox; reading the mailbox status clears it.
  bool word_ready = false;
  bool programmed = false;
  // Place of the next streamed byte. It becomes stream_end when the stream is closed, and a
  // nonzero stream_end is what allows programming.
  std::uint32_t stream_at = 0;
  std::uint32_t stream_end = 0;

  bool Fails(ExtPhyFailure f) const { return described->fails == f; }
  std::uint16_t Written(std::uint32_t key, std::uint16_t fallback) const {
    auto it = regs.find(key);
    return it != regs.end() ? it->second : fallback;
  }
};

}  // namespace
}  // namespace ext_phy

struct ExtPhyBench {
  // Held by Read, Write and Command for the whole access, since even a read can change a Phy.
  std::mutex mutex;
  std::map<std::uint32_t, ext_phy::Phy> phys;  // by port address
};

namespace ext_phy {
namespace {

std::mutex g_bench_mutex;

ExtPhyBench& BenchOf(Adapter& adapter) {
  // Covers only the making of the bench, so that two threads can't each make one. The caller then
  // takes the bench's own mutex for the PHYs.
  std::lock_guard<std::mutex> lock(g_bench_mutex);
  std::shared_ptr<ExtPhyBench>& bench = adapter.ext_phy_bench;
  if (!bench) bench = std::make_shared<ExtPhyBench>();
  return *bench;
}

const ExtPhyDescription* DescriptionAt(const Adapter& adapter, std::uint32_t port_address) {
  for (const ExtPhyDescription& s : adapter.ten_gig->ext_phys) {
    // With two descriptions at one address the first wins. Null sends the access down the plain
    // register path.
    if (s.address == port_address) return &s;
  }
  return nullptr;
}

Phy& PhyOf(SimContext& ctx, Adapter& adapter, ExtPhyBench& bench, const ExtPhyDescription& described) {
  // The caller holds bench.mutex. A map keeps its elements in place, so the returned reference
  // stays valid when other PHYs are added.
  auto [it, made] = bench.phys.try_emplace(described.address);
  Phy& phy = it->second;
  if (made) {
    phy.described = &described;
    // Sized and filled with 0xFF, the erased state of flash, before the kept image is read into
    // it. This happens once per PHY; later accesses work on the copy in memory.
    phy.image.assign(ExtPhyImageSize(described.kind), 0xFF);
    ctx.state.ReadImage(adapter.name, ExtPhyImageName(described.address), 0, phy.image);
  }
  return phy;
}

void Keep(SimContext& ctx, const Adapter& adapter, const Phy& phy, std::size_t offset, std::size_t length) {
  // A range that starts past the image is dropped and one that runs over its end is cut, so
  // callers may pass lengths counted from what the driver sent.
  if (offset >= phy.image.size()) return;
  length = std::min(length, phy.image.size() - offset);
  WriteAdapterImage(ctx, adapter, ExtPhyImageName(phy.described->address), offset,
                    std::span<const std::uint8_t>(phy.image).subspan(offset, length));
}

void PutByte(Phy& phy, std::size_t at, std::uint8_t byte) {
  // Bytes past the image are dropped without an error.
  if (at < phy.image.size()) phy.image[at] = byte;
}

// One message to the 8051.
void Message(SimContext& ctx, const Adapter& adapter, Phy& phy, std::uint16_t m) {
  // The message is lost without a trace: `answered` stays as it was, so the alarm status doesn't
  // announce a reply.
  if (phy.Fails(ExtPhyFailure::kNoAnswer)) return;
  // Cleared first, so a message without a reply of its own reads 0 and not the previous answer.
  phy.answer = 0;
  switch (phy.rom_step) {
    case Phy::kOffset:
      // The offset arrives with its bytes swapped: message 0x4000 means offset 0x0040.
      phy.rom_offset = static_cast<std::uint16_t>(m << 8 | m >> 8);
      phy.rom_words = 0;
      phy.rom_step = Phy::kData;
      break;
    case Phy::kData:
      // Each word carries its low byte first: 0xBBAA stores AA, then BB.
      PutByte(phy, phy.rom_offset + 2 * phy.rom_words, static_cast<std::uint8_t>(m));
      PutByte(phy, phy.rom_offset + 2 * phy.rom_words + 1, static_cast<std::uint8_t>(m >> 8));
      // The chunk is saved only when its 32nd word is in; a write broken off earlier changes just
      // the copy in memory.
      if (++phy.rom_words == kRomChunk / 2) {
        Keep(ctx, adapter, phy, phy.rom_offset, kRomChunk);
        phy.rom_step = Phy::kIdle;
      }
      break;
    case Phy::kIdle:
      // Command codes count only in the idle step. During a ROM write the same values are plain
      // offset or data words.
      if (m == 0x0243) phy.rom_step = Phy::kOffset;
      if (m == 0x0103) phy.status_write = true;
      if (m == 0xC000) {
        // kSpiBusy holds the status back at every query, kStatusStuck only after message 0x0103
        // and until 0xD400 clears that mark.
        const bool stuck = phy.Fails(ExtPhyFailure::kSpiBusy) ||
                           (phy.status_write && phy.Fails(ExtPhyFailure::kStatusStuck));
        phy.answer = stuck ? 0 : 0x0100;
      }
      if (m == 0xD400) {
        phy.status_write = false;
        phy.answer = phy.Fails(ExtPhyFailure::kRomBusy) ? 1 : 0;
      }
      break;
  }
  phy.answered = true;
}

// The SPI transfer set up in the FIFO.
void Transfer(Phy& phy) {
  std::vector<std::uint8_t> bytes = phy.fifo;
  // The count register limits the transfer and never lengthens it. If it was never written it
  // counts as 0, and the queued bytes are discarded.
  bytes.resize(std::min<std::size_t>(bytes.size(), phy.Written(kSpiCount, 0)));
  phy.fifo.clear();
  if (bytes.empty()) return;
  // The permission is taken before the command is looked at, so each erase or program needs its
  // own write enable (0x06) just before it.
  const bool enabled = phy.write_enabled;
  phy.write_enabled = false;
  switch (bytes[0]) {
    case 0x06: phy.write_enabled = true; break;
    case 0xC7:
      if (enabled) std::fill(phy.image.begin(), phy.image.end(), 0xFF);
      break;
    case 0x02:
      if (enabled && bytes.size() >= 4) {
        // The address is three bytes, highest first: 02 00 01 50 programs from 0x000150, with data
        // from the fifth byte on.
        const std::size_t at = std::size_t{bytes[1]} << 16 | std::size_t{bytes[2]} << 8 | bytes[3];
        for (std::size_t i = 4; i < bytes.size(); ++i) {
          // Programming can only clear bits, as in real flash: 0xF0 programmed with 0x3C leaves
          // 0x30. New contents therefore need an erase first.
          if (at + i - 4 < phy.image.size()) phy.image[at + i - 4] &= bytes[i];
        }
      }
      break;
    default: break;
  }
}

// The mailbox data word into the processor's memory at the stream's place.
void Append(Phy& phy) {
  // The word goes in little-endian: low 0x2211 and high 0x4433 append 11 22 33 44. The position
  // advances even for bytes past the image.
  const std::uint16_t low = phy.Written(kMailboxDataLow, 0);
  const std::uint16_t high = phy.Written(kMailboxDataHigh, 0);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(low >> 8),
                                 static_cast<std::uint8_t>(high), static_cast<std::uint8_t>(high >> 8)};
  for (std::uint8_t b : bytes) PutByte(phy, phy.stream_at++, b);
}

void MailboxCommand(Phy& phy, std::uint16_t command) {
  switch (command) {
    // Opens a stream at the start of the image without taking a data word.
    case 0x0039:
      phy.streaming = true;
      phy.stream_at = 0;
      break;
    case 0x0029:
      // Appends the word now in the data registers and goes on at the current place, so both
      // registers must be written before this command.
      phy.streaming = true;
      Append(phy);
      break;
    case 0x0000:
      // Only an open stream sets the length, so a repeated 0x0000 keeps the one recorded.
      if (phy.streaming) phy.stream_end = phy.stream_at;
      phy.streaming = false;
      break;
    case 0x000A: {
      const std::uint32_t address = std::uint32_t{phy.Written(kMailboxAddressHigh, 0)} << 16 |
                                    phy.Written(kMailboxAddressLow, 0);
      // Returns before word_ready is set, so the mailbox status announces no result for this read.
      if (phy.Fails(ExtPhyFailure::kSilent)) return;
      std::uint16_t answer = 0;
      // Other addresses, and this one before programming, answer 0.
      if (address == kProgramResultAddress && phy.programmed) {
        answer = phy.Fails(ExtPhyFailure::kBadImage) ? 0xDEAD
                 : phy.Fails(ExtPhyFailure::kProgrammingTimeout) ? 0 : 0x600D;
      }
      phy.regs[kMailboxDataLow] = answer;
      phy.regs[kMailboxDataHigh] = 0;
      phy.word_ready = true;
      break;
    }
    default: break;
  }
}

std::uint16_t BehaviourRead(const Adapter& adapter, Phy& phy, std::uint32_t word) {
  const std::uint32_t key = word & 0x1FFFFF;
  // A written value comes first, then the description's, then the fallback. Written values are
  // keyed without the port address, the description's with it.
  auto described = [&](std::uint16_t fallback) {
    auto it = adapter.ten_gig->phy.words.find(word);
    return phy.Written(key, it != adapter.ten_gig->phy.words.end() ? static_cast<std::uint16_t>(it->second) : fallback);
  };
  switch (phy.described->kind) {
    case ExtPhyKind::kSpiRom:
      if (key == kMessageOut) return phy.answer;
      if (key == kLasiStatus) return phy.answered ? 0x0004 : 0;
      // Reading the alarm acknowledges the message, so the next status read gives 0 until another
      // message is answered.
      if (key == kRxAlarm) {
        phy.answered = false;
        return 0;
      }
      break;
    case ExtPhyKind::kSfx7101: {
      // The mismatch failure adds 1 to the first version word: image bytes 34 12 at 0x150 read as
      // 0x1235 instead of 0x1234.
      const int off = phy.Fails(ExtPhyFailure::kVersionMismatch) ? 1 : 0;
      if (key == kSfxVersion1) return static_cast<std::uint16_t>((phy.image[0x150] | phy.image[0x151] << 8) + off);
      if (key == kSfxVersion2) return static_cast<std::uint16_t>(phy.image[0x14E] | phy.image[0x14F] << 8);
      if (key == kDspAccess) {
        // 0x000A stands until the complete command has come, then 0x001A. A PHY described as
        // rejecting the image stays at 0x000A, and one that is not waiting reads 0 throughout.
        if (phy.Fails(ExtPhyFailure::kNotWaiting)) return 0;
        return phy.completed && !phy.Fails(ExtPhyFailure::kRejected) ? 0x001A : 0x000A;
      }
      if (key == kSfxControl) return phy.Written(key, 0x2040);
      break;
    }
    case ExtPhyKind::kPzya:
    case ExtPhyKind::kPzyb:
      if (key == kMailboxStatus) {
        // Reading takes the ready mark, so each word is announced once.
        const bool ready = phy.word_ready;
        phy.word_ready = false;
        return ready ? 1 : 0;
      }
      if (key == kPmaControl) {
        // Bit 15 stays set while the processor is halted, and after a restart too if the PHY is
        // described as not running. What was written to this register isn't read back.
        return phy.halted || (phy.restarted && phy.Fails(ExtPhyFailure::kNotRunning)) ? 0xA040 : 0x2040;
      }
      if (key == kFirmwareStatus) return phy.Fails(ExtPhyFailure::kBadCrc) ? 0x8000 : 0x4000;
      break;
  }
  return described(key == kPmaStatus ? kLivenessDefault : 0);
}

void BehaviourWrite(SimContext& ctx, const Adapter& adapter, Phy& phy, std::uint32_t word, std::uint16_t value) {
  const std::uint32_t key = word & 0x1FFFFF;
  // Stored before the behaviour runs, because Append, Transfer and the mailbox read take their
  // operands from these values.
  phy.regs[key] = value;
  switch (phy.described->kind) {
    case ExtPhyKind::kSpiRom:
      if (key == kMessageIn) Message(ctx, adapter, phy, value);
      break;
    case ExtPhyKind::kSfx7101:
      // Bit 15 clears itself, so a driver polling for the end of a reset sees it done at once.
      // With kNoAnswer it stays set.
      if (key == kSfxControl && !phy.Fails(ExtPhyFailure::kNoAnswer)) phy.regs[key] = value & 0x7FFF;
      if (key == kSpiFifo) phy.fifo.push_back(static_cast<std::uint8_t>(value));
      if (key == kSpiControl && value == 0x0020) phy.fifo.clear();
      // The bytes and their count must already be in place, as the transfer runs within this
      // write.
      if (key == kSpiControl && value == 0x0001) Transfer(phy);
      break;
    case ExtPhyKind::kPzya:
    case ExtPhyKind::kPzyb:
      // A halt forgets the stream and the programming result, so a new download can start. The
      // image and the written registers stay.
      if (key == kProcessorReset && value == 0x8000) {
        phy.halted = true;
        phy.restarted = phy.streaming = phy.programmed = false;
        phy.stream_at = phy.stream_end = 0;
      }
      if (key == kProcessorReset && value == 0x0004) {
        phy.halted = false;
        phy.restarted = true;
      }
      if (key == kMailboxDataLow) {
        if (!phy.Fails(ExtPhyFailure::kNoAnswer)) phy.word_ready = true;
        // For kPzya the write of the low half itself appends the word, so the high half must be
        // written first. kPzyb appends only at mailbox command 0x0029.
        if (phy.streaming && phy.described->kind == ExtPhyKind::kPzya) Append(phy);
      }
      if (key == kMailboxCommand) MailboxCommand(phy, value);
      // Needs a closed, non-empty stream, and runs once until the next halt.
      if (key == kProcessorControl && value == 0x0040 && phy.stream_end > 0 && !phy.programmed) {
        phy.programmed = true;
        // Saves just the streamed part; the rest of the kept image isn't written.
        Keep(ctx, adapter, phy, 0, phy.stream_end);
      }
      break;
  }
}

// The whole word in decimal, port address included: port 1, device 1, register 1 is 0x210001,
// stored as "phy.2162689".
std::string PlainKey(std::uint32_t word) { return "phy." + std::to_string(word); }

// The names of the driver's upgrade commands, in the order of node::kPhyUpgradeMagics.
constexpr const char* kCommandNames[] = {"prepare", "restore", "complete"};
// The names are matched to the magics by index, so a magic added without a name must not compile.
static_assert(std::size(kCommandNames) == std::size(node::kPhyUpgradeMagics));
constexpr std::uint32_t kPrepare = node::kPhyUpgradeMagics[0];
constexpr std::uint32_t kComplete = node::kPhyUpgradeMagics[2];

const char* CommandName(std::uint32_t magic) {
  for (std::size_t i = 0; i < std::size(kCommandNames); ++i) {
    if (node::kPhyUpgradeMagics[i] == magic) return kCommandNames[i];
  }
  return nullptr;
}

}  // namespace

bool Read(SimContext& ctx, Adapter& adapter, std::uint32_t word, std::uint16_t* value) {
  // A described PHY answers every register, with 0 for those it knows nothing about.
  if (const ExtPhyDescription* described = DescriptionAt(adapter, word >> 21 & 0x1F)) {
    ExtPhyBench& bench = BenchOf(adapter);
    std::lock_guard<std::mutex> lock(bench.mutex);
    *value = BehaviourRead(adapter, PhyOf(ctx, adapter, bench, *described), word);
    return true;
  }
  nlohmann::json stored = ctx.state.Get(adapter.name, PlainKey(word));
  // A value written earlier overrides the description.
  if (stored.is_number_unsigned()) {
    *value = stored.get<std::uint16_t>();
    return true;
  }
  auto it = adapter.ten_gig->phy.words.find(word);
  // False means that nothing is known at this address; `value` is left untouched.
  if (it == adapter.ten_gig->phy.words.end()) return false;
  *value = static_cast<std::uint16_t>(it->second);
  return true;
}

bool Write(SimContext& ctx, Adapter& adapter, std::uint32_t word, std::uint16_t value) {
  if (const ExtPhyDescription* described = DescriptionAt(adapter, word >> 21 & 0x1F)) {
    ExtPhyBench& bench = BenchOf(adapter);
    std::lock_guard<std::mutex> lock(bench.mutex);
    BehaviourWrite(ctx, adapter, PhyOf(ctx, adapter, bench, *described), word, value);
    return true;
  }
  // Kept in the lasting state, unlike registers written to a described PHY, which stay in memory.
  // The result is false if the state can't be written.
  return ctx.state.Set(adapter.name, PlainKey(word), value);
}

void Command(SimContext& ctx, Adapter& adapter, const std::string& interface, std::uint32_t magic) {
  const char* name = CommandName(magic);
  char text[32];
  if (name == nullptr) std::snprintf(text, sizeof text, "command 0x%08x", magic);
  const std::string entry = interface + " " + (name != nullptr ? name : text);
  // Every command is recorded in order, for example "eth0 prepare", or with its hex value if
  // unknown. The list comes into being with the first entry.
  ctx.state.Update(adapter.name, [&](nlohmann::json& settings) { settings["ext_phy.commands"].push_back(entry); });
  const bool prepare = magic == kPrepare, complete = magic == kComplete;
  // Restore and unknown commands end here, journaled but without effect on a PHY.
  if (!prepare && !complete) return;
  // The SPI flash PHYs take a download between the prepare and the complete command.
  ExtPhyBench& bench = BenchOf(adapter);
  std::lock_guard<std::mutex> lock(bench.mutex);
  for (const ExtPhyDescription& described : adapter.ten_gig->ext_phys) {
    // Applies to each PHY of this kind on the adapter, whichever interface sent the command.
    if (described.kind != ExtPhyKind::kSfx7101) continue;
    Phy& phy = PhyOf(ctx, adapter, bench, described);
    phy.completed = complete;
    // Transfers change only the copy in memory, so a download without a complete command is not
    // kept for the next run.
    if (complete) Keep(ctx, adapter, phy, 0, phy.image.size());
  }
}

}  // namespace ext_phy
}  // namespace skelder::sim
