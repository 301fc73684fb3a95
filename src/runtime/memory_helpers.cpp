#include <cstdlib>
#include <cstring>

#include "runtime/helpers.h"

namespace {

constexpr char kRandomAlphabet[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.-#'?!";
constexpr size_t kRandomAlphabetSize = sizeof kRandomAlphabet - 1;
static_assert(kRandomAlphabetSize == 69);

}  // namespace

void* MallocNonZero(uint64_t size) { return size == 0 ? nullptr : std::malloc(size); }

void* MallocZeroed(uint64_t size) {
  void* memory = MallocNonZero(size);
  if (memory != nullptr) std::memset(memory, 0, size);
  return memory;
}

void FreeIfSet(void* pointer) {
  if (pointer != nullptr) std::free(pointer);
}

double GetZeroValue() { return 0.0; }

char* GenerateRandomString(uint32_t length) {
  if (length == 0) return nullptr;
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (text == nullptr) return nullptr;
  for (uint32_t i = 0; i < length; ++i) {
    text[i] = kRandomAlphabet[static_cast<size_t>(std::rand()) % kRandomAlphabetSize];
  }
  text[length] = '\0';
  return text;
}
