#pragma once
// The keyword walk over a PCI VPD image (the firmware records' images and the extended VPD
// block): the identifier string, then the keyword fields of the read-only and writable
// resources. Every length is checked against the image: a resource ends at the image's end, a
// field's data is cut to the bytes present.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace skelder::objects {

inline constexpr std::uint8_t kVpdIdentifierTag = 0x82;
inline constexpr std::uint8_t kVpdReadOnlyTag = 0x90;
inline constexpr std::uint8_t kVpdWritableTag = 0x91;
inline constexpr std::uint8_t kVpdEndTag = 0x78;
inline constexpr std::size_t kVpdValueLimit = 1023;  // characters of a value
inline constexpr std::size_t kVpdYbLimit = 120;      // data bytes of "YB" shown

// Called with each keyword (two characters) and its value text.
using VpdVisitor = std::function<void(const std::string& keyword, const std::string& value)>;

// True when the image begins with the identifier-string tag.
bool IsVpdImage(std::span<const std::uint8_t> image);
// Walks the image's keyword fields (the "RV" and "RW" ends of their resources are not given);
// false when the image does not begin with the identifier tag. A visitor answering is enough:
// the walk always runs to its end.
bool WalkVpdImage(std::span<const std::uint8_t> image, const VpdVisitor& visit);
// The value of the first field of `keyword`; false when the walk does not find it.
bool FindVpdValue(std::span<const std::uint8_t> image, const char* keyword, std::string& value);
// The value text of a field: "YB" as "0x%02x" bytes separated by blanks, any other keyword its
// bytes up to the first zero.
std::string VpdFieldValue(const std::string& keyword, std::span<const std::uint8_t> data);
// "0x%02x " for each byte, the trailing blank kept (the current family's "YB" tags).
std::string VpdHexBytes(std::span<const std::uint8_t> data);

}  // namespace skelder::objects
