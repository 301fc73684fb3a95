#include "vykmapi/native_access/native_registers.h"

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"

std::uint32_t reg_read(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value) {
  return reg_read_selector(rec, 0, address, value);
}

std::uint32_t reg_read_selector(AdapterRecord* rec, std::uint32_t selector, std::uint32_t address,
                                std::uint32_t* value) {
  if (ReplayRegister(rec->service_name, selector, address, value)) return 0;
  std::uint32_t rc = vyk_native_read_device_regs(rec->service_name, selector, address, 4, value);
  if (rc != 0) MapiDebugPrint(kLogError, "vyk_native_read_device_regs failed offset 0x%X ret %u\n", address, rc);
  RecordRegister(rec->service_name, selector, address, rc == 0, rc == 0 ? *value : 0);
  return rc;
}
