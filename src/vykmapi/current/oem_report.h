#pragma once
// The OEM information report: a JSON-RPC style document about the host (name, system, version,
// NVMe host NQN) and one current-family port (addresses, VPD model and serial number, driver
// and firmware versions, link state and speeds, transceiver identification and diagnostics).

#include <cstdint>
#include <cstdio>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/current/fw_info.h"
#include "vykmapi/current/sfp_data.h"
#include "vykmapi/current/sfp_report_values.h"

inline constexpr std::size_t kOemTextSize = 256;
inline constexpr std::size_t kNqnSize = 257;

// Writes the report for the current-family port of `service_name` into `file`: 0; 5 for a null
// file or a count of 0; 39 when the library is not initialised (the document is then closed
// without a port).
std::uint32_t create_json_response(std::FILE* file, std::uint32_t count, const char* service_name);

// What the report gathers about a port before it writes it.
struct OemPortInfo {
  SfpReportTexts texts{};
  SfpReportDiagnostics diagnostics{};
  std::uint32_t lanes[kSfpLaneWords] = {};
  std::uint8_t module_kind = 2;  // 0 SFP, 1 QSFP, 2 not known
  std::uint8_t connector = 0;
  NUXX_FW_INFO_EX fw{};
  char model[kOemTextSize] = {};
  char serial[kOemTextSize] = {};
  char transport[kOemTextSize] = {};
  char ipv6[kOemTextSize] = {};
  std::uint32_t status = 0;  // 1 link up
  std::uint32_t supported_speed = 0;
  std::uint32_t current_speed = 0;
};

// The VPD part and serial numbers from the firmware information, the transceiver values and
// the transport name: the status of the transceiver read; 5 for a null argument.
std::uint32_t get_sfp_fw_info_per_func(AdapterRecord* rec, OemPortInfo* info);
// The report's speed bits of a speed capability mask and a link-speed code: 0, or 5.
std::uint32_t GetOemSpeeds(std::uint32_t capability_mask, std::uint32_t speed_code, std::uint32_t* supported,
                           std::uint32_t* current);
// The name of a media type ("Fiber", "DAC", ... "Unknown") into `out` (kOemTextSize): 0, or 5.
std::uint32_t GetPortTypeName(std::uint32_t port_type, char* out);
// The record's IPv6 address as text (kOemTextSize): 0; 235 when it is "::" or unconvertible;
// 5 for a null argument.
std::uint32_t GetOemIpv6Text(const AdapterRecord* rec, char* out);
// The first line of /etc/nvme/hostnqn without its line end (kNqnSize): 0; 106 when the file
// does not open; 5 for a null buffer.
std::uint32_t get_host_nqn(char* out);

// Where the report takes a port's firmware information and transceiver pages from.
struct OemReportSources {
  std::uint32_t (*fw_info)(AdapterRecord*, NUXX_FW_INFO_EX*);
  std::uint32_t (*sfp_pages)(AdapterRecord*, DECODED_SFP_DATA*);
};
// Replaces the sources (tests); a null member restores the library's own. Answers the previous
// sources.
OemReportSources SetOemReportSourcesForTesting(OemReportSources sources);
