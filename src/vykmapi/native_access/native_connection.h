#pragma once
// The two management connections: their signature records, instance tables and the call of one
// callback on one named instance. Internal to the native layer; tests reach the signature records
// through native_signature to show how a layout mistake is handled.

#include <cstddef>
#include <cstdint>

#include "platform/vmkmgmt.h"
#include "vykmapi/native_access/vyk_native.h"

struct NativeCommandBlock;

// Rows of a connection's instance table.
inline constexpr std::uint32_t kNativeTableRows = 1024;

struct NativeInstanceRow {
  char name[kNativeNameSize];  // the instance name, bounded and terminated
  std::uint64_t id;
  std::uint32_t count;         // the connection's instance count at load time
};

// The signature record a connection of `kind` is opened with (null for an unknown kind).
vmk_MgmtApiSignature* native_signature(std::uint32_t kind);

// Finds `name` in the connection of `kind` and runs `callback` on one or two parameter buffers.
// Returns the lookup status (5 when the connection does not list the instance) without calling;
// otherwise 0, with *call = the call's own result (0 success).
std::uint32_t native_call(std::uint32_t kind, const char* name, std::uint64_t callback, int* call, void* p1,
                          void* p2 = nullptr);

// native_call with one buffer for a callback whose answer (the `size` bytes of p1) stays as it is
// while the library writes nothing (a device's information): while the device snapshot is open
// (device_snapshot.h) a successful answer is kept per instance and callback and given again
// without calling the driver; a failed call keeps nothing. The instance is looked up each time.
// Within a NativeOneReading, while the library log is off, a kept answer once given is held: the
// later asks of the same instance, callback and size take it while the generation stays.
std::uint32_t native_call_kept(std::uint32_t kind, const char* name, std::uint64_t callback, int* call, void* p1,
                               std::size_t size);

// While one is held (the steps of one reading of a function, its function information: port
// attribute, link status, speed, duplex, port type, MTU), a callback whose answer tells the
// function's present state (its adapter or link information), which each step asks for again, is
// asked of the driver once: native_call_held answers the later asks of the same instance, callback
// and size with the first successful answer, while no request that may change a device was sent
// since and the library log is off (with the log on every ask goes to the driver). A failed call
// holds nothing. Readings nest; the outermost one holds the answers, forgotten at its end.
class NativeOneReading {
 public:
  NativeOneReading();
  ~NativeOneReading();
  NativeOneReading(const NativeOneReading&) = delete;
  NativeOneReading& operator=(const NativeOneReading&) = delete;
};

// native_call with one buffer of `size` bytes, answered within a NativeOneReading as it says; the
// instance is looked up each time.
std::uint32_t native_call_held(std::uint32_t kind, const char* name, std::uint64_t callback, int* call, void* p1,
                               std::size_t size);

// Whether the next ask of `callback` of `name` for `size` bytes is answered without the driver
// within the present NativeOneReading: native_answer_held for native_call_held with the buffer
// passed in as `asked`, native_kept_answer_held for native_call_kept. True only while the library
// log is off, the reading holds the answer and the generation it was asked in stays; a reader
// that took the answer once may then take further fields of it from its own copy.
bool native_answer_held(std::uint32_t kind, const char* name, std::uint64_t callback, const void* asked,
                        std::size_t size);
bool native_kept_answer_held(std::uint32_t kind, const char* name, std::uint64_t callback, std::size_t size);

// native_call of the command callback with a command block `b` that reads a PCI function's
// configuration word: the words of its identity (vendor and device, revision and class, the
// subsystem's ids: offsets 0, 8 and 44, four bytes) stay as they are, so while the device snapshot
// is open an answer the driver gave without a refusal (block status 0) is kept per instance and
// offset and given again without calling the driver; any other read is native_call's.
std::uint32_t native_call_config_read(std::uint32_t kind, const char* name, std::uint64_t callback, int* call,
                                      NativeCommandBlock* b);

// Copies the text of a name field into `text` (`size` bytes), cut and always terminated.
// 1 for a null text or a size of 0.
std::uint32_t native_copy_name(const vmk_Name& field, char* text, std::uint32_t size);
// "%d:%d:%d:%d" of a device information's PCI address field: segment, bus, device, function.
// 1 when it does not hold four numbers; nothing is written then.
std::uint32_t native_parse_pci_address(const vmk_Name& field, std::uint32_t* bus, std::uint32_t* device,
                                       std::uint32_t* function, std::uint32_t* segment);
