#pragma once
// The management firmware's external-PHY upgrade state: the public area's global word 10, which
// reads 1 while an upgrade runs and 3 once it succeeded.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Polls the state while it reads 1 (50 microseconds apart, at most 1,000,000 times): 0 with
// *result 0 when it reads 3; 1 with *result 1 after the limit, on any other value, or when the
// chip has no public area.
std::uint32_t jvd_ext_phy_upgrade_status(AdapterRecord* rec, std::uint32_t* result);

// Tests: the number of polls (0 restores 1,000,000).
void SetExtPhyPollLimitForTesting(std::uint32_t polls);
