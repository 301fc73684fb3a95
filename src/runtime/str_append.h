#pragma once
// The bounded append of a text to a fixed-size character field.

#include <cstddef>

namespace skelder::runtime {

// Appends src to the text in dst, a buffer of dstSize bytes, cutting src to what fits; dst is
// always terminated (a dst without terminator within dstSize is cut to dstSize - 1 characters
// and gets nothing appended). Nothing for a null pointer or size 0. True when all of src fitted.
bool StrAppend(char* dst, std::size_t dstSize, const char* src);

}  // namespace skelder::runtime
