// The "ASF!" table (Alert Standard Format description table): its 36-byte header and the
// records ASF_INFO, ASF_ALRT, ASF_RCTL, ASF_RMCP and ASF_ADDR, decoded into the caller's record;
// and the record written to the library log.

#include <cstring>
#include <string>

#include "vykmapi/host/bios_scan.h"
#include "vykmapi/base/mapi_log.h"

namespace {

constexpr std::uint32_t kHeaderLength = 36;
constexpr std::size_t kRecordHeader = 4;
constexpr std::uint8_t kLastRecord = 0x80;
constexpr unsigned kMaxAlerts = 8;
constexpr unsigned kMaxControls = 8;
constexpr unsigned kMaxAddresses = 14;

enum AsfRecordType : std::uint8_t { kAsfInfo = 0, kAsfAlrt = 1, kAsfRctl = 2, kAsfRmcp = 3, kAsfAddr = 4 };

void Trace(const char* line) { MapiDebugPrint(kLogError, "%s", line); }

std::string Text(ByteView v, std::size_t offset, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && v.U8(offset + i) != 0; ++i) out += static_cast<char>(v.U8(offset + i));
  return out;
}

// 0 refused (traced), 1 taken.
int Refuse(const char* line) {
  Trace(line);
  return 0;
}

// A list of `count` elements of `element` bytes from byte `first` of the record, at most `max`
// taken (`what` names them in the limit text); 0 when the taken elements do not lie within the
// record.
int TakeElements(ByteView r, std::size_t first, unsigned count, unsigned element, unsigned max, const char* what,
                 unsigned* taken) {
  *taken = count;
  if (count > max) {
    MapiDebugPrint(kLogError,
                   "%u %s exceed limit.\nA network adapter is allowed up to %u %s only.\nConfigure for %u %s.", count,
                   what, max, what, max, what);
    *taken = max;
  }
  if (!r.Has(first, static_cast<std::size_t>(*taken) * element)) return Refuse("Corrupted ASF information.");
  return 1;
}

int ParseInfo(VYK_ASF_TABLES* rec, ByteView r) {
  if (r.size() < 16) return Refuse("ASF information too short.");
  rec->watchdog_reset_value = r.U8(4);
  rec->inter_poll_wait_time = r.U8(5);
  rec->system_id = static_cast<std::uint16_t>(r.U8(6) * 256 + r.U8(7));
  rec->manufacturer_id = r.U32(8);
  return 1;
}

int ParseAlerts(VYK_ASF_TABLES* rec, ByteView r) {
  if (!r.Has(0, 8)) return Refuse("Corrupted ASF information.");
  const unsigned element = r.U8(7);
  if (element < 12) return Refuse("Alert data record length too short.");
  unsigned taken = 0;
  if (TakeElements(r, 8, r.U8(6), element, kMaxAlerts, "Alert Data records", &taken) == 0) return 0;
  rec->alert_count = static_cast<std::uint8_t>(taken);
  rec->alert_element_length = static_cast<std::uint8_t>(element);
  for (unsigned i = 0; i < taken; ++i) r.Copy(8 + i * element, sizeof rec->alerts[i], rec->alerts[i]);
  return 1;
}

int ParseControls(VYK_ASF_TABLES* rec, ByteView r) {
  if (!r.Has(0, 8)) return Refuse("Corrupted ASF information.");
  const unsigned element = r.U8(5);
  if (element < 4) return Refuse("Control data record length too short.");
  unsigned taken = 0;
  if (TakeElements(r, 8, r.U8(4), element, kMaxControls, "Control Data records", &taken) == 0) return 0;
  rec->control_count = static_cast<std::uint8_t>(taken);
  rec->control_element_length = static_cast<std::uint8_t>(element);
  for (unsigned i = 0; i < taken; ++i) r.Copy(8 + i * element, sizeof rec->controls[i], rec->controls[i]);
  return 1;
}

// Fields beyond the record's length are left as they were.
int ParseRmcp(VYK_ASF_TABLES* rec, ByteView r, std::uint32_t creator_revision) {
  if (r.size() < 19) return Refuse("RMCP information too short.");
  r.Copy(4, sizeof rec->rmcp_capabilities, rec->rmcp_capabilities);
  rec->boot_options_completion_code = r.U8(11);
  if (creator_revision == 0) {
    r.Copy(12, sizeof rec->iana_enterprise_id, rec->iana_enterprise_id);
    rec->special_command = r.U8(16);
    r.Copy(17, sizeof rec->special_command_parameter, rec->special_command_parameter);
    r.Copy(19, sizeof rec->boot_options, rec->boot_options);
  }
  r.Copy(21, sizeof rec->oem_parameters, rec->oem_parameters);
  return 1;
}

int ParseAddresses(VYK_ASF_TABLES* rec, ByteView r) {
  if (!r.Has(0, 6)) return Refuse("Corrupted ASF information.");
  unsigned taken = 0;
  if (TakeElements(r, 6, r.U8(5), 1, kMaxAddresses, "Fixed SMBus Addresses", &taken) == 0) return 0;
  rec->seeprom_address = r.U8(4);
  rec->fixed_smbus_address_count = static_cast<std::uint8_t>(taken);
  r.Copy(6, taken, rec->fixed_smbus_addresses);
  return 1;
}

}  // namespace

int ParseAsfTable(VYK_ASF_TABLES* rec, const std::uint8_t* table, std::uint32_t length) {
  const ByteView t(table, length);
  if (t.size() < kHeaderLength) return Refuse("Corrupted ASF information.");
  Trace("ASF! Table:");
  MapiDebugPrint(kLogError, "Revision:\t\t\t%u.%u", t.U8(8) >> 4, t.U8(8) & 0xF);
  MapiDebugPrint(kLogError, "OEM ID:\t\t\t%s", Text(t, 10, 6).c_str());
  MapiDebugPrint(kLogError, "Manufacturer Model ID:\t%s", Text(t, 16, 8).c_str());
  MapiDebugPrint(kLogError, "OEM Revision:\t\t%u", t.U32(24));
  MapiDebugPrint(kLogError, "ASL Compiler:\t\t%s", Text(t, 28, 4).c_str());
  const std::uint32_t creator_revision = t.U32(32);
  MapiDebugPrint(kLogError, "Creator Revision:\t%u", creator_revision);
  std::size_t pos = kHeaderLength;
  while (t.size() - pos >= kRecordHeader) {
    const std::uint8_t type = t.U8(pos);
    const std::uint16_t record_length = t.U16(pos + 2);
    if (record_length < kRecordHeader || record_length > t.size() - pos) return Refuse("Corrupted ASF information.");
    const ByteView r = t.Sub(pos, record_length);
    int taken = 1;
    switch (type & ~kLastRecord) {
      case kAsfInfo: taken = ParseInfo(rec, r); break;
      case kAsfAlrt: taken = ParseAlerts(rec, r); break;
      case kAsfRctl: taken = ParseControls(rec, r); break;
      case kAsfRmcp: taken = ParseRmcp(rec, r, creator_revision); break;
      case kAsfAddr: taken = ParseAddresses(rec, r); break;
      default: MapiDebugPrint(kLogError, "Unsupported ASF record type 0x%02X.", type); break;
    }
    if (taken == 0) return 0;
    pos += record_length;
    if ((type & kLastRecord) != 0) break;
  }
  return 1;
}

void PrintAsfTables(const VYK_ASF_TABLES* rec) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(rec);
  Trace("\nASF_INFO:");
  MapiDebugPrint(kLogError, "Watchdog Reset Value:\t%u", rec->watchdog_reset_value);
  MapiDebugPrint(kLogError, "Interpoll Wait Time:\t%u", rec->inter_poll_wait_time);
  MapiDebugPrint(kLogError, "System ID:\t\t\t0x%02X%02X", b[6], b[7]);
  MapiDebugPrint(kLogError, "manufacturer ID(hex):\t%02X %02X %02X %02X", b[8], b[9], b[10], b[11]);
  Trace("\nASF_ALRT:");
  static constexpr const char* kAlertFields[12] = {
      "Device Address:\t\t", "Command:\t\t\t\t",    "Data Mask:\t\t\t",      "Compare Value:\t\t",
      "Event Sensor Type:\t", "Event Type:\t\t\t",    "Event Offset:\t\t\t",   "Event Source Type:\t",
      "Event Severity:\t\t", "Sensor Number:\t\t",    "Entity:\t\t\t\t",      "Entity Instance:\t\t"};
  for (unsigned i = 0; i < rec->alert_count && i < kMaxAlerts; ++i) {
    MapiDebugPrint(kLogError, "ALRT #%u:", i + 1);
    for (unsigned f = 0; f < 12; ++f) MapiDebugPrint(kLogError, "%s0x%02X", kAlertFields[f], rec->alerts[i][f]);
  }
  Trace("\nASF_RCTL:");
  static constexpr const char* kControlFields[4] = {"Function:\t\t\t", "Device Address:\t\t", "Command:\t\t",
                                                    "Data Value:\t\t"};
  for (unsigned i = 0; i < rec->control_count && i < kMaxControls; ++i) {
    MapiDebugPrint(kLogError, "RCTL #%u:", i + 1);
    for (unsigned f = 0; f < 4; ++f) MapiDebugPrint(kLogError, "%s0x%02X", kControlFields[f], rec->controls[i][f]);
  }
  Trace("\nASF_RMCP:");
  const std::uint8_t* c = rec->rmcp_capabilities;
  MapiDebugPrint(kLogError, "capabilities(hex):\t\t%02X %02X %02X %02X %02X %02X %02X", c[0], c[1], c[2], c[3], c[4],
                 c[5], c[6]);
  MapiDebugPrint(kLogError, "Boot Options Completion Code:\t0x%02X", rec->boot_options_completion_code);
  if (rec->boot_options_completion_code == 0) {
    const std::uint8_t* id = rec->iana_enterprise_id;
    MapiDebugPrint(kLogError, "IANA Enterprise ID(hex):\t%02X %02X %02X %02X", id[0], id[1], id[2], id[3]);
    MapiDebugPrint(kLogError, "Special Command:\t\t\t0x%02X", rec->special_command);
    MapiDebugPrint(kLogError, "Special Command parameter:\t0x%02X 0x%02X", rec->special_command_parameter[0],
                   rec->special_command_parameter[1]);
    MapiDebugPrint(kLogError, "Boot Options:\t\t\t\t0x%02X 0x%02X", rec->boot_options[0], rec->boot_options[1]);
  }
  MapiDebugPrint(kLogError, "OEM Parameters:\t\t\t0x%02X 0x%02X", rec->oem_parameters[0], rec->oem_parameters[1]);
  Trace("\nASF_ADDR:");
  MapiDebugPrint(kLogError, "SEEPROM Addresses:\t\t0x%02X", rec->seeprom_address);
  MapiDebugPrint(kLogError, "Number of Devices:\t\t%u", rec->fixed_smbus_address_count);
  for (unsigned i = 0; i < rec->fixed_smbus_address_count && i < kMaxAddresses; ++i) {
    MapiDebugPrint(kLogError, "Fixed SMBus Address #%u:\t0x%02X", i + 1, rec->fixed_smbus_addresses[i]);
  }
}
