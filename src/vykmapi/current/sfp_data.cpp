#include "vykmapi/current/sfp_data.h"

#include <cctype>
#include <cstring>

#include "vykmapi/current/port_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

constexpr std::uint32_t kPageBytes = 256;
constexpr std::uint32_t kPageText = 1024;
constexpr std::uint32_t kIdentificationPage = 0xA0;
constexpr std::uint32_t kDiagnosticsPage = 0xA2;
constexpr std::uint32_t kDiagnosticsByte = 92;
constexpr std::uint8_t kDiagnosticsImplemented = 0x40;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::uint32_t ReadPage(AdapterRecord* rec, std::uint32_t address, std::uint32_t port, std::uint8_t* page) {
  std::uint8_t text[kPageText] = {};
  const std::uint64_t address_and_port = (std::uint64_t{address} << 32) | port;
  const std::uint64_t offset_and_length = std::uint64_t{kPageBytes} << 32;
  const std::uint32_t s = vyk_native_get_sfp_data(rec->service_name, address_and_port, offset_and_length, text);
  if (s != kNativeOk) return s;
  text[kPageText - 1] = 0;
  SfpPageFromText(reinterpret_cast<const char*>(text), kPageText, page);
  return 0;
}

}  // namespace

void SfpPageFromText(const char* text, std::uint32_t text_size, std::uint8_t page[256]) {
  for (std::uint32_t k = 0; k < kPageBytes; ++k) {
    std::uint32_t at = 3 * k;
    // As "%2hhx": white space first, then at most two digits.
    while (at < text_size && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
    int value = 0, digits = 0;
    while (digits < 2 && at < text_size) {
      const int d = HexDigit(text[at]);
      if (d < 0) break;
      value = value * 16 + d;
      ++digits;
      ++at;
    }
    page[k] = static_cast<std::uint8_t>(value);
  }
}

std::uint32_t JVD_SFP_Decode_Cmd_internal(AdapterRecord* rec, DECODED_SFP_DATA* data) {
  MapiDebugPrint(kLogInfo, "JVD_SFP_Decode_Cmd_internal() Entered\r\n");
  if (data == nullptr) {
    MapiDebugPrint(kLogError, "JVD_SFP_Decode_Cmd_internal() data is null\r\n");
    return VYKMAPI_BUFSHORT;
  }
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) {
    MapiDebugPrint(kLogError, "JVD_SFP_Decode_Cmd_internal() IdentifyNUXXPort() failed(%u)\r\n", s);
    return s;
  }
  const std::uint32_t port = rec->function_no % rec->uMaxPhyPorts;
  if (data->version != 1 && data->version != 2) {
    MapiDebugPrint(kLogError, "JVD_SFP_Decode_Cmd_internal() unsupported version %u\r\n", data->version);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (std::uint32_t s = ReadPage(rec, kIdentificationPage, port, data->a0); s != 0) {
    MapiDebugPrint(kLogError, "A0 vyk_native_get_sfp_data failed [%u]\n", s);
    return s;
  }
  if ((data->a0[kDiagnosticsByte] & kDiagnosticsImplemented) != 0) {
    if (std::uint32_t s = ReadPage(rec, kDiagnosticsPage, port, data->a2); s != 0) {
      MapiDebugPrint(kLogError, "A2 vyk_native_get_sfp_data failed [%u]\n", s);
      return s;
    }
  }
  return VYKMAPI_OK;
}

std::uint32_t JVD_SFP_Decode_Cmd(AdapterRecord* rec, DECODED_SFP_DATA* data) {
  MapiDebugPrint(kLogInfo, "JVD_SFP_Decode_Cmd() Entered\r\n");
  if (data == nullptr) {
    MapiDebugPrint(kLogError, "JVD_SFP_Decode_Cmd() data is null\r\n");
    return VYKMAPI_BUFSHORT;
  }
  if (std::uint32_t s = IdentifyNUXXPort(rec, nullptr); s != 0) {
    MapiDebugPrint(kLogError, "JVD_SFP_Decode_Cmd() IdentifyNUXXPort() failed(%u)\r\n", s);
    return s;
  }
  const std::uint32_t port = rec->function_no % rec->uMaxPhyPorts;
  if (data->version == 1) {
    MapiDebugPrint(kLogInfo, "JVD_SFP_Decode_Cmd() old interface\r\n");
    return JVD_SFP_Decode_Cmd_internal(rec, data);
  }
  if (data->version != 2) {
    MapiDebugPrint(kLogError, "JVD_SFP_Decode_Cmd() unsupported version %u\r\n", data->version);
    return VYKMAPI_UNSUPPORTED_VERSION;
  }
  if (std::uint32_t s = JVD_SFP_Decode_Cmd_internal(rec, data); s != 0) {
    MapiDebugPrint(kLogError, "JVD_SFP_Decode_Cmd() JVD_SFP_Decode_Cmd_internal() failed %u\r\n", s);
    data->module_status = 0xFFFFFFFF;
    return s;
  }
  NativeModuleStatus status{};
  const std::uint32_t s = vyk_native_get_sfp_status(rec->service_name, port, &status);
  MapiDebugPrint(kLogInfo, "uRet1 %u uRetSfpInserted 0x%X uRetSfpTxdisable 0x%X uRetSfpTxreset 0x%X uRetSfpRxlos 0x%X",
                 s, status.value[kNativeModuleInserted], status.value[kNativeModuleTxDisabled],
                 status.value[kNativeModuleTxReset], status.value[kNativeModuleRxLoss]);
  data->module_status = std::uint32_t{status.value[kNativeModuleInserted]} |
                        (std::uint32_t{status.value[kNativeModuleTxDisabled]} << 8) |
                        (std::uint32_t{status.value[kNativeModuleTxReset]} << 16) |
                        (std::uint32_t{status.value[kNativeModuleRxLoss]} << 24);
  return VYKMAPI_OK;
}
