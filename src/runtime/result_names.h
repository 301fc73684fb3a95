#pragma once
// Names of the device-management result codes.

#include <cstddef>
#include <cstdint>

struct ResultName {
  uint32_t code;
  const char* name;
};

// The named codes, in code order.
extern const ResultName kResultNames[];
extern const size_t kResultNameCount;

// Writes "Error Code <code>: <name>\n" into `out` (at most 127 characters and never more than
// outSize - 1), and answers 0; a code without a name gives "Error Code <code>: FAILED to find
// Error String for error code <code>.\n" and 84. A null `out` or size 0 gives 90.
int VYK_getErrorString(uint32_t code, char* out, size_t outSize);
