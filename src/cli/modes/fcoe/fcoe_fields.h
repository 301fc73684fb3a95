#pragma once
// The data structures the FCoE gets show, one per level, from the place the walk found.

#include "cli/modes/fcoe/fcoe_walk.h"
#include "cli/modes/kit/answer_writer.h"

namespace skelder::cli::fcoe {

// "FCOEInfoList": addresses, MTU, FCF selection, driver and firmware, PCI location, port number
// and the identifiers of the device's VN ports.
kit::FieldList FcoeInfoFields(FcoePlace& found);
// "VNPortInfoList": type, state, names, FC id, FCF and fabric, the function's PCI location and
// the identifiers of the VN port's targets.
kit::FieldList VNPortInfoFields(FcoePlace& found);
// "VNPortStatsList": six traffic counters (zero when the statistics were not read).
kit::FieldList VNPortStatsFields(FcoePlace& found);
// "TargetInfoList": number, state, port id, names, the LUN count the target reported and the
// identifiers of the LUNs the device holds for it.
kit::FieldList TargetInfoFields(FcoePlace& found);
// "LunInfoList".
kit::FieldList FcoeLunInfoFields(FcoePlace& found);

}  // namespace skelder::cli::fcoe
