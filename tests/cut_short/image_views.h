#pragma once
// What an adapter's NVRAM or flash image holds as far as the adapter uses it, without where the
// pieces lie: two images with equal views boot the same images with the same settings, even
// when an image was programmed at another offset or free room holds other bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace skelder::cut_short {

// The view of an image of an adapter of `family` ("10g", "current", "gigabit", as the host
// description names it) stored under `name` ("nvram.bin", "nvm.bin"); the bytes themselves for
// an image whose layout has no view here.
std::string ImageView(std::string_view family, std::string_view name, const std::string& bytes);

}  // namespace skelder::cut_short
