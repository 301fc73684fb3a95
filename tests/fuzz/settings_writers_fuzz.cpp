// The two writers of key=value settings files over any old content, key, value and marker. A
// write that is refused or finds no place leaves the file as it was; a write that succeeds puts
// the new line in the file and keeps every other byte.
//
// Input: flags byte (bit 0 spaced, bit 1 append when missing), then key NUL value NUL marker
// NUL old file content.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "objects/utility/key_value_writers.h"

namespace {

using skelder::fuzz::Check;

constexpr const char* kFile = "/tmp/fuzz_settings";

std::string FileContent() {
  std::ifstream in(skelder::fuzz::PrivateHostRoot() + kFile, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Reset(const std::string& old) {
  skelder::fuzz::WriteHostFile(kFile, old);
  ::chmod((skelder::fuzz::PrivateHostRoot() + kFile).c_str(), 0600);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool spaced = (data[0] & 1) != 0;
  const bool append = (data[0] & 2) != 0;
  skelder::fuzz::Pieces pieces(data + 1, size - 1);
  const std::string key = pieces.Next();
  const std::string value = pieces.Next();
  const std::string marker = pieces.Next();
  const std::string old = pieces.Rest();

  Reset(old);
  const int written = skelder::objects::write_key_value(kFile, {key, value}, '=', spaced, append);
  const std::string line = key + (spaced ? " = " : "=") + value + "\n";
  if (written == 0) {
    Check(FileContent().find(line) != std::string::npos, "the written line is in the file");
  } else {
    Check(written == 1 || written == 6, "write_key_value answers 0, 1 or 6");
    Check(FileContent() == old, "a write that did not happen leaves the file");
  }

  Reset(old);
  const int inserted = skelder::objects::insert_key_value(kFile, marker.c_str(), {key, value});
  const std::string after = FileContent();
  if (inserted == 0) {
    const std::string newLine = key + " = " + value + "\n";
    Check(after.size() == old.size() + newLine.size(), "an insertion adds only its line");
    Check(after.find(newLine) != std::string::npos, "the inserted line is in the file");
  } else {
    Check(inserted == 1, "insert_key_value answers 0 or 1");
    Check(after == old, "an insertion that did not happen leaves the file");
  }
  return 0;
}
