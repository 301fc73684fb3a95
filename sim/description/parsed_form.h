#pragma once
// The parsed form of a laid-out host's description: `skelder-simhost build` writes the host as it
// parsed it from sim/host.json into sim/host-parsed.bin, so that each process of the simulated host
// reads the host from there instead of parsing the whole text again. The form names the text it
// was made from (its length and a hash of its bytes) and the form's own version: a form of
// another text (the description changed since the build) or of another version is refused, and
// the text is parsed as without one. A copy of a laid-out host folder keeps a form that holds as
// long as its text is the same.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sim/host.h"

namespace skelder::sim {

inline constexpr const char* kParsedFormFile = "sim/host-parsed.bin";

// What a form names of the text it was made from: its length and a hash of its bytes, made at
// once or a piece of the text at a time (the same wherever the pieces end).
struct TextIdentity {
  std::uint64_t length = 0;
  std::uint64_t words = 0x243f6a8885a308d3ull;  // the hash of the whole eight-byte words so far
  std::uint64_t tail = 0;                       // the length % 8 bytes after them
  void Add(std::string_view piece);
  // The hash of the whole text added.
  std::uint64_t Hash() const;
};
TextIdentity IdentityOf(std::string_view text);

// The form of `host`, parsed from `text` (or from a text of that identity).
std::string ParsedForm(const Host& host, std::string_view text);
std::string ParsedForm(const Host& host, const TextIdentity& text);
// The host a form holds, when it was made from `text` by this version (its root and index
// made as a parse makes them); null otherwise.
std::unique_ptr<Host> HostFromParsedForm(std::string_view form, std::string_view text, const std::string& root);
// The same from the form's file, read a piece at a time (a form is some 200 KiB for a large host,
// never held whole); null also when the file cannot be read.
std::unique_ptr<Host> HostFromParsedFormFile(const std::string& path, const TextIdentity& text,
                                             const std::string& root);

}  // namespace skelder::sim
