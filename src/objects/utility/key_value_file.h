#pragma once
// The reader of staged key=value files, and the line rule that the shell's writer shares with
// it so both agree on which line holds a key.

#include <cstddef>
#include <functional>
#include <string_view>

namespace skelder::objects {

// The most a staged key=value file is read of; a longer file is refused by its writer.
inline constexpr std::size_t kMaxKeyValueFileBytes = 256 * 1024;

// Splits one line by the reader's rule: leading white space skipped; an empty line, a line
// starting with "#" and a line without the separator hold no key (false). The key is the text
// before the first separator, cut at white space; the value starts at the first non-white
// character after the separator and ends at white space or "#".
bool ParseKeyValueLine(std::string_view line, char separator, std::string_view& key, std::string_view& value);

// Looks the key up (ignoring case) in the file at the host path, reading lines of up to 1,022
// characters. For the first match the value is copied, cut to valueSize - 1 characters, and
// the rest of the buffer is filled with NUL bytes (so it is always terminated); the result is 1; no match gives 0. A null argument or a zero
// valueSize gives -1; a file that cannot be opened or that the shared-folder rule refuses (a
// link, a file of another user or writable by others, anything but a regular file) gives -2.
// At most kMaxKeyValueFileBytes of the file are read.
int read_key_value(const char* path, const char* key, char* value, std::size_t valueSize, char separator);

// The same lookup over a file's content already read (at most kMaxKeyValueFileBytes of it), line
// for line as read_key_value takes it from the file: 1 with the value, 0 for no match, -1 for a
// null argument or a zero valueSize.
int find_key_value(std::string_view content, const char* key, char* value, std::size_t valueSize, char separator);

// Calls `visit` with the key and the value of every line of `content` that holds a key, in file
// order, taking the lines as read_key_value does (at most kMaxKeyValueFileBytes, lines of up to
// 1,022 characters, each up to its first NUL byte); stops when `visit` answers false. The views
// lie in `content` (an empty value may point nowhere).
void ForEachKeyValueLine(std::string_view content, char separator,
                         const std::function<bool(std::string_view key, std::string_view value)>& visit);

}  // namespace skelder::objects
