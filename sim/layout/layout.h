#pragma once
// Lays out the host files of a simulated host below its folder: what the system reads from
// /proc, /sys, /etc, /usr/share and the driver node folders, the files the description places,
// and the drivers' initial state.
//
// A build writes the whole layout into a fresh folder first (sim/.build-XXXXXX) and replaces
// the old layout only when every file was written: the files and folders the last build made
// (its record, sim/layout.list) are removed, the new ones moved in, and sim/state replaced whole
// (adapters whose state the description keeps carry their old folder over). Files the builds
// did not make (sim/host.json, images beside it, what the system wrote in /tmp) stay.

#include <span>
#include <string>
#include <vector>

#include "sim/host.h"

namespace skelder::sim {

// Lays the host out; false (with the reason in *error) when a file cannot be written, and then
// the old layout is as it was.
bool LayOutHost(const Host& host, std::string* error);

// The parts, one file each.
class HostWriter;
void LayOutPciFiles(const Host& host, HostWriter& out);        // /proc/bus/pci, /sys/bus/pci
void LayOutDriverNodes(const Host& host, HostWriter& out);     // node folder entries
void LayOutSysfsClasses(const Host& host, HostWriter& out);    // net, iscsi, uio, fc_host classes
void LayOutStorageProc(const Host& host, HostWriter& out);     // /proc/scsi of the storage drivers
void LayOutHostFiles(const Host& host, HostWriter& out);       // /etc/vmware, PCI name databases, /proc/stat
void LayOutNetworkFiles(const Host& host, HostWriter& out);    // IPv6 tables, lease files, host NQN
void LayOutDescribedFiles(const Host& host, HostWriter& out);  // "host_files"
void LayOutState(const Host& host, HostWriter& out);           // sim/state/<adapter>/
void LayOutBiosArea(const Host& host, HostWriter& out);        // /dev/mem: the firmware tables

// Makes the semaphore sets the description plants (an earlier build's go first); false (with
// the reason) when one cannot be made. RemoveSemSets removes them.
bool PlantSemSets(const Host& host, std::string* error);
void RemoveSemSets(const Host& host);

// The line build writes into the host's version file.
std::string VersionFileLine(const HostFacts& facts);
// The bytes of a described image; false (with the reason) when its file cannot be read.
bool ImageBytes(const Host& host, const ImageDescription& image, std::vector<std::uint8_t>* bytes, std::string* error);
// A current-family flash laid out from its images (flash_layout.cpp); false (with the reason)
// when an image cannot be read or does not fit.
bool FlashBytes(const Host& host, const FlashDescription& described, std::vector<std::uint8_t>* bytes,
                std::string* error);
// The live NVM_CFG1 copy a current-family chip starts with: "live_cfg1", else the flash's.
std::vector<std::uint8_t> LiveCfg1Bytes(const CurrentFamilyAdapter& c, std::span<const std::uint8_t> flash_image);
// An adapter's state folder in the host folder.
std::string StateFolderOf(const Host& host, const Adapter& a);
// The adapters whose old state folder the build carries over.
std::vector<const Adapter*> KeptStates(const Host& host);

}  // namespace skelder::sim
