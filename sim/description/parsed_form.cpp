/*
 * Saves a parsed host as a flat run of bytes and makes a host from such bytes again. One list of
 * fields per record serves both directions: Writer appends the fields it is handed and Reader
 * fills them, so the two agree on the order without tags in the data. A header in front ties the
 * form to the form version and to the source text's length and hash. Reading checks that header
 * first, then takes the fields from memory or from a file, and lastly sets the root and builds the
 * index. Any mismatch, shortage or surplus of bytes gives null instead of a partly filled host.
 */
#include "sim/description/parsed_form.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace skelder::sim {
namespace {

// A new field of a record below is a field of the form too: each record's size is checked here,
// so that one cannot be added without the list of its fields (and the form's version) moving on.
constexpr std::uint32_t kFormVersion = 6;
// Eight characters without a closing zero, to fill the header's `magic` exactly.
constexpr char kMagic[8] = {'s', 'k', 'h', 'o', 's', 't', 'p', 'f'};


// Writes the fields it is given, in order.
class Writer {
 public:
  std::string bytes;
  template <class... T>
  void operator()(const T&... fields) {
    (Put(fields), ...);
  }

 private:
  template <class T>
  void Put(const T& v) {
    // Numbers and enums go out as they lie in memory, in the machine's own byte order. Records go
    // field by field through Fields, so their padding never reaches the form.
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    } else {
      // Fields takes a mutable reference because Reader shares it; the cast is sound as long as
      // Writer only reads through it.
      Fields(*this, const_cast<T&>(v));
    }
  }
  void Put(const std::string& s) {
    // The length goes first, as 64 bits, so that text may hold zero bytes and Reader knows how
    // much to take.
    Put(static_cast<std::uint64_t>(s.size()));
    bytes.append(s);
  }
  template <class T>
  void Put(const std::vector<T>& v) {
    Put(static_cast<std::uint64_t>(v.size()));
    for (const T& e : v) Put(e);
  }
  // No mark for null is written, so the pointer must hold an object; Reader likewise makes one
  // each time.
  template <class T>
  void Put(const std::unique_ptr<T>& p) {
    Put(*p);
  }
  void Put(const std::shared_ptr<const DriverInfo>& p) { Put(*p); }
  template <class T, std::size_t N>
  void Put(const std::array<T, N>& a) {
    for (const T& e : a) Put(e);
  }
  template <class T, std::size_t N>
  void Put(const T (&a)[N]) {
    for (const T& e : a) Put(e);
  }
  template <class T>
  void Put(const std::optional<T>& o) {
    // One flag, then the value only if there is one. Reader must test the flag the same way, or
    // all later fields would shift.
    Put(o.has_value());
    if (o) Put(*o);
  }
  template <class T>
  void Put(const Sparse<T>& s) {
    Put(s.Held());
    if (s.Held()) Put(*s);
  }
  template <class A, class B>
  void Put(const std::pair<A, B>& p) {
    Put(p.first);
    Put(p.second);
  }
  template <class K, class V>
  void Put(const std::map<K, V>& m) {
    Put(static_cast<std::uint64_t>(m.size()));
    for (const auto& e : m) Put(e);
  }
  // In the order of the keys, so that a host gives one form whatever order its entries were made in.
  template <class K, class V>
  void Put(const std::unordered_map<K, V>& m) {
    // Pointers are sorted rather than copies of the entries; they stay valid because the map is
    // not changed meanwhile.
    std::vector<const std::pair<const K, V>*> entries;
    entries.reserve(m.size());
    for (const auto& e : m) entries.push_back(&e);
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    Put(static_cast<std::uint64_t>(entries.size()));
    for (const auto* e : entries) Put(*e);
  }
};

// The bytes of a form held whole.
class ViewSource {
 public:
  // Keeps a view, not a copy: the bytes must outlive the source.
  explicit ViewSource(std::string_view bytes) : rest_(bytes) {}
  std::uint64_t Left() const { return rest_.size(); }
  bool Take(void* to, std::size_t n) {
    if (rest_.size() < n) return false;
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n != 0) std::memcpy(to, rest_.data(), n);
    rest_.remove_prefix(n);
    return true;
  }

 private:
  std::string_view rest_;
};

// The bytes of a form's file from where it stands, read a piece at a time; `size` is what the
// file's status gave (a file that holds fewer ends the form early).
class FileSource {
 public:
  // The descriptor stays the caller's to close. `left_` counts down from the file's size and so
  // includes bytes already buffered in `piece_` but not yet taken.
  FileSource(int fd, std::uint64_t size) : fd_(fd), left_(size), piece_(kPiece) {}
  std::uint64_t Left() const { return left_; }
  bool Take(void* to, std::size_t n) {
    if (left_ < n) return false;
    auto* out = static_cast<char*>(to);
    while (n != 0) {
      // Refills only when the piece is used up, so a value may span two pieces: with 4 bytes left
      // of a piece, an 8-byte number takes those 4, then 4 from the next.
      if (at_ == filled_ && !Fill()) return false;
      const std::size_t k = std::min(n, filled_ - at_);
      std::memcpy(out, piece_.data() + at_, k);
      at_ += k;
      out += k;
      n -= k;
      left_ -= k;
    }
    return true;
  }

 private:
  static constexpr std::size_t kPiece = 16 * 1024;
  // Called only when the piece is spent, since it overwrites the buffer. A read may give fewer
  // bytes than asked for, and `filled_` records how many; an interrupted read is repeated, while
  // end of file and other errors give false.
  bool Fill() {
    for (;;) {
      const ssize_t n = ::read(fd_, piece_.data(), piece_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at_ = 0;
      filled_ = static_cast<std::size_t>(n);
      return true;
    }
  }
  int fd_;
  std::uint64_t left_;
  std::vector<char> piece_;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
};

// Reads the fields it is given, in order; a form that ends early or holds a count beyond what is
// left of it is refused (ok false).
template <class Source>
class Reader {
 public:
  explicit Reader(Source& source) : source_(source) {}
  // Once false it stays false and Take hands out nothing more, so the field lists need no checks
  // of their own and the caller asks Done once at the end.
  bool ok = true;
  // Bytes left over also count as failure: they mean that the form and the field lists disagree.
  bool Done() const { return ok && source_.Left() == 0; }
  template <class... T>
  void operator()(T&... fields) {
    (Get(fields), ...);
  }

 private:
  bool Take(void* to, std::size_t n) {
    if (!ok || !source_.Take(to, n)) {
      ok = false;
      return false;
    }
    return true;
  }
  // A count of elements of at least one byte each.
  std::uint64_t Count() {
    std::uint64_t n = 0;
    // Checked before any memory is set aside for the elements: with 12 bytes left, a count of 13
    // is refused. The result is then 0, so the callers' loops do not run.
    if (Take(&n, sizeof n) && n > source_.Left()) ok = false;
    return ok ? n : 0;
  }
  template <class T>
  void Get(T& v) {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      Take(&v, sizeof v);
    } else {
      Fields(*this, v);
    }
  }
  void Get(std::string& s) {
    const std::uint64_t n = Count();
    s.resize(ok ? n : 0);
    if (ok) Take(s.data(), n);
  }
  template <class T>
  void Get(std::vector<T>& v) {
    const std::uint64_t n = Count();
    v.clear();
    v.reserve(n);
    // Stops at the first element that fails, rather than adding empty ones up to the count.
    for (std::uint64_t i = 0; i < n && ok; ++i) Get(v.emplace_back());
  }
  template <class T>
  void Get(std::unique_ptr<T>& p) {
    p = std::make_unique<T>();
    Get(*p);
  }
  // The functions one after the other that have the same driver texts share them.
  void Get(std::shared_ptr<const DriverInfo>& p) {
    DriverInfo info;
    Get(info);
    // Compares with the previous driver only, so texts in the order A, A, B, A make three objects.
    // Sharing is possible because the object is const.
    if (!last_driver_ || !(*last_driver_ == info)) last_driver_ = std::make_shared<const DriverInfo>(std::move(info));
    p = last_driver_;
  }
  template <class T, std::size_t N>
  void Get(std::array<T, N>& a) {
    for (T& e : a) Get(e);
  }
  template <class T, std::size_t N>
  void Get(T (&a)[N]) {
    for (T& e : a) Get(e);
  }
  template <class T>
  void Get(std::optional<T>& o) {
    bool has = false;
    Get(has);
    // Drops an older value first, so that an absent one in the form ends up absent here.
    o.reset();
    if (has) Get(o.emplace());
  }
  template <class T>
  void Get(Sparse<T>& s) {
    bool held = false;
    Get(held);
    // Starts from an empty Sparse, and Make is called only when the form says that something was
    // held.
    s = Sparse<T>{};
    if (held) Get(s.Make());
  }
  template <class K, class V>
  void Get(std::map<K, V>& m) {
    const std::uint64_t n = Count();
    m.clear();
    for (std::uint64_t i = 0; i < n && ok; ++i) {
      std::pair<K, V> e;
      Get(e.first);
      Get(e.second);
      // If a key comes twice, the later value replaces the earlier one.
      m.insert_or_assign(std::move(e.first), std::move(e.second));
    }
  }
  template <class K, class V>
  void Get(std::unordered_map<K, V>& m) {
    const std::uint64_t n = Count();
    m.clear();
    m.reserve(n);
    for (std::uint64_t i = 0; i < n && ok; ++i) {
      std::pair<K, V> e;
      Get(e.first);
      Get(e.second);
      m.insert_or_assign(std::move(e.first), std::move(e.second));
    }
  }

  // Held by reference, so that the bytes the header took are already gone from the count of what
  // is left.
  Source& source_;
  std::shared_ptr<const DriverInfo> last_driver_;
};

}  // namespace

// The fields of each record, for both directions (found by argument-dependent lookup).
#define SKELDER_FIELDS(Type, size, ...)                                            \
  static_assert(sizeof(Type) == (size), "a field of " #Type " is not in the form"); \
  template <class A>                                                               \
  void Fields(A& a, Type& v) {                                                     \
    a(__VA_ARGS__);                                                                \
  }

// The order of the names is the order of the bytes. Swapping two of them leaves the record's size
// as it is but changes the form, so it needs a new kFormVersion too. Records may be listed before
// the ones they contain, since the lookup happens when the templates are instantiated.
SKELDER_FIELDS(RegisterMap, 56, v.words)
SKELDER_FIELDS(ImageDescription::Patch, 32, v.offset, v.bytes)
SKELDER_FIELDS(ImageDescription, 72, v.present, v.size, v.fill, v.file, v.patches)
SKELDER_FIELDS(NvmCfg1Content::Write, 12, v.offset, v.shift, v.width, v.value)
SKELDER_FIELDS(NvmCfg1Content, 32, v.present, v.writes)
SKELDER_FIELDS(NvmOption, 32, v.id, v.entity, v.value)
SKELDER_FIELDS(Transceiver, 528, v.port, v.a0, v.a2, v.inserted, v.tx_disabled, v.tx_reset, v.rx_loss, v.answers)
SKELDER_FIELDS(FlashImage, 152, v.type, v.offset, v.cfg, v.built, v.bytes)
SKELDER_FIELDS(FlashDirectoryEntry, 12, v.type, v.offset, v.length)
SKELDER_FIELDS(FlashDirectoryDescription, 56, v.sequence, v.count, v.crc, v.erased, v.entries)
SKELDER_FIELDS(FlashDescription, 176, v.present, v.size, v.fill, v.magic, v.images, v.directories, v.patches)
SKELDER_FIELDS(PublicBlock, 56, v.index, v.words)
SKELDER_FIELDS(PublicAreaDescription, 120, v.present, v.first_word, v.global_bytes, v.path_bytes, v.port_bytes,
               v.function_bytes, v.global, v.ports, v.functions)
SKELDER_FIELDS(PhyUpgradeDescription, 8, v.in_progress_reads, v.result)
SKELDER_FIELDS(FecCounterDescription, 36, v.port, v.corrected, v.uncorrected)
SKELDER_FIELDS(LaneDescription, 12, v.lane, v.autoneg, v.forced)
SKELDER_FIELDS(ChipDescription, 208, v.public_area, v.live_cfg1, v.phy_upgrade, v.fec, v.lanes)
SKELDER_FIELDS(DcbxBuffer, 40, v.port, v.bytes, v.answer_length)
SKELDER_FIELDS(NativeAnswers, 104, v.dcbx, v.self_test_failures, v.instance_names)
SKELDER_FIELDS(CurrentFamilyAdapter, 808, v.registers, v.self_clearing, v.nvm, v.flash, v.chip, v.native_answers,
               v.options, v.default_restore_status, v.transceivers, v.rdma, v.rdma_mtu, v.rdma_text, v.rdma_functions,
               v.vantix)
SKELDER_FIELDS(GigabitAdapter, 192, v.registers, v.self_clearing, v.nvram, v.eeprom_answer_limit)
SKELDER_FIELDS(TenGigPath, 128, v.shmem, v.words, v.region2, v.region2_words)
SKELDER_FIELDS(ExtPhyDescription, 12, v.address, v.kind, v.fails)
SKELDER_FIELDS(StorageLun, 152, v.lun, v.type, v.vendor, v.product, v.revision, v.blocks, v.block_size, v.sense,
               v.hidden_reports)
SKELDER_FIELDS(StorageTarget, 112, v.online, v.iqn, v.address, v.port, v.mac, v.session_state, v.wwnn, v.wwpn,
               v.port_id, v.luns, v.reports)
SKELDER_FIELDS(IscsiFunction, 112, v.enabled, v.host_no, v.on_node, v.driver_name, v.bound, v.iqn, v.targets)
SKELDER_FIELDS(FcoeFunction, 176, v.enabled, v.host_no, v.on_node, v.driver_name, v.online, v.wwnn, v.wwpn,
               v.npiv_vports, v.fcf_mac, v.fcf_switch_name, v.fcf_fabric_name, v.vport_host_nos, v.targets, v.stats)
SKELDER_FIELDS(Link, 24, v.up, v.speed_mbps, v.full_duplex, v.duplex_known, v.autoneg, v.port, v.port_type_bits,
               v.port_attribute, v.supported)
SKELDER_FIELDS(RingSizes, 16, v.rx_max, v.tx_max, v.rx, v.tx)
SKELDER_FIELDS(StatCounts, 24, v.drvinfo, v.stats, v.strings)
SKELDER_FIELDS(DriverInfo, 96, v.name, v.version, v.firmware)
SKELDER_FIELDS(Ipv4, 9, v.address, v.netmask, v.present)
SKELDER_FIELDS(Ipv6Address, 48, v.address, v.prefix, v.scope, v.flags, v.leased, v.lease_start, v.valid_lifetime,
               v.preferred_lifetime, v.rebind_time)
SKELDER_FIELDS(Ipv6Route, 44, v.destination, v.prefix, v.next_hop, v.metric, v.flags)
SKELDER_FIELDS(DhcpLease, 32, v.present, v.dhcpcd, v.expire, v.leased_from, v.lease_time)
SKELDER_FIELDS(FunctionExtras, 160, v.ipv6_routes, v.dhcp, v.self_test, v.stat_counts, v.stat_values)
SKELDER_FIELDS(Function, 192, v.number, v.interface, v.device_id, v.mac, v.permanent_mac, v.mtu, v.driver, v.native,
               v.nic, v.ipv4, v.wake_on_lan, v.ipv6, v.phy_address, v.irq, v.pcie_width, v.pcie_speed_code, v.rings,
               v.extras, v.iscsi, v.fcoe)
SKELDER_FIELDS(Port, 64, v.index, v.link, v.functions)
SKELDER_FIELDS(PciIds, 20, v.vendor, v.device, v.subsystem_vendor, v.subsystem, v.revision)
SKELDER_FIELDS(HostFacts, 240, v.hostname, v.sysname, v.kernel_release, v.machine, v.esxi_version, v.euid, v.time,
               v.boot_time, v.storage_drivers, v.nqn)
SKELDER_FIELDS(SmbiosDescription, 288, v.present, v.major, v.minor, v.vendor, v.bios_version, v.date, v.acpi,
               v.manufacturer, v.product, v.system_version, v.serial, v.uuid, v.structures, v.count, v.table_length)
SKELDER_FIELDS(AsfRecordDescription, 40, v.type, v.data, v.length, v.last)
SKELDER_FIELDS(AsfDescription, 72, v.present, v.revision, v.creator_revision, v.oem_id, v.length, v.records)
SKELDER_FIELDS(AcpiDescription, 80, v.present, v.revision, v.in_ebda, v.oem_id, v.tables, v.pointer_length,
               v.root_length)
SKELDER_FIELDS(BiosArea, 472, v.present, v.smbios, v.acpi, v.asf, v.patches)
SKELDER_FIELDS(Fault, 120, v.on, v.request, v.effect, v.value, v.address, v.first, v.last, v.skip, v.count)
SKELDER_FIELDS(CutShortDescription, 16, v.write, v.nth, v.list)
SKELDER_FIELDS(HostFile, 152, v.path, v.kind, v.text, v.image, v.mode)
SKELDER_FIELDS(SemSetDescription, 12, v.key, v.semaphores, v.mode)
SKELDER_FIELDS(NamedFile, 64, v.key_path, v.file)

SKELDER_FIELDS(TenGigAdapter, 720, v.native, v.registers, v.self_clearing, v.nvram, v.eeprom_answer_limit,
               v.native_answers, v.lldp, v.phy, v.ext_phys, v.read_widths, v.paths)

// The adapter record holds what a parse never fills (given by the index, or made at first use):
// its fields are listed without it.
static_assert(sizeof(Adapter) == 152, "a field of Adapter is not in the form");
// The size checked above covers the members left out here as well, so a change to one of those
// also stops the build until the number is updated.
template <class A>
void Fields(A& a, Adapter& v) {
  a(v.name, v.keep_state, v.family, v.ids, v.domain, v.bus, v.device, v.bar0, v.ports, v.current, v.ten_gig,
    v.gigabit);
}

#undef SKELDER_FIELDS

namespace {

// The host's own fields (its root, index and derived lists are made where it is read).
template <class A>
void HostFields(A& a, Host& h) {
  // Both directions use this one list, and its order is the order of the form's body, right after
  // the header.
  a(h.facts, h.bios, h.adapters, h.faults, h.cut_short, h.files, h.sem_sets, h.named_files);
}

// Copied as raw bytes: the members fill 8 + 4 + 4 + 8 + 8 = 32 bytes without padding. On a machine
// of the other byte order, version 6 would read as 0x06000000 and the form would be refused.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t reserved;
  std::uint64_t text_length;
  std::uint64_t text_hash;
};

// One step of the text's hash: a bijection of the hash so far for each word, so that texts that
// differ in one word always hash apart.
constexpr std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  // Each step can be undone: the xor, the rotation by 29, and the multiplication by an odd number
  // modulo 2^64. An even factor would lose bits.
  hash ^= word;
  hash = (hash << 29) | (hash >> 35);
  return hash * 0x9e3779b97f4a7c15ull;
}

}  // namespace

// Eight bytes at a time (little-endian words), the bytes of a word that spans two pieces held
// in `tail` until it is whole.
void TextIdentity::Add(std::string_view piece) {
  // Unsigned, so that bytes from 0x80 up are not sign-extended into the rest of the word.
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
  std::size_t at = 0;
  const std::size_t size = piece.size();
  // Completes a word begun by an earlier piece. After pieces of 3 and 10 bytes, 5 bytes of the
  // second fill the first word, which is mixed in; the last 5 wait in `tail` and `length` is 13.
  for (; at < size && length % 8 != 0; ++at, ++length) {
    tail |= static_cast<std::uint64_t>(bytes[at]) << (8 * (length % 8));
    if (length % 8 == 7) {
      words = Mix(words, tail);
      tail = 0;
    }
  }
  // Here `length` is a multiple of 8 unless the piece is used up. The copy through memcpy allows
  // for a piece that starts at an unaligned address.
  for (; at + 8 <= size; at += 8, length += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, sizeof word);
    // Makes the word the same on either byte order, to match how `tail` is put together byte by
    // byte.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    words = Mix(words, word);
  }
  for (; at < size; ++at, ++length) tail |= static_cast<std::uint64_t>(bytes[at]) << (8 * (length % 8));
}

// Leaves the state alone, so more text may be added afterwards. Mixing in the length tells apart
// texts whose tails are equal, such as "a" and "a" followed by a zero byte. The shifts at the end
// carry high bits down into the low ones.
std::uint64_t TextIdentity::Hash() const {
  std::uint64_t h = Mix(Mix(words, tail), length);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

TextIdentity IdentityOf(std::string_view text) {
  TextIdentity identity;
  identity.Add(text);
  return identity;
}

std::string ParsedForm(const Host& host, std::string_view text) { return ParsedForm(host, IdentityOf(text)); }

std::string ParsedForm(const Host& host, const TextIdentity& text) {
  // Zeroed first so that `reserved` has a fixed value and equal input gives equal bytes.
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kFormVersion;
  header.text_length = text.length;
  header.text_hash = text.Hash();
  Writer w;
  w.bytes.assign(reinterpret_cast<const char*>(&header), sizeof header);
  HostFields(w, const_cast<Host&>(host));
  // A member of a local is not moved on return by itself; without std::move the whole form would
  // be copied.
  return std::move(w.bytes);
}

namespace {

// The host of a form whose header the source has given, read from the source.
template <class Source>
std::unique_ptr<Host> HostFromForm(const Header& header, Source& source, const TextIdentity& text,
                                   const std::string& root) {
  // Settled before a host is allocated or the body is read, so an outdated form costs little more
  // than its header.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kFormVersion ||
      header.text_length != text.length || header.text_hash != text.Hash()) {
    return nullptr;
  }
  auto host = std::make_unique<Host>();
  Reader<Source> r(source);
  HostFields(r, *host);
  if (!r.Done()) return nullptr;
  // The root is not in the form, since a copied folder has another one. Index runs last, when all
  // the fields it may draw on are in place.
  host->root = root;
  host->Index();
  return host;
}

}  // namespace

std::unique_ptr<Host> HostFromParsedForm(std::string_view form, std::string_view text, const std::string& root) {
  ViewSource source(form);
  Header header{};
  // A form shorter than the 32-byte header is refused here.
  if (!source.Take(&header, sizeof header)) return nullptr;
  return HostFromForm(header, source, IdentityOf(text), root);
}

std::unique_ptr<Host> HostFromParsedFormFile(const std::string& path, const TextIdentity& text,
                                             const std::string& root) {
  // The close-on-exec flag keeps the descriptor from programs this process may start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<Host> host;
  struct stat st {};
  // Only a regular file will do, because its reported size is the limit against which counts and
  // the end of the form are checked.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    FileSource source(fd, static_cast<std::uint64_t>(st.st_size));
    Header header{};
    // The header comes from the same source as the body, so what is left afterwards is the body
    // alone. On failure `host` stays null and the descriptor is still closed below.
    if (source.Take(&header, sizeof header)) host = HostFromForm(header, source, text, root);
  }
  ::close(fd);
  return host;
}

}  // namespace skelder::sim
