#pragma once
// Pieces of the character-node discovery scan that other parts use too.

#include "library_records.h"
#include "storage/driver_records.h"
#include "storage/types.h"

namespace skelder::storage {

// 0 when the path opens read-only and is a character device; 1 when it is null, does not open
// or is another kind of file.
u8 charnode_exist(const char* charnode_name);

// 0 when the hardware record's four PCI ids are a row of the quad-port table, else 1.
u32 is_quad_port_jvd(const hw_info* hw);

// The hardware record, and the first physical-port instance record, at the PCI location of a
// reply; null when none or when the list does not exist. Both leave the list's mark on what they
// found (on the head when nothing was found).
hw_info* get_hw_info_inst(const pci_info* pci);
priv_db* get_parent_port(const pci_info* pci);

// The physical port number of a current-family port from its PCI function number.
u8 current_family_port_number(const hw_info* hw);

}  // namespace skelder::storage
