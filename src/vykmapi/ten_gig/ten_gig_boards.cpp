#include "vykmapi/ten_gig/ten_gig_boards.h"

#include <span>

#include "platform/product_data.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace product = skelder::product;

namespace {

template <typename Row>
const Row* BoardRow(const AdapterRecord* rec, std::span<const Row> rows) {
  if (rec->info.nic_type != kNicTenGig) return nullptr;
  for (const Row& row : rows) {
    if (row.vendor_id == rec->vendor_id && row.subsystem_vendor_id == rec->subsys_vendor_id &&
        row.subsystem_id == rec->subsys_id) {
      return &row;
    }
  }
  return nullptr;
}

const product::Npar15Board* Npar15Row(const AdapterRecord* rec) {
  return BoardRow(rec, std::span<const product::Npar15Board>(product::kNpar15Boards));
}

}  // namespace

int IsNpar15Board(const AdapterRecord* rec) { return Npar15Row(rec) != nullptr ? 1 : 0; }

int IsNpar15FlagBoard(const AdapterRecord* rec) {
  const product::Npar15Board* row = Npar15Row(rec);
  return row != nullptr && (row->flags & 1) != 0 ? 1 : 0;
}

int IsNicPartMacBoard(const AdapterRecord* rec) {
  return BoardRow(rec, std::span<const product::BoardIds>(product::kNicPartMacBoards)) != nullptr ? 1 : 0;
}

int DevHasSfpInterface(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig) return 0;
  if (((rec->port_hw_cfg_word >> 24) & 0xF) == 2) {
    MapiDebugPrint(kLogInfo, "DevHasSfpInterface PORT_HW_CFG_NET_SERDES_IF_SFI\n");
    return 1;
  }
  const std::uint32_t type = rec->ext_phy_config & 0xFF00;
  MapiDebugPrint(kLogInfo, "DevHasSfpInterface ExtPhy 0x%X\n", type);
  return (type >= 0x900 && type <= 0xAFF) || type == 0xF00 ? 1 : 0;
}
