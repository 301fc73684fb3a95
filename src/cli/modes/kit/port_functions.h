#pragma once
// The functions of one port that a configuration mode works with, in index order: those that
// hand out their object and a NIC device and, when asked, whose information reads. The others
// are passed over, each traced under the walk's owner. The visitor may stop the walk at the
// function that decides (the first whose record reads, for most modes).

#include <cstdint>
#include <functional>

#include "cli/modes/kit/device_walk.h"
#include "objects/function/dv_function.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli::kit {

struct PortFunction {
  std::uint32_t index = 0;
  objects::DvObjPtr object;
  objects::DvFunction* function = nullptr;
  objects::DvFunctionInfo info;  // read only when the walk asks for it
};

struct PortFunctionWalk {
  bool readInfo = false;        // a function passes only when its information reads
  const char* owner = nullptr;  // trace prefix ("AdapterDefaultCfgCmdsProcessor::CmdSetCommon"); null: none
};

using PortFunctionVisitor = std::function<WalkNext(PortFunction&)>;

// Visits the passing functions of the port (a visitor's kNext and kNextAdapter both go on to
// the next function); true when the visitor stopped the walk.
bool WalkPortFunctions(objects::DvPhysicalPort& port, const PortFunctionWalk& walk, const PortFunctionVisitor& visit);

}  // namespace skelder::cli::kit
