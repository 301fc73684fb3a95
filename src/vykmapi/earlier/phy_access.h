#pragma once
// MII access to the Ethernet PHY of the earlier families: registers, the PHY address and the
// 32-bit PHY identifier. The ethtool-capable drivers answer the MII requests on their driver
// node; the legacy family's driver on the record's socket.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// One MII register through the driver node (SIOCGMIIPHY, then the register request); 1 or 0.
// 0 at once for a driver that is not ethtool-capable, and for an interface that is down and not
// in power state D0. The read stores the PHY address the driver answers in the record; a write
// sends the low 16 bits of `value`.
int EthtoolPhyRd(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
int EthtoolPhyWr(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);

// EthtoolPhyRd / EthtoolPhyWr for an ethtool-capable driver, the socket path for nic_type 2
// (1 or 0); 36 for any other record.
std::uint32_t ReadPhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
std::uint32_t WritePhyReg(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);

// The record's PHY id from registers 2 and 3 (nic_types 2, 4 and 5; 0 for the others): 0, or 28
// when a register cannot be read (the id stays 0). The PHY address is asked once, before
// register 2: register 3 is read at the address the driver gave.
std::uint32_t GetPhyId(AdapterRecord* rec);
// The record's PHY address (SIOCGMIIPHY on the driver node, or on a socket for a twisted-pair
// nic_type 2 record), then GetPhyId (on the driver node, at the address just answered, which is
// not asked again): its status, or 28 when the address cannot be read. Other records are not
// asked (0).
std::uint32_t GetPhyAddr(AdapterRecord* rec);
