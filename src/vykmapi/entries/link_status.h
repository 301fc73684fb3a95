#pragma once
// The link state of a function of any family and its iSCSI and FCoE children, with or without
// the IP data, as the link-status entries answer it.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

// Looks the handle up in the NIC, second and child lists (4 when in none; 39 when the library is
// not initialised), refuses record versions other than 1 to 4 (54), then fills the record from
// the live adapter record: a child function gets only its driver state, handle and status 0
// (and port_speed 0 for versions 2 to 4); any other function its link words (RetrieveLinkStatus,
// whose failure is answered), pause flags (version 3 and up), port speed (2 and up), the
// temperature (4; 10G and current families, when their reader answers 0), MTU, flags, handle,
// status 0, MAC texts, driver state and versions, and with `with_ip` the IP data.
std::uint32_t RetrieveLinkStatusEx(std::uint32_t handle, VYK_LINK_STATUS* st, std::uint32_t with_ip);

// Refreshes the record's link data (and with `with_ip` its IP data) under the library lock, then
// the seven words after the version, by family: the native link state (current family), the
// PCI Express reader (gigabit and 10G; its failure answered), or the adapter details and the
// PHY's receiver bits (legacy family; 125 when the PHY cannot be read). 20, with the words
// cleared, when the interface's driver is not loaded.
std::uint32_t RetrieveLinkStatus(AdapterRecord* rec, VYK_LINK_STATUS* st, std::uint32_t with_ip);

// The IP data of every physical function of nic_type 2, 4 or 5, refreshed without the lock.
// Always 1.
std::uint32_t RefreshAllTcpipInfo();
// RefreshAllTcpipInfo, then each record's IP data from its adapter (found by the record's
// handle in the NIC and child lists; a child gets none); a handle not found sets that record's
// status to 4. Always 0.
std::uint32_t GetAllIPInfo(VYK_LINK_STATUS** records, std::uint32_t count);
