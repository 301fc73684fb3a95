// The BIOS area of a simulated host: "/dev/mem" below the host folder, the first MiB of physical
// memory, with the firmware tables at fixed places:
//   0x0040E  the segment of the extended BIOS data area (0x9FC0: the area at 0x9FC00)
//   0x9FC00  the ACPI root pointer when it lies in the extended BIOS data area
//   0xE0000  the ACPI root pointer otherwise
//   0xE1000  the RSDT, 0xE2000 the XSDT (revision 2), 0xE3000 + 0x1000 x i the other tables
//   0xE8000  the "ASF!" table
//   0xF0000  the SMBIOS entry point ("_SM_"), 0xF1000 its structure table

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sim/layout/host_writer.h"
#include "sim/layout/layout.h"

namespace skelder::sim {
namespace {

constexpr std::uint32_t kAreaSize = 0x100000;
constexpr std::uint32_t kEbdaSegmentWord = 0x40E;
constexpr std::uint16_t kEbdaSegment = 0x9FC0;
constexpr std::uint32_t kEbda = 0x9FC00;
constexpr std::uint32_t kRootPointer = 0xE0000;
constexpr std::uint32_t kRsdt = 0xE1000;
constexpr std::uint32_t kXsdt = 0xE2000;
constexpr std::uint32_t kOtherTables = 0xE3000;
constexpr std::uint32_t kAsf = 0xE8000;
constexpr std::uint32_t kSmbiosEntry = 0xF0000;
constexpr std::uint32_t kSmbiosTable = 0xF1000;
constexpr std::uint32_t kHeaderLength = 36;

class Area {
 public:
  Area() : bytes_(kAreaSize, 0) {}
  std::vector<std::uint8_t>& bytes() { return bytes_; }

  void Put(std::uint32_t at, const void* data, std::size_t n) {
    n = std::min<std::size_t>(n, kAreaSize - std::min(at, kAreaSize));
    if (n == 0) return;
    std::memcpy(bytes_.data() + at, data, n);
  }
  void Text(std::uint32_t at, const std::string& text, std::size_t width) {
    std::string t = text.substr(0, width);
    t.resize(width, ' ');
    Put(at, t.data(), width);
  }
  template <typename T>
  void Le(std::uint32_t at, T value) {
    std::uint8_t b[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    Put(at, b, sizeof b);
  }
  // Sets the byte at `at + field` so that the `length` bytes from `at` (as many as the area
  // holds) sum to 0.
  void Checksum(std::uint32_t at, std::uint32_t field, std::uint64_t length) {
    const std::uint64_t n = std::min<std::uint64_t>(length, kAreaSize - at);
    if (field >= n) return;
    bytes_[at + field] = 0;
    std::uint8_t sum = 0;
    for (std::uint64_t i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + bytes_[at + i]);
    bytes_[at + field] = static_cast<std::uint8_t>(-sum);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A system description table's 36-byte header; its checksum over `length`.
void TableHeader(Area& m, std::uint32_t at, const std::string& signature, std::uint32_t length,
                 std::uint8_t revision, const std::string& oem_id, std::uint32_t creator_revision) {
  m.Text(at, signature, 4);
  m.Le<std::uint32_t>(at + 4, length);
  m.Le<std::uint8_t>(at + 8, revision);
  m.Text(at + 10, oem_id, 6);
  m.Text(at + 16, "SIM" + signature, 8);
  m.Le<std::uint32_t>(at + 24, 1);
  m.Text(at + 28, "SIMC", 4);
  m.Le<std::uint32_t>(at + 32, creator_revision);
}

void LayOutAsf(const AsfDescription& asf, Area& m) {
  std::uint32_t pos = kAsf + kHeaderLength;
  for (std::size_t i = 0; i < asf.records.size(); ++i) {
    const AsfRecordDescription& r = asf.records[i];
    const bool last = r.last.value_or(i + 1 == asf.records.size());
    const auto length = static_cast<std::uint16_t>(r.length.value_or(static_cast<std::uint16_t>(4 + r.data.size())));
    m.Le<std::uint8_t>(pos, static_cast<std::uint8_t>(r.type | (last ? 0x80 : 0)));
    m.Le<std::uint16_t>(pos + 2, length);
    m.Put(pos + 4, r.data.data(), r.data.size());
    pos += static_cast<std::uint32_t>(4 + r.data.size());
  }
  const std::uint32_t length = asf.length.value_or(pos - kAsf);
  TableHeader(m, kAsf, "ASF!", length, asf.revision, asf.oem_id, asf.creator_revision);
  m.Checksum(kAsf, 9, length);
}

void LayOutAcpi(const BiosArea& bios, Area& m) {
  const AcpiDescription& a = bios.acpi;
  std::vector<std::uint32_t> entries;
  for (std::size_t i = 0; i < a.tables.size(); ++i) {
    const auto at = static_cast<std::uint32_t>(kOtherTables + 0x1000 * i);
    TableHeader(m, at, a.tables[i], kHeaderLength, 1, a.oem_id, 0);
    m.Checksum(at, 9, kHeaderLength);
    entries.push_back(at);
  }
  if (bios.asf.present) {
    LayOutAsf(bios.asf, m);
    entries.push_back(kAsf);
  }
  const auto rsdt_length = static_cast<std::uint32_t>(kHeaderLength + 4 * entries.size());
  const auto xsdt_length = static_cast<std::uint32_t>(kHeaderLength + 8 * entries.size());
  TableHeader(m, kRsdt, "RSDT", a.root_length.value_or(rsdt_length), 1, a.oem_id, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) m.Le<std::uint32_t>(static_cast<std::uint32_t>(kRsdt + 36 + 4 * i), entries[i]);
  m.Checksum(kRsdt, 9, a.root_length.value_or(rsdt_length));
  const std::uint32_t pointer = a.in_ebda ? kEbda : kRootPointer;
  m.Text(pointer, "RSD PTR ", 8);
  m.Text(pointer + 9, a.oem_id, 6);
  m.Le<std::uint8_t>(pointer + 15, a.revision);
  m.Le<std::uint32_t>(pointer + 16, kRsdt);
  m.Checksum(pointer, 8, 20);  // first: the extended sum covers this byte too
  if (a.revision == 2) {
    TableHeader(m, kXsdt, "XSDT", a.root_length.value_or(xsdt_length), 1, a.oem_id, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      m.Le<std::uint64_t>(static_cast<std::uint32_t>(kXsdt + 36 + 8 * i), entries[i]);
    }
    m.Checksum(kXsdt, 9, a.root_length.value_or(xsdt_length));
    const std::uint32_t length = a.pointer_length.value_or(36);
    m.Le<std::uint32_t>(pointer + 20, length);
    m.Le<std::uint64_t>(pointer + 24, kXsdt);
    m.Checksum(pointer, 32, length);
  }
}

// The strings of a structure: each given text numbered from 1 (an empty one gets 0), the set
// ended by a double NUL.
struct Strings {
  std::vector<std::uint8_t> bytes;
  std::uint8_t count = 0;
  std::uint8_t Add(const std::string& s) {
    if (s.empty()) return 0;
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return ++count;
  }
  std::vector<std::uint8_t> Finish() {
    std::vector<std::uint8_t> out = bytes;
    if (out.empty()) out.push_back(0);
    out.push_back(0);
    return out;
  }
};

std::vector<std::uint8_t> Structure(std::vector<std::uint8_t> formatted, Strings strings) {
  std::vector<std::uint8_t> tail = strings.Finish();
  formatted.insert(formatted.end(), tail.begin(), tail.end());
  return formatted;
}

std::vector<std::vector<std::uint8_t>> SmbiosStructures(const SmbiosDescription& s) {
  if (!s.structures.empty()) return s.structures;
  std::vector<std::vector<std::uint8_t>> out;
  Strings bs;
  std::vector<std::uint8_t> bios(24, 0);
  bios[0] = 0;
  bios[1] = 24;
  bios[4] = bs.Add(s.vendor);
  bios[5] = bs.Add(s.bios_version);
  bios[6] = 0x00;
  bios[7] = 0xF0;
  bios[8] = bs.Add(s.date);
  bios[18] = s.acpi ? 1 : 0;
  out.push_back(Structure(bios, bs));
  Strings ss;
  std::vector<std::uint8_t> sys(27, 0);
  sys[0] = 1;
  sys[1] = 27;
  sys[2] = 1;
  sys[4] = ss.Add(s.manufacturer);
  sys[5] = ss.Add(s.product);
  sys[6] = ss.Add(s.system_version);
  sys[7] = ss.Add(s.serial);
  std::copy(s.uuid.begin(), s.uuid.end(), sys.begin() + 8);
  sys[24] = 6;
  out.push_back(Structure(sys, ss));
  out.push_back(Structure({127, 4, 2, 0}, Strings()));
  return out;
}

void LayOutSmbios(const SmbiosDescription& s, Area& m) {
  std::vector<std::uint8_t> table;
  for (const std::vector<std::uint8_t>& st : SmbiosStructures(s)) table.insert(table.end(), st.begin(), st.end());
  m.Put(kSmbiosTable, table.data(), table.size());
  const std::uint32_t e = kSmbiosEntry;
  m.Text(e, "_SM_", 4);
  m.Le<std::uint8_t>(e + 5, 0x1F);
  m.Le<std::uint8_t>(e + 6, s.major);
  m.Le<std::uint8_t>(e + 7, s.minor);
  m.Le<std::uint16_t>(e + 8, 64);
  m.Text(e + 16, "_DMI_", 5);
  m.Le<std::uint16_t>(e + 22, s.table_length.value_or(static_cast<std::uint16_t>(table.size())));
  m.Le<std::uint32_t>(e + 24, kSmbiosTable);
  m.Le<std::uint16_t>(e + 28, s.count.value_or(static_cast<std::uint16_t>(SmbiosStructures(s).size())));
  m.Le<std::uint8_t>(e + 30, static_cast<std::uint8_t>((s.major << 4) | (s.minor & 0xF)));
  m.Checksum(e + 16, 5, 15);
  m.Checksum(e, 4, 31);
}

}  // namespace

void LayOutBiosArea(const Host& host, HostWriter& out) {
  const BiosArea& bios = host.bios;
  if (!bios.present) return;  // a rebuild takes an earlier build's /dev/mem away
  Area m;
  m.Le<std::uint16_t>(kEbdaSegmentWord, kEbdaSegment);
  if (bios.smbios.present) LayOutSmbios(bios.smbios, m);
  if (bios.acpi.present) LayOutAcpi(bios, m);
  for (const ImageDescription::Patch& p : bios.patches) m.Put(p.offset, p.bytes.data(), p.bytes.size());
  out.Bytes("/dev/mem", m.bytes());
}

}  // namespace skelder::sim
