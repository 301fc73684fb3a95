#include "vykmapi/core/config_file.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_path.h"
#include "platform/shared_objects.h"

namespace {

constexpr std::size_t kLineSize = 1040;
constexpr std::size_t kPathSize = 260;
// The most of the file that is read; both passes read this one copy, so a file that changes
// while it is read cannot make the second pass take more than the first counted.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

void (*g_pass_hook)() = nullptr;

ConfigPairs g_pairs{};

// The file by the trusted-file rule (a regular file of this user with one link that nobody else
// can write), read once into a bounded copy.
std::FILE* OpenConfigCopy(const char* path) {
  return skelder::platform::OpenTrustedFileStream(skelder::platform::HostPath(path), kMaxConfigBytes);
}

std::FILE* OpenConfig() {
  if (const char* home = std::getenv("HOME"); home != nullptr) {
    char path[kPathSize];
    int n = std::snprintf(path, sizeof path, "%s/%s", home, kHomeConfigName);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof path) {
      if (std::FILE* f = OpenConfigCopy(path)) return f;
    }
  }
  return OpenConfigCopy(kSystemConfigFile);
}

// The text of a line that is taken, newline removed; null for a line that is not.
char* TakenText(char* line) {
  if (line[0] == '\0' || line[0] == '=' || line[0] == '#') return nullptr;
  char* text = line;
  while (*text == '\t' || *text == '\n' || *text == ' ') ++text;
  if (*text == '\0') return nullptr;
  // Counted with its newline.
  if (std::strlen(text) < 4) return nullptr;
  if (char* nl = std::strchr(text, '\n')) *nl = '\0';
  const char* eq = std::strchr(text, '=');
  if (eq == nullptr || eq[1] == '\0') return nullptr;
  return text;
}

void ClearPairs() {
  std::free(g_pairs.block);
  std::free(g_pairs.pairs);
  g_pairs = {};
}

void Trim(const char** begin, const char** end) {
  while (*begin < *end && std::isspace(static_cast<unsigned char>(**begin))) ++*begin;
  while (*end > *begin && std::isspace(static_cast<unsigned char>((*end)[-1]))) --*end;
}

}  // namespace

void ReadConfigFile() {
  ClearPairs();
  std::FILE* f = OpenConfig();
  if (f == nullptr) return;

  char line[kLineSize];
  std::uint32_t count = 0;
  std::size_t storage = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (char* text = TakenText(line)) {
      ++count;
      storage += std::strlen(text) + 1;
    }
  }
  if (count == 0) {
    std::fclose(f);
    return;
  }
  auto* pairs = static_cast<ConfigPair*>(std::calloc(count, sizeof(ConfigPair)));
  // A text of n characters gives a key and a value of n - 1 characters with two terminators.
  auto* block = static_cast<char*>(std::calloc(storage, 1));
  if (pairs == nullptr || block == nullptr) {
    std::free(pairs);
    std::free(block);
    std::fclose(f);
    return;
  }

  if (g_pass_hook != nullptr) g_pass_hook();
  std::rewind(f);
  std::uint32_t taken = 0;
  char* at = block;
  while (taken < count && std::fgets(line, sizeof line, f) != nullptr) {
    char* text = TakenText(line);
    if (text == nullptr) continue;
    char* eq = std::strchr(text, '=');
    std::size_t key_len = static_cast<std::size_t>(eq - text);
    std::size_t value_len = std::strlen(eq + 1);
    pairs[taken].key = at;
    std::memcpy(at, text, key_len);
    at += key_len + 1;
    pairs[taken].value = at;
    std::memcpy(at, eq + 1, value_len);
    at += value_len + 1;
    ++taken;
  }
  std::fclose(f);
  g_pairs = {taken, pairs, block};
}

void FreeConfigFile() { ClearPairs(); }

const ConfigPairs& KeptConfigPairs() { return g_pairs; }

void SetConfigPassHookForTesting(void (*hook)()) { g_pass_hook = hook; }

bool GetConfigValue(const char* key, char* out, std::size_t size) {
  if (key == nullptr || out == nullptr || size == 0) return false;
  const std::size_t want = std::strlen(key);
  for (std::uint32_t i = 0; i < g_pairs.count; ++i) {
    const char* kb = g_pairs.pairs[i].key;
    const char* ke = kb + std::strlen(kb);
    Trim(&kb, &ke);
    if (static_cast<std::size_t>(ke - kb) != want || ::strncasecmp(kb, key, want) != 0) continue;
    const char* vb = g_pairs.pairs[i].value;
    const char* ve = vb + std::strlen(vb);
    Trim(&vb, &ve);
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(ve - vb), size - 1);
    std::memcpy(out, vb, n);
    out[n] = '\0';
    return true;
  }
  return false;
}
