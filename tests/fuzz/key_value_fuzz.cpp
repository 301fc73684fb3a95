// The staged key=value file: any old file content, any key and value. The writer either refuses
// (and leaves the file as it was) or writes a file in which the reader finds the key with the
// value the line rule gives, and every other key it found before with its old value.
//
// Input: key NUL value NUL old file content.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "cli/file_ops.h"
#include "fuzz_input.h"
#include "objects/base/compare_no_case.h"
#include "objects/utility/key_value_file.h"

namespace {

using skelder::fuzz::Check;

constexpr const char* kFile = "/tmp/fuzz_staged";

std::string ReadBack(const std::string& key, int& found) {
  char value[1024];
  found = skelder::objects::read_key_value(kFile, key.c_str(), value, sizeof value, '=');
  return found == 1 ? std::string(value) : std::string();
}

std::string FileContent() {
  std::ifstream in(skelder::fuzz::PrivateHostRoot() + kFile, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first key of the content as the reader sees lines (other than `key`), with what the reader
// answers for it.
bool OtherKey(const std::string& content, const std::string& key, std::string& other) {
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    end = end == std::string::npos ? content.size() : end + 1;
    std::string_view lineKey;
    std::string_view lineValue;
    if (skelder::objects::ParseKeyValueLine(std::string_view(content).substr(start, end - start), '=', lineKey,
                                            lineValue) &&
        !lineKey.empty() && lineKey.find('\0') == std::string_view::npos &&
        skelder::objects::CompareNoCase(std::string(lineKey), key.c_str()) != 0) {
      other = std::string(lineKey);
      return true;
    }
    start = end;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string key = pieces.Next();
  const std::string value = pieces.Next();
  const std::string old = pieces.Rest();
  skelder::fuzz::WriteHostFile(kFile, old);

  std::string other;
  int otherFound = 0;
  std::string otherValue;
  if (OtherKey(old, key, other)) otherValue = ReadBack(other, otherFound);

  if (skelder::cli::FileOps::UpdateKeyValueInFile(kFile, key, value) != 0) {
    Check(FileContent() == old, "a refused update leaves the file as it was");
    return 0;
  }
  // What the line rule makes of the written line.
  const std::string line = key + "=" + value;
  std::string_view lineKey;
  std::string_view lineValue;
  Check(skelder::objects::ParseKeyValueLine(line, '=', lineKey, lineValue), "the written line holds a key");
  if (skelder::objects::CompareNoCase(std::string(lineKey), key.c_str()) == 0) {
    int found = 0;
    const std::string readValue = ReadBack(key, found);
    Check(found == 1, "the reader finds the written key");
    Check(readValue == lineValue, "the reader gives the written value");
  }
  if (otherFound == 1) {
    int found = 0;
    const std::string readValue = ReadBack(other, found);
    Check(found == 1 && readValue == otherValue, "another key keeps its value");
  }
  return 0;
}
