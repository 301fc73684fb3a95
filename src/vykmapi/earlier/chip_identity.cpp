#include "vykmapi/earlier/chip_identity.h"

#include "platform/product_data.h"
#include "vykmapi/vykmapi.h"

int IsKolvanTzraBoard(const AdapterRecord* rec) {
  if (rec->info.nic_type != kNicTenGig || rec->vendor_id != skelder::product::kMakerVendorId) return 0;
  for (const skelder::product::SubsystemIds& board : skelder::product::kKolvanTzraBoards) {
    if (rec->subsys_id == board.subsystem_id) return 1;
  }
  return 0;
}
