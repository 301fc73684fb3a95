#include "sim/description/storage_iscsi.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseIscsiFunction(ObjectReader& r, Function& fn) {
  IscsiFunction& iscsi = fn.iscsi.Make();
  iscsi.enabled = true;
  iscsi.host_no = r.U32("host_no", 0);
  iscsi.on_node = r.Word("transport", {"native", "node"}, "native") == "node";
  iscsi.driver_name = r.String("driver_name", "");
  iscsi.bound = r.Bool("bound", true);
  iscsi.iqn = r.String("iqn", "");
  iscsi.targets = ParseIscsiTargets(r);
  r.Finish();
}

}  // namespace skelder::sim
