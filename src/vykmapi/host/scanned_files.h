#pragma once
// The host's /proc and /sys files and folders as the library's scans read them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/shared_objects.h"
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
// A host file's text, up to `limit` bytes; while a pass is open each file is read once and every
// reader shares that read (a missing or refused file stays missing). The text stays as it is for
// as long as it is held. Null with errno set when the file cannot be read.
using ScannedText = std::shared_ptr<const std::string>;
ScannedText ScannedHostText(const std::string& path, std::size_t limit = skelder::platform::kHostFileLimit);
// The same as a copy of the text (ReadHostFile).
bool ReadScannedHostFile(const std::string& path, std::size_t limit, std::string* out);
// A host file's text read now for a reader that keeps what it makes of it (in a datum of the
// pass), so that the pass does not keep the text: within a pass the file is opened as the pass
// opens it, and a file the pass has read (or refused) answers as then.
ScannedText ReadHostTextUnkept(const std::string& path, std::size_t limit = skelder::platform::kHostFileLimit);
// A host file's text up to `limit` bytes handed to `take` a piece at a time, in order, through
// one small buffer, for a reader that keeps only what it makes of it (ReadHostTextUnkept without
// the whole text in memory): a file the pass has read, opened or refused answers as then, in one
// piece. False with errno set when the file cannot be opened or a read of it fails (after the
// pieces read before the failure).
bool ReadHostTextInPieces(const std::string& path, std::size_t limit,
                          const std::function<void(std::string_view)>& take);
// What fgets(line, size, ...) gives from a text: the next line with its line end, cut to size - 1
// characters, the rest left in *text; false when *text is empty (or size is below 2).
bool NextTextLine(std::string_view* text, char* line, std::size_t size);
// The first line of a host file as NextTextLine gives it; false when the file cannot be read or is
// empty.
bool ReadScannedHostLine(const std::string& path, char* line, std::size_t size);
// A host folder's names from the last to the first, without "." and ".."; null when it cannot be
// read. Within a pass each folder is read once and every walk shares that read.
using ScannedNames = std::shared_ptr<const std::vector<std::string>>;
ScannedNames ScannedFolder(const char* dir);
// The same names copied; false when the folder cannot be read.
bool ScannedFolderNames(const char* dir, std::vector<std::string>* names);
// Whether the file can be opened; within a pass the answer holds for the rest of the pass (a file
// that opened is kept open and read by the first reader that asks for its text).
bool ScannedHostFileOpens(const std::string& path);

// What a reader made of a pass's host files (parsed records), kept with the pass and forgotten
// when it closes: a second build within the same pass may take it up instead of making it again
// from the same texts. Without a pass nothing is kept.
struct PassKeptDatum {
  virtual ~PassKeptDatum() = default;
};
// The open pass's datum of that type, or null; kept data are told apart by their types.
PassKeptDatum* FindPassDatum(const std::type_info& type);
// Keeps the datum for the rest of the pass and answers it; null (the datum dropped) without a
// pass.
PassKeptDatum* KeepInPass(std::unique_ptr<PassKeptDatum> datum);
// The open pass's datum of type T, made (as T{} makes it) on the first ask; null without a pass.
template <typename T>
T* PassDatum() {
  if (PassKeptDatum* kept = FindPassDatum(typeid(T))) return static_cast<T*>(kept);
  return static_cast<T*>(KeepInPass(std::make_unique<T>()));
}

// 1 when the folder has an entry of exactly that name (found by its status, the folder is not
// listed). Within a pass the answer holds for the rest of the pass, and a folder the pass listed
// or a file it read answers as the pass found it.
int FileFoundInDir(const char* dir, const char* name);
// The first line of "<dir>/<file>" without its newline, at most size - 2 characters; a missing
// file leaves the buffer as it was.
void ReadFileContent(const char* dir, const char* file, char* buffer, std::uint32_t size);
// Logs the folder's entries.
void GetFileList(const char* dir);
