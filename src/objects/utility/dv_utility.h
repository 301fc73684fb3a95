#pragma once
// Host utilities of the device object model: text helpers, readers of sysfs and /proc files,
// SCSI device-node lookups, the shell runner (which runs nothing on this platform) and the
// SCSI inquiry helpers built on it, the function identifier text and host facts.
//
// Paths are host paths ("/sys/class/fc_host/host3"); every file is reached through the platform
// layer, which maps them below the host root. /proc and /sys files are read as regular files
// up to a bound. None of these keeps state or locks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "vykmapi/vykmapi.h"

namespace skelder::objects {

// A SCSI address; its text is the four numbers joined by ":".
struct DvHctl {
  std::uint32_t host = 0;
  std::uint32_t channel = 0;
  std::uint32_t target = 0;
  std::uint64_t lun = 0;
};

// A character or block device node: its numbers and its name below "/dev".
struct DvDeviceNode {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::string path;
};

// Folder entry types of the listings.
inline constexpr std::uint8_t kDvEntryDirectory = 4;
inline constexpr std::uint8_t kDvEntryFile = 8;
inline constexpr std::uint8_t kDvEntryLink = 10;

struct DvDirEntry {
  std::string name;
  std::uint8_t type = 0;  // kDvEntryDirectory or kDvEntryLink
};

// OS types; this host is always kDvOsEsxi.
inline constexpr std::uint32_t kDvOsEsxi = 3;

// Host facts and the iSCSI file locations.
struct DvOSInfo {
  std::string osVersion;
  std::uint32_t osMajor = 0;
  std::uint32_t osMinor = 0;
  std::string osName;
  std::uint32_t architecture = 0;  // 1 x86_64, 2 IA_64, 3 ppc64, 0 other
  std::string ifacesDir;
  std::string nodesDir;
  std::string sendTargetsDir;
  std::string sessionClassDir;
  std::string configDir;
  std::string configFile;
  std::string initiatorNameFile;
  std::string connectionClassDir;
};

class DvUtility {
 public:
  // ---- Text ----

  // Removes leading and trailing blanks (the blank character only).
  static void Trim(std::string& s);
  // 0 when s is empty or holds no sep (text); otherwise s, cut at its last "#", becomes what
  // follows its first (last) sep or the last occurrence of text, without trailing CR and LF,
  // trimmed; 1.
  static int ValueAfterFirst(std::string& s, char sep);
  static int ValueAfterLast(std::string& s, char sep);
  static int ValueAfterText(std::string& s, const char* text);
  // "address,port[,...]": 0 without ","; else first = the text before the first ",", second =
  // the decimal number up to the next "," or the end; 1.
  static int GetPortalIPAndPort(const std::string& s, std::string& first, std::uint16_t& second);
  // The standard substring; empty when pos lies beyond the text.
  static void Substr(std::string& out, const std::string& s, std::size_t pos, std::size_t count);
  // strtoull base 0 into *out; 1 when the whole text was a number that fits, else 0.
  static int ParseU32(const char* text, std::uint32_t* out);
  // A number text (base 0, wholly consumed, at most 48 bits) as six bytes, most significant
  // first; 0 on null or junk.
  static int ParseMac(const char* text, std::uint8_t mac[6]);
  // The nearest integer; halves go away from zero.
  static double Round(double x);
  // "fe80::XXXX:XXff:feXX:XXXX" of the modified EUI-64 of the MAC address.
  static void LinkLocalFromMac(const std::uint8_t mac[6], std::string& out);
  // Copies the next line of the text at *cursor (split at CR and LF) to dst, cut to dstSize - 1
  // characters and terminated, and moves the cursor past the line and its line ends; the second
  // form keeps the line ends in dst. dst, or null at the end of the text (or for null arguments
  // or dstSize 0).
  static char* NextLine(char** cursor, char* dst, std::size_t dstSize);
  static char* NextLineKeepEnd(char** cursor, char* dst, std::size_t dstSize);
  // "host:channel:target:lun"; true when all four numbers parse.
  static bool ParseHctl(const char* text, DvHctl& addr);

  // ---- sysfs, /proc and device files ----

  // The first line of "dir/name" (at most size - 1 characters) without trailing white space; 1
  // when a line was read, 0 for null arguments, size 0 or a missing or refused file.
  static int ReadAttr(const char* dir, const char* name, char* buf, std::size_t size);
  // ReadAttr, then a number (strtoull base 0); 1 only when the whole text is a number that fits.
  static int ReadAttrU64(const char* dir, const char* name, std::uint64_t* out);
  static int ReadAttrU32(const char* dir, const char* name, std::uint32_t* out);
  // A 64-bit number as eight bytes, most significant first (a WWN).
  static int ReadAttrWwn(const char* dir, const char* name, std::uint8_t wwn[8]);
  // Into the caller's buffer, and parsed too.
  static int ReadAttrTextU32(const char* dir, const char* name, char* buf, std::size_t size, std::uint32_t* out);
  // "unknown" (any case) gives 0; "<n> Gbit..." n * 1000; "<n> ..." n. 1 when read and parsed.
  static int ReadAttrSpeed(const char* dir, const char* name, std::uint64_t* mbps);
  static bool AttrExists(const char* dir, const char* name);
  static bool IsDirectory(const std::string& path);
  // The link's target, at most size - 1 bytes, terminated; false on failure.
  static bool ReadLink(const char* path, char* buf, std::size_t size);
  // The mount point of the first "sysfs" line of /proc/mounts; without /proc/mounts "/sys" when
  // "/sys/class" can be listed. 1 when found, 0 otherwise (also for a line that does not parse).
  static int GetSysfsRoot(std::string& root);
  // The names of the folder's entries of the type ("." and ".." left out), in the first form
  // only those beginning with prefix (ignoring case); names is emptied first. 0, -1 for a null
  // argument, or the error of listing the folder.
  static int EnumerateDirectories(const char* path, const char* prefix, std::uint8_t type,
                                  std::list<std::string>& names);
  static int EnumerateDirectories(const char* path, std::uint8_t type, std::list<std::string>& names);
  // The first folder or link of dir (sorted); the generic form only "scsi_generic...", the
  // block form "scsi_changer...", "block...", "scsi_tape:st<digit>", "onstream_tape:os..." or
  // "tape" (ignoring case; a "scsi_tape:st" entry not ending in a digit ends the search). 1
  // when found.
  static int FindClassEntry(const char* dir, DvDirEntry& entry);
  static int FindGenericEntry(const char* dir, DvDirEntry& entry);
  static int FindBlockEntry(const char* dir, DvDirEntry& entry);
  // The numbers of the "dev" attribute of the SCSI device folder's generic (or block) class
  // entry: the first folder or link inside the entry when it is a folder, else the entry. 1
  // when both numbers were read.
  static int GetMajorMinor(const std::string& devDir, int* major, int* minor, bool generic);
  // Every character or block device under /dev; 0 or the error of listing a folder.
  static int ListDeviceNodes(std::list<DvDeviceNode>& nodes);
  // The /dev node ("/dev/<name>") of a SCSI device, found by the numbers of its sysfs folder.
  static int GetDeviceName(const DvHctl& addr, std::string& name, bool generic);
  // The running SCSI devices below the first target folder (beginning with prefix) of a remote
  // FC port; rport becomes that folder's path. 0, or 1 when there is no target folder.
  static int GetHctl(std::string& rport, const std::string& prefix, std::list<DvHctl>& out);
  // The WWN in "port_name" of each virtual port of an FC host; 0 when all were read.
  static int GetFcVportWwns(const char* host, const std::list<std::string>& vports,
                            std::vector<std::array<std::uint8_t, 8>>& wwns);

  // ---- Shell commands and SCSI queries ----

  // Running shell commands is not supported on this host: traces and answers 0 (failure),
  // leaving out as it was.
  static int ExecShellCmd(const char* cmd, char* out, std::uint32_t size, bool wait);
  // The inquiry helpers ask ExecShellCmd, so they answer 1 with an empty result.
  static int GetVendorID(const char* device, std::string& vendor);
  static int GetProductID(const char* device, std::string& product);
  static int GetProductRevision(const char* device, std::string& revision);
  static int GetDeviceType(const char* device, std::uint32_t& type);
  static int GetReadCapacity(const char* device, std::uint64_t& capacity);
  static int GetLunList(const char* device, std::list<std::uint64_t>& luns);

  // ---- Object model and host ----

  // "bus:device:function" of the record, with ":<service name>" when asked. 0; 1 when the
  // service name query fails.
  static int GetUniqueID(const VYK_ADAPTER_INFO& info, std::string& id, bool withServiceName);
  // The same from the function's record read by its handle; the service name is read in both
  // cases. 1 when either query fails.
  static int GetUniqueID(std::uint32_t handle, std::string& id, bool withServiceName);
  static std::uint32_t GetOSType();
  // OS name, version and architecture from uname.
  static void GetOSInfo(DvOSInfo& info);
  // The iSCSI file locations of the OS type, then GetOSInfo.
  static void SetIscsiPaths(std::uint32_t osType, DvOSInfo& info);
  // The date parts of a text; this host has none: 0.
  static int GetLocalDateParts(const char* text, int* year, int* month, int* day);
  // The date of the text's date parts; 0 (no date), out not written.
  static int GetDate(const char* text, std::string& out);
  // True for "root", the privileged accounts (SetPrivilegedAccounts) and members of the group
  // "root".
  static bool IsUserInRootGroup(const char* user);
  // The accounts IsUserInRootGroup takes as privileged besides "root"; "vpxuser" by default.
  static void SetPrivilegedAccounts(std::vector<std::string> accounts);
};

// The lister behind ListDeviceNodes (tests feed it where device nodes cannot be made); null
// restores the listing of /dev.
using DeviceNodeLister = int (*)(std::list<DvDeviceNode>& nodes);
DeviceNodeLister SetDeviceNodeListerForTesting(DeviceNodeLister lister);

}  // namespace skelder::objects
