#pragma once
// An NVRAM held in memory behind a tool context, for the NVRAM tool's routines: the callbacks
// store and give back the bytes as a device does (swap set: every whole word byte-reversed
// between the buffer and the NVRAM), a Tcl interpreter holds ::toe, and writes can be made to
// fail.

#include <tcl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fwtool/tool_context.h"

namespace skelder::fwtool::nvm::testing {

// A 10G NVRAM of 16 KiB: a valid bootstrap, an empty directory and a fixed VPD block (product
// name "Fixed block adapter", PN "PN-1", SN "SN-1").
std::vector<std::uint8_t> TenGigNvram();

class MemoryNvram {
 public:
  // The NVRAM's bytes; one instance at a time.
  explicit MemoryNvram(std::vector<std::uint8_t> bytes, std::uint32_t nic_type = 4, std::uint32_t chip_id = 0);
  ~MemoryNvram();
  MemoryNvram(const MemoryNvram&) = delete;
  MemoryNvram& operator=(const MemoryNvram&) = delete;

  std::vector<std::uint8_t>& bytes() { return bytes_; }
  Tcl_Interp* interp() const { return interp_; }
  ToolContext& context() { return context_; }
  // ::toe(name) = value.
  void Toe(const std::string& name, const std::string& value);

  // Writes fail from the n-th on (0: the next one); -1: none fails.
  void FailWritesFrom(int n) { fail_from_ = n; }
  int writes() const { return writes_; }
  // The scripts the context evaluated, in order.
  const std::vector<std::string>& evaluated() const { return evaluated_; }

 private:
  static MemoryNvram* current_;
  static int ReadBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, std::uint8_t* buffer, int swap);
  static int WriteBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, const std::uint8_t* buffer, int swap);
  static int ReadDword(std::uint32_t, std::uint32_t offset, std::uint32_t* dword, int swap);
  static int WriteDword(std::uint32_t, std::uint32_t offset, std::uint32_t dword, int swap);
  static int GetDevice(Tcl_Interp* interp, const char* name, int* value);
  static int Eval(Tcl_Interp* interp, const char* script);

  std::vector<std::uint8_t> bytes_;
  Tcl_Interp* interp_;
  ToolContext context_;
  CurrentToolContext* current_context_;
  int fail_from_ = -1;
  int writes_ = 0;
  std::vector<std::string> evaluated_;
};

}  // namespace skelder::fwtool::nvm::testing
