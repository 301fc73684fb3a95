/*
 * Gives the tool its NVRAM access as a table of functions in a ToolContext, with one set each for
 * a real adapter, a refused adapter and a dump file. Each factory fills the shared fields through
 * Common and then installs its four accessors, which return 0 on success and 1 on failure. The
 * accessors take byte offsets and can reverse the bytes of each word on request. File access and
 * the NIC type lookup also consult the global current context, so a file context must be made
 * current before its accessors are called.
 */
#include "fwtool/tool_context.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/shared_objects.h"
#include "runtime/trace.h"
#include "vykmapi/vykmapi.h"

namespace skelder::fwtool {

// A plain pointer that owns nothing; the context it names must outlive its time as the current
// one.
ToolContext* g_current_tool_context = nullptr;

bool GetCurrentToolContext(ToolContext* out, void* /*unused*/) {
  // The caller receives a copy, so later changes to the current context do not show in it.
  if (out == nullptr || g_current_tool_context == nullptr) return false;
  *out = *g_current_tool_context;
  return true;
}

ToolAccessKey::ToolAccessKey() {
  // A failed lookup still leaves a terminated string for text() to hand on.
  if (!CurrentAccessKey(key_, sizeof key_)) key_[0] = '\0';
}
ToolAccessKey::~ToolAccessKey() { std::memset(key_, 0, sizeof key_); }

// Reverses each complete group of four bytes counted from `data`, so 01 02 03 04 becomes 04 03 02
// 01. One to three bytes left at the end stay as they are, and a second call restores the original
// order.
void ReverseWords(void* data, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(data);
  for (std::size_t i = 0; i + 4 <= count; i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
}

namespace {

// The NVRAM bytes [first, end) rounded out to whole words, and where the caller's bytes lie in
// them. False when the span leaves 32 bits.
struct WordSpan {
  std::uint32_t first = 0;  // word-aligned NVRAM offset
  std::uint32_t skip = 0;   // the caller's first byte within the words
  std::vector<std::uint32_t> words;

  // Offset 6 with count 5 ends at 11, which rounds up to 12; first is 4, skip is 2 and two words
  // are held. The sums are 64-bit so that a span near the top cannot wrap: offset 0xFFFFFFFC with
  // count 4 is accepted, with count 5 refused.
  bool Cover(std::uint32_t offset, std::uint32_t count) {
    const std::uint64_t end = std::uint64_t{offset} + count;
    const std::uint64_t aligned_end = (end + 3) & ~std::uint64_t{3};
    if (aligned_end > 0x100000000ULL) return false;
    first = offset & ~3u;
    skip = offset - first;
    words.assign(static_cast<std::size_t>((aligned_end - first) / 4), 0);
    return true;
  }
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words.data()); }
  std::uint32_t dwords() const { return static_cast<std::uint32_t>(words.size()); }
};

std::uint32_t NicTypeOf(std::uint32_t handle) {
  // The current context answers without a library call when it describes this handle; otherwise
  // the library is asked, and a failed query gives 0.
  if (g_current_tool_context != nullptr && g_current_tool_context->device_handle == handle) {
    return g_current_tool_context->nic_type;
  }
  VYK_ADAPTER_INFO info{};
  info.version = 16;
  return VykmapiGetPhyNic(handle, &info) == VYKMAPI_OK ? info.block.nic_type : 0;
}

// Reads whole words and copies out only the bytes asked for. A count of zero succeeds even with a
// null buffer.
int DeviceRead(std::uint32_t handle, std::uint32_t offset, std::uint32_t count, std::uint8_t* buffer, int swap) {
  if (count == 0) return 0;
  if (buffer == nullptr) return 1;
  WordSpan span;
  if (!span.Cover(offset, count)) return 1;
  ToolAccessKey key;
  const std::uint32_t status = VykmapiReadFirmware(handle, span.first, span.words.data(), span.dwords(), key.text());
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "Tool NVRAM read of %u bytes at 0x%x failed (%u)", count, offset, status);
    return 1;
  }
  std::memcpy(buffer, span.bytes() + span.skip, count);
  // Swapping follows the trimming, so groups of four start at the caller's first byte and not at
  // an NVRAM word boundary: a read of 8 bytes at offset 2 reverses bytes 2 to 5 and 6 to 9.
  if ((swap & 0xFF) != 0) ReverseWords(buffer, count);
  return 0;
}

int DeviceWrite(std::uint32_t handle, std::uint32_t offset, std::uint32_t count, const std::uint8_t* buffer,
                int swap) {
  if (count == 0) return 0;
  if (buffer == nullptr) return 1;
  WordSpan span;
  if (!span.Cover(offset, count)) return 1;
  ToolAccessKey key;
  // Offset 4 with count 8 fills both its words and needs no read. Offset 6 with count 4 touches
  // the words at 4 and 8 only in part, so both are read first.
  if (span.skip != 0 || count % 4 != 0) {
    // The bytes of the edge words that the caller does not give stay as they are.
    const std::uint32_t status = VykmapiReadFirmware(handle, span.first, span.words.data(), span.dwords(), key.text());
    if (status != VYKMAPI_OK) {
      TraceLevel(kTraceDebug, "Tool NVRAM write at 0x%x: reading its edge words failed (%u)", offset, status);
      return 1;
    }
  }
  // The caller's buffer is const, so the swap works on a copy.
  std::vector<std::uint8_t> given(buffer, buffer + count);
  if ((swap & 0xFF) != 0) ReverseWords(given.data(), given.size());
  std::memcpy(span.bytes() + span.skip, given.data(), count);
  // The write call for this family gets every word reversed. This has to come after the merge: the
  // kept edge bytes and the new bytes are then turned together, and `skip` still points at the
  // right place.
  if (NicTypeOf(handle) == kNicTenGig) ReverseWords(span.bytes(), span.words.size() * 4);
  const std::uint32_t status = VykmapiWriteFirmware(handle, span.first, span.words.data(), span.dwords(), key.text());
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDebug, "Tool NVRAM write of %u bytes at 0x%x failed (%u)", count, offset, status);
    return 1;
  }
  return 0;
}

int DeviceReadDword(std::uint32_t handle, std::uint32_t offset, std::uint32_t* dword, int swap) {
  // The value receives the four bytes in memory order, and a null pointer is caught by the buffer
  // check in DeviceRead.
  return DeviceRead(handle, offset, 4, reinterpret_cast<std::uint8_t*>(dword), swap);
}
int DeviceWriteDword(std::uint32_t handle, std::uint32_t offset, std::uint32_t dword, int swap) {
  return DeviceWrite(handle, offset, 4, reinterpret_cast<const std::uint8_t*>(&dword), swap);
}

// Refuses every request, a zero count included, and leaves the output buffer unwritten.
int RefuseReadBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, std::uint8_t*, int) {
  TraceLevel(kTraceDebug, "Tool NVRAM read of %u bytes at 0x%x refused: the adapter is busy", count, offset);
  return 1;
}
int RefuseWriteBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, const std::uint8_t*, int) {
  TraceLevel(kTraceDebug, "Tool NVRAM write of %u bytes at 0x%x refused: the adapter is busy", count, offset);
  return 1;
}
int RefuseReadDword(std::uint32_t handle, std::uint32_t offset, std::uint32_t* dword, int swap) {
  return RefuseReadBlock(handle, offset, 4, reinterpret_cast<std::uint8_t*>(dword), swap);
}
int RefuseWriteDword(std::uint32_t handle, std::uint32_t offset, std::uint32_t dword, int swap) {
  return RefuseWriteBlock(handle, offset, 4, reinterpret_cast<const std::uint8_t*>(&dword), swap);
}

// The dump file of the running call; its bytes stay within the file's size.
int FileAccess(std::uint32_t offset, std::uint32_t count, std::uint8_t* read_into, const std::uint8_t* write_from) {
  // The device handle plays no part here; the file is found through the current context alone.
  if (g_current_tool_context == nullptr || g_current_tool_context->nvram_file == nullptr) return 1;
  const char* path = g_current_tool_context->nvram_file;
  // A non-null write_from selects writing. The file is opened and closed on each call, so no
  // descriptor is kept between accesses.
  int fd = platform::OpenUserFile(path, write_from != nullptr ? O_RDWR : O_RDONLY);
  if (fd < 0) {
    TraceLevel(kTraceDebug, "Tool NVRAM file %s cannot be opened", path);
    return 1;
  }
  struct stat st{};
  int result = 1;
  // The 64-bit sum cannot wrap, and the bound keeps a write from growing the file. In a file of
  // 0x1000 bytes, offset 0xFFC with count 4 passes and count 5 fails.
  if (::fstat(fd, &st) == 0 && std::uint64_t{offset} + count <= static_cast<std::uint64_t>(st.st_size)) {
    const ssize_t done = write_from != nullptr ? ::pwrite(fd, write_from, count, offset)
                                               : ::pread(fd, read_into, count, offset);
    // A short transfer counts as failure, though part of the bytes may already have been moved.
    if (done == static_cast<ssize_t>(count)) result = 0;
  }
  ::close(fd);
  if (result != 0) TraceLevel(kTraceDebug, "Tool NVRAM file access of %u bytes at 0x%x failed", count, offset);
  return result;
}

int FileReadBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, std::uint8_t* buffer, int swap) {
  if (count == 0) return 0;
  if (buffer == nullptr || FileAccess(offset, count, buffer, nullptr) != 0) return 1;
  if ((swap & 0xFF) != 0) ReverseWords(buffer, count);
  return 0;
}
int FileWriteBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, const std::uint8_t* buffer, int swap) {
  if (count == 0) return 0;
  if (buffer == nullptr) return 1;
  // Swapped in a copy, as in DeviceWrite, before the bytes reach the file.
  std::vector<std::uint8_t> given(buffer, buffer + count);
  if ((swap & 0xFF) != 0) ReverseWords(given.data(), given.size());
  return FileAccess(offset, count, nullptr, given.data());
}
int FileReadDword(std::uint32_t handle, std::uint32_t offset, std::uint32_t* dword, int swap) {
  return FileReadBlock(handle, offset, 4, reinterpret_cast<std::uint8_t*>(dword), swap);
}
int FileWriteDword(std::uint32_t handle, std::uint32_t offset, std::uint32_t dword, int swap) {
  return FileWriteBlock(handle, offset, 4, reinterpret_cast<const std::uint8_t*>(&dword), swap);
}

// Looks up an element of the global ::toe array, which ProcessCommand fills before it runs a
// command. A missing or non-integer element returns 1 with a message in the interpreter's result.
int GetDevice(Tcl_Interp* interp, const char* name, int* value) {
  if (interp == nullptr || name == nullptr || value == nullptr) return 1;
  const char* text = Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY);
  if (text == nullptr) {
    Tcl_SetObjResult(interp, Tcl_ObjPrintf("the device has no %s", name));
    return 1;
  }
  return Tcl_GetInt(interp, text, value) == TCL_OK ? 0 : 1;
}

void Noop() {}

// Reads the process's own standard input, not the interpreter's stdin channel, which gives end of
// input at once.
int GetChar() { return std::getchar(); }

int TclEval(Tcl_Interp* interp, const char* script) {
  if (interp == nullptr || script == nullptr) return TCL_ERROR;
  Tcl_ResetResult(interp);
  return Tcl_Eval(interp, script);
}

// Leaves the four NVRAM accessors for the calling factory to set.
ToolContext Common(Tcl_Interp* interp, std::uint32_t handle, std::uint32_t chip_id, std::uint32_t nic_type) {
  ToolContext c;
  c.interp = interp;
  c.device_handle = handle;
  c.chip_id = chip_id;
  c.nic_type = nic_type;
  c.get_device = GetDevice;
  c.noop2 = Noop;
  c.get_char = GetChar;
  c.noop4 = Noop;
  c.tcl_eval = TclEval;
  return c;
}

}  // namespace

ToolContext DeviceToolContext(Tcl_Interp* interp, std::uint32_t handle, std::uint32_t chip_id, std::uint32_t nic_type,
                              std::uint32_t nvram_size) {
  ToolContext c = Common(interp, handle, chip_id, nic_type);
  c.nvram_size = nvram_size;
  c.read_dword = DeviceReadDword;
  c.write_dword = DeviceWriteDword;
  c.read_block = DeviceRead;
  c.write_block = DeviceWrite;
  return c;
}

ToolContext RefusedToolContext(Tcl_Interp* interp, std::uint32_t handle, std::uint32_t chip_id,
                               std::uint32_t nic_type) {
  ToolContext c = Common(interp, handle, chip_id, nic_type);
  // Lets callers such as HoldsVpdImage skip their reads instead of meeting a refusal on each one.
  c.refused = true;
  c.read_dword = RefuseReadDword;
  c.write_dword = RefuseWriteDword;
  c.read_block = RefuseReadBlock;
  c.write_block = RefuseWriteBlock;
  return c;
}

ToolContext FileToolContext(Tcl_Interp* interp, const char* path, std::uint32_t chip_id, std::uint32_t nic_type) {
  ToolContext c = Common(interp, 0, chip_id, nic_type);
  // Only the pointer is stored, so the path string must outlive the context and its copies.
  c.nvram_file = path;
  int fd = path != nullptr ? platform::OpenUserFile(path, O_RDONLY) : -1;
  if (fd >= 0) {
    struct stat st{};
    // The upper limit keeps the cast to 32 bits lossless. If the file cannot be opened or its size
    // is out of range, nvram_size keeps its default and the context is still returned; a file that
    // cannot be opened then fails at each access.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= 0xFFFFFFFFLL) {
      c.nvram_size = static_cast<std::uint32_t>(st.st_size);
    }
    ::close(fd);
  }
  c.read_dword = FileReadDword;
  c.write_dword = FileWriteDword;
  c.read_block = FileReadBlock;
  c.write_block = FileWriteBlock;
  return c;
}

}  // namespace skelder::fwtool
