#pragma once
// What the source files of shared_objects.h share.

#include <cstddef>
#include <string>

namespace skelder::platform {

// Hands "<routine>: <what>: <reason> (<outcome>)" to the module's reporter (once per refusal; a
// refusal raised while the reporter runs is dropped).
void ReportRefusal(const char* routine, const std::string& what, const std::string& reason,
                   const char* outcome = "refused");

// Reads from the descriptor's position to the end of the file or to `limit` bytes.
bool ReadUpTo(int fd, std::size_t limit, std::string* out);
// ReadUpTo, then closes the descriptor; false for a descriptor of -1 (errno kept).
bool ReadAndClose(int fd, std::size_t limit, std::string* out);

}  // namespace skelder::platform
