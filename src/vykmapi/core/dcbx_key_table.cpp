// The DCBX key table: which field of the DCBX administrative configuration each line of the
// `dcbxParam` file holds, in file order.

#include "vykmapi/core/persistent_files.h"

namespace {

// Ids 1 to 48 are the leading words; ids 49 to 64 the four settings of each application-priority
// entry (48 bytes apart); id 65 the default priority.
constexpr std::size_t Offset(std::uint64_t id) {
  if (id <= 48) return 4 * (id - 1);
  if (id <= 64) {
    const std::size_t k = id - 49;
    return offsetof(DCBX_CFG_PARAMS, admin_priority_app_table) + sizeof(DcbxAppPriorityEntry) * (k / 4) + 4 * (k % 4);
  }
  return offsetof(DCBX_CFG_PARAMS, admin_default_priority);
}

static_assert(Offset(49) == offsetof(DCBX_CFG_PARAMS, admin_priority_app_table[0].valid));
static_assert(Offset(53) == offsetof(DCBX_CFG_PARAMS, admin_priority_app_table[1].valid));
static_assert(Offset(64) == offsetof(DCBX_CFG_PARAMS, admin_priority_app_table[3].app_id));

}  // namespace

const DcbxKeyRow DcbxKeyTable[66] = {
    {1, "DcbEnable", Offset(1)},
    {2, "AdminDcbxEnable", Offset(2)},
    {3, "OverwriteSettings", Offset(3)},
    {4, "AdminDcbxVersion", Offset(4)},
    {5, "AdminEtsEnable", Offset(5)},
    {6, "AdminPfcEnable", Offset(6)},
    {7, "AdminTcSupportedTxEnable", Offset(7)},
    {8, "AdminEtsConfigurationTxEnable", Offset(8)},
    {9, "AdminEtsRecommendationTxEnable", Offset(9)},
    {10, "AdminPfcTxEnable", Offset(10)},
    {11, "AdminApplicationPriorityTxEnable", Offset(11)},
    {12, "AdminEtsWilling", Offset(12)},
    {13, "AdminEtxRecoValid", Offset(13)},
    {14, "AdminPfcWilling", Offset(14)},
    {15, "AppPriorityWilling", Offset(15)},
    {16, "AdminConfigurationBwPercentage0", Offset(16)},
    {17, "AdminConfigurationBwPercentage1", Offset(17)},
    {18, "AdminConfigurationBwPercentage2", Offset(18)},
    {19, "AdminConfigurationBwPercentage3", Offset(19)},
    {20, "AdminConfigurationBwPercentage4", Offset(20)},
    {21, "AdminConfigurationBwPercentage5", Offset(21)},
    {22, "AdminConfigurationBwPercentage6", Offset(22)},
    {23, "AdminConfigurationBwPercentage7", Offset(23)},
    {24, "AdminConfigurationEtsPg0", Offset(24)},
    {25, "AdminConfigurationEtsPg1", Offset(25)},
    {26, "AdminConfigurationEtsPg2", Offset(26)},
    {27, "AdminConfigurationEtsPg3", Offset(27)},
    {28, "AdminConfigurationEtsPg4", Offset(28)},
    {29, "AdminConfigurationEtsPg5", Offset(29)},
    {30, "AdminConfigurationEtsPg6", Offset(30)},
    {31, "AdminConfigurationEtsPg7", Offset(31)},
    {32, "AdminRecommendationBwPercentage0", Offset(32)},
    {33, "AdminRecommendationBwPercentage1", Offset(33)},
    {34, "AdminRecommendationBwPercentage2", Offset(34)},
    {35, "AdminRecommendationBwPercentage3", Offset(35)},
    {36, "AdminRecommendationBwPercentage4", Offset(36)},
    {37, "AdminRecommendationBwPercentage5", Offset(37)},
    {38, "AdminRecommendationBwPercentage6", Offset(38)},
    {39, "AdminRecommendationBwPercentage7", Offset(39)},
    {40, "AdminRecommendationEtsPg0", Offset(40)},
    {41, "AdminRecommendationEtsPg1", Offset(41)},
    {42, "AdminRecommendationEtsPg2", Offset(42)},
    {43, "AdminRecommendationEtsPg3", Offset(43)},
    {44, "AdminRecommendationEtsPg4", Offset(44)},
    {45, "AdminRecommendationEtsPg5", Offset(45)},
    {46, "AdminRecommendationEtsPg6", Offset(46)},
    {47, "AdminRecommendationEtsPg7", Offset(47)},
    {48, "AdminPfcBitmap", Offset(48)},
    {49, "AdminPriorityAppTable0Valid", Offset(49)},
    {50, "AdminPriorityAppTable0Priority", Offset(50)},
    {51, "AdminPriorityAppTable0TrafficType", Offset(51)},
    {52, "AdminPriorityAppTable0AppId", Offset(52)},
    {53, "AdminPriorityAppTable1Valid", Offset(53)},
    {54, "AdminPriorityAppTable1Priority", Offset(54)},
    {55, "AdminPriorityAppTable1TrafficType", Offset(55)},
    {56, "AdminPriorityAppTable1AppId", Offset(56)},
    {57, "AdminPriorityAppTable2Valid", Offset(57)},
    {58, "AdminPriorityAppTable2Priority", Offset(58)},
    {59, "AdminPriorityAppTable2TrafficType", Offset(59)},
    {60, "AdminPriorityAppTable2AppId", Offset(60)},
    {61, "AdminPriorityAppTable3Valid", Offset(61)},
    {62, "AdminPriorityAppTable3Priority", Offset(62)},
    {63, "AdminPriorityAppTable3TrafficType", Offset(63)},
    {64, "AdminPriorityAppTable3AppId", Offset(64)},
    {65, "AdminDefaultPriority", Offset(65)},
    {66, nullptr, 0},
};
