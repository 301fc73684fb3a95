// The advParam and dcbxParam files: folders and modes, line replacement and appending, exact
// keys, the refusals of unsafe values and planted files, and the 65 DCBX lines.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostile_objects.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "scratch.h"
#include "vykmapi/core/persistent_files.h"

namespace skelder::testing {
namespace {

// The fixture gives each test a new scratch host root, so the fixed paths under /var/tmp resolve
// inside it. The record has two fields filled in; the MAC text is the one that names the adapter's
// folder.
class PersistentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseRoot();
    rec_ = AdapterRecord{};
    std::snprintf(rec_.service_name, sizeof rec_.service_name, "vmnic3");
    std::snprintf(rec_.info.current_mac_addr, sizeof rec_.info.current_mac_addr, "000E1EA00004");
  }
  // Saves while the host root is still the scratch one, so a change that a test recorded but did
  // not save cannot land under the path in force after the reset. The result is ignored, since a
  // test may have left a folder that is refused.
  void TearDown() override {
    SaveAdvParamFiles();
    platform::SetHostRoot("");
  }

  // A fresh host root with its /var/tmp.
  void UseRoot() {
    root_ = MakeScratchDir();
    ::mkdir((root_ + "/var").c_str(), 0755);
    ::mkdir((root_ + "/var/tmp").c_str(), 01777);
    platform::SetHostRoot(root_);
  }

  // The last part must match the MAC text that SetUp puts into the record; change both together.
  std::string Folder() const { return root_ + kLibraryFolder + "/000E1EA00004"; }
  std::string AdvFile() const { return Folder() + "/advParam"; }
  std::string DcbxFile() const { return Folder() + "/dcbxParam"; }
  // Records a key and saves the file, as a setter does.
  int Record(const char* key, const char* value) {
    // A refusal at this step returns before the save, so a -1 from Record can come from either the
    // recording or the saving.
    const int rc = SetAdvKeyInPersistentFile(&rec_, key, value);
    return rc != 0 ? rc : SaveAdvParamFile(&rec_);
  }
  // Folds the result into one string: the value on success, otherwise the return code in angle
  // brackets, so an absent key shows as <1>. The starting text would show up if the reader
  // reported success without filling the buffer.
  std::string Read(const char* key) {
    char value[kAdvValueSize] = "untouched";
    int rc = ReadAdvKeyInPersistentFile(&rec_, key, value);
    return rc == 0 ? std::string(value) : std::string("<").append(std::to_string(rc)).append(">");
  }
  static unsigned Mode(const std::string& path) {
    // lstat does not follow links, so a link standing in for the file or folder shows its own mode
    // and not that of its target. The mask keeps the set-id and sticky bits as well as the
    // permissions.
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  }

  std::string root_;
  AdapterRecord rec_;
};

TEST_F(PersistentFilesTest, TheFirstWriteMakesTheFoldersForTheOwnerAndOneLine) {
  ASSERT_EQ(Record("JumboPacket", "9000"), 0);
  EXPECT_EQ(ReadFile(AdvFile()), "JumboPacket=9000\n");
  EXPECT_EQ(Mode(root_ + kMakerFolder), 0700u);
  EXPECT_EQ(Mode(root_ + kLibraryFolder), 0700u);
  EXPECT_EQ(Mode(Folder()), 0700u);
  EXPECT_EQ(Mode(AdvFile()), 0600u);
  EXPECT_EQ(Read("JumboPacket"), "9000");
}

// The steps build on each other: each one starts from the file the step before it left, so their
// order matters. RoCE is a prefix of RoCECurrMTU and rocecurrmtu differs from it only in case, yet
// each gets a line of its own. An empty value keeps the line as "RoCECurrMTU=" in its place.
TEST_F(PersistentFilesTest, OnlyTheKeysLineChangesAndNewKeysAreAppended) {
  struct Step {
    const char* key;
    const char* value;
    const char* file;
  } steps[] = {
      {"FlowControl", "0", "FlowControl=0\n"},
      {"RoCECurrMTU", "3", "FlowControl=0\nRoCECurrMTU=3\n"},
      {"RoCE", "1", "FlowControl=0\nRoCECurrMTU=3\nRoCE=1\n"},
      {"FlowControl", "7", "FlowControl=7\nRoCECurrMTU=3\nRoCE=1\n"},
      {"RoCE", "0", "FlowControl=7\nRoCECurrMTU=3\nRoCE=0\n"},
      {"rocecurrmtu", "5", "FlowControl=7\nRoCECurrMTU=3\nRoCE=0\nrocecurrmtu=5\n"},
      {"RoCECurrMTU", "", "FlowControl=7\nRoCECurrMTU=\nRoCE=0\nrocecurrmtu=5\n"},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(Record(s.key, s.value), 0) << s.key;
    EXPECT_EQ(ReadFile(AdvFile()), s.file) << s.key << "=" << s.value;
  }
  EXPECT_EQ(Read("RoCE"), "0");
  EXPECT_EQ(Read("RoCECurrMTU"), "<1>");  // an empty value reads as absent
  // A prefix of a stored key must not match that key's line.
  EXPECT_EQ(Read("RoCECurr"), "<1>");
  EXPECT_EQ(Read("FlowControl"), "7");
}

// Keys recorded one by one reach the file together at the save, in one replacement, over what
// the file holds by then; a save without a change writes nothing.
TEST_F(PersistentFilesTest, RecordedKeysReachTheFileInOneReplacementAtTheSave) {
  ASSERT_EQ(Record("FlowControl", "0"), 0);
  // Static because the rename hook is a plain function pointer, which a capturing lambda cannot
  // become. It is set to zero again below so that a repeated run in the same process starts
  // afresh.
  static int renames = 0;
  renames = 0;
  platform::SetRenameForTesting([](int from_folder, const char* from, int to_folder, const char* to) {
    ++renames;
    return ::renameat(from_folder, from, to_folder, to);
  });
  for (const char* key : {"SpeedDuplex", "JumboPacket", "FlowControl"}) {
    ASSERT_EQ(SetAdvKeyInPersistentFile(&rec_, key, "6"), 0) << key;
  }
  // The file still has the old text, while the read below already returns the recorded value:
  // reads see changes that wait for the save.
  EXPECT_EQ(ReadFile(AdvFile()), "FlowControl=0\n");
  EXPECT_EQ(Read("JumboPacket"), "6");
  // Another process writes meanwhile.
  WriteFile(AdvFile(), "FlowControl=0\nRoCE=1\n");
  ::chmod(AdvFile().c_str(), 0600);
  EXPECT_EQ(SaveAdvParamFile(&rec_), 0);
  EXPECT_EQ(renames, 1);
  // The save merges into the file as it is now. FlowControl changes in its place, the other
  // process's RoCE line stays, and the two new keys follow in the order they were recorded.
  EXPECT_EQ(ReadFile(AdvFile()), "FlowControl=6\nRoCE=1\nSpeedDuplex=6\nJumboPacket=6\n");
  // The file already holds RoCE=1, so this leaves nothing to write and the rename count stays at
  // 1.
  ASSERT_EQ(SetAdvKeyInPersistentFile(&rec_, "RoCE", "1"), 0);
  EXPECT_EQ(SaveAdvParamFiles(), 0);
  EXPECT_EQ(SaveAdvParamFile(&rec_), 0);
  platform::SetRenameForTesting(nullptr);
  EXPECT_EQ(renames, 1);
}

TEST_F(PersistentFilesTest, ForeignTextAroundTheLinesIsKept) {
  // The text mixes CRLF endings, a comment, a line without an equals sign and a last line without
  // a newline. When that last line is replaced it gains its newline, so the next key appended
  // starts on a line of its own.
  WriteFile(AdvFile(), "# hand edited\r\nSpeedDuplex=6\r\nnoequals\nTcpSegOffload=1");
  ::chmod(AdvFile().c_str(), 0600);
  ASSERT_EQ(Record("TcpSegOffload", "0"), 0);
  ASSERT_EQ(Record("ChecksumOffload", "3"), 0);
  EXPECT_EQ(ReadFile(AdvFile()), "# hand edited\r\nSpeedDuplex=6\r\nnoequals\nTcpSegOffload=0\nChecksumOffload=3\n");
  EXPECT_EQ(Read("noequals"), "<1>");
}

TEST_F(PersistentFilesTest, AValueLongerThanTheReadersBufferIsCut) {
  // 100 characters against a reader's buffer of kAdvValueSize: 63 come back, leaving room for the
  // terminating null.
  const std::string long_value(100, '7');
  ASSERT_EQ(Record("ReceiveBuffer", long_value.c_str()), 0);
  EXPECT_EQ(Read("ReceiveBuffer"), std::string(63, '7'));
  // Four bytes hold three characters and the terminator, so the read succeeds with "777".
  char small[4];
  ASSERT_EQ(ReadAdvKeyInPersistentFile(&rec_, "ReceiveBuffer", small, sizeof small), 0);
  EXPECT_STREQ(small, "777");
}

TEST_F(PersistentFilesTest, NothingStoredReadsAsAbsent) {
  EXPECT_EQ(Read("FlowControl"), "<1>");  // no file (the folders are made by the read)
  EXPECT_EQ(Mode(Folder()), 0700u);
  char value[kAdvValueSize] = "kept";
  // On an absent key the lookup returns 1 and leaves the caller's buffer as it was, so a default
  // placed there beforehand survives.
  EXPECT_EQ(LookupAdvKeyInPersistentFile(&rec_, "FlowControl", value), 1);
  EXPECT_STREQ(value, "kept");
}

TEST_F(PersistentFilesTest, UnsafeValuesAndOverlongLinesAreRefusedWithTheFileUnchanged) {
  ASSERT_EQ(Record("JumboPacket", "1500"), 0);
  const std::string overlong(300, '1');
  // The first value would add a second line and so set SpeedDuplex too. The others hold a carriage
  // return, an equals sign, or more text than a line may have.
  for (const char* value : {"1\nSpeedDuplex=12", "1\r", "a=b", overlong.c_str()}) {
    EXPECT_EQ(Record("JumboPacket", value), -1) << value;
  }
  // Written out, this would read "Jumbo=Packet=1", which cannot be told from the key Jumbo with
  // the value "Packet=1".
  EXPECT_EQ(Record("Jumbo=Packet", "1"), -1);
  EXPECT_EQ(Record("", "1"), -1);
  EXPECT_EQ(ReadFile(AdvFile()), "JumboPacket=1500\n");
}

TEST_F(PersistentFilesTest, AFailedWriteLeavesTheOldFile) {
  ASSERT_EQ(Record("FlowControl", "0"), 0);
  ASSERT_EQ(Record("SpeedDuplex", "6"), 0);
  // Files may grow to 8 bytes only: the new text cannot be written.
  struct sigaction ignore {}, old {};
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
  // signal ignored, the write fails with an error that the code under test can report.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process can raise it again afterwards. The new text
  // needs 28 bytes, two lines of 14, and cannot fit.
  small.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept and checked only after the limit and the signal handler are restored, so
  // the test's own output is not subject to the limit.
  const int rc = Record("FlowControl", "4");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(ReadFile(AdvFile()), "FlowControl=0\nSpeedDuplex=6\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) left.push_back(entry.path().filename());
  // The old file must be the only entry: a failed save leaves no partly written file beside it.
  EXPECT_EQ(left, std::vector<std::string>{"advParam"});
}

TEST_F(PersistentFilesTest, PlantedFoldersAndFilesAreNotUsed) {
  // This folder lies under the root made by SetUp, while each case moves to a new root. It
  // therefore gathers whatever any case might write through a link, and one check after the loop
  // covers them all.
  const std::string target = root_ + "/elsewhere";
  ::mkdir(target.c_str(), 0700);
  struct Case {
    const char* name;
    // Returns void because the ASSERT macros can only be used in functions without a return value.
    void (*plant)(const std::string& root, const std::string& away);
  } cases[] = {
      {"maker folder is a link",
       [](const std::string& root, const std::string& away) {
         ASSERT_EQ(::symlink(away.c_str(), (root + kMakerFolder).c_str()), 0);
       }},
      {"library folder is a file",
       [](const std::string& root, const std::string&) { WriteFile(root + kLibraryFolder, "x"); }},
      {"adapter folder of another user",
       [](const std::string& root, const std::string&) {
         const std::string folder = root + kLibraryFolder + "/000E1EA00004";
         ::mkdir((root + kMakerFolder).c_str(), 0700);
         ::mkdir((root + kLibraryFolder).c_str(), 0700);
         ::mkdir(folder.c_str(), 0777);
         ASSERT_EQ(::chown(folder.c_str(), ::geteuid() + 4242, ::getegid()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Giving a folder to another user takes root, so this case is skipped for other users.
    if (std::string(c.name) == "adapter folder of another user" && ::geteuid() != 0) continue;
    UseRoot();
    c.plant(root_, target);
    EXPECT_EQ(Record("FlowControl", "0"), -1);
    // A refused folder reads as an absent key, while the writes around this line report -1.
    EXPECT_EQ(Read("FlowControl"), "<1>");
    DCBX_CFG_PARAMS cfg{};
    EXPECT_EQ(SetDcbxCfgInfoToPersistentFile(&rec_, &cfg), -1);
  }
  EXPECT_TRUE(std::filesystem::is_empty(target));
}

// Every level of the path (maker, library and adapter folder) is refused when another user could
// add, swap or remove names in it: nothing is read from or written into the planted folder.
TEST_F(PersistentFilesTest, FoldersOthersMayWriteAreNotUsedAtAnyLevel) {
  // Ordered from the outermost to the innermost; the loop below relies on it to make the parents
  // of the level being planted.
  const char* const levels[] = {kMakerFolder, kLibraryFolder, "/var/tmp/Kolvan_Corporation/vykmapiesx/000E1EA00004"};
  for (const auto& planted : platform::testing::AllPlantedFolders()) {
    if (platform::testing::NeedsRoot(planted.kind) && !platform::testing::RunningAsRoot()) continue;
    for (const char* level : levels) {
      SCOPED_TRACE(std::string(planted.name) + " at " + level);
      UseRoot();
      // The parents are made with mode 0700, so the planted level alone can be the reason for a
      // refusal. For the adapter level, for example, both the maker and the library folder are
      // made first.
      for (const char* above : levels) {
        if (above == level) break;
        ASSERT_EQ(::mkdir((root_ + above).c_str(), 0700), 0);
      }
      const std::string away = root_ + "/away";
      platform::testing::PlantFolder(planted.kind, root_ + level, away);
      EXPECT_EQ(SetAdvKeyInPersistentFile(&rec_, "FlowControl", "0"), -1);
      EXPECT_EQ(Read("FlowControl"), "<1>");
      DCBX_CFG_PARAMS cfg{};
      EXPECT_EQ(SetDcbxCfgInfoToPersistentFile(&rec_, &cfg), -1);
      // Unlike the advParam read, which answers 1 as for an absent key, the DCBX read returns -1
      // for a refused folder.
      EXPECT_EQ(GetDcbxCfgInfoFromPersistentFile(&rec_, &cfg), -1);
      char path[kPersistPathSize];
      EXPECT_EQ(PrepareFileToOpen(&rec_, kAdvParamFile, path), -1);
      // For a link, a stray write would land where it points; for the other kinds, in the planted
      // folder itself.
      const std::string inside = planted.kind == platform::testing::PlantedFolder::kSymbolicLink ? away : root_ + level;
      if (planted.kind != platform::testing::PlantedFolder::kFile) {
        EXPECT_TRUE(std::filesystem::is_empty(inside)) << inside;
      }
    }
  }
  // A sticky folder of this user is its own: others may add names but not take its files.
  UseRoot();
  ASSERT_EQ(::mkdir((root_ + kMakerFolder).c_str(), 0700), 0);
  // A separate chmod sets the exact mode, because the mode given to mkdir is reduced by the umask.
  ASSERT_EQ(::chmod((root_ + kMakerFolder).c_str(), 01777), 0);
  EXPECT_EQ(Record("FlowControl", "0"), 0);
  EXPECT_EQ(Read("FlowControl"), "0");
}

// The folders are checked once and the files reached from the checked folder's descriptor: a
// folder moved away and replaced by a link while a change is made does not lead the change
// through the link.
TEST_F(PersistentFilesTest, AFolderSwappedAfterItsCheckIsNotFollowed) {
  ASSERT_EQ(Record("FlowControl", "0"), 0);
  // Static so that the hook, a function pointer without captures, can reach them.
  static std::string folder, moved, away;
  folder = Folder();
  moved = root_ + "/moved";
  away = root_ + "/away";
  ASSERT_EQ(::mkdir(away.c_str(), 0700), 0);
  const platform::RenameFunction previous = platform::SetRenameForTesting(
      [](int from_folder, const char* from, int to_folder, const char* to) {
        // Between the check and the rename another process swaps the adapter folder for a link.
        if (::rename(folder.c_str(), moved.c_str()) != 0 || ::symlink(away.c_str(), folder.c_str()) != 0) return -1;
        // The folder arguments are descriptors and still refer to the folder that was moved, so
        // the new file arrives under its new name "moved" and nothing goes through the link.
        return ::renameat(from_folder, from, to_folder, to);
      });
  const int rc = Record("FlowControl", "7");
  platform::SetRenameForTesting(previous);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ReadFile(moved + "/advParam"), "FlowControl=7\n");
  EXPECT_TRUE(std::filesystem::is_empty(away));
  // The next change checks the path again and refuses the link.
  EXPECT_EQ(Record("FlowControl", "8"), -1);
  EXPECT_TRUE(std::filesystem::is_empty(away));
}

TEST_F(PersistentFilesTest, APlantedFileOrLinkIsNeitherReadNorWritten) {
  ASSERT_EQ(Record("FlowControl", "0"), 0);
  const std::string victim = root_ + "/victim";
  // The target holds a value for the same key, so a followed link would show as 5 on reading or as
  // a changed target after writing.
  WriteFile(victim, "FlowControl=5\n");
  ::unlink(AdvFile().c_str());
  ASSERT_EQ(::symlink(victim.c_str(), AdvFile().c_str()), 0);
  EXPECT_EQ(Record("FlowControl", "1"), -1);
  EXPECT_EQ(Read("FlowControl"), "<1>");
  EXPECT_EQ(ReadFile(victim), "FlowControl=5\n");

  ::unlink(AdvFile().c_str());
  WriteFile(AdvFile(), "FlowControl=5\n");
  ::chmod(AdvFile().c_str(), 0666);
  // This is a regular file with a valid line, but others may write to it. That alone makes the
  // read treat the key as absent and the write fail.
  EXPECT_EQ(Read("FlowControl"), "<1>");
  EXPECT_EQ(Record("FlowControl", "1"), -1);
}

TEST_F(PersistentFilesTest, ARecordWithoutMacTextHasNoFolder) {
  rec_.info.current_mac_addr[0] = '\0';
  EXPECT_EQ(Record("FlowControl", "0"), -1);
  // As a folder name, ".." would lead from the library folder up to its parent.
  std::snprintf(rec_.info.current_mac_addr, sizeof rec_.info.current_mac_addr, "..");
  EXPECT_EQ(Record("FlowControl", "0"), -1);
  // The MAC text is refused before any folder is made, so not even the library folder appears.
  EXPECT_FALSE(std::filesystem::exists(root_ + kLibraryFolder));
}

// A folder listed once answers each folder's check as the check alone does, whatever the
// library folder is.
TEST_F(PersistentFilesTest, AListedFolderAnswersAsEachFoldersOwnCheck) {
  const std::string library = root_ + kLibraryFolder;
  struct Case {
    const char* state;
    void (*make)(const std::string& library);
  };
  const Case cases[] = {
      {"absent", [](const std::string&) {}},
      {"a file", [](const std::string& l) { WriteFile(l, "x"); }},
      {"empty", [](const std::string& l) { std::filesystem::create_directories(l); }},
      {"with a folder, a file, a link to the folder and a dangling link",
       [](const std::string& l) {
         std::filesystem::create_directories(l + "/000E1EA00004");
         WriteFile(l + "/000E1EA00005", "x");
         std::filesystem::create_directory_symlink(l + "/000E1EA00004", l + "/000E1EA00006");
         std::filesystem::create_directory_symlink(l + "/gone", l + "/000E1EA00007");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    UseRoot();
    // The new root has only /var/tmp, so the library folder's parent must exist before a case can
    // put a file there.
    std::filesystem::create_directories(std::filesystem::path(root_ + kLibraryFolder).parent_path());
    c.make(root_ + kLibraryFolder);
    const FolderListing listing(kLibraryFolder);
    // In the last case these names are, in order, a folder, a file, a link to a folder, a dangling
    // link and a name that does not exist. The expected answer comes from FindDir itself, so the
    // two must agree whatever that answer is.
    for (const char* name : {"000E1EA00004", "000E1EA00005", "000E1EA00006", "000E1EA00007", "000E1EA00008"}) {
      EXPECT_EQ(listing.FindDir(name), FindDir((std::string(kLibraryFolder) + "/" + name).c_str())) << name;
    }
  }
}

TEST_F(PersistentFilesTest, DcbxFileHoldsEveryKeyInTableOrder) {
  DCBX_CFG_PARAMS cfg{};
  cfg.dcb_enable = 1;
  cfg.admin_configuration_bw_percentage[3] = 40;
  cfg.admin_pfc_bitmap = 0x08;
  cfg.admin_priority_app_table[1].app_id = 0x8906;
  cfg.admin_priority_app_table[1].reserved[0] = 0x55;  // not persisted
  cfg.admin_priority_app_table[3].priority = 3;
  cfg.admin_default_priority = 0xFFFFFFFF;  // written as -1
  ASSERT_EQ(SetDcbxCfgInfoToPersistentFile(&rec_, &cfg), 0);
  const std::string text = ReadFile(DcbxFile());
  std::vector<std::string> lines;
  // Counts only lines that end in a newline; the check of the last character below rules out a
  // tail that this loop would miss.
  for (std::size_t pos = 0, end; (end = text.find('\n', pos)) != std::string::npos; pos = end + 1) {
    lines.push_back(text.substr(pos, end - pos));
  }
  ASSERT_EQ(lines.size(), 65u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(lines[0], "DcbEnable=1");
  EXPECT_EQ(lines[12], "AdminEtxRecoValid=0");
  EXPECT_EQ(lines[18], "AdminConfigurationBwPercentage3=40");
  EXPECT_EQ(lines[47], "AdminPfcBitmap=8");
  EXPECT_EQ(lines[55], "AdminPriorityAppTable1AppId=35078");
  EXPECT_EQ(lines[61], "AdminPriorityAppTable3Priority=3");
  EXPECT_EQ(lines[64], "AdminDefaultPriority=-1");
  EXPECT_EQ(Mode(DcbxFile()), 0600u);

  DCBX_CFG_PARAMS back{};
  ASSERT_EQ(GetDcbxCfgInfoFromPersistentFile(&rec_, &back), 0);
  // The reserved bytes are not in the file and stay zero in the structure read back. Clearing them
  // here lets the comparison cover the whole structure byte for byte.
  cfg.admin_priority_app_table[1].reserved[0] = 0;
  EXPECT_EQ(std::memcmp(&back, &cfg, sizeof cfg), 0);

  // A second write replaces the file whole.
  cfg.dcb_enable = 0;
  ASSERT_EQ(SetDcbxCfgInfoToPersistentFile(&rec_, &cfg), 0);
  EXPECT_EQ(ReadFile(DcbxFile()).substr(0, 12), "DcbEnable=0\n");
  // Going from 1 to 0 keeps the length, so an equal size shows that no old text was left behind or
  // appended to.
  EXPECT_EQ(ReadFile(DcbxFile()).size(), text.size());
}

TEST_F(PersistentFilesTest, DcbxReadTakesTheNamedFieldsOnly) {
  DCBX_CFG_PARAMS cfg{};
  EXPECT_EQ(GetDcbxCfgInfoFromPersistentFile(&rec_, &cfg), -1);  // no file
  WriteFile(DcbxFile(), "");
  ::chmod(DcbxFile().c_str(), 0600);
  EXPECT_EQ(GetDcbxCfgInfoFromPersistentFile(&rec_, &cfg), -1);  // empty

  WriteFile(DcbxFile(), "AdminPfcBitmap=12\nUnknownKey=5\ngarbage\nAdminDefaultPriority=-2\nAdminEtsWilling=x");
  ::chmod(DcbxFile().c_str(), 0600);
  // The file has no DcbEnable line, so this value must survive the read: fields without a line are
  // not reset.
  cfg.dcb_enable = 9;
  ASSERT_EQ(GetDcbxCfgInfoFromPersistentFile(&rec_, &cfg), 0);
  EXPECT_EQ(cfg.admin_pfc_bitmap, 12u);
  // Negative text is stored as its unsigned 32-bit pattern: -2 becomes 0xFFFFFFFE.
  EXPECT_EQ(cfg.admin_default_priority, 0xFFFFFFFEu);
  EXPECT_EQ(cfg.admin_ets_willing, 0u);
  EXPECT_EQ(cfg.dcb_enable, 9u);
}

TEST(DcbxKeyTableTest, IdsOffsetsAndTheClosingRow) {
  for (std::size_t i = 0; i < kDcbxKeyCount; ++i) {
    EXPECT_EQ(DcbxKeyTable[i].id, i + 1);
    ASSERT_NE(DcbxKeyTable[i].key, nullptr);
  }
  // The closing row sits just past the counted keys and has a null key; its id continues the
  // numbering, 65 + 1.
  EXPECT_EQ(DcbxKeyTable[kDcbxKeyCount].id, 66u);
  EXPECT_EQ(DcbxKeyTable[kDcbxKeyCount].key, nullptr);
  // The application entries are 48 bytes apart, at 192, 240, 288 and 336. The id is 12 bytes into
  // an entry, hence 192 + 12 = 204, and the default priority follows the last entry at 336 + 48 =
  // 384.
  EXPECT_EQ(DcbxKeyTable[51].offset, 204u);  // AdminPriorityAppTable0AppId
  EXPECT_EQ(DcbxKeyTable[52].offset, 240u);
  EXPECT_EQ(DcbxKeyTable[56].offset, 288u);
  EXPECT_EQ(DcbxKeyTable[60].offset, 336u);
  EXPECT_EQ(DcbxKeyTable[64].offset, 384u);
}

}  // namespace
}  // namespace skelder::testing
