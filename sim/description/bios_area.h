#pragma once
// The host's BIOS area: the physical memory that "/dev/mem" shows below 1 MiB, laid out by
// `skelder-simhost build` as the file dev/mem of the host folder. It holds, at fixed places
// (bios_area.cpp in layout/ names them), an SMBIOS entry point with its structure table, an
// ACPI root pointer (in the BIOS area or in the extended BIOS data area) with its root and
// extended tables, and an "ASF!" table. Lengths and checksums are computed unless the
// description gives a length; `patches` (physical addresses) damage what was laid out.
//
//   "bios": {
//     "smbios": {"version": "2.8", "vendor": "..", "bios_version": "..", "date": "..",
//                "acpi": true, "manufacturer": "..", "product": "..", "system_version": "..",
//                "serial": "..", "uuid": "00112233445566778899aabbccddeeff",
//                "structures": ["hex", ...], "count": 3, "table_length": 90},
//     "acpi": {"revision": 2, "in_ebda": false, "oem_id": "SIMOEM", "tables": ["FACP"],
//              "pointer_length": 36, "root_length": 44},
//     "asf": {"revision": "0x20", "creator_revision": 0, "oem_id": "SIMOEM", "length": 120,
//             "records": [{"type": 0, "data": "hex", "length": 20, "last": false}]},
//     "patches": [{"offset": "0xE0008", "bytes": "00"}]
//   }

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/description/common.h"

namespace skelder::sim {

class ObjectReader;

struct SmbiosDescription {
  bool present = false;
  std::uint8_t major = 2;
  std::uint8_t minor = 8;
  std::string vendor = "Simulated Firmware";
  std::string bios_version = "1.0.0";
  std::string date = "01/01/2024";
  bool acpi = true;
  std::string manufacturer = "Simulated Systems";
  std::string product = "Simhost";
  std::string system_version = "1";
  std::string serial = "SIM0001";
  std::array<std::uint8_t, 16> uuid{};
  // Whole structures (formatted area, strings and the double NUL) in place of the generated ones.
  std::vector<std::vector<std::uint8_t>> structures;
  std::optional<std::uint16_t> count;         // the entry point's number of structures
  std::optional<std::uint16_t> table_length;  // the entry point's table length
};

struct AsfRecordDescription {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> data;  // after the 4-byte record header
  std::optional<std::uint16_t> length;
  std::optional<bool> last;  // default: the last record of the list
};

struct AsfDescription {
  bool present = false;
  std::uint8_t revision = 0x20;
  std::uint32_t creator_revision = 0;
  std::string oem_id = "SIMOEM";
  std::optional<std::uint32_t> length;
  std::vector<AsfRecordDescription> records;
};

struct AcpiDescription {
  bool present = false;
  std::uint8_t revision = 2;  // 2: the root pointer also names an extended table
  bool in_ebda = false;
  std::string oem_id = "SIMOEM";
  std::vector<std::string> tables;  // signatures of tables named before "ASF!"
  std::optional<std::uint32_t> pointer_length;  // the extended root pointer's length field
  std::optional<std::uint32_t> root_length;     // the length field of the RSDT and the XSDT
};

struct BiosArea {
  bool present = false;
  SmbiosDescription smbios;
  AcpiDescription acpi;
  AsfDescription asf;
  std::vector<ImageDescription::Patch> patches;
};

void ParseBiosArea(ObjectReader& r, BiosArea* bios);

}  // namespace skelder::sim
