#pragma once
// Images an administrator writes as text files: the approved modules list, the hardware
// settings file HW_SET.TXT and the VPD text file, by the switch that names them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelder::fwtool {

enum class TextForm { kNone, kModules, kHwSet, kVpd };

// "-m_pn" and "-optm" the modules list, "-hw_set" HW_SET.TXT, "-vpd" the VPD text file.
TextForm TextFormOf(std::string_view option);

// The image of a text file, in host order (as the converters build it). 0, or 10 when the file
// does not give one (the converter reported why).
std::uint32_t ImageFromText(TextForm form, const std::string& path, std::vector<std::uint8_t>* image);

// Swaps the byte order of the image's 32-bit number fields, text fields left as they are: the
// header words and each module record's first word, or every word of the settings image. It
// turns the converters' host order into the big-endian order the NVRAM holds and back. The VPD
// image has no such fields.
void SwapNumberFields(TextForm form, std::vector<std::uint8_t>& image);

// Writes the image as the NVRAM holds it (number fields big-endian; a VPD image as its converter
// built it; a trailing word may follow) as a text file into a new or empty file. 0, or 159 when the file cannot be written or the image does not convert.
std::uint32_t TextFromImage(TextForm form, const std::string& path, std::vector<std::uint8_t> image);

}  // namespace skelder::fwtool
