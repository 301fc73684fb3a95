#pragma once
// The VPD text file: the annotated text form of a VPD image that a user edits. Lines:
//   comments starting with ";" or "#";
//   optionally "Revision = 1" before the region title;
//   the region title "[REGION = VPD-R, S]" (S the VPD size: a multiple of 4, at most 512);
//   field lines NAME=Text,"data" or NAME=Binary,"hh hh ..." (NAME "PRODUCT NAME" or a
//   two-character keyword), each ending with a line end.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skelder::fwtool::nvm {

inline constexpr std::uint32_t kVpdTextMaxSize = 512;
inline constexpr std::size_t kVpdTextMaxEntries = 20;
inline constexpr std::size_t kVpdTextMaxProductName = 80;
inline constexpr std::size_t kVpdTextMaxData = 250;
inline constexpr std::size_t kVpdTextMaxName = 13;
inline constexpr std::size_t kVpdTextMaxPiece = 255;

// The first `length` characters of the text without leading and trailing blanks.
std::string vpd_trim_blanks(std::string_view text, std::uint32_t length);

// The size of a region title "[REGION = VPD-R, S]": 0 and the size, or 1 when the title has no
// size or a negative one.
int vpd_read_region_size(std::string_view line, std::uint32_t* size);

// Reads the VPD text file at `path` and builds its image: with size_form non-zero through
// vpd_create_image (*size = S + 4), else through vpd_build_table (*size = S). With `serial`
// given it becomes the SN field (added when the file has none); with both `replacement_value`
// and `replacement_keyword` given, the value replaces the data of that keyword's text fields.
// Empty on failure, reported through print_color_msg.
std::vector<std::uint8_t> vpd_read_text_file(const char* path, std::uint32_t* size, const char* serial,
                                             const char* replacement_value, const char* replacement_keyword,
                                             std::uint32_t size_form);

// Writes the VPD image as read from NVRAM (revision word, VPD data, trailing word; every 32-bit
// word byte-reversed, which this reverses in place) as a VPD text file into a new or empty file
// at `path`. 0 written; 1 refused or failed.
int vpd_write_text_file(const char* path, std::span<std::uint8_t> image);

// Builds the image of a built-in default text, as vpd_read_text_file does for a file, with the
// caller's serial number and V4 value (size form 0). Empty for a null text. No file is made.
std::vector<std::uint8_t> vpd_load_default_text(const char* text, std::uint32_t* size, const char* serial,
                                                const char* v4);

}  // namespace skelder::fwtool::nvm
