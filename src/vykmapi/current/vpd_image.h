#pragma once
// The VPD image (type 7) of a current-family adapter's NVM: the identifier string and the
// keywords of the read-only section up to "RV", as the firmware listing shows them.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

inline constexpr std::uint32_t kVpdImageType = 7;

// Fills the product name (at most 80 characters), its length, the tags (at most 19 keywords, then
// "P#" with the identifier string) and their count from the image the directory lists: 0, or 235
// when there is no such image, it cannot be read, or its identifier string or read-only tag is
// missing or runs past the image. A keyword that runs past the section or the image ends the walk.
std::uint32_t get_vpd_info_from_image(AdapterRecord* rec, const std::uint32_t* directory, NUXX_VPD_INFO* out);
// The walk over image bytes already read.
std::uint32_t ParseVpdImage(const std::uint8_t* image, std::uint32_t length, NUXX_VPD_INFO* out);
