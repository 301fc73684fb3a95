#include "vykmapi/base/device_snapshot.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint32_t kUnsetLocation = 0xFFFFFFFF;
constexpr std::uint8_t kRegisterRead = 0;
constexpr std::uint8_t kMemoryRead = 1;

// Whether the snapshot is on (tests turn it off), for every thread.
std::atomic<bool> g_on{true};

// Every read scope looks its key up: hashed, not ordered (nothing walks the runs in order).
struct KeyHash {
  std::size_t operator()(const KeptDeviceReads::Key& k) const noexcept {
    std::uint64_t h = (std::uint64_t{k.domain} << 40) ^ (std::uint64_t{k.bus} << 24) ^ (std::uint64_t{k.device} << 8) ^
                      static_cast<std::uint64_t>(k.block);
    h ^= std::uint64_t{k.base} * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// A kept answer's bytes as runs: each pair a byte that counts zeros and a byte that counts the
// other bytes that follow them. A run of other bytes goes on over single zeros and ends before two
// or more (or at 255 bytes). Runs never take more than twice the bytes; a larger answer is kept
// as it is.
constexpr std::size_t kRunsAtMost = 2048;

constexpr bool kWords = std::endian::native == std::endian::little;

// `n` bytes (at most 255) from `from` to `to`, a word at a time where the machine reads words so.
[[gnu::always_inline]] inline void CopyOthers(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  if constexpr (kWords) {
    if (n >= 8) {
      // Whole words, then the last word of the run (over bytes copied already).
      for (std::size_t at = 0; at + 8 < n; at += 8) std::memcpy(to + at, from + at, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
      return;
    }
    if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
      return;
    }
  }
  for (std::size_t at = 0; at < n; ++at) to[at] = from[at];
}

// Where the runs of in[0..n) (n at most kRunsAtMost) end, as bits (bit j % 64 of word j / 64
// stands for in[j]): `others` has the bits of the other bytes and bit n set, `pairs` the bits of
// the zeros that a zero follows, the bits from n on set (as if zeros followed the answer). Both
// have room for kMaskWords words, of which the first n / 64 + 1 are set.
constexpr std::size_t kMaskWords = kRunsAtMost / 64 + 1;
void RunMasks(const std::uint8_t* in, std::size_t n, std::uint64_t* others, std::uint64_t* pairs) {
  // The zero bytes' bits, a word of them at a time, and the word of the bytes from n on.
  const std::size_t words = n / 64 + 1;
  std::uint64_t zeros[kMaskWords + 1];
  std::size_t j = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step.
  const __m128i zero = _mm_setzero_si128();
  const auto sixteen = [&](std::size_t at) -> std::uint64_t {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
  };
  for (; j + 64 <= n; j += 64) {
    zeros[j / 64] = sixteen(j) | sixteen(j + 16) << 16 | sixteen(j + 32) << 32 | sixteen(j + 48) << 48;
  }
  std::uint64_t last = 0;
  unsigned at = 0;
  for (; j + 16 <= n; j += 16, at += 16) last |= sixteen(j) << at;
  if (j < n && n >= 16) {
    // The bytes left: the last sixteen of the answer, less those looked at already.
    const std::size_t left = n - j;
    last |= sixteen(n - 16) >> (16 - left) << at;
    at += static_cast<unsigned>(left);
    j = n;
  }
#else
  for (; j + 64 <= n; j += 64) {
    std::uint64_t word = 0;
    for (unsigned b = 0; b < 64; ++b) word |= std::uint64_t{in[j + b] == 0} << b;
    zeros[j / 64] = word;
  }
  std::uint64_t last = 0;
  unsigned at = 0;
#endif
  // The bytes left of the last word, one by one; the bits from n on set.
  for (; j < n; ++j, ++at) last |= std::uint64_t{in[j] == 0} << at;
  zeros[n / 64] = last | ~std::uint64_t{0} << at;
  zeros[words] = ~std::uint64_t{0};
  for (std::size_t w = 0; w < words; ++w) {
    others[w] = ~zeros[w];
    pairs[w] = zeros[w] & (zeros[w] >> 1 | zeros[w + 1] << 63);
  }
  others[n / 64] |= std::uint64_t{1} << (n % 64);
}

// The place of the first set bit of `mask` from bit `at` on, counted from `at`: a bit at or
// after `at` is set.
[[gnu::always_inline]] inline std::size_t ToFirstBit(const std::uint64_t* mask, std::size_t at) {
  std::size_t w = at / 64;
  std::uint64_t bits = mask[w] & ~std::uint64_t{0} << (at % 64);
  while (bits == 0) bits = mask[++w];
  return w * 64 + static_cast<std::size_t>(std::countr_zero(bits)) - at;
}

// Where an answer has this many bytes after a run's other bytes, they are copied as whole pieces of
// this size.
constexpr std::size_t kPiece = 16;

// The runs of in[0..n) (n at most kRunsAtMost) into `out` (room for 2 * n + 16 bytes); answers
// how many it wrote. A run's zeros end at the next other byte (or n), its other bytes before the
// next two zeros in a row (or a last zero); either at 255.
std::size_t ZeroRuns(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  std::uint64_t others[kMaskWords];
  std::uint64_t pairs[kMaskWords];
  RunMasks(in, n, others, pairs);
  std::size_t o = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t zero_run = std::min<std::size_t>(ToFirstBit(others, i), 255);
    i += zero_run;
    const std::size_t other_run = i < n ? std::min<std::size_t>(ToFirstBit(pairs, i), 255) : 0;
    out[o++] = static_cast<std::uint8_t>(zero_run);
    out[o++] = static_cast<std::uint8_t>(other_run);
    if (i + other_run + kPiece <= n) [[likely]] {
      // As pieces: what they write past the run is written again after it (or is past the form).
      std::memcpy(out + o, in + i, kPiece);
      if (other_run > kPiece) [[unlikely]] {
        for (std::size_t at = kPiece; at < other_run; at += kPiece) std::memcpy(out + o + at, in + i + at, kPiece);
      }
    } else {
      CopyOthers(out + o, in + i, other_run);
    }
    o += other_run;
    i += other_run;
  }
  return o;
}

// The `n` bytes that ZeroRuns made `runs` of, into `out`: all zeros first, then the other bytes
// in their places.
void FromZeroRuns(const std::uint8_t* runs, std::size_t n, std::uint8_t* out) {
  std::memset(out, 0, n);
  for (std::size_t o = 0; o < n;) {
    const std::size_t zeros = runs[0];
    const std::size_t others = runs[1];
    runs += 2;
    CopyOthers(out + o + zeros, runs, others);
    runs += others;
    o += zeros + others;
  }
}

// Room for the kept form of an answer of at most kRunsAtMost bytes.
using RunsRoom = std::uint8_t[2 * kRunsAtMost + 16];

// An answer of at most this many bytes (a word or two) is kept as it is too: its runs would take
// about as many bytes, and its bytes are copied for less than undoing runs takes.
constexpr std::size_t kBytesAtMost = 8;
bool KeptAsItIs(std::size_t n) { return n <= kBytesAtMost || n > kRunsAtMost; }

// The form in which an answer of `n` bytes is kept: its runs (written into `room`), or its bytes
// as they are when it is small or larger than kRunsAtMost bytes. Which of the two follows from `n`.
std::string_view KeptForm(const void* answer, std::size_t n, RunsRoom& room) {
  const auto* in = static_cast<const std::uint8_t*>(answer);
  if (KeptAsItIs(n)) return {reinterpret_cast<const char*>(in), n};
  return {reinterpret_cast<const char*>(room), ZeroRuns(in, n, room)};
}

// The `n` bytes of an answer from its kept form, into `out`.
void FromKeptForm(const void* kept, std::size_t n, void* out) {
  if (KeptAsItIs(n)) {
    std::memcpy(out, kept, n);
    return;
  }
  FromZeroRuns(static_cast<const std::uint8_t*>(kept), n, static_cast<std::uint8_t*>(out));
}

// Drivers' answers, by interface and request, with what a reader made of them. A scan keeps some
// eight a function: each is an entry of a table reached through open-addressed slots, its bytes
// and its interface's name in a store of blocks (the name once for the run of answers of one
// interface), instead of a node and a string or two an answer. Most of an answer's bytes are
// zeros (the unused room of its texts and fields): its bytes are kept as runs (ZeroRuns).
class KeptAnswers {
 public:
  struct Entry {
    const char* name;
    const std::uint8_t* bytes;  // the answer's kept form (KeptForm)
    std::uint32_t request;
    std::uint32_t length;
  };

  // The answer's bytes into `out` (e.length of them).
  static void Copy(const Entry& e, void* out) { FromKeptForm(e.bytes, e.length, out); }

  bool empty() const { return count_ == 0; }

  // The entry and (in *number) its place among the entries. A slot whose tag differs holds
  // another answer: its entry is not looked at.
  Entry* Find(const char* service, std::uint32_t request, std::uint32_t* number = nullptr) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    // The name looked up last, when `service` is that name: its hash is known, and an entry
    // holding that kept name needs no compare of the texts.
    const bool same_name = last_found_ != nullptr && std::strcmp(last_found_, service) == 0;
    const char* known = same_name ? last_found_ : nullptr;
    const std::uint64_t name_hash = same_name ? last_found_hash_ : NameHash(service);
    const std::uint64_t h = Hash(name_hash, request);
    const std::uint32_t tag = Tag(h);
    for (std::size_t i = static_cast<std::size_t>(h) & mask; slots_[i] != 0; i = (i + 1) & mask) {
      const std::uint32_t slot = slots_[i];
      if ((slot & ~kNumberMask) != tag) continue;
      Entry& e = At((slot & kNumberMask) - 1);
      if (e.request == request && (e.name == known || std::strcmp(e.name, service) == 0)) {
        if (number != nullptr) *number = (slot & kNumberMask) - 1;
        last_found_ = e.name;
        last_found_hash_ = name_hash;
        return &e;
      }
    }
    return nullptr;
  }

  // Keeps the answer (in place of one kept before, whose reading goes).
  void Put(const char* service, std::uint32_t request, const void* bytes, std::size_t length) {
    std::uint32_t number = 0;
    Entry* e = Find(service, request, &number);
    if (e == nullptr) {
      if (count_ >= kMostEntries) return;  // not kept: asked of the driver again
      if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
      // The interface's name is kept once for the answers of it kept one after another, and
      // shared with the one found last when it is that name.
      const bool found_name = last_found_ != nullptr && std::strcmp(last_found_, service) == 0;
      const bool same_name = !found_name && last_name_ != nullptr && std::strcmp(last_name_, service) == 0;
      last_name_ = found_name ? last_found_ : same_name ? last_name_ : KeepName(service);
      e = &Add(Entry{last_name_, nullptr, request, 0});
      Place(static_cast<std::uint32_t>(count_));
    } else if (!readings_.empty()) {
      readings_.erase(number);
    }
    RunsRoom runs;
    const std::string_view kept = KeptForm(bytes, length, runs);
    std::uint8_t* room = Take(kept.size());
    if (!kept.empty()) std::memcpy(room, kept.data(), kept.size());
    e->bytes = room;
    e->length = static_cast<std::uint32_t>(length);
  }

  // Room for `length` bytes in the store of the answers (forgotten with them).
  std::uint8_t* Room(std::size_t length) { return Take(length); }

  // The reading of entry `number` (as Find tells it).
  const KeptAnswerReading* Reading(std::uint32_t number) const {
    if (readings_.empty()) return nullptr;
    const auto it = readings_.find(number);
    return it != readings_.end() ? it->second.get() : nullptr;
  }
  void SetReading(std::uint32_t number, std::unique_ptr<const KeptAnswerReading> reading) {
    readings_[number] = std::move(reading);
  }

  void clear() {
    chunks_.clear();
    count_ = 0;
    slots_.clear();
    slots_.shrink_to_fit();
    blocks_.clear();
    free_ = 0;
    last_name_ = nullptr;
    last_found_ = nullptr;
    readings_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 8192;

  // A slot: the entry's number (1-based) in its low bits, the top byte of its hash above them.
  static constexpr unsigned kNumberBits = 24;
  static constexpr std::uint32_t kNumberMask = (std::uint32_t{1} << kNumberBits) - 1;
  static constexpr std::size_t kMostEntries = kNumberMask;

  // An entry's hash: its interface name's (the same for all its requests), mixed with the request.
  static std::uint64_t NameHash(const char* service) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char* c = service; *c != '\0'; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 0x100000001b3ull;
    return h;
  }
  static std::uint64_t Hash(std::uint64_t name_hash, std::uint32_t request) {
    const std::uint64_t h = (name_hash ^ request) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
  }
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 56) << kNumberBits; }
  // Puts entry number `n` (1-based) into its slot.
  void Place(std::uint32_t n) {
    const Entry& e = At(n - 1);
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t h = Hash(NameHash(e.name), e.request);
    std::size_t i = static_cast<std::size_t>(h) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = n | Tag(h);
  }
  void Grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    for (std::uint32_t n = 1; n <= count_; ++n) Place(n);
  }
  // Room for `length` bytes in the store: in its last block, or a block of its own when large.
  std::uint8_t* Take(std::size_t length) {
    if (length > kBlock / 4) return blocks_.emplace_back(std::make_unique<std::uint8_t[]>(length)).get();
    if (blocks_.empty() || free_ < length) {
      blocks_.push_back(std::make_unique<std::uint8_t[]>(kBlock));
      free_ = kBlock;
      last_block_ = blocks_.back().get();
    }
    std::uint8_t* room = last_block_ + (kBlock - free_);
    free_ -= length;
    return room;
  }
  const char* KeepName(const char* service) {
    const std::size_t size = std::strlen(service) + 1;
    auto* room = reinterpret_cast<char*>(Take(size));
    std::memcpy(room, service, size);
    return room;
  }

  // The entries in chunks of kChunk: one stays where it is while more are kept.
  static constexpr std::size_t kChunk = 64;
  Entry& At(std::size_t n) const { return chunks_[n / kChunk][n % kChunk]; }
  Entry& Add(const Entry& e) {
    if (count_ % kChunk == 0) chunks_.push_back(std::make_unique_for_overwrite<Entry[]>(kChunk));
    Entry& room = At(count_++);
    room = e;
    return room;
  }
  std::vector<std::unique_ptr<Entry[]>> chunks_;
  std::size_t count_ = 0;
  std::vector<std::uint32_t> slots_;  // tag and entry number + 1, or 0; a power of two, at most 3/4 full
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::uint8_t* last_block_ = nullptr;  // the block bytes are taken from
  std::size_t free_ = 0;                // its bytes not taken yet
  const char* last_name_ = nullptr;
  const char* last_found_ = nullptr;  // the kept name of the entry found last, and its NameHash
  std::uint64_t last_found_hash_ = 0;
  std::unordered_map<std::uint32_t, std::unique_ptr<const KeptAnswerReading>> readings_;  // by entry
};

// An entry's answer (see ReplayEntryAnswer): what the caller asked, what the entry answered, and
// the chains' change count they were read at. A caller asks with a zeroed record but for its
// first word (the version): such a record is kept as that word alone; another is kept whole.
// The asked record and the answer, in its kept form (KeptForm), are kept in the store of the
// drivers' answers.
struct EntryAnswer {
  std::uint64_t key = 0;           // EntryKey
  std::uint8_t* asked = nullptr;   // the asked record, unless asked_rest_zero
  std::size_t asked_room = 0;      // the bytes of its place in the store (kept again: reused)
  std::size_t asked_length = 0;    // its bytes
  std::uint32_t first_word = 0;    // the asked record's first word, when asked_rest_zero
  bool asked_rest_zero = false;    // the asked record was that word, zeros after it
  std::uint8_t* answer = nullptr;  // in the store of the drivers' answers
  std::size_t room = 0;            // the bytes of its place there (an answer kept again reuses it)
  std::size_t length = 0;          // the answer's bytes
  std::uint64_t chain = 0;
};

// The entries' answers by key, without a node each: in chunks of kChunk (one stays where it is
// while more are kept, until they are cleared), found through open-addressed slots.
class EntryAnswers {
 public:
  bool empty() const { return count_ == 0; }

  EntryAnswer* Find(std::uint64_t key) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key) & mask; slots_[i] != 0; i = (i + 1) & mask) {
      EntryAnswer& a = At(slots_[i] - 1);
      if (a.key == key) return &a;
    }
    return nullptr;
  }

  // The answer kept for `key`, or a new empty one.
  EntryAnswer& FindOrAdd(std::uint64_t key) {
    if (EntryAnswer* a = Find(key)) return *a;
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    if (count_ % kChunk == 0) chunks_.push_back(std::make_unique<EntryAnswer[]>(kChunk));
    EntryAnswer& a = At(count_++);
    a.key = key;
    Place(static_cast<std::uint32_t>(count_));
    return a;
  }

  void clear() {
    chunks_.clear();
    count_ = 0;
    slots_.clear();
    slots_.shrink_to_fit();
  }

 private:
  static constexpr std::size_t kChunk = 64;
  static std::size_t Hash(std::uint64_t key) {
    const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  EntryAnswer& At(std::size_t n) const { return chunks_[n / kChunk][n % kChunk]; }
  // Puts answer number `n` (1-based) into its slot.
  void Place(std::uint32_t n) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(At(n - 1).key) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = n;
  }
  void Grow() {
    slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
    for (std::uint32_t n = 1; n <= count_; ++n) Place(n);
  }
  std::vector<std::unique_ptr<EntryAnswer[]>> chunks_;
  std::size_t count_ = 0;
  std::vector<std::uint32_t> slots_;  // answer number + 1, or 0; a power of two, at most 3/4 full
};

// What a scan keeps: the runs, and the functions whose own read of a block failed (their later
// runs of that block go to the device, as without the snapshot, instead of a sibling's run).
struct KeptRuns {
  std::unordered_map<KeptDeviceReads::Key, std::shared_ptr<const KeptDeviceReads::Run>, KeyHash> runs;
  std::unordered_map<KeptDeviceReads::Key, std::vector<std::string>, KeyHash> failing;
  KeptAnswers answers;
  // Entries' answers, by entry and handle (EntryKey): what the caller asked, what the entry
  // answered, and the chains' change count they were read at (EntryAnswers, above).
  using EntryAnswer = ::EntryAnswer;
  EntryAnswers entry_answers;
  // The answer each entry read last, as its bytes: a command's readers ask for one function's
  // answer one after another right after it was read, and each of them gets a copy of these bytes
  // instead of undoing the runs. `kept` names the entry answer they are (its node stays while the
  // map is not cleared, and only RecordEntryAnswer changes it, which sets these).
  struct LastEntryAnswer {
    const EntryAnswer* kept = nullptr;
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t room = 0;
  };
  static constexpr std::size_t kEntries = 2;
  LastEntryAnswer last_entry[kEntries];
  // Words kept one by one (the key's base is the word's address), and the functions whose own
  // read of a block's word failed (keyed with base 0).
  std::unordered_map<KeptDeviceReads::Key, std::uint32_t, KeyHash> words;
  std::unordered_map<KeptDeviceReads::Key, std::vector<std::string>, KeyHash> failing_words;
  bool Failing(const char* service, const KeptDeviceReads::Key& key) const { return Listed(failing, service, key); }
  static bool Listed(const std::unordered_map<KeptDeviceReads::Key, std::vector<std::string>, KeyHash>& lists,
                     const char* service, const KeptDeviceReads::Key& key) {
    if (lists.empty()) return false;  // as a rule: no read has failed
    auto it = lists.find(key);
    if (it == lists.end()) return false;
    for (const std::string& name : it->second) {
      if (name == service) return true;
    }
    return false;
  }
  void clear() {
    runs.clear();
    failing.clear();
    answers.clear();
    entry_answers.clear();
    for (LastEntryAnswer& last : last_entry) last.kept = nullptr;
    words.clear();
    failing_words.clear();
  }
};
// What a scan keeps belongs to the thread that opened it, as its scopes do: the outermost scan's
// depth and what it keeps, and what the last outermost scan kept, for a scan that takes it up
// (until a request that may change a device, or another scan). A request that may change a
// device, made on any thread, moves the generation on; a thread whose state is of an older
// generation forgets it before it answers anything from it or keeps anything in it (CatchUp).
constinit thread_local int g_depth = 0;
constinit thread_local KeptRuns* g_kept = nullptr;
constinit thread_local std::unique_ptr<KeptRuns> g_last;
std::atomic<std::uint64_t> g_generation{0};
constinit thread_local std::uint64_t t_generation = 0;

[[gnu::noinline]] void ForgetOutdated(std::uint64_t now) {
  t_generation = now;
  if (g_kept != nullptr) g_kept->clear();
  g_last.reset();
}

// Asked by every look-up: as a rule the generation stays, and nothing more is done.
[[gnu::always_inline]] inline void CatchUp() {
  const std::uint64_t now = g_generation.load(std::memory_order_acquire);
  if (now != t_generation) [[unlikely]] ForgetOutdated(now);
}

bool Outdated(std::uint64_t generation) { return generation != g_generation.load(std::memory_order_acquire); }

constinit thread_local KeptDeviceReads* t_scope = nullptr;
constinit thread_local int t_live = 0;

KeptDeviceReads* OpenScope() { return t_live == 0 ? t_scope : nullptr; }

}  // namespace

// One read of a run: a register word, or bytes of EEPROM or NVM kept in the run's byte store.
struct KeptDeviceReads::Run {
  struct Read {
    std::uint32_t address;
    std::uint32_t length;
    std::uint32_t space;
    std::uint32_t value;  // a register's value; the first byte's place in `bytes` for memory
    std::uint8_t kind;
  };
  std::vector<Read> reads;
  std::vector<std::uint8_t> bytes;
};

KeptDeviceReads::KeptDeviceReads(const AdapterRecord* rec, KeptBlock block, std::uint32_t base) : outer_(t_scope) {
  t_scope = this;
  CatchUp();
  generation_ = t_generation;
  if (!g_on || g_kept == nullptr || rec == nullptr || rec->pci_bus == kUnsetLocation ||
      rec->pci_device == kUnsetLocation) {
    return;
  }
  service_ = rec->service_name;
  key_ = {rec->pci_domain, rec->pci_bus, rec->pci_device, block, base};
  if (g_kept->Failing(service_, key_)) return;
  active_ = true;
  if (auto it = g_kept->runs.find(key_); it != g_kept->runs.end()) {
    replay_ = it->second;
    next_ = replay_->reads.data();
    end_ = replay_->reads.data() + replay_->reads.size();
  } else {
    recording_ = std::make_unique<Run>();
  }
}

KeptDeviceReads::~KeptDeviceReads() {
  t_scope = outer_;
  CatchUp();
  // A run read while a request on another thread may have changed the device is not kept.
  if (active_ && recording_ && g_kept != nullptr && !recording_->reads.empty() && generation_ == t_generation) {
    // Kept for the rest of the scan: without the room its vectors grew into.
    recording_->reads.shrink_to_fit();
    recording_->bytes.shrink_to_fit();
    g_kept->runs[key_] = std::shared_ptr<const Run>(std::move(recording_));
  }
}

inline bool KeptDeviceReads::Mine(const char* service) const {
  // The transports pass the record's own name, so the text is compared only for a copy of it.
  return active_ && service != nullptr && (service == service_ || std::strcmp(service, service_) == 0);
}

void KeptDeviceReads::Forget() { Abandon(false); }

void KeptDeviceReads::Abandon(bool drop_kept) {
  if (drop_kept && g_kept != nullptr) g_kept->runs.erase(key_);
  active_ = false;
  replay_.reset();
  next_ = end_ = nullptr;
  recording_.reset();
}

bool KeptDeviceReads::Replay(const char* service, std::uint8_t kind, std::uint32_t space, std::uint32_t address,
                             std::uint32_t length, std::uint32_t* value, std::uint8_t* bytes) {
  if (next_ == nullptr || !Mine(service)) return false;
  if (Outdated(generation_)) {
    Abandon(false);
    return false;
  }
  const auto* r = static_cast<const Run::Read*>(next_);
  if (r != end_ && r->address == address && r->length == length && r->space == space && r->kind == kind) {
    next_ = r + 1;
    if (kind == kRegisterRead) {
      *value = r->value;
    } else {
      std::memcpy(bytes, replay_->bytes.data() + r->value, length);
    }
    return true;
  }
  // The reader asks for something the kept run does not hold: the device answers from here on.
  Abandon(true);
  return false;
}

bool KeptDeviceReads::ReplayWords(const char* service, std::uint32_t space, std::uint32_t address, std::uint32_t count,
                                  std::uint32_t* out) {
  if (next_ == nullptr || !Mine(service) || Outdated(generation_)) return false;
  const auto* first = static_cast<const Run::Read*>(next_);
  const auto* end = static_cast<const Run::Read*>(end_);
  if (static_cast<std::size_t>(end - first) < count) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Run::Read& r = first[i];
    if (r.address != address + 4 * i || r.length != 4 || r.space != space || r.kind != kRegisterRead) return false;
    out[i] = r.value;
  }
  next_ = first + count;
  return true;
}

void KeptDeviceReads::Record(const char* service, std::uint8_t kind, std::uint32_t space, std::uint32_t address,
                             std::uint32_t length, bool read, std::uint32_t value, const std::uint8_t* bytes) {
  if (!recording_ || !Mine(service)) return;
  if (Outdated(generation_)) {
    Abandon(false);
    return;
  }
  if (!read) {
    if (g_kept != nullptr && !g_kept->Failing(service_, key_)) g_kept->failing[key_].emplace_back(service_);
    Abandon(false);
    return;
  }
  Run& run = *recording_;
  if (kind == kMemoryRead) {
    value = static_cast<std::uint32_t>(run.bytes.size());
    run.bytes.insert(run.bytes.end(), bytes, bytes + length);
  }
  run.reads.push_back({address, length, space, value, kind});
}

LiveDeviceReads::LiveDeviceReads() { ++t_live; }
LiveDeviceReads::~LiveDeviceReads() { --t_live; }

bool ReplayRegister(const char* service, std::uint32_t space, std::uint32_t address, std::uint32_t* value) {
  KeptDeviceReads* scope = OpenScope();
  return scope != nullptr && scope->Replay(service, kRegisterRead, space, address, 4, value, nullptr);
}

bool ReplayRegisterWords(const char* service, std::uint32_t space, std::uint32_t address, std::uint32_t count,
                         std::uint32_t* out) {
  KeptDeviceReads* scope = OpenScope();
  return scope != nullptr && scope->ReplayWords(service, space, address, count, out);
}

void RecordRegister(const char* service, std::uint32_t space, std::uint32_t address, bool read, std::uint32_t value) {
  if (KeptDeviceReads* scope = OpenScope()) scope->Record(service, kRegisterRead, space, address, 4, read, value, nullptr);
}

bool ReplayMemory(const char* service, std::uint32_t offset, std::uint32_t length, std::uint8_t* out) {
  KeptDeviceReads* scope = OpenScope();
  return scope != nullptr && out != nullptr && scope->Replay(service, kMemoryRead, 0, offset, length, nullptr, out);
}

void RecordMemory(const char* service, std::uint32_t offset, std::uint32_t length, bool read, const std::uint8_t* data) {
  if (KeptDeviceReads* scope = OpenScope()) {
    scope->Record(service, kMemoryRead, 0, offset, length, read && data != nullptr, 0, data);
  }
}

namespace {

[[gnu::always_inline]] inline bool KeepsWords(const AdapterRecord* rec) {
  CatchUp();
  return g_on && g_kept != nullptr && t_live == 0 && rec != nullptr && rec->pci_bus != kUnsetLocation &&
         rec->pci_device != kUnsetLocation;
}

KeptDeviceReads::Key WordKey(const AdapterRecord* rec, KeptBlock block, std::uint32_t address) {
  return {rec->pci_domain, rec->pci_bus, rec->pci_device, block, address};
}

}  // namespace

bool ReplayKeptWord(const AdapterRecord* rec, KeptBlock block, std::uint32_t address, std::uint32_t* value) {
  if (!KeepsWords(rec) || g_kept->words.empty()) return false;
  if (!g_kept->failing_words.empty() && KeptRuns::Listed(g_kept->failing_words, rec->service_name, WordKey(rec, block, 0))) {
    return false;
  }
  auto it = g_kept->words.find(WordKey(rec, block, address));
  if (it == g_kept->words.end()) return false;
  *value = it->second;
  return true;
}

void RecordKeptWord(const AdapterRecord* rec, KeptBlock block, std::uint32_t address, bool read, std::uint32_t value,
                    std::uint64_t before) {
  if (!KeepsWords(rec)) return;
  if (read) {
    if (Outdated(before)) return;
    g_kept->words[WordKey(rec, block, address)] = value;
    return;
  }
  const KeptDeviceReads::Key key = WordKey(rec, block, 0);
  if (!KeptRuns::Listed(g_kept->failing_words, rec->service_name, key)) {
    g_kept->failing_words[key].emplace_back(rec->service_name);
  }
}

namespace {

[[gnu::always_inline]] inline bool KeepsAnswers(const char* service) {
  CatchUp();
  return g_on && g_kept != nullptr && t_live == 0 && service != nullptr;
}

}  // namespace

bool ReplayDriverAnswer(const char* service, std::uint32_t request, void* out, std::size_t length) {
  if (!KeepsAnswers(service) || out == nullptr || g_kept->answers.empty()) return false;
  const KeptAnswers::Entry* kept = g_kept->answers.Find(service, request);
  if (kept == nullptr || kept->length != length) return false;
  KeptAnswers::Copy(*kept, out);
  return true;
}

void RecordDriverAnswer(const char* service, std::uint32_t request, const void* answer, std::size_t length,
                        std::uint64_t before) {
  if (!KeepsAnswers(service) || answer == nullptr || Outdated(before)) return;
  g_kept->answers.Put(service, request, answer, length);
}

const KeptAnswerReading* KeptReading(const char* service, std::uint32_t request) {
  if (!KeepsAnswers(service) || g_kept->answers.empty()) return nullptr;
  std::uint32_t number = 0;
  return g_kept->answers.Find(service, request, &number) != nullptr ? g_kept->answers.Reading(number) : nullptr;
}

bool ReplayDriverAnswerAndReading(const char* service, std::uint32_t request, void* out, std::size_t length,
                                  const KeptAnswerReading** reading) {
  *reading = nullptr;
  if (!KeepsAnswers(service) || out == nullptr || g_kept->answers.empty()) return false;
  std::uint32_t number = 0;
  const KeptAnswers::Entry* kept = g_kept->answers.Find(service, request, &number);
  if (kept == nullptr || kept->length != length) return false;
  KeptAnswers::Copy(*kept, out);
  *reading = g_kept->answers.Reading(number);
  return true;
}

void KeepReading(const char* service, std::uint32_t request, std::unique_ptr<const KeptAnswerReading> reading) {
  if (!KeepsAnswers(service) || g_kept->answers.empty()) return;
  std::uint32_t number = 0;
  if (g_kept->answers.Find(service, request, &number) != nullptr) g_kept->answers.SetReading(number, std::move(reading));
}

namespace {

std::uint64_t EntryKey(KeptEntry entry, std::uint32_t handle) {
  return std::uint64_t{static_cast<std::uint8_t>(entry)} << 32 | handle;
}

constexpr std::size_t kFirstWord = sizeof(std::uint32_t);

// Whether the bytes of `record` after its first word are all zero (looked at sixteen bytes at a
// time where the machine has them, the last sixteen over bytes looked at already).
bool RestZero(const void* record, std::size_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(record);
  if (length <= kFirstWord) return true;
#if defined(__SSE2__)
  if (length - kFirstWord >= 16) {
    const auto at = [bytes](std::size_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)); };
    __m128i any = at(length - 16);
    std::size_t i = kFirstWord;
    for (; i + 64 <= length; i += 64) {
      any = _mm_or_si128(any, _mm_or_si128(_mm_or_si128(at(i), at(i + 16)), _mm_or_si128(at(i + 32), at(i + 48))));
    }
    for (; i + 16 <= length; i += 16) any = _mm_or_si128(any, at(i));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
  }
#endif
  for (std::size_t i = kFirstWord; i < length; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

bool SameAsked(const KeptRuns::EntryAnswer& kept, const void* asked, std::size_t length) {
  if (kept.asked_rest_zero) {
    return length >= kFirstWord && std::memcmp(&kept.first_word, asked, kFirstWord) == 0 && RestZero(asked, length);
  }
  return kept.asked_length == length && std::memcmp(kept.asked, asked, length) == 0;
}

// The last answer of `entry`'s slot, or null for an entry without one.
KeptRuns::LastEntryAnswer* LastAnswerOf(KeptEntry entry) {
  const auto n = static_cast<std::size_t>(entry);
  return n < KeptRuns::kEntries ? &g_kept->last_entry[n] : nullptr;
}

// `kept`'s bytes (`answer`, `length` of them) become the last answer of its entry. A large answer
// is kept as it is and copied from there anyway.
void RememberEntryAnswer(KeptEntry entry, const KeptRuns::EntryAnswer& kept, const void* answer, std::size_t length) {
  KeptRuns::LastEntryAnswer* last = LastAnswerOf(entry);
  if (last == nullptr) return;
  if (length > kRunsAtMost) {
    last->kept = nullptr;
    return;
  }
  if (last->room < length) {
    last->bytes = std::make_unique_for_overwrite<std::uint8_t[]>(length);
    last->room = length;
  }
  std::memcpy(last->bytes.get(), answer, length);
  last->kept = &kept;
}

}  // namespace

bool ReplayEntryAnswer(KeptEntry entry, std::uint32_t handle, std::uint64_t chain, const void* asked, void* answer,
                       std::size_t length) {
  if (!KeepsAnswers("") || asked == nullptr || answer == nullptr || g_kept->entry_answers.empty()) return false;
  const KeptRuns::EntryAnswer* found = g_kept->entry_answers.Find(EntryKey(entry, handle));
  if (found == nullptr) return false;
  const KeptRuns::EntryAnswer& kept = *found;
  if (kept.chain != chain || kept.length != length || !SameAsked(kept, asked, length)) return false;
  // What was asked is looked at first: `asked` may be the record `answer` fills.
  if (const KeptRuns::LastEntryAnswer* last = LastAnswerOf(entry); last != nullptr && last->kept == &kept) {
    std::memcpy(answer, last->bytes.get(), length);
    return true;
  }
  FromKeptForm(kept.answer, length, answer);
  return true;
}

void RecordEntryAnswer(KeptEntry entry, std::uint32_t handle, std::uint64_t chain, const void* asked,
                       const void* answer, std::size_t length, std::uint64_t before) {
  if (!KeepsAnswers("") || asked == nullptr || answer == nullptr || Outdated(before)) return;
  KeptRuns::EntryAnswer& kept = g_kept->entry_answers.FindOrAdd(EntryKey(entry, handle));
  kept.asked_rest_zero = length >= kFirstWord && RestZero(asked, length);
  if (kept.asked_rest_zero) {
    std::memcpy(&kept.first_word, asked, kFirstWord);
    kept.asked_length = 0;
  } else {
    if (kept.asked == nullptr || kept.asked_room < length) {
      kept.asked = g_kept->answers.Room(length);
      kept.asked_room = length;
    }
    if (length != 0) std::memcpy(kept.asked, asked, length);
    kept.asked_length = length;
  }
  kept.length = length;
  RunsRoom runs;
  const std::string_view form = KeptForm(answer, length, runs);
  if (kept.answer == nullptr || kept.room < form.size()) {
    kept.answer = g_kept->answers.Room(form.size());
    kept.room = form.size();
  }
  if (!form.empty()) std::memcpy(kept.answer, form.data(), form.size());
  kept.chain = chain;
  RememberEntryAnswer(entry, kept, answer, length);
}

void ForgetDeviceSnapshot() {
  // Every thread's scan forgets too, at its next use.
  t_generation = g_generation.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (g_kept != nullptr) g_kept->clear();
  g_last.reset();
  // Runs being answered stop; a run being read from the device is no longer what the device holds.
  for (KeptDeviceReads* scope = t_scope; scope != nullptr; scope = scope->Outer()) scope->Forget();
}

std::uint64_t DeviceSnapshotGeneration() { return g_generation.load(std::memory_order_acquire); }

void OpenDeviceSnapshot(bool take_up_last) {
  CatchUp();
  if (g_depth++ != 0) return;
  g_kept = take_up_last && g_last ? g_last.release() : new KeptRuns;
  g_last.reset();
}

void CloseDeviceSnapshot() {
  if (g_depth == 0 || --g_depth != 0) return;
  g_last.reset(g_kept);
  g_kept = nullptr;
}

void SetDeviceSnapshotForTesting(bool on) { g_on = on; }

std::size_t KeptRunsForTesting() { return g_kept != nullptr ? g_kept->runs.size() : 0; }

std::size_t KeptWordsForTesting() { return g_kept != nullptr ? g_kept->words.size() : 0; }

std::vector<std::uint8_t> KeptFormForTesting(const void* answer, std::size_t length) {
  RunsRoom room;
  const std::string_view form = KeptForm(answer, length, room);
  return {form.begin(), form.end()};
}
