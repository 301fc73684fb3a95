#include "fwtool/nvm/nvm_access.h"

#include "fwtool/nvm/upg_printf.h"
#include "fwtool/tool_context.h"
#include "fwtool/tool_status.h"
#include "runtime/trace.h"

namespace skelder::fwtool::nvm {

int common_nvm_read(std::uint32_t offset, void* buffer, std::uint32_t count, std::uint32_t swap) {
  const ToolContext* c = g_current_tool_context;
  const int flag = static_cast<int>(swap & 0xFF);
  int rc = 1;
  if (c != nullptr && buffer != nullptr) {
    if (count == 4 && c->read_dword != nullptr) {
      rc = c->read_dword(c->device_handle, offset, static_cast<std::uint32_t*>(buffer), flag);
    } else if (c->read_block != nullptr) {
      rc = c->read_block(c->device_handle, offset, count, static_cast<std::uint8_t*>(buffer), flag);
    }
  }
  if (rc != 0) {
    UpgPrintf("Reading from NVM failed, addr (%u), byte_cnt (%u), swapBytes (%d)", offset, count, flag);
    return -1;
  }
  return 0;
}

int common_nvm_write(std::uint32_t offset, const void* buffer, std::uint32_t count, std::uint32_t swap) {
  const ToolContext* c = g_current_tool_context;
  const int flag = static_cast<int>(swap & 0xFF);
  int rc = 1;
  if (c != nullptr && buffer != nullptr) {
    if (count == 4 && c->write_dword != nullptr) {
      rc = c->write_dword(c->device_handle, offset, *static_cast<const std::uint32_t*>(buffer), flag);
    } else if (c->write_block != nullptr) {
      rc = c->write_block(c->device_handle, offset, count, static_cast<const std::uint8_t*>(buffer), flag);
    }
  }
  if (rc != 0) {
    UpgPrintf("Writing to NVM failed, addr (%u), byte_cnt (%u), swapBytes (%d)", offset, count, flag);
    return -1;
  }
  return 0;
}

int common_nvm_read_range(void* buffer, std::uint32_t swap, std::uint32_t count, std::uint32_t offset,
                          std::uint32_t* length) {
  const int rc = common_nvm_read(offset & ~3u, buffer, count, 1);
  if (rc != 0) {
    UpgPrintf("NVM read failed.");
    UpgPrintf("User abort\n");
    return rc;
  }
  if (swap != 0) ReverseWords(buffer, count);
  if (length != nullptr) *length = count;
  return 0;
}

int common_nvm_prog_image(const void* buffer, std::uint32_t count, std::uint32_t offset, std::uint32_t flags,
                          std::uint32_t* status) {
  std::uint32_t result = kToolOk;
  if (flags != 0) {
    TraceLevel(kTraceDebug, "common_nvm_prog_image() flags 0x%x: only plain writes are made", flags);
    result = kToolParameterError;
  } else if (common_nvm_write(offset, buffer, count, 0) != 0) {
    result = kToolNvramWriteError;
  }
  if (status != nullptr) *status = result;
  return result == kToolOk ? 0 : -1;
}

}  // namespace skelder::fwtool::nvm
