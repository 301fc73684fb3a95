/*
 * Checks the two functions that rewrite key=value files: write_key_value replaces or appends a
 * key's line, and insert_key_value adds a line behind a marker. The table tests write a whole
 * starting file, make one call and compare the whole content, so a change to any other line shows
 * up. Both return 0 when the line was written and 1 when the call is refused or fails;
 * write_key_value returns 6 when the key is absent and may not be appended. Without a 0 the file
 * has to stay as it was.
 */
#include "objects/utility/key_value_writers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "hostile_objects.h"
#include "objects/utility/key_value_file.h"
#include "platform/shared_objects.h"
#include "test_host.h"

namespace skelder::objects {
namespace {

using runtime::testing::ReadFile;

class KeyValueWritersTest : public runtime::testing::HostRootTest {
 protected:
  static constexpr const char* kPath = "/tmp/iscsid.conf";
  // The mode is set explicitly, so it does not depend on the umask of the test run.
  void Write(const std::string& content) {
    std::ofstream(Host(kPath), std::ios::binary) << content;
    ::chmod(Host(kPath).c_str(), 0600);
  }
  std::string Content() const { return ReadFile(Host(kPath)); }
};

TEST_F(KeyValueWritersTest, ReaderPadsTheBufferWithNulBytes) {
  Write("Key=0123456789\nOther=x\n");
  char value[16];
  std::memset(value, '#', sizeof value);
  EXPECT_EQ(read_key_value(kPath, "key", value, sizeof value, '='), 1);
  // Ten digits are followed by six NUL bytes: the rest of the buffer is cleared and not only
  // terminated.
  EXPECT_EQ(std::string(value, sizeof value), std::string("0123456789\0\0\0\0\0\0", 16));
  std::memset(value, '#', sizeof value);
  EXPECT_EQ(read_key_value(kPath, "Key", value, 10, '='), 1);  // cut, still terminated
  // With a size of 10, nine digits and the NUL fit, and the eleventh byte must stay untouched.
  EXPECT_EQ(std::string(value, 11), std::string("012345678\0#", 11));
}

TEST_F(KeyValueWritersTest, WriteKeyValue) {
  // The new line uses the caller's spelling of the key and drops the old line's indentation and
  // comment. The last separator ends the key here, so "a=b=c" holds the key "a=b", whereas
  // read_key_value splits at the first. A commented-out key marks the place for the new line, just
  // above it, unless a real line follows later. Appending to "a = 1" first ends that line.
  struct Case {
    const char* name;
    const char* before;
    const char* key;
    bool spaced;
    bool append;
    int result;
    const char* after;
  } cases[] = {
      {"replaces the first match", "a = 1\nisns.address = old\nisns.address = second\n", "ISNS.Address", true, false,
       0, "a = 1\nISNS.Address = new\nisns.address = second\n"},
      {"unspaced", "  isns.address=old # c\n", "isns.address", false, false, 0, "isns.address=new\n"},
      {"key before the last separator", "a=b=c\n", "a=b", false, false, 0, "a=b=new\n"},
      {"commented, no later line: kept after", "#isns.address = old\nz = 1\n", "isns.address", true, false, 0,
       "isns.address = new\n#isns.address = old\nz = 1\n"},
      {"commented, later line wins", "# isns.address = old\nisns.address = x\n", "isns.address", true, false, 0,
       "# isns.address = old\nisns.address = new\n"},
      {"commented last line", "a = 1\n## isns.address = old", "isns.address", true, false, 0,
       "a = 1\nisns.address = new\n## isns.address = old"},
      {"absent", "a = 1\n", "isns.address", true, false, 6, "a = 1\n"},
      {"absent, appended", "a = 1", "isns.address", true, true, 0, "a = 1\nisns.address = new\n"},
      {"empty file, appended", "", "k", false, true, 0, "k=new\n"},
      {"empty file", "", "k", false, false, 6, ""},
      {"blank and comment-only lines", "\n   \n###\n", "k", false, false, 6, "\n   \n###\n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    EXPECT_EQ(write_key_value(kPath, {c.key, "new"}, '=', c.spaced, c.append), c.result) << c.name;
    EXPECT_EQ(Content(), c.after) << c.name;
  }
}

TEST_F(KeyValueWritersTest, InsertKeyValue) {
  // The marker may be just a part of its line. Blank lines before it do not count, and a line of
  // spaces and tabs counts as blank. When no blank line follows the marker, nothing is added at
  // the end and the result is 1.
  struct Case {
    const char* name;
    const char* before;
    const char* marker;
    const char* key;
    const char* value;
    int result;
    const char* after;
  } cases[] = {
      {"after the marker, before the first blank line", "x\n\n# iSNS settings\nisns.port = 3205\n  \t\nlast\n", "iSNS",
       "isns.address", "10.0.0.9", 0, "x\n\n# iSNS settings\nisns.port = 3205\nisns.address = 10.0.0.9\n  \t\nlast\n"},
      {"only once", "iSNS\n\n\n", "iSNS", "k", "v", 0, "iSNS\nk = v\n\n\n"},
      {"last line without line feed is kept", "iSNS\n\ntail", "iSNS", "k", "v", 0, "iSNS\nk = v\n\ntail"},
      {"a blank last line without line feed", "iSNS\n \t", "iSNS", "k", "v", 0, "iSNS\nk = v\n \t"},
      {"no blank line after the marker", "a\niSNS\nb\n", "iSNS", "k", "v", 1, "a\niSNS\nb\n"},
      {"no marker", "\na\n\n", "iSNS", "k", "v", 1, "\na\n\n"},
      {"empty key", "iSNS\n\n", "iSNS", "", "v", 1, "iSNS\n\n"},
      {"empty value", "iSNS\n\n", "iSNS", "k", "", 1, "iSNS\n\n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    EXPECT_EQ(insert_key_value(kPath, c.marker, {c.key, c.value}), c.result) << c.name;
    EXPECT_EQ(Content(), c.after) << c.name;
  }
  EXPECT_EQ(insert_key_value(nullptr, "iSNS", {"k", "v"}), 1);
  EXPECT_EQ(insert_key_value(kPath, nullptr, {"k", "v"}), 1);
}

// A key or value holding a line end or a NUL byte would add lines to the file.
TEST_F(KeyValueWritersTest, TextsThatWouldAddLinesAreRefused) {
  const std::string before = "iSNS\n\nisns.address = old\n";
  // The length is needed because construction from the bare literal would stop at the NUL and
  // leave just "a".
  const std::string nul("a\0b", 3);
  const KeyValue refused[] = {{"isns.address", "1\nevil = 1"}, {"isns.address", "1\revil"}, {"isns.address", nul},
                              {"evil\nisns.address", "1"},     {nul, "1"}};
  for (const KeyValue& kv : refused) {
    Write(before);
    // Appending is allowed here, so the refusal cannot come from a missing key.
    EXPECT_EQ(write_key_value(kPath, kv, '=', true, true), 1);
    EXPECT_EQ(insert_key_value(kPath, "iSNS", kv), 1);
    EXPECT_EQ(Content(), before);
  }
}

TEST_F(KeyValueWritersTest, FileErrorsLeaveTheOldFile) {
  // Permission to append does not extend to creating the file.
  EXPECT_EQ(write_key_value("/tmp/missing", {"k", "v"}, '=', true, true), 1);
  EXPECT_EQ(insert_key_value("/tmp/missing", "m", {"k", "v"}), 1);
  EXPECT_FALSE(runtime::testing::FileExists(Host("/tmp/missing")));

  Write("iSNS\n\nk = old\n");
  // The failing rename stands for an error at the last step, when the new content should take the
  // old file's place. The old file must then still be complete.
  const platform::RenameFunction previous =
      platform::SetRenameForTesting([](int, const char*, int, const char*) { return errno = EIO, -1; });
  EXPECT_EQ(write_key_value(kPath, {"k", "new"}, '=', true, false), 1);
  EXPECT_EQ(insert_key_value(kPath, "iSNS", {"j", "v"}), 1);
  // The replacement is global, so it is put back before anything else renames a file.
  platform::SetRenameForTesting(previous);
  EXPECT_EQ(Content(), "iSNS\n\nk = old\n");

  // A file longer than a key=value file may be is not read (and so never cut by a rewrite).
  Write(std::string(kMaxKeyValueFileBytes, '#') + "\nk = old\n");
  EXPECT_EQ(write_key_value(kPath, {"k", "new"}, '=', true, false), 1);
  // The 9 bytes are the line feed, the seven characters of "k = old" and the final line feed.
  EXPECT_EQ(Content().size(), kMaxKeyValueFileBytes + 9);
}

TEST_F(KeyValueWritersTest, PlantedFilesAreNeitherReadNorWritten) {
  platform::testing::ForEachPlanted(root_, "/tmp/planted", "iSNS\n\nk = planted\n",
                                    [](const platform::testing::PlantedAt& at) {
                                      EXPECT_EQ(write_key_value(at.path, {"k", "v"}, '=', true, true), 1);
                                      EXPECT_EQ(insert_key_value(at.path.c_str(), "iSNS", {"j", "v"}), 1);
                                      // Through a link, a write could change the file it leads to,
                                      // so the target's content is checked as well.
                                      if (platform::testing::IsLink(at.planted.kind)) {
                                        EXPECT_EQ(ReadFile(at.target), "iSNS\n\nk = planted\n");
                                      }
                                    });
}

}  // namespace
}  // namespace skelder::objects
