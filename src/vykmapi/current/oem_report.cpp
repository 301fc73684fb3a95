#include "vykmapi/current/oem_report.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/utsname.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_path.h"
#include "platform/product_data.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/host/host_address.h"
#include "vykmapi/current/json_lines.h"
#include "vykmapi/current/nvm_config.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"

namespace {

OemReportSources g_sources{GetNUXXFwInfoEx, JVD_SFP_Decode_Cmd};

// A text field of a record or of outside bytes, up to its terminator or its size.
std::string_view Field(const char* text, std::size_t size) { return std::string_view(text, strnlen(text, size)); }

template <std::size_t N>
void CopyText(char (&out)[N], std::string_view text) {
  const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// The VPD part and serial numbers of the firmware information.
void TakeVpdTags(const NUXX_VPD_INFO& vpd, OemPortInfo* info) {
  if (vpd.no_tags == 0) MapiDebugPrint(kLogError, "get_sfp_fw_info_per_func() VPD Tags Zero\n");
  const std::uint32_t count = vpd.no_tags < kNuxxVpdTags ? vpd.no_tags : kNuxxVpdTags;
  for (std::uint32_t i = 0; i < count; ++i) {
    const NUXX_VPD_TAG& tag = vpd.vpd_tags[i];
    const std::string name(Field(tag.tag_name, sizeof tag.tag_name));
    const std::string_view data = Field(reinterpret_cast<const char*>(tag.tag_data), sizeof tag.tag_data);
    MapiDebugPrint(kLogInfo, "get_sfp_fw_info_per_func() tag_name (%s)\r\n", name.c_str());
    MapiDebugPrint(kLogInfo, "get_sfp_fw_info_per_func() tag_len (%d)\r\n", tag.tag_len);
    MapiDebugPrint(kLogInfo, "get_sfp_fw_info_per_func() tag_data (%.*s)\r\n", static_cast<int>(data.size()),
                   data.data());
    if (::strcasecmp(name.c_str(), "PN") == 0) CopyText(info->model, data);
    if (::strcasecmp(name.c_str(), "SN") == 0) CopyText(info->serial, data);
  }
}

void AddAdapterPortEntryJson(JsonLines& out, const AdapterRecord& rec, const OemPortInfo& info, bool last) {
  out.Line("            \"adapterport\": {");
  const std::pair<const char*, std::string_view> strings[] = {
      {"interfacename", Field(rec.service_name, sizeof rec.service_name)},
      {"ipv4", ""},
      {"ipv6", Field(info.ipv6, sizeof info.ipv6)},
      {"vendor", skelder::product::kCurrentFamilyMakerName},
      {"manufacturer", skelder::product::kCurrentFamilyMakerName},
      {"model", Field(info.model, sizeof info.model)},
      {"serialnumber", Field(info.serial, sizeof info.serial)},
      {"transporttype", Field(info.transport, sizeof info.transport)},
      {"driverversion", Field(rec.info.driver_version, sizeof rec.info.driver_version)},
      {"firmwareversion", Field(info.fw.yzb_ver, sizeof info.fw.yzb_ver)},
      {"bootbiosversion", Field(info.fw.zot_ver, sizeof info.fw.zot_ver)},
  };
  for (const auto& [key, value] : strings) out.String(16, key, value, true);
  out.Number(16, "status", info.status, true);
  out.Number(16, "supportedspeed", info.supported_speed, true);
  out.Number(16, "currentspeed", info.current_speed, true);

  out.Line("                \"sfpdata\": {");
  const std::uint32_t kind_bits = info.module_kind == 0 ? 0x100 : info.module_kind == 1 ? 0x200 : 0;
  MapiDebugPrint(kLogInfo, "add_adapter_port_entry_json() sfp_type 0x%X connector 0x%X\n", kind_bits, info.connector);
  MapiDebugPrint(kLogInfo, "add_adapter_port_entry_json ()sfp_type 0x%X\n", info.connector | kind_bits);
  out.Number(20, "transceivertype", info.connector | kind_bits, true);
  const char* text_keys[] = {"vendor", "partnumber", "serialnumber", "revisionnumber", "manufacturedate"};
  for (std::size_t i = 0; i < 5; ++i) {
    out.String(20, text_keys[i], Field(info.texts.field[i + 1], kSfpReportTextSize), i + 1 < 5);
  }
  out.Line("                },");

  out.Line("                \"sfpdiagnostics\": {");
  if (info.module_kind == 1) {
    const char* lane_keys[] = {"Lane0RxPower",       "Lane1RxPower",       "Lane2RxPower",       "Lane3RxPower",
                               "Lane0TxBiasTxPower", "Lane1TxBiasTxPower", "Lane2TxBiasTxPower", "Lane3TxBiasTxPower"};
    for (std::size_t i = 0; i < kSfpLaneWords; ++i) {
      char word[16];
      std::snprintf(word, sizeof word, "0x%X", info.lanes[i]);
      out.String(20, lane_keys[i], word, i + 1 < kSfpLaneWords);
    }
  } else {
    const char* quantities[] = {"temperature", "voltage", "current", "txpower", "rxpower"};
    // Reading, high alarm, low alarm, high warning, low warning.
    const std::pair<const char*, std::size_t> figures[] = {
        {"", 0}, {"alarmhigh", 2}, {"alarmlow", 4}, {"warninghigh", 3}, {"warninglow", 5}};
    for (std::size_t q = 0; q < 5; ++q) {
      for (std::size_t f = 0; f < 5; ++f) {
        const std::string key = std::string(quantities[q]) + figures[f].first;
        out.String(20, key.c_str(), Field(info.diagnostics.field[6 * q + figures[f].second], kSfpReportTextSize),
                   q + 1 < 5 || f + 1 < 5);
      }
    }
  }
  out.Line("                }");
  out.Line(last ? "            }" : "            },");
}

void AddPort(JsonLines& out, AdapterRecord* rec, bool last) {
  auto info = std::make_unique<OemPortInfo>();
  info->fw.version = kFwInfoExVersion;
  get_sfp_fw_info_per_func(rec, info.get());
  info->status = rec->link_state == kLinkUp ? 1 : 0;
  GetOemSpeeds(rec->speed_cap_mask, rec->line_speed, &info->supported_speed, &info->current_speed);
  if (std::uint32_t rc = GetOemIpv6Text(rec, info->ipv6)) {
    MapiDebugPrint(kLogError, "create_json_response() get_ipv6_address() Failed %d", static_cast<int>(rc));
  }
  AddAdapterPortEntryJson(out, *rec, *info, last);
}

void CloseDocument(JsonLines& out) {
  out.Line("        }");
  out.Line("    }");
  out.Line("}");
}

}  // namespace

OemReportSources SetOemReportSourcesForTesting(OemReportSources sources) {
  const OemReportSources previous = g_sources;
  g_sources.fw_info = sources.fw_info != nullptr ? sources.fw_info : GetNUXXFwInfoEx;
  g_sources.sfp_pages = sources.sfp_pages != nullptr ? sources.sfp_pages : JVD_SFP_Decode_Cmd;
  return previous;
}

std::uint32_t GetOemSpeeds(std::uint32_t capability_mask, std::uint32_t speed_code, std::uint32_t* supported,
                           std::uint32_t* current) {
  if (supported == nullptr || current == nullptr) return VYKMAPI_INVALID_PARAMETER;
  // {capability bit, link-speed code, report bit}: 1, 10, 25, 40, 50 and 100 Gb/s.
  static constexpr struct {
    std::uint32_t mask_bit, code, bit;
  } kSpeeds[] = {{0x01, 3, 0x80000000}, {0x02, 5, 0x40000000}, {0x08, 7, 0x08000000},
                 {0x10, 8, 0x20000000}, {0x20, 9, 0x04000000}, {0x40, 10, 0x10000000}};
  *supported = 0;
  *current = 0;
  for (const auto& s : kSpeeds) {
    if ((capability_mask & s.mask_bit) != 0) *supported |= s.bit;
    if (speed_code == s.code) *current = s.bit;
  }
  return VYKMAPI_OK;
}

std::uint32_t GetPortTypeName(std::uint32_t port_type, char* out) {
  if (out == nullptr) return VYKMAPI_INVALID_PARAMETER;
  static constexpr const char* kNames[] = {"Auto", "UTP",  "BNC",        "AUI", "Fiber", "DAC",
                                           "SGMII", "XGXS", "XGXS_SGMII", "DAC", "KR"};
  std::snprintf(out, kOemTextSize, "%s", port_type < std::size(kNames) ? kNames[port_type] : "Unknown");
  return VYKMAPI_OK;
}

std::uint32_t GetOemIpv6Text(const AdapterRecord* rec, char* out) {
  if (rec == nullptr || out == nullptr) return VYKMAPI_INVALID_PARAMETER;
  char text[INET6_ADDRSTRLEN];
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&rec->ipv6.Get().addrs) + kIpv6Address;
  if (inet_ntop(AF_INET6, bytes, text, sizeof text) == nullptr || std::strcmp(text, "::") == 0) {
    return VYKMAPI_NOT_FOUND;
  }
  std::snprintf(out, kOemTextSize, "%s", text);
  return VYKMAPI_OK;
}

std::uint32_t get_host_nqn(char* out) {
  if (out == nullptr) return VYKMAPI_INVALID_PARAMETER;
  std::FILE* f = skelder::platform::OpenHostFileStream(skelder::platform::HostPath("/etc/nvme/hostnqn"), kNqnSize);
  if (f == nullptr) return VYKMAPI_FILE_OPEN_FAILED;
  if (std::fgets(out, static_cast<int>(kNqnSize), f) == nullptr) out[0] = '\0';
  std::fclose(f);
  out[std::strcspn(out, "\r\n")] = '\0';
  return VYKMAPI_OK;
}

std::uint32_t get_sfp_fw_info_per_func(AdapterRecord* rec, OemPortInfo* info) {
  if (rec == nullptr || info == nullptr) return VYKMAPI_INVALID_PARAMETER;
  std::memset(&info->texts, 0, sizeof info->texts);
  std::memset(&info->diagnostics, 0, sizeof info->diagnostics);
  std::memset(info->lanes, 0, sizeof info->lanes);
  if (g_sources.fw_info(rec, &info->fw) == VYKMAPI_OK) TakeVpdTags(info->fw.vpd, info);
  DECODED_SFP_DATA module{};
  module.version = 1;
  const std::uint32_t rc = g_sources.sfp_pages(rec, &module);
  if (rc == VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "SFP Type 0x%X 0x%X\n", module.a0[0], module.a0[0]);
    decode_sfp_report_values(&info->texts, &info->diagnostics, info->lanes, module);
    if (IsQsfpIdentifier(module.a0[0])) {
      info->module_kind = 1;
      info->connector = module.a0[130];
      MapiDebugPrint(kLogInfo, "This is QSFP\n");
    } else {
      info->module_kind = 0;
      info->connector = module.a0[2];
      MapiDebugPrint(kLogInfo, "Normal SFP Installed\n");
    }
  } else {
    // A library writes nothing on its caller's standard output.
    MapiDebugPrint(kLogError, "get_sfp_fw_info_per_func() JVD_SFP_Decode_Cmd() Failed %u\r\n", rc);
    std::fprintf(stderr, "get_sfp_fw_info_per_func() JVD_SFP_Decode_Cmd() Failed %u\r\n", rc);
  }
  GetPortTypeName(rec->media_type, info->transport);
  return rc;
}

std::uint32_t create_json_response(std::FILE* file, std::uint32_t count, const char* service_name) {
  if (file == nullptr || count == 0) return VYKMAPI_INVALID_PARAMETER;
  struct utsname name {};
  if (skelder::platform::Uname(&name) != 0) {
    MapiDebugPrint(kLogError, "create_json_response() uname() Failed %d", -1);
    std::memset(&name, 0, sizeof name);
  }
  char host[256] = {};
  if (skelder::platform::Gethostname(host, sizeof host) != 0) {
    MapiDebugPrint(kLogError, "create_json_response() gethostname() Failed %d", -1);
    host[0] = '\0';
  }
  host[sizeof host - 1] = '\0';
  char version[256] = {};
  std::uint32_t major = 0, minor = 0, update = 0;
  if (GetVmwareEsxiVersion(&major, &minor, &update) == 0) {
    std::snprintf(version, sizeof version, "VMware ESXi %u.%u.%u", major, minor, update);
  }
  char nqn[kNqnSize] = {};
  if (std::uint32_t rc = get_host_nqn(nqn)) {
    MapiDebugPrint(kLogError, "create_json_response() get_host_nqn Failed %d", static_cast<int>(rc));
  }

  JsonLines out(file);
  out.Line("{");
  out.Line("   \"jsonrpc\": \"1.0\",");
  out.Line("   \"result\": {");
  out.Line("        \"host\": {");
  out.String(12, "name", Field(host, sizeof host), true);
  out.String(12, "os", Field(name.sysname, sizeof name.sysname), true);
  out.String(12, "osversion", Field(version, sizeof version), true);

  LibraryLock lock;
  if (CheckLibraryInitialized() != VYKMAPI_OK) {
    lock.Release();
    MapiDebugPrint(kLogInfo, "VykmapiGetOEMRequestedInfo() return VYKMAPI_VYKMAPI_NOT_INITIALIZED");
    out.String(12, "nqn", Field(nqn, sizeof nqn), false);
    CloseDocument(out);
    return VYKMAPI_VYKMAPI_NOT_INITIALIZED;
  }
  std::vector<AdapterRecord*> ports;
  for (AdapterRecord* r = pelmapi.phy_list.head; r != nullptr; r = r->next) {
    MapiDebugPrint(kLogInfo, "Enter VykmapiGetOEMRequestedInfo()\r\n");
    if (service_name != nullptr && r->info.nic_type == kNicCurrent && std::strcmp(r->service_name, service_name) == 0) {
      ports.push_back(r);
    }
  }
  // The host object's last member carries no comma.
  out.String(12, "nqn", Field(nqn, sizeof nqn), !ports.empty());
  for (std::size_t i = 0; i < ports.size(); ++i) AddPort(out, ports[i], i + 1 == ports.size());
  lock.Release();
  CloseDocument(out);
  return VYKMAPI_OK;
}
