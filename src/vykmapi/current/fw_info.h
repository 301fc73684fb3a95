#pragma once
// The current family's extended firmware-information record and its VPD block, as callers of
// the library lay them out.

#include <cstddef>
#include <cstdint>

#include "vykmapi/vykmapi.h"

inline constexpr std::size_t kVpdTagCount = 20;

// One VPD keyword: a two-letter name, its length and its data (text, terminated; raw bytes for
// "YB").
struct VpdTag {
  char name[3];
  std::uint8_t length;
  std::uint8_t data[251];
};
static_assert(sizeof(VpdTag) == 255);

struct VpdBlock {
  char product_name[82];  // the identifier string, at most 80 characters
  std::uint16_t product_name_length;
  std::uint32_t no_tags;  // tag entries used
  std::uint8_t reserved88[2];
  VpdTag vpd_tags[kVpdTagCount];
};
static_assert(offsetof(VpdBlock, no_tags) == 84);
static_assert(offsetof(VpdBlock, vpd_tags) == 90);
static_assert(sizeof(VpdBlock) == 5192);

inline constexpr std::uint32_t kFwInfoExVersion = 5;  // the highest version filled

struct NUXX_FW_INFO_EX {
  std::uint32_t version;
  char mfw_ver[128];
  char zot_ver[128];  // option ROM versions
  VpdBlock vpd;
  char wyc_ver[128];         // configuration utility
  char yzb_ver[128];         // bundle, "%d.%d.%d"
  char ext_phy_fw_ver[128];  // versions 2 to 5
  std::uint32_t active_bundle;  // versions 3 to 5
  char init_hw[128];            // versions 4 and 5
  std::uint32_t mfg_kit_version;  // version 5
  std::uint32_t mfg_time;
  char pldm_version[16];
  std::uint8_t reserved5992[112];
};
static_assert(offsetof(NUXX_FW_INFO_EX, vpd) == 260);
static_assert(offsetof(NUXX_FW_INFO_EX, wyc_ver) == 5452);
static_assert(offsetof(NUXX_FW_INFO_EX, yzb_ver) == 5580);
static_assert(offsetof(NUXX_FW_INFO_EX, active_bundle) == 5836);
static_assert(offsetof(NUXX_FW_INFO_EX, mfg_kit_version) == 5968);
static_assert(offsetof(NUXX_FW_INFO_EX, pldm_version) == 5976);
static_assert(sizeof(NUXX_FW_INFO_EX) == 6104);
