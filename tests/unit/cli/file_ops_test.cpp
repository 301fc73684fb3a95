/*
 * Checks how staged key and value files are written, found, removed and named, working on real
 * files below a simulated host root. Most tests put a file in the host's /tmp, call FileOps with
 * the path as the host sees it, then compare status, bytes and directory listing through Host(),
 * which maps that path to the real one. The writer is held to what read_key_value can read back: a
 * line the reader would take differently must be refused with the old file intact. An update must
 * also replace the file as a whole and leave no temporary file behind.
 */
#include "cli/file_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cli/cmd_status.h"
#include "hostile_objects.h"
#include "objects/utility/key_value_file.h"
#include "platform/shared_objects.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using runtime::testing::ReadFile;

// Gives each test a host root, helpers for files below it and a clean rename hook afterwards.
class FileOpsTest : public runtime::testing::HostRootTest {
 protected:
  void TearDown() override {
    // The hook outlives the test object, so a replacement left in place would make updates in
    // later tests fail.
    platform::SetRenameForTesting(nullptr);
    HostRootTest::TearDown();
  }

  void Write(const std::string& path, const std::string& content) {
    // Binary mode keeps line ends as given, which the cases with "\r\n" depend on. An existing
    // file is truncated.
    std::ofstream(Host(path), std::ios::binary) << content;
  }

  // The names in the host's /tmp, so a test sees a temporary file left behind.
  std::set<std::string> TmpNames() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host("/tmp"))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string Read(const std::string& key) {
    char value[2048];
    const int found = objects::read_key_value("/tmp/NParCfg_x", key.c_str(), value, sizeof value, '=');
    // Only a result of 1 counts as found. Other results come back in angle brackets, such as
    // "<0>", so a failed read shows its code and doesn't pass for a value.
    return found == 1 ? std::string(value) : std::string("<").append(std::to_string(found)).append(">");
  }
};

TEST_F(FileOpsTest, UpdateKeyValueInFile) {
  // "K=" and 1020 characters make 1022, or 1023 with the line end, and are accepted; one character
  // more is refused.
  const std::string kLong(1020, 'v');
  // Every line whose key matches is rewritten, duplicates included, and takes the caller's
  // spelling and a plain "\n"; the other lines keep their bytes, even a "\r\n". A null `after`
  // with success means the value is checked through the reader instead.
  struct Case {
    const char* before;  // null: no file
    std::string key;
    std::string value;
    std::uint32_t status;
    const char* after;  // null: no file
  } cases[] = {
      {nullptr, "Mode", "Multi-Function", kCmdSuccess, "Mode=Multi-Function\n"},
      {"A=1\nB=2\nC=3\n", "B", "9", kCmdSuccess, "A=1\nB=9\nC=3\n"},
      {"A=1\n", "D", "4", kCmdSuccess, "A=1\nD=4\n"},
      {"B=1\nA=1\nB=2\n", "B", "3", kCmdSuccess, "B=3\nA=1\nB=3\n"},
      // Keys match as the reader compares them: the key field, ignoring case.
      {"sriov=Enabled\n", "SRIOV", "Disabled", kCmdSuccess, "SRIOV=Disabled\n"},
      {"Part_Func_0_Cfg_Min_BW=5\n", "Min_BW", "7", kCmdSuccess, "Part_Func_0_Cfg_Min_BW=5\nMin_BW=7\n"},
      {"#B=1\n  B = 2 # x\n\nB2=3\nBB\n", "B", "5", kCmdSuccess, "#B=1\nB=5\n\nB2=3\nBB\n"},
      {"A=1\r\nB=2\r\n", "A", "3", kCmdSuccess, "A=3\nB=2\r\n"},
      {"X\nA=1\n", "A", "", kCmdSuccess, "X\nA=\n"},
      // A last line without its line end keeps its own line.
      {"A=1", "B", "2", kCmdSuccess, "A=1\nB=2\n"},
      {"A=1\n", "K", kLong, kCmdSuccess, nullptr},
      // Refused: nothing is written.
      {"A=1\n", "K", kLong + "v", kCmdFileError, "A=1\n"},
      {"A=1\n", "", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", "A=B", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", "#A", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", "A\n", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", "A\r", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", std::string("A\0B", 3), "1", kCmdFileError, "A=1\n"},
      // A value holding "=" reads back whole.
      {"A=1\n", "A", "1=2", kCmdSuccess, "A=1=2\n"},
      {"A=1\n", "A", "1#2", kCmdFileError, "A=1\n"},
      // Refused because the reader would give back another key or value (today's writer reported
      // success and the reader never found them).
      {"A=1\n", "A B", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", "A\tB", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", " A", "1", kCmdFileError, "A=1\n"},
      {"A=1\n", "A", "1 2", kCmdFileError, "A=1\n"},
      {"A=1\n", "A", "1\t2", kCmdFileError, "A=1\n"},
      {"A=1\n", "A", " 1", kCmdFileError, "A=1\n"},
      {"A=1\n", "A", "1 ", kCmdFileError, "A=1\n"},
      {"A=1\n", "A", "1\nB=2", kCmdFileError, "A=1\n"},
      {"A=1\n", "A", "1\r", kCmdFileError, "A=1\n"},
      {"A=1\n", "A", std::string("1\0", 2), kCmdFileError, "A=1\n"},
      {nullptr, "A", "1\n", kCmdFileError, nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = "key " + c.key + ", before " + (c.before ? c.before : "(none)");
    // Each case starts without the file, so a null `before` really tests creation.
    std::filesystem::remove(Host("/tmp/NParCfg_x"));
    if (c.before != nullptr) Write("/tmp/NParCfg_x", c.before);
    EXPECT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_x", c.key, c.value), c.status) << what;
    if (c.after != nullptr) {
      EXPECT_EQ(ReadFile(Host("/tmp/NParCfg_x")), c.after) << what;
    } else if (c.status != kCmdSuccess) {
      EXPECT_FALSE(runtime::testing::FileExists(Host("/tmp/NParCfg_x"))) << what;
    } else {
      EXPECT_EQ(Read(c.key), c.value) << what;
    }
    // The staged file is the only name allowed in /tmp, so a leftover temporary file fails here
    // after successes and refusals alike.
    EXPECT_LE(TmpNames().size(), 1u) << what;
  }
}

TEST_F(FileOpsTest, WrittenValuesReadBack) {
  const char* keys[] = {"NIC_Part_Cfg_Flags", "Part_Func_0_Cfg_Min_BW", "Part_Func_10_Cfg_Min_BW", "PF_1_VFs"};
  for (const char* key : keys) {
    // The value is the key's first six characters, so two keys share "Part_F" and the others
    // differ.
    ASSERT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_x", key, std::string(key).substr(0, 6)), kCmdSuccess);
  }
  // Must change the Func_0 line in place and leave Func_10 alone: keys match whole and without
  // regard to case.
  ASSERT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_x", "part_func_0_cfg_min_bw", "50"), kCmdSuccess);
  EXPECT_EQ(Read("NIC_Part_Cfg_Flags"), "NIC_Pa");
  EXPECT_EQ(Read("Part_Func_0_Cfg_Min_BW"), "50");
  EXPECT_EQ(Read("Part_Func_10_Cfg_Min_BW"), "Part_F");
  EXPECT_EQ(Read("pf_1_vfs"), "PF_1_V");
  EXPECT_EQ(ReadFile(Host("/tmp/NParCfg_x")),
            "NIC_Part_Cfg_Flags=NIC_Pa\npart_func_0_cfg_min_bw=50\nPart_Func_10_Cfg_Min_BW=Part_F\nPF_1_VFs=PF_1_V\n");
}

TEST_F(FileOpsTest, FilesAreForTheirOwnerOnly) {
  Write("/tmp/NParCfg_x", "A=1\n");
  // Starts with a mode wider than the one expected, to show that an update narrows it rather than
  // carrying it over.
  chmod(Host("/tmp/NParCfg_x").c_str(), 0644);
  ASSERT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_x", "A", "2"), kCmdSuccess);
  ASSERT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_y", "A", "2"), kCmdSuccess);
  for (const char* path : {"/tmp/NParCfg_x", "/tmp/NParCfg_y"}) {
    struct stat st {};
    ASSERT_EQ(stat(Host(path).c_str(), &st), 0);
    // The mask takes in the set-id and sticky bits, so these must be clear as well.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << path;
  }
}

// Whatever another user planted at a staged path counts as no file: the update puts a new file
// of its own in its place, holding only the new line; no byte of the planted file and nothing
// behind a link reaches it. A folder at the path, or a missing folder, cannot be replaced.
TEST_F(FileOpsTest, APlantedStagedFileIsReplacedNeverCopied) {
  const std::string planted = "Planted=1\nMode=Evil\n";
  platform::testing::ForEachPlanted(root_, "/tmp/NParCfg_", planted, [&](const platform::testing::PlantedAt& at) {
    EXPECT_EQ(FileOps::IsFilePresent(at.path), 0);
    const std::uint32_t status = FileOps::UpdateKeyValueInFile(at.path, "Mode", "Single");
    // A rename can't put a file over a directory, so the update fails and there is no content to
    // compare.
    if (at.planted.kind == platform::testing::Planted::kDirectory) {
      EXPECT_EQ(status, kCmdFileError);
      return;
    }
    EXPECT_EQ(status, kCmdSuccess);
    EXPECT_EQ(ReadFile(at.real), "Mode=Single\n");
    EXPECT_EQ(FileOps::IsFilePresent(at.path), 1);
    if (platform::testing::IsLink(at.planted.kind)) {
      // The link itself was replaced; writing through it would have changed its target.
      EXPECT_EQ(ReadFile(at.target), planted);
    }
  });
  EXPECT_EQ(FileOps::UpdateKeyValueInFile("/missing/NParCfg_x", "A", "2"), kCmdFileError);
}

TEST_F(FileOpsTest, AFileLongerThanTheReaderTakesIsNotRewritten) {
  // Four bytes over the reader's limit, because "A=1\n" comes on top of a full limit of filler.
  const std::string big = "A=1\n" + std::string(objects::kMaxKeyValueFileBytes, '#');
  Write("/tmp/NParCfg_x", big);
  // A file with mode 0666 counts as absent, so the mode is fixed here to make the size the reason
  // for the refusal, whatever the umask.
  chmod(Host("/tmp/NParCfg_x").c_str(), 0600);
  EXPECT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_x", "A", "2"), kCmdFileError);
  EXPECT_EQ(ReadFile(Host("/tmp/NParCfg_x")), big);
}

TEST_F(FileOpsTest, FailedRenameLeavesTheOldFileWhole) {
  Write("/tmp/NParCfg_x", "A=1\nB=2\n");
  // Fails at the last step, when the new content is already written but not yet in place.
  platform::SetRenameForTesting([](int, const char*, int, const char*) {
    errno = EIO;
    return -1;
  });
  EXPECT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_x", "A", "9"), kCmdFileError);
  EXPECT_EQ(FileOps::UpdateKeyValueInFile("/tmp/NParCfg_new", "A", "9"), kCmdFileError);
  EXPECT_EQ(ReadFile(Host("/tmp/NParCfg_x")), "A=1\nB=2\n");
  // Neither the temporary files nor NParCfg_new may remain after the two failed updates.
  EXPECT_EQ(TmpNames(), std::set<std::string>{"NParCfg_x"});
}

TEST_F(FileOpsTest, IsFilePresentAndRemoveFile) {
  Write("/tmp/file", "A=1\n");
  std::filesystem::create_directories(Host("/tmp/dir"));
  std::filesystem::create_symlink(Host("/tmp/file"), Host("/tmp/link"));
  EXPECT_EQ(FileOps::IsFilePresent("/tmp/file"), 1);
  EXPECT_EQ(FileOps::IsFilePresent("/tmp/dir"), 0);
  EXPECT_EQ(FileOps::IsFilePresent("/tmp/link"), 0);
  // Write access for others makes the file count as absent; restoring 0600 keeps the later checks
  // from depending on that.
  chmod(Host("/tmp/file").c_str(), 0666);
  EXPECT_EQ(FileOps::IsFilePresent("/tmp/file"), 0);
  chmod(Host("/tmp/file").c_str(), 0600);
  EXPECT_EQ(FileOps::IsFilePresent("/tmp/missing"), 0);
  // Removes the link and not its target, as the successful removal of /tmp/file on the next line
  // shows.
  EXPECT_EQ(FileOps::RemoveFile("/tmp/link"), kCmdSuccess);
  EXPECT_EQ(FileOps::RemoveFile("/tmp/file"), kCmdSuccess);
  EXPECT_EQ(FileOps::RemoveFile("/tmp/file"), kCmdFileError);
  EXPECT_EQ(FileOps::IsFilePresent("/tmp/file"), 0);
}

TEST_F(FileOpsTest, StagedFileNamesComeOnlyFromCheckedIdentifiers) {
  struct Case {
    const char* identifier;
    const char* path;  // null: refused
  } cases[] = {
      {"Adapter_1_0_0", "/tmp/NParCfg_Adapter_1_0_0"},
      {"Port_1_0_0_1", "/tmp/NParCfg_Port_1_0_0_1"},
      {"vmnic3", "/tmp/NParCfg_vmnic3"},
      {"iSCSI_00:0A:F7:12:34:56", "/tmp/NParCfg_iSCSI_00:0A:F7:12:34:56"},
      {"20-00-00-0a-f7-12-34-56", "/tmp/NParCfg_20-00-00-0a-f7-12-34-56"},
      {"Portal_10.1.2.3", "/tmp/NParCfg_Portal_10.1.2.3"},
      {"", nullptr},
      {"../etc/passwd", nullptr},
      {"a/b", nullptr},
      {"a b", nullptr},
      {"x\ny", nullptr},
      {"$(id)", nullptr},
      {"Adapter*", nullptr},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that the check below proves a refusal clears the path.
    std::string path = "stale";
    EXPECT_EQ(MakeStagedFilePath("NParCfg", c.identifier, path), c.path ? kCmdSuccess : kCmdInvalidParam)
        << c.identifier;
    EXPECT_EQ(path, c.path ? c.path : "") << c.identifier;
  }
}

}  // namespace
}  // namespace skelder::cli
