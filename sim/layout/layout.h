#pragma once
// Lays out the host files of a simulated host below its folder: what the system reads from
// /proc, /sys, /etc, /usr/share and the driver node folders, and the drivers' initial state.

#include <string>

#include "sim/host.h"

namespace skelder::sim {

// Writes every file; false (with the first failure in *error) when a file cannot be written.
bool LayOutHost(const Host& host, std::string* error);

// The parts, one file each.
class HostWriter;
void LayOutPciFiles(const Host& host, HostWriter& out);      // /proc/bus/pci, /sys/bus/pci
void LayOutDriverNodes(const Host& host, HostWriter& out);   // node folder entries
void LayOutSysfsClasses(const Host& host, HostWriter& out);  // net, iscsi, uio, fc_host classes
void LayOutStorageProc(const Host& host, HostWriter& out);   // /proc/scsi of the storage drivers
void LayOutHostFiles(const Host& host, HostWriter& out);     // /etc/vmware, PCI name databases
void LayOutState(const Host& host, HostWriter& out);         // sim/state/<adapter>/
void LayOutBiosArea(const Host& host, HostWriter& out);      // /dev/mem: the firmware tables

}  // namespace skelder::sim
