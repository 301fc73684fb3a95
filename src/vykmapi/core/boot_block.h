#pragma once
// The two-call convention of every family's boot blocks (the iSCSI and FCoE configuration
// images), once the block is found: a get with a null buffer answers the block's size in
// *length; a shorter buffer is refused (VYKMAPI_BUFSHORT); else the block is read into the
// buffer and *length set to its size. A set needs the block's exact length. A refusal is logged
// as "<routine>() buffer length <given>, <what> CFG length <block's>".

#include <cstdint>

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

// `read()` fills the caller's buffer with the block: 0 or the read's status.
template <typename Read>
std::uint32_t HandOutBootBlock(const char* routine, const char* what, std::uint32_t block_length, const void* buffer,
                               std::uint32_t* length, Read read) {
  if (buffer == nullptr) {
    *length = block_length;
    return VYKMAPI_OK;
  }
  if (*length < block_length) {
    MapiDebugPrint(kLogError, "%s() buffer length %u, %s CFG length %u\r\n", routine, *length, what, block_length);
    return VYKMAPI_BUFSHORT;
  }
  if (std::uint32_t s = read()) return s;
  *length = block_length;
  return VYKMAPI_OK;
}

// Whether a set's `length` is the block's; a different one is logged.
inline bool BootBlockLengthMatches(const char* routine, const char* what, std::uint32_t block_length,
                                   std::uint32_t length) {
  if (length == block_length) return true;
  MapiDebugPrint(kLogError, "%s() buffer length %u, %s CFG length %u\r\n", routine, length, what, block_length);
  return false;
}
