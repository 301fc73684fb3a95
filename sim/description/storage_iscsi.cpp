#include "sim/description/storage_iscsi.h"

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/description/storage_fields.h"
#include "sim/host.h"

namespace skelder::sim {

void ParseIscsiFunction(ObjectReader& r, Function& fn) {
  IscsiFunction& iscsi = ParseStorageFields(r, fn.iscsi);
  iscsi.bound = r.Bool("bound", true);
  iscsi.iqn = r.String("iqn", "");
  iscsi.targets = ParseIscsiTargets(r);
  r.Finish();
}

}  // namespace skelder::sim
