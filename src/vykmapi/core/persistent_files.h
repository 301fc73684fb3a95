#pragma once
// The files through which an adapter function's settings outlive the process: below
// "/var/tmp/Kolvan_Corporation/vykmapiesx/<MAC>/", `advParam` holds the advanced-parameter values
// last read or set ("key=value" lines) and `dcbxParam` the DCBX administrative configuration
// (65 "key=value" lines in the order of the DCBX key table).
//
// The three folders are made 0700 and used only when each is a directory owned by the effective
// user that group and others cannot write (unless it is sticky); each is entered from the
// descriptor of the one checked before it, and the files are opened relative to the adapter
// folder's descriptor, so a folder swapped after its check is not followed. The files are never
// opened through a link and are made 0600.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vykmapi/base/adapter_record.h"

inline constexpr const char* kMakerFolder = "/var/tmp/Kolvan_Corporation";
inline constexpr const char* kLibraryFolder = "/var/tmp/Kolvan_Corporation/vykmapiesx";
inline constexpr const char* kAdvParamFile = "advParam";
inline constexpr const char* kDcbxParamFile = "dcbxParam";

// Paths of the folders and files are at most 255 characters.
inline constexpr std::size_t kPersistPathSize = 256;
// The value buffers of the readers: longer stored values are cut to 63 characters.
inline constexpr std::size_t kAdvValueSize = 64;

// DCBX_CFG_PARAMS, the DCBX administrative settings the file keeps, is in vykmapi.h.

// One row of the DCBX key table: the id names the persisted field, `offset` is its byte offset
// in DCBX_CFG_PARAMS.
struct DcbxKeyRow {
  std::uint64_t id;
  const char* key;
  std::size_t offset;
};
// The 65 rows in file order, closed by the row {66, nullptr}.
extern const DcbxKeyRow DcbxKeyTable[66];
inline constexpr std::size_t kDcbxKeyCount = 65;

// 1 when the folder can be opened, 0 otherwise (logged).
int FindDir(const char* path);

// The names in one folder, listed once for a walk that asks FindDir of many folders in it: a
// folder the listing lacks is answered 0 with FindDir's line and not opened; one it holds is
// opened as FindDir opens it. A folder that does not exist holds nothing; one that cannot be
// listed otherwise leaves every question to FindDir.
class FolderListing {
 public:
  explicit FolderListing(const char* parent);
  // FindDir of parent + "/" + name.
  int FindDir(const char* name) const;
  // The names listed, in byte order (none when the folder could not be listed).
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::string parent_;
  bool listed_ = false;
  std::vector<std::string> names_;  // sorted
};

// The library folder, entered from /var/tmp through the maker folder as the adapter folders
// are: with `create` each is made when missing, and a folder is used only when it is a directory
// of the effective user that nobody else may write (or a sticky one), never through a link. Its
// descriptor, or -1 (a refused folder logged), and then *fault (when given) names the folder that
// failed: refused (another owner, a link, not a directory, writable by others) or its errno.
struct LibraryFolderFault {
  const char* path = "";
  int error = 0;
  bool refused = false;
};
int OpenLibraryFolder(bool create, LibraryFolderFault* fault = nullptr);

// Makes sure the maker, library and adapter folders exist (created 0700; each refused unless a
// directory of the effective user that nobody else may write) and composes the path of `file_name` in the adapter folder
// into `path` (kPersistPathSize bytes). 0, or -1.
int PrepareFileToOpen(const AdapterRecord* rec, const char* file_name, char* path);

// Records `value` under `key` in `advParam`: the first line of the key gets the new value, else a
// line is appended; every other byte stays. 0, or -1 (also for a value holding CR, LF or "=").
// The file is rewritten by the next save (below), once for all the keys recorded until then.
int SetAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, const char* value);
// Writes what was recorded for the adapter's `advParam` since its last save, replacing the file
// whole (nothing when its text is unchanged). 0, or -1 with the old file left as it was.
int SaveAdvParamFile(const AdapterRecord* rec);
// Saves every adapter's `advParam` (when the library ends) and forgets the texts. 0, or -1 when a
// file could not be written.
int SaveAdvParamFiles();

// The stored value of `key`, copied and terminated within `size` bytes: 0 found, 1 absent (no
// folder, no file, no such key or an empty value), -1 when the file cannot be read.
int ReadAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, char* value,
                               std::size_t size = kAdvValueSize);

// The lookup the current-value readers make before asking the device: always 1 (not stored), so
// the device is the one source and every read refreshes the file. `value` is left alone.
int LookupAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, char* value);

// Rewrites `dcbxParam` from `cfg`; 0, or -1 with the old file left as it was.
int SetDcbxCfgInfoToPersistentFile(const AdapterRecord* rec, const DCBX_CFG_PARAMS* cfg);
// Fills the fields named in `dcbxParam`; fields without a line keep their values. 0, or -1.
int GetDcbxCfgInfoFromPersistentFile(const AdapterRecord* rec, DCBX_CFG_PARAMS* cfg);
