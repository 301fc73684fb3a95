#include "objects/dv_physical_adapter.h"

namespace skelder::objects {

DvPhysicalAdapter::DvPhysicalAdapter() : DvPlorObj(kDvPhysicalAdapterObject) {}

}  // namespace skelder::objects
