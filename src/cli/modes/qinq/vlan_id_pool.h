#pragma once
// VLAN id pools: the ids a PCI function may use besides its own VLAN id, kept by the adapter's
// VLAN table as a bitmap of 4,096 bits (id n is bit n mod 8 of byte n div 8) and carried by the
// staged file and the answers as a pool text: decimal ids and "a-b" ranges separated by ","
// (blanks separate too). Pure functions over bounded buffers; none allocates for the bitmap.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace skelder::cli {

inline constexpr std::size_t kVlanBitmapBytes = 512;
using VlanBitmap = std::array<std::uint8_t, kVlanBitmapBytes>;

// The largest VLAN id a pool may name, and the most ids one adapter's Filtering ports use.
inline constexpr std::uint32_t kMaxVlanId = 4094;
inline constexpr std::int32_t kMaxVlanIdsInUse = 256;
// The longest text a pool can give (every odd or every even id of 0 to 4095, with its final ",").
inline constexpr std::size_t kLongestPoolText = 9685;
// What GetVlanIdPoolCount answers for a text naming id 0 or an id above 4094.
inline constexpr std::int32_t kInvalidPoolCount = -1;

// Whether id n is set, and sets it (ids above 4095 are neither).
bool VlanIdSet(const VlanBitmap& bitmap, std::uint32_t id);
void SetVlanId(VlanBitmap& bitmap, std::uint32_t id);

// Reads a pool text into the bitmap, which is cleared first; the text ends at its end or at a
// NUL byte. 0 when it was read to its end; 6 for an id or range end above 4094 or a range end
// that is not all digits, the ids set before the fault staying set. Ids 1 to 4094 are set; a
// token's digits are read in order and any other character of it is passed over ("1x5" is 15);
// a "-" at the start or after a separator opens a range from 0.
std::uint32_t AsciiToVlanBmap(VlanBitmap& bitmap, std::string_view text);

// The pool text of the bitmap: ascending ids, a run of two or more as one range, every item
// followed by "," ("1-3,5,"); empty for an empty bitmap. Ids 0 and 4095 are written too.
std::string VlanBmapToAscii(const VlanBitmap& bitmap);
// The same without the final ",": the form the staged file and the answers show.
std::string VlanPoolText(const VlanBitmap& bitmap);

// How many ids the text names, counted as written (repeats and overlaps count again), plus 1
// when `vlanId` is not 0 and not among them; kInvalidPoolCount when an id of the text is 0 or
// above 4094. A range end holding a non-digit ends the count at once (without the own id).
std::int32_t GetVlanIdPoolCount(std::string_view text, std::uint16_t vlanId);

}  // namespace skelder::cli
