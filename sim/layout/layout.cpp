#include "sim/layout/layout.h"

#include "sim/layout/host_writer.h"

namespace skelder::sim {

bool LayOutHost(const Host& host, std::string* error) {
  HostWriter out(host.root);
  LayOutPciFiles(host, out);
  LayOutDriverNodes(host, out);
  LayOutSysfsClasses(host, out);
  LayOutStorageProc(host, out);
  LayOutHostFiles(host, out);
  LayOutState(host, out);
  LayOutBiosArea(host, out);
  if (!out.ok()) *error = out.error();
  return out.ok();
}

}  // namespace skelder::sim
