#pragma once
// The runtime's own files on the host (trace log, debug files, semaphore file). Paths are host
// paths and lie below the host root; files are never opened through a symbolic link, never
// inherited by a started program, and created readable by their owner only.

#include <string_view>

namespace skelder::runtime {

inline constexpr unsigned kHostFileMode = 0600;

// open(2) flags every such open carries.
int HostFileFlags();

// Opens the host file for appending, creating it when missing; -1 with errno set on failure.
int OpenHostFileForAppend(std::string_view hostPath);

// Writes all of `text` to `fd` and closes it; false with errno set when a write failed.
bool WriteAndClose(int fd, std::string_view text);

// Appends `text` in one write; false with errno set when the file cannot be opened or written.
bool AppendToHostFile(std::string_view hostPath, std::string_view text);

}  // namespace skelder::runtime
