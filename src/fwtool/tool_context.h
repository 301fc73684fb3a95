#pragma once
// The tool context: the record every NVRAM tool command works through. It names the selected
// device (handle, chip number, family, NVRAM size) and the interpreter, and holds the device
// callbacks by slot number; the NVRAM tool library reaches the adapter only through them.
//
// NVRAM callbacks take a swap flag: set, every whole 32-bit word is byte-reversed between the
// NVRAM's order and the caller's buffer, on reads and writes alike, so a buffer written with a
// flag reads back unchanged with the same flag.

#include <tcl.h>

#include <cstddef>
#include <cstdint>

namespace skelder::fwtool {

using ToolCbGetDevice = int (*)(Tcl_Interp* interp, const char* name, int* value);  // slot 1
using ToolCbNoop = void (*)();                                                        // slots 2, 4
using ToolCbGetChar = int (*)();                                                      // slot 3
using ToolCbNvmReadDword = int (*)(std::uint32_t handle, std::uint32_t offset, std::uint32_t* dword,
                                   int swap);  // slot 5
using ToolCbNvmWriteDword = int (*)(std::uint32_t handle, std::uint32_t offset, std::uint32_t dword,
                                    int swap);  // slot 6
using ToolCbNvmReadBlock = int (*)(std::uint32_t handle, std::uint32_t offset, std::uint32_t count,
                                   std::uint8_t* buffer, int swap);  // slot 7
using ToolCbNvmWriteBlock = int (*)(std::uint32_t handle, std::uint32_t offset, std::uint32_t count,
                                    const std::uint8_t* buffer, int swap);  // slot 8
using ToolCbTclEval = int (*)(Tcl_Interp* interp, const char* script);       // slot 11

struct ToolContext {
  Tcl_Interp* interp = nullptr;
  std::uint32_t device_handle = 0;  // the management library's handle of the selected function
  std::uint32_t chip_id = 0;        // the chip number (the function's PCI device id)
  std::uint32_t nic_type = 0;       // 4 second gigabit, 5 10G, 6 current family
  std::uint32_t nvram_size = 0;     // bytes; 0 when not known
  const char* nvram_file = nullptr;  // a dump file standing for the NVRAM (the file callbacks)
  bool refused = false;              // the adapter is busy: nothing may reach it

  ToolCbGetDevice get_device = nullptr;        // 1: integer value of ::toe(<name>); 1 on failure
  ToolCbNoop noop2 = nullptr;                  // 2
  ToolCbGetChar get_char = nullptr;            // 3: one character of standard input
  ToolCbNoop noop4 = nullptr;                  // 4
  ToolCbNvmReadDword read_dword = nullptr;     // 5: 0 on success
  ToolCbNvmWriteDword write_dword = nullptr;   // 6: 0 on success
  ToolCbNvmReadBlock read_block = nullptr;     // 7: 0 on success
  ToolCbNvmWriteBlock write_block = nullptr;   // 8: 0 on success
  ToolCbTclEval tcl_eval = nullptr;            // 11: resets the result, evaluates the script
};

// The management library's access key, held for one call and wiped afterwards; it is never
// logged.
class ToolAccessKey {
 public:
  ToolAccessKey();
  ~ToolAccessKey();
  ToolAccessKey(const ToolAccessKey&) = delete;
  ToolAccessKey& operator=(const ToolAccessKey&) = delete;
  const char* text() const { return key_; }

 private:
  char key_[128];
};

// Byte-reverses every whole 32-bit word of the bytes (a last partial word stays).
void ReverseWords(void* bytes, std::size_t count);

// The context of the running tool call, or null.
extern ToolContext* g_current_tool_context;

// Copies the running call's context into `out`; false (out untouched) when none runs. The
// second argument is not read.
bool GetCurrentToolContext(ToolContext* out, void* unused = nullptr);

// Points g_current_tool_context at `context` while alive, then back at what it pointed at.
class CurrentToolContext {
 public:
  explicit CurrentToolContext(ToolContext* context) : previous_(g_current_tool_context) {
    g_current_tool_context = context;
  }
  ~CurrentToolContext() { g_current_tool_context = previous_; }
  CurrentToolContext(const CurrentToolContext&) = delete;
  CurrentToolContext& operator=(const CurrentToolContext&) = delete;

 private:
  ToolContext* previous_;
};

// The contexts the front end hands out. Both take the interpreter's ::toe for slot 1, standard
// input for slot 3 and the interpreter for slot 11.
//
// The selected device through the management library's raw NVRAM entries with the access key
// (the caller holds the adapter's diagnostic mode). 10G functions (driver node and native driver
// alike) store every word they are given byte-reversed, so their writes are reversed before they
// go and a buffer written reads back unchanged; gigabit and current-family functions store what
// they are given.
ToolContext DeviceToolContext(Tcl_Interp* interp, std::uint32_t handle, std::uint32_t chip_id, std::uint32_t nic_type,
                              std::uint32_t nvram_size);
// The same device, refused: every NVRAM callback fails without reaching the adapter (another
// process holds it).
ToolContext RefusedToolContext(Tcl_Interp* interp, std::uint32_t handle, std::uint32_t chip_id, std::uint32_t nic_type);
// A dump file standing for the NVRAM, its bytes in NVRAM order; its size is the NVRAM's size.
// The file callbacks find the path through the running call's context.
ToolContext FileToolContext(Tcl_Interp* interp, const char* path, std::uint32_t chip_id, std::uint32_t nic_type);

}  // namespace skelder::fwtool
