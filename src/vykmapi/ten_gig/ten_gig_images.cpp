// The library's table of the 10G image types: name, option, processor id, type.

#include <iterator>

#include "vykmapi/ten_gig/ten_gig_nvm.h"

namespace {

constexpr TzraImageRow kImages[] = {
    {"BC1", "-bc1", 2, 0xF0000000},        {"BC2", "-bc2", 2, 0x00000000},
    {"ZOT", "-zot", 1, 0x10000000},        {"NCSI_CMN", "-ncsi", 2, 0x20000000},
    {"NCSI_ELIB", "", 2, 0x60000000},      {"L2T", "-l2t", 3, 0x70000000},
    {"L2C", "-l2c", 4, 0x80000000},        {"L2X", "-l2x", 5, 0x90000000},
    {"L2U", "-l2u", 6, 0xA0000000},        {"IPMI", "-ipmi", 2, 0x40000000},
    {"MODULES_PN", "-m_pn", 1, 0x30000000}, {"ISCSI_B", "-ib", 1, 0xD0000000},
    {"I_B_CFG", "", 1, 0xC0000000},        {"I_B_CFG2", "", 1, 0x50000000},
    {"I_B_CPRG", "-ibpe", 1, 0xB0000000},  {"FCOE_B", "-feb", 1, 0x20000001},
    {"FEB_CFG", "", 1, 0x10000001},        {"FEB_CFG2", "", 1, 0x30000001},
    {"FEB_CFG3", "", 1, 0x60000001},       {"FEB_CFG4", "", 1, 0x70000001},
    {"FEB_CPRG", "", 1, 0x40000001},       {"NIC_PRTION", "-nicp", 1, 0x50000001},
    {"VPD", "-vpd", 1, 0xA0000001},        {"Jvc_WC", "", 7, 0xB0000001},
    {"Jvc_PCIE", "", 8, 0xC0000001},       {"NIV", "-niv", 1, 0xD0000001},
    {"NIVPROFILES", "-nivprofiles", 1, 0xD0000003}, {"I_B_CFG3", "", 1, 0x80000001},
    {"I_B_CFG4", "", 1, 0x90000001},       {"MFW1", "-mfw1", 2, 0x20000003},
    {"MFW2", "-mfw2", 2, 0x30000003},      {"SWIM1", "-swi1", 2, 0xE0000001},
    {"SWIM2", "-swi2", 2, 0xF0000001},     {"SWIM3", "-swi3", 2, 0x10000003},
    {"SWIM4", "-swi4", 2, 0x40000003},
};
static_assert(std::size(kImages) == 35);

}  // namespace

std::span<const TzraImageRow> TzraImageTable() { return kImages; }

const TzraImageRow* FindTzraImage(std::uint32_t type) {
  for (const TzraImageRow& row : kImages) {
    if (row.type == type) return &row;
  }
  return nullptr;
}
