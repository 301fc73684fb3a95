#include "vykmapi/core/access_key.h"

#include <strings.h>

#include <cstdio>

#include "vykmapi/core/config_file.h"

bool CurrentAccessKey(char* out, std::size_t size) {
  if (out == nullptr || size < kAccessKeyLength + 1) return false;
  char configured[128];
  if (GetConfigValue(kAccessKeySetting, configured, sizeof configured) && configured[0] != '\0') {
    std::snprintf(out, size, "%s", configured);
  } else {
    std::snprintf(out, size, "%s", kDefaultAccessKey);
  }
  return true;
}

bool AccessKeyMatches(const char* key) {
  if (key == nullptr) return false;
  char current[128];
  if (!CurrentAccessKey(current, sizeof current)) return false;
  return ::strcasecmp(key, current) == 0;
}

bool IsNvramOnlyKey(const char* key) { return key != nullptr && ::strcasecmp(key, kNvramOnlyKey) == 0; }
