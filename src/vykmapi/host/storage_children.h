#pragma once
// The iSCSI and FCoE offload functions of the second gigabit and 10G families, found in the
// host's sysfs classes and kept as child records of their NIC records.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vykmapi/core/adapter_record.h"
#include "vykmapi/vykmapi.h"

inline constexpr const char* kIscsiTransportDir = "/sys/class/iscsi_transport";
inline constexpr const char* kIscsiHostDir = "/sys/class/iscsi_host";
inline constexpr const char* kUioDir = "/sys/class/uio";
inline constexpr const char* kFcHostDir = "/sys/class/fc_host";

// One pass of the search (an initialisation or a refresh): while one is open, each host folder
// and each file the search reads is read once and answered from memory after, so the answers
// are those of the host at the pass's start. Passes nest; the outermost one counts.
using HostScanPass = VykmapiHostScan;
// Tests: with passes off every walk reads the host again (the search as it reads without one).
void SetHostScanPassesForTesting(bool on);
// The folders the last finished pass read from the host, in order.
std::vector<std::string> LastHostScanPassReads();
// A stream over a bounded copy of a /proc or /sys file (OpenHostFileStream); while a pass is
// open each file is read once and later opens get a copy of what that read gave (a missing or
// refused file stays missing). Null when the file cannot be read.
std::FILE* OpenScannedHostFile(const std::string& path);
// The same as text, up to `limit` bytes (ReadHostFile).
bool ReadScannedHostFile(const std::string& path, std::size_t limit, std::string* out);
// What fgets(line, size, ...) on OpenScannedHostFile(path) gives, without the stream: the first
// line with its line end, cut to size - 1 characters; false when the file cannot be read or is
// empty.
bool ReadScannedHostLine(const std::string& path, char* line, std::size_t size);
// A host folder's names from the last to the first, without "." and ".."; false when it cannot
// be read. Within a pass each folder is read once.
bool ScannedFolderNames(const char* dir, std::vector<std::string>* names);
// Whether the file can be opened; within a pass it is read (up to `limit`) and kept for the
// reads that follow.
bool ScannedHostFileOpens(const std::string& path, std::size_t limit);

// 0 no offload transport, 1 the legacy one ("gallnix" in its name), 2 "pwf2i".
std::uint32_t FindIscsi();
// Adds the children of one NIC record; 0.
std::uint32_t GetChildInfo(AdapterRecord* nic);
// 1 when a child was added.
int AddIscsiChild(AdapterRecord* nic);
int AddFcoeChild(AdapterRecord* nic, const char* netdev);
// 1 when an offload driver instance is bound to the child's parent.
int IscsiDevBound(const AdapterRecord* child);
// 1 when the child's fc_host reports "Online".
int FcoeDeviceOnLine(const AdapterRecord* child);
// Names an FCoE child after the network device of its online fc_host; 1 when one was found.
int UpdateFcoeServiceName(AdapterRecord* child);

// 1 when the folder has an entry of exactly that name.
int FileFoundInDir(const char* dir, const char* name);
// The first line of "<dir>/<file>" without its newline, at most size - 2 characters; a missing
// file leaves the buffer as it was.
void ReadFileContent(const char* dir, const char* file, char* buffer, std::uint32_t size);
// Logs the folder's entries.
void GetFileList(const char* dir);
