/*
 * Runs DvUtility's file and folder queries on a small tree of /sys, /proc and /dev built under the
 * fixture's host root. The tests create entries through Host(), then pass plain paths such as
 * /sys/x to DvUtility, which has to look them up under the same root. Result codes differ between
 * the functions: the find and read calls give 1 for success, while EnumerateDirectories, GetHctl
 * and GetFcVportWwns give 0. Device nodes cannot come from ordinary files, so the device name test
 * installs its own node lister and has to put the former one back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <vector>

#include "objects/utility/dv_utility.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

namespace fs = std::filesystem;
using runtime::testing::ReadFile;

class HostFilesTest : public runtime::testing::HostRootTest {
 protected:
  void File(const std::string& path, const std::string& text) {
    // The parent folders come first because ofstream does not create them. The stream is a
    // temporary, so the text is written and the file closed when the next statement ends.
    fs::create_directories(fs::path(Host(path)).parent_path());
    std::ofstream(Host(path), std::ios::binary) << text;
  }
  void Folder(const std::string& path) { fs::create_directories(Host(path)); }
  void Link(const std::string& path, const std::string& target) {
    fs::create_directories(fs::path(Host(path)).parent_path());
    // The target is stored as given, so a relative one is resolved from the folder that holds the
    // link.
    fs::create_symlink(target, Host(path));
  }
  // A SCSI device folder as the kernel lays it out, in the current form (class folders) or the
  // older one (links named "class:name").
  void ScsiDevice(const std::string& hctl, const std::string& generic, const std::string& block, bool links) {
    const std::string dir = "/sys/bus/scsi/devices/" + hctl;
    if (links) {
      File("/sys/class/scsi_generic/sg5/dev", generic + "\n");
      File("/sys/class/block/sdc/dev", block + "\n");
      // Four steps up from /sys/bus/scsi/devices/<hctl> lead to /sys. The link is relative so that
      // it stays inside the host root, where an absolute one would leave it.
      Link(dir + "/scsi_generic:sg5", "../../../../class/scsi_generic/sg5");
      Link(dir + "/block:sdc", "../../../../class/block/sdc");
    } else {
      File(dir + "/scsi_generic/sg3/dev", generic + "\n");
      File(dir + "/block/sdb/dev", block + "\n");
    }
    File(dir + "/state", "running\n");
  }
  std::string Trace() const { return ReadFile(TraceLogFile()); }
};

TEST_F(HostFilesTest, SysfsRoot) {
  struct Case {
    const char* name;
    const char* mounts;  // null: no /proc/mounts
    bool sysClass;
    int result;
    const char* root;
  } cases[] = {
      {"first sysfs line", "rootfs / rootfs rw 0 0\nnone /mnt/sys sysfs rw 0 0\nsysfs /sys sysfs rw 0 0\n", false, 1,
       "/mnt/sys"},
      {"no sysfs line", "rootfs / rootfs rw 0 0\nproc /proc proc rw 0 0\n", true, 0, "unset"},
      {"a line that does not parse", "rootfs /\nsysfs /sys sysfs rw 0 0\n", true, 0, "unset"},
      {"empty", "", true, 0, "unset"},
      {"without mounts, /sys/class", nullptr, true, 1, "/sys"},
      {"without mounts or /sys/class", nullptr, false, 0, "unset"},
  };
  // /sys/class is tried only when /proc/mounts is absent: the empty mounts file gives 0 although
  // the folder exists. A line that does not parse ends the search, so the good sysfs line after it
  // is not reached, and of two sysfs lines the first one wins.
  for (const Case& c : cases) {
    // Both trees are removed first, since a mounts file or class folder left by the row before
    // would change the outcome.
    fs::remove_all(Host("/proc"));
    fs::remove_all(Host("/sys"));
    if (c.mounts != nullptr) File("/proc/mounts", c.mounts);
    if (c.sysClass) Folder("/sys/class");
    std::string root = "unset";
    EXPECT_EQ(DvUtility::GetSysfsRoot(root), c.result) << c.name;
    EXPECT_EQ(root, c.root) << c.name;
  }
}

TEST_F(HostFilesTest, EnumerateDirectories) {
  Folder("/sys/x/Target1");
  Folder("/sys/x/target2");
  Folder("/sys/x/other");
  File("/sys/x/target3", "");
  // This link leads to a folder but must be listed as a link only: the type is that of the entry
  // itself, not of its target.
  Link("/sys/x/target4", "target2");
  struct Case {
    const char* prefix;  // null: the form without prefix
    std::uint8_t type;
    std::list<std::string> names;
  } cases[] = {
      {"target", kDvEntryDirectory, {"Target1", "target2"}},
      {"TARGET", kDvEntryLink, {"target4"}},
      {"target", kDvEntryFile, {"target3"}},
      {nullptr, kDvEntryDirectory, {"Target1", "other", "target2"}},
      {"none", kDvEntryDirectory, {}},
  };
  for (const Case& c : cases) {
    // The old entry has to vanish, so the call replaces the list and does not append to it.
    std::list<std::string> names = {"stale"};
    const int result = c.prefix != nullptr ? DvUtility::EnumerateDirectories("/sys/x", c.prefix, c.type, names)
                                           : DvUtility::EnumerateDirectories("/sys/x", c.type, names);
    EXPECT_EQ(result, 0);
    // Folder listings come in no fixed order, so both lists are sorted before they are compared.
    names.sort();
    std::list<std::string> expected = c.names;
    expected.sort();
    EXPECT_EQ(names, expected) << (c.prefix != nullptr ? c.prefix : "(none)") << " " << int(c.type);
  }
  std::list<std::string> names = {"stale"};
  // A folder that cannot be opened gives the errno value and still empties the list. Null
  // arguments give -1 instead, as the next calls show.
  EXPECT_EQ(DvUtility::EnumerateDirectories("/sys/missing", kDvEntryDirectory, names), ENOENT);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(DvUtility::EnumerateDirectories(nullptr, kDvEntryDirectory, names), -1);
  EXPECT_EQ(DvUtility::EnumerateDirectories("/sys/x", nullptr, kDvEntryDirectory, names), -1);
}

TEST_F(HostFilesTest, FindEntryRules) {
  enum Kind { kDir, kFile, kLink };
  enum Finder { kClass, kGeneric, kBlock };
  struct Entry {
    const char* name;
    Kind kind;
  };
  struct Case {
    Finder finder;
    std::vector<Entry> entries;
    // FindClassEntry must pick b_dir before c_dir, whatever order the file system lists them in.
    // Folder names have to match whole, so "tapes" is no match, but in any letter case, so "TAPE"
    // is. "scsi_tape:stx" is refused and also stops the search, which hides the valid folder
    // "tape" behind it.
    const char* found;  // null: not found
  } cases[] = {
      {kClass, {{"a_file", kFile}, {"b_dir", kDir}, {"c_dir", kDir}}, "b_dir"},
      {kClass, {{"a_file", kFile}}, nullptr},
      {kGeneric, {{"block", kDir}, {"scsi_generic", kDir}}, "scsi_generic"},
      {kGeneric, {{"scsi_generic:sg3", kLink}}, "scsi_generic:sg3"},
      {kGeneric, {{"scsi_generic", kFile}}, nullptr},
      {kBlock, {{"Block", kDir}}, "Block"},
      {kBlock, {{"block:sdb", kLink}, {"scsi_changer", kDir}}, "block:sdb"},
      {kBlock, {{"scsi_changer:sch0", kLink}}, "scsi_changer:sch0"},
      {kBlock, {{"onstream_tape:os1", kLink}}, "onstream_tape:os1"},
      {kBlock, {{"scsi_tape:st0", kLink}, {"tape", kDir}}, "scsi_tape:st0"},
      {kBlock, {{"scsi_tape:stx", kLink}, {"tape", kDir}}, nullptr},  // ends the search
      {kBlock, {{"TAPE", kDir}}, "TAPE"},
      {kBlock, {{"tapes", kDir}, {"scsi_generic", kDir}}, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row gets a folder of its own, /sys/find0, /sys/find1 and so on, so entries of one row
    // cannot satisfy another.
    const std::string dir = "/sys/find" + std::to_string(n++);
    Folder(dir);
    for (const Entry& e : c.entries) {
      const std::string path = dir + "/" + e.name;
      if (e.kind == kDir) Folder(path);
      if (e.kind == kFile) File(path, "");
      // The link leads to its own folder, so it resolves; the rules tested here go by its name and
      // kind.
      if (e.kind == kLink) Link(path, ".");
    }
    DvDirEntry entry;
    const int result = c.finder == kClass     ? DvUtility::FindClassEntry(dir.c_str(), entry)
                       : c.finder == kGeneric ? DvUtility::FindGenericEntry(dir.c_str(), entry)
                                              : DvUtility::FindBlockEntry(dir.c_str(), entry);
    EXPECT_EQ(result, c.found != nullptr ? 1 : 0) << dir;
    if (c.found != nullptr) {
      EXPECT_EQ(entry.name, c.found) << dir;
    }
  }
  DvDirEntry entry;
  // A missing folder gives the same 0 as a folder without a match, so callers cannot tell the two
  // apart by the result.
  EXPECT_EQ(DvUtility::FindClassEntry("/sys/missing", entry), 0);
}

TEST_F(HostFilesTest, MajorMinorJoinsPathsAndKeepsTheWorkingFolder) {
  ScsiDevice("2:0:1:7", "21:3", "8:16", false);
  ScsiDevice("3:0:0:0", "21:5", "8:32", true);
  // The entry is found but its text holds no numbers, so the call has to fail after the lookup and
  // leave both outputs at -1.
  File("/sys/bus/scsi/devices/4:0:0:0/scsi_generic/sg9/dev", "junk\n");
  // The working folder belongs to the whole process. Should the lookup change it and not return,
  // relative paths elsewhere would break, so it is compared at the end.
  const fs::path before = fs::current_path();
  struct Case {
    const char* hctl;
    bool generic;
    int result;
    int major;
    int minor;
  } cases[] = {
      {"2:0:1:7", true, 1, 21, 3}, {"2:0:1:7", false, 1, 8, 16}, {"3:0:0:0", true, 1, 21, 5},
      {"3:0:0:0", false, 1, 8, 32}, {"4:0:0:0", true, 0, -1, -1}, {"4:0:0:0", false, 0, -1, -1},
      {"9:9:9:9", true, 0, -1, -1},
  };
  // For 2:0:1:7 the generic lookup reads scsi_generic/sg3/dev, "21:3", and gives 21 and 3. For
  // 3:0:0:0 the same lookup has to follow the link scsi_generic:sg5 to reach "21:5".
  for (const Case& c : cases) {
    int major = -1;
    int minor = -1;
    EXPECT_EQ(DvUtility::GetMajorMinor(std::string("/sys/bus/scsi/devices/") + c.hctl, &major, &minor, c.generic),
              c.result)
        << c.hctl << " " << c.generic;
    EXPECT_EQ(major, c.major) << c.hctl;
    EXPECT_EQ(minor, c.minor) << c.hctl;
  }
  EXPECT_EQ(fs::current_path(), before);
}

// The lister is installed as the address of a plain function, which can carry no data of its own,
// so the nodes it returns are kept here.
std::list<DvDeviceNode> gFedNodes;
int FedNodes(std::list<DvDeviceNode>& nodes) {
  nodes = gFedNodes;
  return 0;
}
// Stands for a listing that fails: it returns an error number and leaves the list as it was.
int FailedListing(std::list<DvDeviceNode>&) { return EACCES; }

TEST_F(HostFilesTest, DeviceNames) {
  ScsiDevice("2:0:1:7", "21:3", "8:16", false);
  File("/proc/mounts", "sysfs /sys sysfs rw 0 0\n");
  // sda shares major 8 with sdb, so a lookup by major alone would stop at the wrong node for 8:16.
  gFedNodes = {{8, 0, "sda"}, {21, 3, "sg3"}, {8, 16, "sdb"}};
  // The lister is shared by the whole process. The former one is kept and put back below; the
  // checks in between are EXPECTs, which carry on after a failure, so that line is still reached.
  const DeviceNodeLister previous = SetDeviceNodeListerForTesting(&FedNodes);
  struct Case {
    DvHctl addr;
    bool generic;
    int result;
    const char* name;
  } cases[] = {
      {{2, 0, 1, 7}, true, 1, "/dev/sg3"},
      {{2, 0, 1, 7}, false, 1, "/dev/sdb"},
      {{2, 0, 1, 8}, true, 0, "unset"},
  };
  // The address 2:0:1:7 leads to 21:3, which is node sg3 and so "/dev/sg3"; the block form leads
  // to 8:16 and "/dev/sdb". No device folder exists for LUN 8, and the name stays unset.
  for (const Case& c : cases) {
    std::string name = "unset";
    EXPECT_EQ(DvUtility::GetDeviceName(c.addr, name, c.generic), c.result);
    EXPECT_EQ(name, c.name);
  }
  gFedNodes = {{21, 4, "sg4"}};  // no node with the device's numbers
  std::string name = "unset";
  EXPECT_EQ(DvUtility::GetDeviceName({2, 0, 1, 7}, name, true), 0);
  SetDeviceNodeListerForTesting(&FailedListing);
  EXPECT_EQ(DvUtility::GetDeviceName({2, 0, 1, 7}, name, true), 0);

  SetDeviceNodeListerForTesting(&FedNodes);
  SetDebugLevel("4");
  fs::remove(Host("/proc/mounts"));  // and no /sys/class: no sysfs root
  EXPECT_EQ(DvUtility::GetDeviceName({2, 0, 1, 7}, name, true), 0);
  EXPECT_NE(Trace().find("Unable to find SysFS Root Directory in DvUtility::GetDeviceName()\r\n"), std::string::npos);
  SetDeviceNodeListerForTesting(previous);

  // The listing of /dev itself: only device nodes count, and a missing /dev is its error.
  std::list<DvDeviceNode> nodes;
  // Has to run before the File calls below, because they create /dev.
  EXPECT_EQ(DvUtility::ListDeviceNodes(nodes), ENOENT);
  // These are ordinary files, one of them in a nested folder, so the listing succeeds and stays
  // empty.
  File("/dev/char/vmkdriver/vmnic0", "");
  File("/dev/mem", "");
  EXPECT_EQ(DvUtility::ListDeviceNodes(nodes), 0);
  EXPECT_TRUE(nodes.empty());
}

TEST_F(HostFilesTest, RunningDevicesOfARemotePort) {
  const std::string rport = "/sys/class/fc_remote_ports/rport-2:0-1/device";
  // Only a device whose state is "running" is returned, so LUN 8 is dropped for "blocked". LUN 9
  // has no state file: it is skipped with a trace message and does not fail the call. The power
  // folders must be passed over because their names do not fit.
  File(rport + "/target2:0:1/2:0:1:7/state", "running\n");
  File(rport + "/target2:0:1/2:0:1:8/state", "blocked\n");
  File(rport + "/target2:0:1/2:0:1:10/state", "running\n");
  Folder(rport + "/target2:0:1/2:0:1:9");
  Folder(rport + "/target2:0:1/power");
  Folder(rport + "/power");
  Folder("/sys/class/fc_remote_ports/rport-2:0-2/device");
  SetDebugLevel("4");

  // GetHctl changes this argument: it comes back with the target folder appended, so a copy of
  // rport is passed.
  std::string port = rport;
  std::list<DvHctl> found;
  ASSERT_EQ(DvUtility::GetHctl(port, "target", found), 0);
  EXPECT_EQ(port, rport + "/target2:0:1");
  std::vector<std::uint64_t> luns;
  for (const DvHctl& h : found) {
    EXPECT_EQ(h.host, 2u);
    EXPECT_EQ(h.target, 1u);
    luns.push_back(h.lun);
  }
  // Devices are found in folder order, which is not fixed, so the LUNs are sorted as numbers
  // before the check.
  std::sort(luns.begin(), luns.end());
  EXPECT_EQ(luns, (std::vector<std::uint64_t>{7, 10}));
  EXPECT_NE(Trace().find("targetDirList in DvUtility::GetHctl().State cannot be determined for  " + rport +
                         "/target2:0:1/2:0:1:9\r\n"),
            std::string::npos);

  std::string empty = "/sys/class/fc_remote_ports/rport-2:0-2/device";
  // A port without targets gives 1, and so does a missing folder below. Only the trace differs:
  // the second message adds error 2, the errno value ENOENT.
  EXPECT_EQ(DvUtility::GetHctl(empty, "target", found), 1);
  EXPECT_NE(Trace().find("targetDirList in DvUtility::GetHctl().No targets found for rport " + empty + "\r\n"),
            std::string::npos);
  std::string missing = "/sys/class/fc_remote_ports/rport-9:0-9/device";
  EXPECT_EQ(DvUtility::GetHctl(missing, "target", found), 1);
  EXPECT_NE(Trace().find("EnumerateDirectories() call in DvUtility::GetHctl().No targets found for rport " + missing +
                         ", error: 2\r\n"),
            std::string::npos);
}

TEST_F(HostFilesTest, Attributes) {
  const std::string dir = "/sys/class/fc_host/host3";
  File(dir + "/port_state", "Online \n second line\n");
  File(dir + "/empty", "");
  File(dir + "/blank", "\n");
  File(dir + "/hex", "0x10\n");
  File(dir + "/junk", "12ab\n");
  File(dir + "/big", "4294967296\n");
  File(dir + "/port_name", "0x2001000e1ea00004\n");
  File(dir + "/speed10g", "10 Gbit\n");
  File(dir + "/speed1g", "1000 Mbit\n");
  File(dir + "/speedunknown", "Unknown\n");
  File(dir + "/speedjunk", "fast\n");
  Folder(dir + "/device");
  Link(dir + "/subsystem", "../../fc_host");

  // The text is the first line without trailing blanks, so "Online \n second line" gives "Online".
  // A size of 4 leaves room for three letters and the terminator, "Onl". A lone newline is a valid
  // empty value, whereas an empty file is a failure that leaves the buffer alone.
  struct TextCase {
    const char* name;
    std::size_t size;
    int result;
    const char* text;
  } texts[] = {{"port_state", 64, 1, "Online"}, {"port_state", 4, 1, "Onl"}, {"blank", 8, 1, ""},
               {"empty", 8, 0, "unset"},       {"missing", 8, 0, "unset"},  {"device", 8, 0, "unset"}};
  for (const TextCase& c : texts) {
    char buf[64] = "unset";
    EXPECT_EQ(DvUtility::ReadAttr(dir.c_str(), c.name, buf, c.size), c.result) << c.name;
    EXPECT_STREQ(buf, c.text) << c.name;
  }
  char buf[8];
  EXPECT_EQ(DvUtility::ReadAttr(nullptr, "port_state", buf, sizeof buf), 0);
  // A size of 0 has no room even for the terminator, so the read is refused.
  EXPECT_EQ(DvUtility::ReadAttr(dir.c_str(), "port_state", buf, 0), 0);

  // The 0x prefix is understood, so "0x10" is 16, and "12ab" is refused whole instead of being
  // read as 12. The value 4294967296 is one more than 32 bits hold: the 64-bit read succeeds, the
  // 32-bit read fails and keeps the 5 and does not wrap to 0.
  struct NumberCase {
    const char* name;
    int u64;
    std::uint64_t value64;
    int u32;
    std::uint32_t value32;
  } numbers[] = {{"hex", 1, 16, 1, 16},       {"junk", 0, 5, 0, 5},  {"big", 1, 4294967296ull, 0, 5},
                 {"empty", 0, 5, 0, 5},       {"missing", 0, 5, 0, 5}};
  for (const NumberCase& c : numbers) {
    std::uint64_t v64 = 5;
    std::uint32_t v32 = 5;
    EXPECT_EQ(DvUtility::ReadAttrU64(dir.c_str(), c.name, &v64), c.u64) << c.name;
    EXPECT_EQ(v64, c.value64) << c.name;
    EXPECT_EQ(DvUtility::ReadAttrU32(dir.c_str(), c.name, &v32), c.u32) << c.name;
    EXPECT_EQ(v32, c.value32) << c.name;
  }
  char text[16];
  std::uint32_t v32 = 0;
  EXPECT_EQ(DvUtility::ReadAttrTextU32(dir.c_str(), "hex", text, sizeof text, &v32), 1);
  EXPECT_STREQ(text, "0x10");
  EXPECT_EQ(v32, 16u);

  std::uint8_t wwn[8] = {};
  // The digits after 0x become bytes from left to right, highest first, whatever the byte order of
  // the machine.
  ASSERT_EQ(DvUtility::ReadAttrWwn(dir.c_str(), "port_name", wwn), 1);
  EXPECT_EQ(std::vector<std::uint8_t>(wwn, wwn + 8),
            (std::vector<std::uint8_t>{0x20, 0x01, 0x00, 0x0e, 0x1e, 0xa0, 0x00, 0x04}));

  // Speeds are given in Mbit, so "10 Gbit" becomes 10 * 1000 = 10000. "Unknown" is a valid answer
  // of 0, while text that is no speed fails and keeps the caller's 7.
  struct SpeedCase {
    const char* name;
    int result;
    std::uint64_t mbps;
  } speeds[] = {{"speed10g", 1, 10000}, {"speed1g", 1, 1000}, {"speedunknown", 1, 0}, {"speedjunk", 0, 7},
                {"missing", 0, 7}};
  for (const SpeedCase& c : speeds) {
    std::uint64_t mbps = 7;
    EXPECT_EQ(DvUtility::ReadAttrSpeed(dir.c_str(), c.name, &mbps), c.result) << c.name;
    EXPECT_EQ(mbps, c.mbps) << c.name;
  }

  // An empty file exists even though ReadAttr fails on it, so the two calls answer different
  // questions.
  EXPECT_TRUE(DvUtility::AttrExists(dir.c_str(), "empty"));
  EXPECT_FALSE(DvUtility::AttrExists(dir.c_str(), "missing"));
  EXPECT_TRUE(DvUtility::IsDirectory(dir + "/device"));
  EXPECT_FALSE(DvUtility::IsDirectory(dir + "/empty"));
  // Eight bytes hold seven letters and the terminator, so "../../fc_host" is cut to "../../f" and
  // the call still succeeds.
  char target[8];
  ASSERT_TRUE(DvUtility::ReadLink((dir + "/subsystem").c_str(), target, sizeof target));
  EXPECT_STREQ(target, "../../f");  // cut to the buffer
  EXPECT_FALSE(DvUtility::ReadLink((dir + "/empty").c_str(), target, sizeof target));
}

TEST_F(HostFilesTest, VirtualPortWwns) {
  // The port's name occurs twice in the path, once under device and once under fc_vports; the
  // lookup has to build both from the one name it is given.
  File("/sys/class/fc_host/host4/device/vport-4:0-0/fc_vports/vport-4:0-0/port_name", "0x2001000e1ea00104\n");
  std::vector<std::array<std::uint8_t, 8>> wwns;
  EXPECT_EQ(DvUtility::GetFcVportWwns("host4", {"vport-4:0-0"}, wwns), 0);
  ASSERT_EQ(wwns.size(), 1u);
  // Byte 6 is the last but one pair of digits in 0x2001000e1ea00104, which is 01.
  EXPECT_EQ(wwns[0][6], 0x01);
  // The second port has no port_name file, which turns the result to 1, but the list is not
  // emptied for it.
  EXPECT_EQ(DvUtility::GetFcVportWwns("host4", {"vport-4:0-0", "vport-4:0-1"}, wwns), 1);
  EXPECT_EQ(wwns.size(), 2u);
}

// The shell runner runs nothing, so every inquiry helper fails after its trace.
TEST_F(HostFilesTest, ShellCommandsAndInquiriesFail) {
  SetDebugLevel("4");
  char out[16] = "unchanged";
  EXPECT_EQ(DvUtility::ExecShellCmd("echo hi", out, sizeof out, true), 0);
  EXPECT_STREQ(out, "unchanged");
  // The text queries must empty their output on failure, so the stale text is put back before each
  // one. The number queries below do the opposite and keep the caller's 7.
  std::string text = "stale";
  std::uint32_t type = 7;
  std::uint64_t capacity = 7;
  std::list<std::uint64_t> luns = {1};
  EXPECT_EQ(DvUtility::GetVendorID("/dev/sg3", text), 1);
  EXPECT_EQ(text, "");
  text = "stale";
  EXPECT_EQ(DvUtility::GetProductID("/dev/sg3", text), 1);
  EXPECT_EQ(text, "");
  text = "stale";
  EXPECT_EQ(DvUtility::GetProductRevision("/dev/sg3", text), 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(DvUtility::GetDeviceType("/dev/sg3", type), 1);
  EXPECT_EQ(type, 7u);
  EXPECT_EQ(DvUtility::GetReadCapacity("/dev/sg3", capacity), 1);
  EXPECT_EQ(capacity, 7u);
  EXPECT_EQ(DvUtility::GetLunList("/dev/sg3", luns), 1);
  EXPECT_TRUE(luns.empty());
  const std::string trace = Trace();
  // Counts the refusals in the trace: one from the direct ExecShellCmd call and one from each of
  // the six inquiries make 7. An inquiry that returned early without trying its command would
  // lower the count.
  std::size_t traced = 0;
  for (std::size_t at = trace.find("ExecShellCmd: popen is not supported by ESXi provider"); at != std::string::npos;
       at = trace.find("ExecShellCmd: popen is not supported by ESXi provider", at + 1)) {
    ++traced;
  }
  EXPECT_EQ(traced, 7u);
}

}  // namespace
}  // namespace skelder::objects
