// The advanced-parameter catalogue as data: descriptors, enumerations and parameter sets.

#include "vykmapi/entries/param_catalogue.h"

#include <array>
#include <cstring>

#include "platform/product_data.h"
#include "vykmapi/earlier/ruvo_chips.h"

namespace {

namespace product = skelder::product;

constexpr NIC_PARAM_ENUM kDisabledEnabled[] = {{0, "Disabled"}, {1, "Enabled"}, {100, "Invalid"}};
constexpr NIC_PARAM_ENUM kWakeUp[] = {{0, "None"}, {1, "Magic Packet"}, {100, "Invalid"}};
constexpr NIC_PARAM_ENUM kChecksum[] = {{0, "TxRxChecksumDisabled"},
                                        {1, "TxChecksumEnabled"},
                                        {2, "RxChecksumEnabled"},
                                        {3, "TxRxChecksumEnabled"},
                                        {100, "Invalid"}};
constexpr NIC_PARAM_ENUM kFec[] = {{0, "FEC_None"}, {1, "FEC_Firecode"},    {2, "FEC_RS"},
                                   {3, "FEC_Auto"}, {4, "FEC_Unsupported"}, {100, "Invalid"}};

constexpr NIC_PARAM_DESC Enum(const char* key, const char* desc, std::uint32_t def, const NIC_PARAM_ENUM* table) {
  return {kEnumAttributes, key, desc, "enum", def, 0, 0, 0, 0, 10, table};
}
constexpr NIC_PARAM_DESC Int(const char* key, const char* desc, std::uint32_t def, std::uint32_t min,
                             std::uint32_t max, std::uint32_t step) {
  return {kIntAttributes, key, desc, "int", def, 0, min, max, step, 10, nullptr};
}

constexpr NIC_PARAM_DESC kFlowControl = Enum("FlowControl", "Flow Control", 0, nullptr);
constexpr NIC_PARAM_DESC kInterruptModeration = Enum("InterruptModeration", "Interrupt Moderation", 0, kDisabledEnabled);
constexpr NIC_PARAM_DESC kJumboPacket = Int("JumboPacket", "Jumbo Packet", 1500, 1500, 9000, 500);
constexpr NIC_PARAM_DESC kSpeedDuplex = Enum("SpeedDuplex", "Speed & Duplex", 6, nullptr);
constexpr NIC_PARAM_DESC kReceiveLegacy = Int("ReceiveBuffer", "Receive Buffers", 200, 16, 255, 1);
constexpr NIC_PARAM_DESC kReceiveGigabit = Int("ReceiveBuffer", "Receive Buffers", 255, 32, 4080, 1);
constexpr NIC_PARAM_DESC kReceiveTenGig = Int("ReceiveBuffer", "Receive Buffers", 1019, 64, 4078, 1);
// The legacy default lies above the legacy maximum.
constexpr NIC_PARAM_DESC kTransmitLegacy = Int("TransmitBuffer", "Transmit Buffers", 511, 16, 255, 1);
constexpr NIC_PARAM_DESC kTransmitGigabit = Int("TransmitBuffer", "Transmit Buffers", 255, 32, 255, 1);
constexpr NIC_PARAM_DESC kTransmitTenGig = Int("TransmitBuffer", "Transmit Buffers", 4078, 64, 4078, 1);
constexpr NIC_PARAM_DESC kWakeUpCapability = Enum("WakeUpCapability", "Wake Up Capability", 1, kWakeUp);
constexpr NIC_PARAM_DESC kChecksumOffload = Enum("ChecksumOffload", "Checksum Offload", 3, kChecksum);
constexpr NIC_PARAM_DESC kTcpSegOffload = Enum("TcpSegOffload", "Tcp Segmentation Offload", 1, kDisabledEnabled);
constexpr NIC_PARAM_DESC kNvmDcbxCfg = Enum("NvmDcbxCFg", "Nvm Dcbx Cfg", 1, kDisabledEnabled);
constexpr NIC_PARAM_DESC kRoce = Enum("RoCE", "RoCE", 0, nullptr);
constexpr NIC_PARAM_DESC kRoceMtu = Enum("RoCECurrMTU", "RoCE Current MTU", 0, nullptr);
constexpr NIC_PARAM_DESC kFecMode = Enum("FECMode", "FEC Mode", 0, kFec);

constexpr const NIC_PARAM_DESC* kLegacyList[] = {
    &kFlowControl,    &kInterruptModeration, &kJumboPacket,     &kSpeedDuplex,   &kReceiveLegacy,
    &kTransmitLegacy, &kWakeUpCapability,    &kChecksumOffload, &kTcpSegOffload, nullptr};
constexpr const NIC_PARAM_DESC* kGigabitList[] = {
    &kFlowControl,     &kInterruptModeration, &kJumboPacket,     &kSpeedDuplex,   &kReceiveGigabit,
    &kTransmitGigabit, &kWakeUpCapability,    &kChecksumOffload, &kTcpSegOffload, nullptr};
constexpr const NIC_PARAM_DESC* kTenGigList[] = {
    &kFlowControl,      &kJumboPacket,     &kSpeedDuplex,   &kReceiveTenGig, &kTransmitTenGig,
    &kWakeUpCapability, &kChecksumOffload, &kTcpSegOffload, &kNvmDcbxCfg,    nullptr};
constexpr const NIC_PARAM_DESC* kNativeTenGigList[] = {
    &kReceiveTenGig, &kTransmitTenGig, &kWakeUpCapability, &kFlowControl, &kTcpSegOffload, &kNvmDcbxCfg, nullptr};
constexpr const NIC_PARAM_DESC* kCurrentList[] = {&kRoce, &kRoceMtu, &kFecMode, nullptr};

// The legacy gigabit chips: the older ones by their ASIC revision 1 to 12, the later ones by chip id.
constexpr std::uint32_t kLegacyChipKeys[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                             kRuvoThornlea, kRuvoTellburyA, kRuvoTellburyB, kRuvoKwan,
                                             kRuvoHarlow,   kRuvoKwap,      kRuvoKwaq,      kRuvoKwar,
                                             kRuvoHollinA,  kRuvoMiravel,   kRuvoHollinB,   kRuvoKwas};
static_assert(std::size(kLegacyChipKeys) == 24 && kLegacyChipKeys[11] == kRuvoLastAsicRevision);

constexpr std::size_t kSetCount =
    std::size(kLegacyChipKeys) + std::size(product::kGigabitChipNumbers) + std::size(product::kTenGigChipNumbers) + 3;

constexpr std::array<NIC_PARAM_SET, kSetCount> MakeSets() {
  std::array<NIC_PARAM_SET, kSetCount> sets{};
  std::size_t i = 0;
  for (std::uint32_t key : kLegacyChipKeys) sets[i++] = {key, kLegacyList};
  for (std::uint32_t key : product::kGigabitChipNumbers) sets[i++] = {key, kGigabitList};
  for (std::uint32_t key : product::kTenGigChipNumbers) sets[i++] = {key, kTenGigList};
  sets[i++] = {product::kNativeTenGigChipKey, kNativeTenGigList};
  sets[i++] = {product::kCurrentFamilyChipKey, kCurrentList};
  sets[i++] = {0xFFFF, nullptr};
  return sets;
}

constexpr std::array<NIC_PARAM_SET, kSetCount> kSets = MakeSets();

}  // namespace

constinit const std::span<const NIC_PARAM_SET> kNicParamSets{kSets};

const NIC_PARAM_ENUM kSpeedDuplexNames[] = {
    {0, "10BaseT/Half"},    {1, "10BaseT/Full"},    {2, "100BaseT/Half"}, {3, "100BaseT/Full"},
    {4, "1000BaseT/Half"},  {5, "1000BaseT/Full"},  {6, "AutoNeg"},       {12, "10000BaseT/Full"},
    {0xFFFFFFFF, "Invalid"}};

const NIC_PARAM_ENUM kFlowControlRows[] = {
    {0, "Autoneg Tx/Rx Enable"}, {1, "Autoneg Tx Enable"}, {2, "Autoneg Rx Enable"}, {3, "Autoneg Tx/Rx Disable"},
    {4, "Forced Tx/Rx Enable"},  {5, "Forced Tx Enable"},  {6, "Forced Rx Enable"},  {7, "Forced Tx/Rx Disable"},
    {100, "Invalid"}};

bool IsEnumEnd(const NIC_PARAM_ENUM& row) { return std::strcmp(row.text, "Invalid") == 0; }

bool ChipKeyOf(const AdapterRecord* rec, std::uint32_t* key) {
  switch (rec->info.nic_type) {
    case kNicLegacyGigabit: *key = rec->chip_rev_id >> 12; return true;
    case kNicGigabit:
    case kNicTenGig:
      *key = rec->native_kind == kNativeTenGig ? product::kNativeTenGigChipKey : rec->chip_rev_id >> 16;
      return true;
    case kNicCurrent: *key = product::kCurrentFamilyChipKey; return true;
    default: return false;
  }
}

const NIC_PARAM_DESC* const* FindParamSet(std::uint32_t chip_key) {
  for (const NIC_PARAM_SET& set : kNicParamSets) {
    if (set.list != nullptr && set.chip_key == chip_key) return set.list;
  }
  return nullptr;
}

const NIC_PARAM_DESC* FindParamDesc(const NIC_PARAM_DESC* const* list, const char* key) {
  for (const NIC_PARAM_DESC* const* d = list; *d != nullptr; ++d) {
    if (std::strcmp((*d)->key, key) == 0) return *d;
  }
  return nullptr;
}
