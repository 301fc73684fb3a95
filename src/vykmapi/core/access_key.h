#pragma once
// The access key of the raw NVRAM, PHY-firmware, NIC-memory and secure-upgrade entries: a
// 38-character braced GUID text. Its value is the configuration file's setting "AccessKey",
// with the built-in default below when the file does not set it. The key is never logged.

#include <cstddef>

inline constexpr const char* kAccessKeySetting = "AccessKey";
inline constexpr const char* kDefaultAccessKey = "{5C2E8A17-3F4B-4D9E-A61C-7B0D2E9F4A83}";
inline constexpr std::size_t kAccessKeyLength = 38;

// The key in force (the setting, else the default), terminated, into `out` of at least
// kAccessKeyLength + 1 bytes. False when `out` is too small.
bool CurrentAccessKey(char* out, std::size_t size);

// True when `key` equals the key in force, ignoring case.
bool AccessKeyMatches(const char* key);

// The NVRAM-only key: a caller presenting it may use NVRAM but not NIC memory. Built in; it
// grants nothing, so it is only compared (ignoring case), never configured.
inline constexpr const char* kNvramOnlyKey = "{A3D90F64-2B7E-4C15-9E08-61F4B2C7D5E9}";
bool IsNvramOnlyKey(const char* key);
