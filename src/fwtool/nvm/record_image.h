#pragma once
// The layout the two configuration images share (approved modules list, hardware settings): two
// 32-bit header words {revision or format version, record count} and then the records, all of
// one size. The text-to-image converters build them with host-order words; the image-to-text
// converters read them as the tool reads them back from NVRAM, with big-endian words.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "runtime/byte_reader.h"

namespace skelder::fwtool::nvm {

inline constexpr std::size_t kRecordImageHeaderSize = 8;

// Appends a 32-bit word in host order.
void PutHostU32(std::vector<std::uint8_t>& image, std::uint32_t value);

// Reads the header of an image as read from NVRAM and checks that the image holds all its
// records. On a short image it reports "<failure> image of N bytes ..." and answers false.
// `reader` is left at the first record.
bool ReadRecordImageHeader(runtime::ByteReader& reader, std::size_t recordSize, const char* failure,
                           const char* recordName, std::uint32_t& version, std::uint32_t& count);

}  // namespace skelder::fwtool::nvm
