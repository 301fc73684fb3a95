/*
 * Answers whether a current-family record's four PCI ids match a row of one of three board tables,
 * through a single linear search that the public checks share.
 */
#include "vykmapi/current/board_skus.h"

#include "platform/adapter_models.h"
#include "platform/product_data.h"

namespace {

template <typename Row>
bool Matches(const AdapterRecord* rec, const Row& r) {
  return r.vendor_id == rec->vendor_id && r.device_id == rec->device_id &&
         r.subsystem_vendor_id == rec->subsys_vendor_id && r.subsystem_id == rec->subsys_id;
}

template <typename Rows>
int InTable(const AdapterRecord* rec, const Rows& rows) {
  if (rec->info.nic_type != kNicCurrent) return 0;
  for (const auto& r : rows) {
    // Only a table with a four-byte device_id is tested for the end row; a table with narrower ids
    // is walked to the array's end.
    if constexpr (sizeof r.device_id == 4) {
      if (r.device_id == skelder::product::kModelTableEnd) break;  // the data set's end row
    }
    if (Matches(rec, r)) return 1;
  }
  return 0;
}

}  // namespace

int IsQuadPortSku(const AdapterRecord* rec) { return InTable(rec, skelder::product::kQuadPortSkuBoards); }

int IsWkbIwarpSku(const AdapterRecord* rec) { return InTable(rec, skelder::product::kWkbIwarpSkuBoards); }

int IsTkmoSku(const AdapterRecord* rec) { return InTable(rec, skelder::product::TkmoBoardTable); }
