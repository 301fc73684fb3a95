#pragma once
// What the storage records of a function (its iSCSI and its FCoE port) read alike.

#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

// Makes the function's record and reads the fields every storage record has: its host number, its
// transport and the driver name its port records carry.
template <class Record>
Record& ParseStorageFields(ObjectReader& r, Sparse<Record>& held) {
  Record& record = held.Make();
  record.enabled = true;
  record.host_no = r.U32("host_no", 0);
  record.on_node = r.Word("transport", {"native", "node"}, "native") == "node";
  record.driver_name = r.String("driver_name", "");
  return record;
}

}  // namespace skelder::sim
