#pragma once
// What a port reply of a driver carries into a library's records. Each library defines these in
// its own folder: liborlan takes the iSCSI fields, libtamsin the FC fields.

#include <cstddef>

#include "library_records.h"
#include "storage/discovery.h"
#include "storage/driver_records.h"

namespace skelder::storage {

std::size_t port_form_size(PortForm form);

// The instance fields of a port reply.
void take_port_instance(priv_db& pdb, const void* reply, PortForm form);
// liborlan: what a port query refreshes of an instance record (the instance fields but the MAC
// address, the iSCSI name, the DHCP flag and the host adapter name).
void refresh_port_instance(priv_db& pdb, const iscsi_port_info& port);
// The hardware fields of a port reply; `node_scan` for a port found through a character node.
void take_port_hardware(hw_info& hw, const void* reply, PortForm form, bool node_scan);
// Run by a node scan after it read a port's reply (libtamsin reads the link state here).
void after_node_port_info(priv_db& pdb);

// Shared by both libraries: the text fields of the head every port record starts with, and the
// PCI record's fields.
void take_port_head(hw_info& hw, const port_info_head& head);
void take_pci_info(hw_info& hw, const pci_info& pci, bool has_chip_rev);

}  // namespace skelder::storage
