#pragma once
// The link-status query of the chip layers.

#include <cstdint>

#include "vykmapi/stats_words.h"

// Looks the handle up in the NIC, second and child lists (4 when in none; 39 when the library is
// not initialised), refuses record versions other than 1 to 4 (54), and fills the record from
// the adapter record as discovery left it: link and speed words, driver state and versions,
// MAC texts, MTU, flags, handle and status 0, the IP data when `with_ip` is set; a child function
// gets only its driver state, handle and status. The chip layers' own link and PHY queries are
// not made yet. 0, 4, 39 or 54.
std::uint32_t RetrieveLinkStatusEx(std::uint32_t handle, VYK_LINK_STATUS* st, std::uint32_t with_ip);

// Copies the IP data of each record's adapter (found by the handle at byte 600 in the NIC and
// child lists) into it; a handle not found sets that record's status to 4. Always 0.
std::uint32_t RetrieveMultiLinkStatus(VYK_LINK_STATUS** records, std::uint32_t count);
