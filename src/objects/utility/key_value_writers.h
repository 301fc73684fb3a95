#pragma once
// The two writers of key=value files (settings files such as the iSCSI daemon's). Both read the
// whole file and rewrite it through the safe rewrite of the platform layer (a new file in the
// same folder renamed over the old one), so a failed write leaves the old file as it was. A key
// or value holding CR, LF or NUL, which would add lines to the file, is refused (1).

#include <string>
#include <utility>

namespace skelder::objects {

using KeyValue = std::pair<std::string, std::string>;

// Inserts the line "key = value" before the first blank line that follows the first line
// holding `marker`. 0 when it was inserted; 1 otherwise (no such place, an empty key or value,
// a file that cannot be read or written).
int insert_key_value(const char* path, const char* marker, const KeyValue& kv);

// Replaces the first line whose key (the text before its last separator, after leading white
// space and "#" characters, trimmed) equals the pair's key ignoring case, by key, separator
// (" = " when spaced) and value. A commented line is replaced only when no later line has the
// key, and is then kept after the new line. Without such a line the pair is appended when
// appendIfMissing is set. 0 when the pair was written; 6 when the key is absent and
// appendIfMissing is false; 1 on a file error or a refused text.
int write_key_value(const std::string& path, const KeyValue& kv, char separator, bool spaced, bool appendIfMissing);

}  // namespace skelder::objects
