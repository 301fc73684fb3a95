#include "objects/dv_function.h"

namespace skelder::objects {

DvFunction::DvFunction() : DvPlorObj(kDvFunctionObject) {}

}  // namespace skelder::objects
