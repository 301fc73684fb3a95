#include "fwtool/nvm/image_table.h"

#include <string>

#include "vykmapi/vykmapi.h"

namespace skelder::fwtool::nvm {
namespace {

// The 10G family. The last three rows are the bundle's switches: its management firmware goes
// in as MFW1 and its iSCSI boot image as ISCSI_B.
constexpr ImageRow kTenGigImages[] = {
    {"BC1", "-bc1", 2, 0xF0000000},
    {"BC2", "-bc2", 2, 0x00000000},
    {"ZOT", "-zot", 1, 0x10000000},
    {"NCSI_CMN", "-ncsi", 2, 0x20000000},
    {"NCSI_ELIB", "", 2, 0x60000000},
    {"L2T", "-l2t", 3, 0x70000000},
    {"L2C", "-l2c", 4, 0x80000000},
    {"L2X", "-l2x", 5, 0x90000000},
    {"L2U", "-l2u", 6, 0xA0000000},
    {"IPMI", "-ipmi", 2, 0x40000000},
    {"MODULES_PN", "-m_pn", 1, 0x30000000},
    {"ISCSI_B", "-ib", 1, 0xD0000000},
    {"I_B_CFG", "", 1, 0xC0000000},
    {"I_B_CFG2", "", 1, 0x50000000},
    {"I_B_CPRG", "-ibpe", 1, 0xB0000000},
    {"FCOE_B", "-feb", 1, 0x20000001},
    {"FEB_CFG", "", 1, 0x10000001},
    {"FEB_CFG2", "", 1, 0x30000001},
    {"FEB_CFG3", "", 1, 0x60000001},
    {"FEB_CFG4", "", 1, 0x70000001},
    {"FEB_CPRG", "", 1, 0x40000001},
    {"NIC_PRTION", "-nicp", 1, 0x50000001},
    {"VPD", "-vpd", 1, 0xA0000001},
    {"Jvc_WC", "", 7, 0xB0000001},
    {"Jvc_PCIE", "", 8, 0xC0000001},
    {"NIV", "-niv", 1, 0xD0000001},
    {"NIVPROFILES", "-nivprofiles", 1, 0xD0000003},
    {"I_B_CFG3", "", 1, 0x80000001},
    {"I_B_CFG4", "", 1, 0x90000001},
    {"MFW1", "-mfw1", 2, 0x20000003},
    {"MFW2", "-mfw2", 2, 0x30000003},
    {"SWIM1", "-swi1", 2, 0xE0000001},
    {"SWIM2", "-swi2", 2, 0xF0000001},
    {"SWIM3", "-swi3", 2, 0x10000003},
    {"SWIM4", "-swi4", 2, 0x40000003},
    {"MFW", "-mfw", 2, 0x20000003},
    {"ISCSI_B", "-ib_ipv4n6", 1, 0xD0000000},
};

// The current family.
constexpr ImageRow kCurrentImages[] = {
    {"TIM1", "-tim1", 0, 1},
    {"TIM2", "-tim2", 0, 2},
    {"MIM1", "-mim1", 0, 3},
    {"MIM2", "-mim2", 0, 4},
    {"ZOT", "-zot", 0, 5},
    {"OPT_MODULES", "-optm", 0, 6},
    {"VPD", "-vpd", 0, 7},
    {"MFW_TRACE1", "-mfwt1", 0, 8},
    {"MFW_TRACE2", "-mfwt2", 0, 9},
    {"NVM_CFG1", "-cfg", 0, 10},
    {"L2B", "-l2b", 0, 11},
    {"DIR1", "-dir1", 0, 12},
    {"KESTRON_FW1", "-kestron1", 0, 13},
    {"MERLOX_FW1", "-merlox1", 0, 14},
    {"PCIE_FW1", "-pcie1", 0, 15},
    {"HW_SET", "-hw_set", 0, 16},
    {"LIM", "-lim", 0, 17},
    {"AVS_FW1", "-avs1", 0, 18},
    {"DIR2", "-dir2", 0, 19},
    {"WYC", "-wyc", 0, 20},
    {"KESTRON_FW2", "-kestron2", 0, 21},
    {"MERLOX_FW2", "-merlox2", 0, 22},
    {"PCIE_FW2", "-pcie2", 0, 23},
    {"AVS_FW2", "-avs2", 0, 24},
    {"INIT_HW", "-init_hw", 0, 25},
    {"DEFAULT_CFG", "-def_cfg", 0, 26},
    {"CRASH_DUMP", "-mdump", 0, 27},
    {"META", "-meta", 0, 28},
    {"ISCSI_CFG", "-iscsi_cfg", 0, 29},
    {"FCOE_CFG", "-fcoe_cfg", 0, 31},
    {"ETH_PHY_FW1", "-ethphy1", 0, 32},
    {"ETH_PHY_FW2", "-ethphy2", 0, 33},
    {"BDN", "-bdn", 0, 34},
    {"PK", "-pk", 0, 36},
    {"RECOVERY", "-recovery", 0, 37},
    {"PLDM", "-pldm", 0, 38},
    {"UPK1", "-upk1", 0, 39},
    {"UPK2", "-upk2", 0, 40},
    {"ROMTEST", "-romtest", 0, 240},
    {"MASTER_KC", "-kc", 0, 41},
    {"HW_DUMP", "-hw_dump", 0, 43},
    {"HW_DUMP_OUT", "-hw_dump_out", 0, 44},
    {"BACKUP_KC", "", 0, 42},
    {"PHY_PZYC", "-phy_pzyc", 0, 49},
    {"PHY_SLAVE_PZYC", "-slave_phy_pzyc", 0, 50},
    {"IDLE_CHK", "-idle_chk", 0, 51},
    {"NVMETCP_CFG", "-nvmetcp", 0, 52},
};

template <typename Match>
int Find(std::uint32_t nic_type, Match match) {
  std::span<const ImageRow> rows = ImageTable(nic_type);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (match(rows[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::span<const ImageRow> ImageTable(std::uint32_t nic_type) {
  if (nic_type == kNicTenGig) return kTenGigImages;
  if (nic_type == kNicCurrent) return kCurrentImages;
  return {};
}

int FindImageByOption(std::uint32_t nic_type, std::string_view option) {
  return Find(nic_type, [option](const ImageRow& r) { return option == r.option; });
}

int FindImageByName(std::uint32_t nic_type, std::string_view text) {
  return Find(nic_type, [text](const ImageRow& r) { return std::string_view(r.name).find(text) != std::string_view::npos; });
}

int FindImageByType(std::uint32_t nic_type, std::uint32_t type) {
  return Find(nic_type, [type](const ImageRow& r) { return r.type == type; });
}

const ImageRow* ImageAt(std::uint32_t nic_type, int index) {
  std::span<const ImageRow> rows = ImageTable(nic_type);
  if (index < 0 || static_cast<std::size_t>(index) >= rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(index)];
}

}  // namespace skelder::fwtool::nvm
