// The port information: filled from the first function's record and details at refresh, the
// link state read again when it is asked for, and the Vantix decision (the adapter's firmware,
// the speeds and media, the board overrides).

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "fwtool/front_end.h"
#include "objects/base/adapter_fields.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port_imp.h"
#include "objects/base/library_entries.h"
#include "platform/adapter_models.h"
#include "platform/product_data.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kLinkStatusVersion = 4;
constexpr std::uint32_t kMediaUtp = 1;
constexpr std::uint32_t kMediaKr = 10;
constexpr std::uint32_t kMask10g = 0x2;
constexpr std::uint32_t kFasterThan10g = 0x78;
constexpr std::uint32_t kAbove1gAnd10g = 0xFFF8;
constexpr std::uint32_t kNotOnlyOneGig = 0x7A;

// The speed code of a line speed in kb/s (0 for any other value).
std::uint32_t SpeedCodeOfKbps(std::uint32_t kbps) {
  struct Row {
    std::uint32_t kbps, code;
  };
  static constexpr Row kRows[] = {{10000, 1},    {100000, 2},    {1000000, 3},   {2500000, 4},  {10000000, 5},
                                  {20000000, 6}, {25000000, 7},  {40000000, 8},  {50000000, 9}, {100000000, 10},
                                  {12500000, 11}, {13000000, 12}, {15000000, 13}, {16000000, 14}};
  for (const Row& row : kRows) {
    if (row.kbps == kbps) return row.code;
  }
  return 0;
}

// The port-mode boards offer no Vantix whatever the record says.
bool IsPortModeBoard(const VYK_ADAPTER_INFO& r) {
  return r.device_id == product::kMaker100gDeviceId && r.subsys_vendor_id == product::kMakerVendorId &&
         (r.subsys_id == product::kPortModeSubsystemIdA || r.subsys_id == product::kPortModeSubsystemIdB ||
          r.subsys_id == product::kPortModeSubsystemIdC);
}

bool IsMarselTansyWkbBoard(const product::BoardIds& ids) {
  if (ids.subsystem_vendor_id != product::kMakerVendorId) return false;
  for (const product::DeviceSubsystem& board : product::kMarselTansyWkbBoards) {
    if (board.device_id == ids.device_id && board.subsystem_id == ids.subsystem_id) return true;
  }
  return false;
}

// The four board ids of a kept record (vendor, device, subsystem vendor, subsystem), read alone.
product::BoardIds BoardIdsOf(const SharedRecord<VYK_ADAPTER_INFO>& r) {
  static_assert(offsetof(VYK_ADAPTER_INFO, device_id) == offsetof(VYK_ADAPTER_INFO, vendor_id) + 4 &&
                offsetof(VYK_ADAPTER_INFO, subsys_vendor_id) == offsetof(VYK_ADAPTER_INFO, vendor_id) + 8 &&
                offsetof(VYK_ADAPTER_INFO, subsys_id) == offsetof(VYK_ADAPTER_INFO, vendor_id) + 12 &&
                sizeof(product::BoardIds) == 16);
  return r.Field<product::BoardIds>(offsetof(VYK_ADAPTER_INFO, vendor_id));
}

}  // namespace

void DvPhysicalPortImp::FillPortInfo(const VYK_ADAPTER_INFO& record, const VYK_PLOR_ADAPTER_INFO_EX* details) {
  DvPhyPortInfo& m = m_info;
  m.info_valid = 0;
  m.description = FieldText(record.block.pci_product);
  m.title = FieldText(record.block.title);
  m.link_up = record.link_state == kLinkUp ? 1 : 0;
  m.link_speed = record.line_speed;
  m.bus_number = PciBus(record);
  m.device_number = PciDevice(record);
  m.domain_number = record.pci_domain;

  m.vantix_capability = IsPortModeBoard(record) ? 0 : static_cast<std::uint8_t>(VantixStateWord(record, 0));
  for (int n = 0; n < 8; ++n) m.vantix_state[n] = static_cast<std::uint8_t>(VantixStateWord(record, n + 1));
  m.extra_capability = ExtraCapability(record);
  m.extended_capability = ExtendedCapability(record);
  m_nSpeedCapMask = record.speed_cap_mask;
  m.one_gig_only = (m_nSpeedCapMask & 1u) != 0 && (m_nSpeedCapMask & kNotOnlyOneGig) == 0 ? 1 : 0;

  if (details != nullptr) {
    const std::uint32_t type = record.block.nic_type;
    const bool counted = DetailsPresentWord(*details) == 1 && (type == kNicTenGig || type == kNicCurrent) &&
                         ModeWord(record) == 1;
    m.details_count = counted ? DetailsCount(*details) : 1;
    m.duplex = details->duplex_mode;
    m.details_word_a = DetailsPassWord(*details, 0);
    m.details_word_b = DetailsPassWord(*details, 1);
  } else {
    m.details_count = 1;
    m.duplex = 0;
  }
  m.media_type = record.media_type >= 1 && record.media_type <= 10 ? record.media_type : 0;
  m.info_valid = 1;

  if (IsTovoPloverBoard(record)) {
    initLinkSettingsParamsForTovoPlover();
  } else {
    initLinkSettingsParams();
  }
}

DvResult DvPhysicalPortImp::GetPhyPortInfo(DvPhyPortInfo& info) {
  if (!muHdls.empty()) {
    VYK_LINK_STATUS status{};
    status.version = kLinkStatusVersion;
    const std::uint32_t result = Nic().RetrieveLinkStatusEx(muHdls.front(), &status);
    if (result != VYKMAPI_OK) {
      m_info.link_up = 0;
      m_info.link_speed = 0;
      TraceLevel(kTraceDebug,
                 "VykmapiRetrieveLinkStatusEx() call in DvPhysicalPortImp::GetPhyPortInfo()failed return code = %lu\r\n",
                 static_cast<unsigned long>(result));
    } else {
      m_info.link_up = status.link_up == 1 ? 1 : 0;
      m_info.link_speed = status.line_speed != 0 ? status.line_speed : SpeedCodeOfKbps(status.link_speed_kbps);
      const std::uint32_t type = mAdapterInfos.empty() ? 0 : NicTypeOf(mAdapterInfos.front());
      if (type == kNicCurrent) m_info.port_value = status.temperature;
      if (type == kNicTenGig) m_info.port_value = status.temperature / 2;
    }

    // The Vantix decision.
    bool decided = false;
    if (m_info.vantix_capability == 0) {
      DvPlorObj* ancestor = GetAncestorOfType(kDvPhysicalAdapterObject);
      auto* adapter = FacadeAs<DvPhysicalAdapter>(ancestor);
      if (adapter != nullptr && adapter->IsVantixSupported() != 0) {
        if ((m_nSpeedCapMask & kMask10g) != 0 && m_info.media_type == kMediaKr) {
          m_info.vantix_capability = 1;
          decided = true;
        } else if ((m_nSpeedCapMask & kFasterThan10g) != 0) {
          m_info.vantix_capability = 1;
        }
      }
    }
    if (!decided && (m_nSpeedCapMask & kAbove1gAnd10g) == 0 && (m_nSpeedCapMask & kMask10g) != 0 &&
        m_info.media_type == kMediaUtp) {
      m_info.vantix_capability = 0;
      TraceLevel(kTraceDetail, "DvPhysicalPortImp::GetPhyPortInfo() 10G-basedT device has vantix_capability disabled.\n");
    }
    const product::BoardIds first = mAdapterInfos.empty() ? product::BoardIds{} : BoardIdsOf(mAdapterInfos.front());
    if (!mAdapterInfos.empty() && first.vendor_id == product::kMakerVendorId) {
      if (IsMarselTansyWkbBoard(first)) {
        m_info.vantix_capability = 0;
        TraceLevel(kTraceDetail, "DvPhysicalPortImp::GetPhyPortInfo() Marsel Tansy Wkb has vantix_capability disabled.\n");
      } else if (IsTovoPloverBoard(first)) {
        m_info.vantix_capability = 1;
        TraceLevel(kTraceDetail, "DvPhysicalPortImp::GetPhyPortInfo() Tovar Plover has vantix_capability enabled.\n");
      }
    }
    TraceLevel(kTraceDetail, "DvPhysicalPortImp::GetPhyPortInfo() m_info.vantix_capability = %d.\n",
               static_cast<int>(m_info.vantix_capability));
  }
  info = m_info;
  return kDvOk;
}

DvResult DvPhysicalPortImp::GetPhyPortTransceiverInfo(DvPortTransceiverInfo& info) const {
  if (m_transceiver.Get().valid == 0) return kDvFailed;
  info = m_transceiver.Get();
  return kDvOk;
}

bool DvPhysicalPortImp::is10GBaseLarkspurAdapter() const {
  if (mAdapterInfos.empty()) return false;
  const VYK_ADAPTER_INFO& r = *mAdapterInfos.front();
  for (const product::ModelTextBoard& row : product::TenGBaseTModelTable) {
    if (row.ids.device_id == product::kModelTableEnd) break;
    if (row.ids.vendor_id == r.vendor_id && row.ids.device_id == r.device_id &&
        row.ids.subsystem_vendor_id == r.subsys_vendor_id && row.ids.subsystem_id == r.subsys_id) {
      return true;
    }
  }
  return false;
}

bool DvPhysicalPortImp::SetLinkSettingByName(const char* name, const char* valueText,
                                             const VYK_ADAPTER_INFO& info) const {
  if (name == nullptr || valueText == nullptr) return false;
  const auto value = static_cast<std::uint32_t>(std::strtoul(valueText, nullptr, 10));
  if (std::strcmp(name, "NVM") == 0) {
    return fwtool::SetNvmCfgOptionByNumber(true, 29, value) && fwtool::SetNvmCfgOptionByNumber(true, 31, value);
  }
  if (std::strcmp(name, "FECForceMode") == 0) return fwtool::SetNvmCfgOptionByNumber(true, 145, value);
  if (std::strcmp(name, "FECAnMode") == 0) {
    if (info.flags != kFlagWkb) return fwtool::SetNvmCfgOptionByNumber(true, 212, value);
    std::uint32_t word = 0;
    if (fwtool::GetNvmCfgOptionByNumber(34, &word) != 0) return false;
    word = value != 0 ? (word & ~0x10u) : (word | 0x10u);
    return fwtool::SetNvmCfgOptionByNumber(true, 34, word);
  }
  if (std::strcmp(name, "RoCE") == 0) return fwtool::SetNvmCfgOptionByNumber(true, 20, value);
  if (std::strcmp(name, "Vantix") == 0) return fwtool::SetNvmCfgOptionByNumber(true, 239, value);
  return false;
}

}  // namespace skelder::objects
