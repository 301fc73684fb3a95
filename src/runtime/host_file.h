#pragma once
// The runtime's own files on the host (trace log, debug files). Paths are host paths and lie
// below the host root; each file is opened by the shared-folder rule of platform/shared_objects.h
// (never through a link, only a regular file of this user that nobody else can write, created
// readable by its owner only).

#include <string_view>

namespace skelder::runtime {

inline constexpr unsigned kHostFileMode = 0600;

// open(2) flags of the rule's opens (prefer the routines of platform/shared_objects.h).
int HostFileFlags();

// Opens the host file (a log) for appending, creating it when missing; a log past its bound
// (platform::kLogFileBound) is renamed to "<path>.1" first and begun again. -1 with errno set on
// failure.
int OpenHostFileForAppend(std::string_view hostPath);

// Writes all of `text` to `fd` and closes it; false with errno set when a write failed.
bool WriteAndClose(int fd, std::string_view text);

// Appends `text` in one write, by the same bound; false with errno set when the file cannot be
// opened or written.
bool AppendToHostFile(std::string_view hostPath, std::string_view text);

}  // namespace skelder::runtime
