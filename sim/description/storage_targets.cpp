#include "sim/description/storage_targets.h"

#include <arpa/inet.h>

#include <bitset>
#include <limits>
#include <optional>

#include "sim/description/reader.h"

namespace skelder::sim {
namespace {

constexpr std::size_t kMaxTargets = 128;  // the FCoE drivers' target indices
constexpr std::uint16_t kMaxLun = 0x3FFF;

std::vector<StorageLun> ParseLuns(ObjectReader& target) {
  std::vector<StorageLun> luns;
  const Document* list = target.Array("luns");
  if (list == nullptr) return luns;
  luns.reserve(list->size());
  std::bitset<kMaxLun + 1> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader r((*list)[i], target, "luns", i);
    StorageLun lun;
    lun.lun = static_cast<std::uint16_t>(r.Unsigned("lun", kMaxLun, std::nullopt));
    if (seen.test(lun.lun)) r.Fail("lun", "appears twice in the target");
    seen.set(lun.lun);
    lun.type = static_cast<std::uint8_t>(r.Unsigned("type", 0xFF, 0));
    lun.vendor = r.String("vendor", lun.vendor);
    if (const Document* bytes = r.Value("vendor_bytes")) {
      const std::vector<std::uint8_t> vendor = ReadHexBytes(*bytes, r.PathOf("vendor_bytes"));
      if (vendor.size() > 8) r.Fail("vendor_bytes", "holds more than 8 bytes");
      lun.vendor.assign(vendor.begin(), vendor.end());
    }
    lun.product = r.String("product", lun.product);
    lun.revision = r.String("revision", lun.revision);
    lun.blocks = r.Unsigned("blocks", std::numeric_limits<std::uint64_t>::max(), lun.blocks);
    lun.block_size = r.U32("block_size", lun.block_size);
    if (const Document* sense = r.Value("sense")) {
      lun.sense = ReadHexBytes(*sense, r.PathOf("sense"));
      if (lun.sense.size() > 256) r.Fail("sense", "holds more than 256 bytes");
    }
    lun.hidden_reports = static_cast<std::uint32_t>(r.Unsigned("hidden_reports", 1000, 0));
    r.Finish();
    luns.push_back(std::move(lun));
  }
  return luns;
}

template <typename F>
std::vector<StorageTarget> ParseTargets(ObjectReader& parent, F each) {
  std::vector<StorageTarget> targets;
  const Document* list = parent.Array("targets");
  if (list == nullptr) return targets;
  if (list->size() > kMaxTargets) parent.Fail("targets", "holds more than 128 targets");
  targets.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader r((*list)[i], parent, "targets", i);
    StorageTarget t;
    t.online = r.Bool("online", true);
    each(r, t, i);
    t.luns = ParseLuns(r);
    r.Finish();
    targets.push_back(std::move(t));
  }
  return targets;
}

}  // namespace

std::vector<StorageTarget> ParseIscsiTargets(ObjectReader& parent) {
  return ParseTargets(parent, [](ObjectReader& r, StorageTarget& t, std::size_t i) {
    t.iqn = r.String("iqn");
    std::string address = r.String("address", "10.0.1." + std::to_string(10 + i));
    if (::inet_pton(AF_INET, address.c_str(), t.address.data()) != 1) r.Fail("address", "\"" + address + "\" is not an IPv4 address");
    t.port = r.U16("port", t.port);
    if (std::optional<std::array<std::uint8_t, 6>> mac = r.Mac("mac")) t.mac = *mac;
    t.session_state = r.U32("session_state", t.session_state);
  });
}

std::vector<StorageTarget> ParseFcoeTargets(ObjectReader& parent) {
  return ParseTargets(parent, [](ObjectReader& r, StorageTarget& t, std::size_t i) {
    t.wwnn = r.Unsigned("wwnn", std::numeric_limits<std::uint64_t>::max(), 0x2000000000000000ULL | (0x100 + i));
    t.wwpn = r.Unsigned("wwpn", std::numeric_limits<std::uint64_t>::max(), 0x2100000000000000ULL | (0x100 + i));
    t.port_id = r.U32("port_id", static_cast<std::uint32_t>(0x010200 + i));
  });
}

}  // namespace skelder::sim
