#include "sim/description/storage_iscsi.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseIscsiFunction(ObjectReader& r, Function& fn) {
  fn.iscsi.enabled = true;
  fn.iscsi.host_no = r.U32("host_no", 0);
  fn.iscsi.on_node = r.Word("transport", {"native", "node"}, "native") == "node";
  fn.iscsi.driver_name = r.String("driver_name", "");
  fn.iscsi.bound = r.Bool("bound", true);
  fn.iscsi.iqn = r.String("iqn", "");
  fn.iscsi.targets = ParseIscsiTargets(r);
  r.Finish();
}

}  // namespace skelder::sim
