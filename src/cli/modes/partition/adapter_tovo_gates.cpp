/*
 * Decides from an adapter's ids and firmware version text whether it may be partitioned. Both
 * gates fetch the version map, take one entry as text, split it into numbers and compare major and
 * minor with a family minimum. The 10G gate first lets adapters through by their ids, and for
 * those no firmware is read. A version that cannot be fetched, or whose text yields no number,
 * ends in refusal, because unread numbers stay 0 and 0.0 is below both minimums.
 */
#include "cli/modes/partition/adapter_tovo_gates.h"

#include <cctype>

#include "cli/modes/kit/decimal_word.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace {

// The firmware version map's keys the gates read.
constexpr std::int32_t kBootCodeVersion = 0;
constexpr std::int32_t kMfwVersion = 19;

// The current family's firmware allows partitioning from 8.30 on, the 10G family's management
// firmware from 7.15 on.
constexpr std::uint32_t kNuxxMajor = 8, kNuxxMinor = 30;
constexpr std::uint32_t kHoxxMajor = 7, kHoxxMinor = 15;

// Device and subsystem ids are matched independently over the rows, so the two matches may come
// from different rows.
bool InGateBoardSet(const objects::DvPhyAdapterInfo& a) {
  // The maker's Tovo boards of the 10G family: either device id of the two board-table rows
  // under the maker's vendor id, with either of their subsystem ids.
  bool device = false;
  bool subsystem = false;
  for (const product::TovoBoardEntry& row : product::TovoBoardTable) {
    // Tested before the vendor filter, so the end row stops the loop whatever its vendor id.
    if (row.device_id == product::kTovoBoardTableEnd) break;
    if (row.vendor_id != product::kMakerVendorId) continue;
    device = device || row.device_id == a.device_id || row.alt_device_id == a.device_id;
    subsystem = subsystem || row.subsystem_id == a.subsystem_id;
  }
  return a.vendor_id == product::kMakerVendorId && device && subsystem;
}

// The version text at `key`; false (traced) when the map cannot be read or has no such entry.
bool VersionText(objects::DvPhysicalAdapter* adapter, std::int32_t key, const char* gate, const char* what,
                 std::string& text) {
  objects::DvFwVersionMap versions;
  if (adapter == nullptr || adapter->GetFwVersion(versions) != objects::kDvOk) {
    TraceLevel(1, "AdapterCmdsProcessor::%s: failed to get FW versions", gate);
    return false;
  }
  const auto found = versions.find(key);
  if (found == versions.end()) {
    TraceLevel(1, "AdapterCmdsProcessor::%s: failed to get %s version", gate, what);
    return false;
  }
  text = found->second;
  return true;
}

// Compares the parts as integers, not as a decimal fraction: 8.4 is below 8.30 because 4 < 30,
// while 9.0 passes on its major alone. The span must hold at least two numbers.
bool AtLeast(std::span<const std::uint32_t> version, std::uint32_t major, std::uint32_t minor) {
  return version[0] > major || (version[0] == major && version[1] >= minor);
}

}  // namespace

std::size_t ReadVersionNumbers(const std::string& text, std::size_t at, std::span<std::uint32_t> numbers) {
  for (std::uint32_t& n : numbers) n = 0;
  std::size_t read = 0;
  for (std::uint32_t& n : numbers) {
    // A dot is required only from the second number on: "8.30" gives 8 and 30, returns 2 and
    // leaves further slots at 0.
    if (read != 0) {
      if (at >= text.size() || text[at] != '.') break;
      ++at;
    }
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
    std::uint64_t value = 0;
    if (!kit::ReadDecimalDigits(text, at, 0xFFFFFFFFu, value)) break;
    n = static_cast<std::uint32_t>(value);
    ++read;
  }
  return read;
}

bool TovoNParGates::IsNuxxTovoNPARSupported(objects::DvObjPtr& adapter) {
  const char* gate = "IsNuxxTovoNPARSupported";
  std::string text;
  if (!VersionText(adapter.As<objects::DvPhysicalAdapter>(), kBootCodeVersion, gate, "bootcode", text)) return false;
  TraceLevel(1, "AdapterCmdsProcessor::%s: BootCodeVersion=%s", gate, text.c_str());
  std::uint32_t v[4];
  ReadVersionNumbers(text, 0, v);
  TraceLevel(1, "AdapterCmdsProcessor::%s: Got major=%u, minor=%u, beta=%u, patch=%u", gate, v[0], v[1], v[2], v[3]);
  return AtLeast(v, kNuxxMajor, kNuxxMinor);
}

bool TovoNParGates::IsHoxxTovoNPARSupported(const objects::DvPhyAdapterInfo& info, objects::DvObjPtr& adapter) {
  const char* gate = "IsHoxxTovoNPARSupported";
  TraceLevel(1, "AdapterCmdsProcessor::%s: Entered", gate);
  if (info.subsystem_vendor_id != product::kTovarSubsystemVendorId) {
    TraceLevel(1, "AdapterCmdsProcessor::%s: NPAR Supported", gate);
    return true;
  }
  if (!InGateBoardSet(info)) return true;
  std::string text;
  if (!VersionText(adapter.As<objects::DvPhysicalAdapter>(), kMfwVersion, gate, "MFW", text)) return false;
  TraceLevel(1, "AdapterCmdsProcessor::%s: MFW Version=%s", gate, text.c_str());
  // Zeroed here because the parse below is conditional: text without the prefix keeps 0.0 and is
  // refused.
  std::uint32_t v[3] = {0, 0, 0};
  static constexpr char kWord[] = "MFW2";
  // The minus one drops the literal's closing null, so parsing starts at offset 4: "MFW2 7.15.3"
  // skips the blank and gives 7, 15, 3, which passes.
  if (text.compare(0, sizeof kWord - 1, kWord) == 0) ReadVersionNumbers(text, sizeof kWord - 1, v);
  TraceLevel(1, "AdapterCmdsProcessor::%s: Got major=%u, minor=%u, beta=%u", gate, v[0], v[1], v[2]);
  return AtLeast(v, kHoxxMajor, kHoxxMinor);
}

}  // namespace skelder::cli
