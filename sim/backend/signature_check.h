#pragma once
// Compares a caller's signature record with a simulated driver's own.

#include <string>

#include "platform/vmkmgmt.h"
#include "sim/models/mgmt_model.h"

namespace skelder::sim {

// Empty when the record, its callback table and the cookie match the driver's; else what
// differs first ("callback 3 (id 19): parameter 0 has size 130, the driver's has 132").
std::string CompareSignature(const vmk_MgmtApiSignature& signature, std::uint64_t cookie,
                             const MgmtDriverModel& model);

}  // namespace skelder::sim
