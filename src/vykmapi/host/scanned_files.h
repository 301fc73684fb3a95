#pragma once
// The host's /proc and /sys files and folders as the library's scans read them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vykmapi/vykmapi.h"

// One pass of the search (an initialisation or a refresh): while one is open, each host folder
// and each file the search reads is read once and answered from memory after, so the answers
// are those of the host at the pass's start. Passes nest; the outermost one counts.
using HostScanPass = VykmapiHostScan;
// The pass itself, as VykmapiHostScan opens and closes it with the device snapshot.
void OpenHostScanPass();
void CloseHostScanPass();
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
// A host folder's names from the last to the first, without "." and ".."; null when it cannot be
// read. Within a pass each folder is read once and every walk shares that read.
using ScannedNames = std::shared_ptr<const std::vector<std::string>>;
ScannedNames ScannedFolder(const char* dir);
// The same names copied; false when the folder cannot be read.
bool ScannedFolderNames(const char* dir, std::vector<std::string>* names);
// Whether the file can be opened; within a pass it is read (up to `limit`) and kept for the
// reads that follow.
bool ScannedHostFileOpens(const std::string& path, std::size_t limit);

// 1 when the folder has an entry of exactly that name.
int FileFoundInDir(const char* dir, const char* name);
// The first line of "<dir>/<file>" without its newline, at most size - 2 characters; a missing
// file leaves the buffer as it was.
void ReadFileContent(const char* dir, const char* file, char* buffer, std::uint32_t size);
// Logs the folder's entries.
void GetFileList(const char* dir);
