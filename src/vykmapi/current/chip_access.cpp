#include "vykmapi/current/chip_access.h"

#include "vykmapi/mapi_log.h"
#include "vykmapi/native/vyk_native.h"

std::uint32_t reg_read(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value) {
  std::uint32_t rc = vyk_native_read_device_regs(rec->service_name, 0, address, 4, value);
  if (rc != 0) MapiDebugPrint(kLogError, "vyk_native_read_device_regs failed offset 0x%X ret %u\n", address, rc);
  return rc;
}

std::uint32_t get_flash_size_jvd(AdapterRecord* rec, std::uint32_t* size) {
  std::uint32_t value = 0;
  if (reg_read(rec, 0xE0642C, &value) != 0) return 1;
  *size = 1u << ((value & 7) + 17);
  return 0;
}
