#include "sim/images/yzb_writer.h"

#include <stdexcept>

namespace skelder::sim::images::yzb {

namespace {

constexpr std::size_t kHeader = 32;
constexpr std::size_t kEntry = 32;
constexpr std::size_t kListHead = 8;
constexpr std::size_t kRecord = 16;

void Grow(Bytes& bytes, std::size_t end) {
  if (bytes.size() < end) bytes.resize(end, 0);
}

}  // namespace

void Balance(Bytes& bytes, std::size_t offset) {
  PutLe16(bytes, offset, 0);
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8);
  PutLe16(bytes, offset, static_cast<std::uint16_t>(0x10000 - (sum & 0xFFFF)));
}

Writer& Writer::FormatVersion(std::uint16_t version) {
  format_ = version;
  return *this;
}
Writer& Writer::Version(std::uint8_t major, std::uint8_t minor, std::uint8_t build) {
  version_[0] = major;
  version_[1] = minor;
  version_[2] = build;
  return *this;
}
Writer& Writer::Date(std::uint8_t first, std::uint8_t second, std::uint16_t year) {
  date_[0] = first;
  date_[1] = second;
  year_ = year;
  return *this;
}
Writer& Writer::ContentFlag(std::uint8_t flag) {
  content_ = flag;
  return *this;
}
Writer& Writer::Component(std::uint32_t tag, Bytes data) {
  entries_.push_back({tag, std::move(data)});
  return *this;
}
Writer& Writer::Device(const DeviceIds& ids, std::uint64_t mask) {
  records_.push_back({ids, mask});
  return *this;
}

Bytes Writer::Build() const {
  const std::size_t list = kHeader + kEntry * entries_.size();
  const std::size_t table = list + kListHead + kRecord * records_.size();
  if (table > 0xFFFF) throw std::length_error("package table longer than 65535 bytes");
  Bytes out(table, 0);
  out[0] = 'Z';
  out[1] = 'U';
  out[2] = 'N';
  out[3] = 'T';
  PutLe16(out, 4, format_);
  PutLe16(out, 6, static_cast<std::uint16_t>(table));
  PutLe16(out, 10, static_cast<std::uint16_t>(entries_.size()));
  out[12] = content_;
  out[13] = version_[0];
  out[14] = version_[1];
  out[15] = version_[2];
  out[18] = date_[0];
  out[19] = date_[1];
  PutLe16(out, 20, year_);

  PutLe16(out, list, static_cast<std::uint16_t>(records_.size()));
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const std::size_t r = list + kListHead + kRecord * i;
    const Record& rec = records_[i];
    PutLe16(out, r, rec.ids.vendor);
    PutLe16(out, r + 2, rec.ids.device);
    PutLe16(out, r + 4, rec.ids.subsystem_vendor);
    PutLe16(out, r + 6, rec.ids.subsystem);
    PutLe32(out, r + 8, static_cast<std::uint32_t>(rec.mask));
    PutLe16(out, r + 14, static_cast<std::uint16_t>(rec.mask >> 32));
  }

  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::size_t at = (out.size() + 3) / 4 * 4;
    Grow(out, at);
    out.insert(out.end(), entries_[i].data.begin(), entries_[i].data.end());
    const std::size_t e = kHeader + kEntry * i;
    PutLe32(out, e, entries_[i].tag);
    PutLe32(out, e + 4, static_cast<std::uint32_t>(at));
    PutLe32(out, e + 8, static_cast<std::uint32_t>(entries_[i].data.size()));
  }
  Grow(out, (out.size() + 1) / 2 * 2);
  Balance(out, 8);
  return out;
}

}  // namespace skelder::sim::images::yzb
