#pragma once
// The library's configuration file: key=value lines read at the first initialisation from
// "$HOME/.pelmapi.conf", else "/etc/pelmapi.conf", and kept until the last uninitialisation.

#include <cstddef>
#include <cstdint>

struct ConfigPair {
  char* key;
  char* value;
};

// The pairs of the last read: `count` pairs whose texts lie in `block`.
struct ConfigPairs {
  std::uint32_t count;
  ConfigPair* pairs;
  char* block;
};

inline constexpr const char* kHomeConfigName = ".pelmapi.conf";
inline constexpr const char* kSystemConfigFile = "/etc/pelmapi.conf";

// Reads the file into the kept pairs (none when neither file opens or no line is taken).
// The file is read once, into a bounded copy that both passes over its lines read.
void ReadConfigFile();
// Runs between the two passes (tests change the file there); null for none.
void SetConfigPassHookForTesting(void (*hook)());
// Releases the pairs.
void FreeConfigFile();
// The pairs kept since the last read.
const ConfigPairs& KeptConfigPairs();

// The value of the first pair whose key, without surrounding blanks, equals `key` ignoring case;
// the value without surrounding white space is copied into `out` (terminated, cut to fit).
// False when no pair has the key or `out` is null or empty.
bool GetConfigValue(const char* key, char* out, std::size_t size);
