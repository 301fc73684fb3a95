#pragma once
// NVRAM reads and writes of the image manager, through the running call's tool context (its
// NVRAM callbacks and device handle). The swap flag is the callbacks' (tool_context.h): set,
// every whole 32-bit word is byte-reversed between NVRAM and the buffer.

#include <cstdint>

namespace skelder::fwtool::nvm {

// Reads `count` bytes at the NVRAM offset: the read-dword callback for 4 bytes, else the
// read-block callback; the low byte of swap goes on as the callback's flag. 0, or -1 (logged).
int common_nvm_read(std::uint32_t offset, void* buffer, std::uint32_t count, std::uint32_t swap);

// Writes `count` bytes at the NVRAM offset through the write-dword or write-block callback, in
// the same way. 0, or -1 (logged).
int common_nvm_write(std::uint32_t offset, const void* buffer, std::uint32_t count, std::uint32_t swap);

// Reads `count` bytes from the offset with its low two bits cleared (swap set at the callback),
// then with `swap` set byte-reverses every word again, so the buffer holds the NVRAM's bytes;
// *length (when given) = count. 0, or the read's status after "NVM read failed." and
// "User abort\n".
int common_nvm_read_range(void* buffer, std::uint32_t swap, std::uint32_t count, std::uint32_t offset,
                          std::uint32_t* length);

// Writes the bytes at the NVRAM offset. Flags 0 is a plain write; the image manager knows no
// other. 0 written (*status 0); -1 refused or failed (*status the tool status, when given).
int common_nvm_prog_image(const void* buffer, std::uint32_t count, std::uint32_t offset, std::uint32_t flags,
                          std::uint32_t* status);

}  // namespace skelder::fwtool::nvm
