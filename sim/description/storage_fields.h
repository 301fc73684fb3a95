#pragma once
// What the storage parts of a function (its iSCSI and its FCoE port) read alike.

#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

// Makes the function's part and reads the fields every storage part has: its host number, its
// transport and the driver name its port records carry.
template <class Record>
Record& ParseStorageFields(ObjectReader& r, Sparse<Record>& held) {
  Record& part = held.Make();
  part.enabled = true;
  part.host_no = r.U32("host_no", 0);
  part.on_node = r.Word("transport", {"native", "node"}, "native") == "node";
  part.driver_name = r.String("driver_name", "");
  return part;
}

}  // namespace skelder::sim
