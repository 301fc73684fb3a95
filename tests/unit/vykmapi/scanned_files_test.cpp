// The scan's host file texts: lines read off a text as fgets reads them off a stream, a text
// shared within a pass that stays as it was read for whoever holds it, and open checks that leave
// the read to the first reader.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/vykmapi.h"
#include "vykmapi_fixture.h"

namespace skelder::testing {
namespace {

// Each line as its reader sees it (up to its first NUL).
std::vector<std::string> LinesOfText(std::string_view text, std::size_t size) {
  std::vector<std::string> lines;
  std::vector<char> line(size);
  while (NextTextLine(&text, line.data(), size)) lines.emplace_back(line.data());
  return lines;
}

std::vector<std::string> LinesOfStream(const std::string& text, std::size_t size) {
  std::vector<std::string> lines;
  std::FILE* f = platform::OpenMemoryStream(text);
  if (f == nullptr) return lines;
  std::vector<char> line(size);
  while (std::fgets(line.data(), static_cast<int>(size), f) != nullptr) lines.emplace_back(line.data());
  std::fclose(f);
  return lines;
}

TEST(ScannedFilesTest, LinesAreThoseFgetsReads) {
  const std::string texts[] = {"",
                               "a",
                               "a\n",
                               "\n\n\n",
                               "line one\nline two\n",
                               "no line end",
                               std::string("nul\0inside\nnext\n", 16),
                               std::string(600, 'x') + "\nshort\n" + std::string(511, 'y') + "\n"};
  for (const std::string& text : texts) {
    for (const std::size_t size : {2u, 3u, 5u, 64u, 512u, 1024u}) {
      SCOPED_TRACE(::testing::Message() << "text of " << text.size() << " bytes, room " << size);
      EXPECT_EQ(LinesOfText(text, size), LinesOfStream(text, size));
    }
  }
  char line[4] = "old";
  std::string_view text("abc");
  EXPECT_FALSE(NextTextLine(&text, line, 1)) << "no room for a character";
  EXPECT_STREQ(line, "old");
}

class ScannedTextTest : public VykmapiHostTest {};

// Within a pass a file is read once; a larger bound than the first read's reads it again when
// that read may have been cut, and a text already handed out stays as it was read.
TEST_F(ScannedTextTest, AHeldTextStaysAsReadWithinAndAfterThePass) {
  UseAdapters("");
  WriteFile(root_ + "/sys/x/attr", "first text\n");
  ScannedText cut, whole, again, shorter;
  {
    HostScanPass pass;
    cut = ScannedHostText("/sys/x/attr", 5);
    ASSERT_NE(cut, nullptr);
    WriteFile(root_ + "/sys/x/attr", "second text\n");
    whole = ScannedHostText("/sys/x/attr");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(*whole, "second text\n") << "the first read may have been cut";
    WriteFile(root_ + "/sys/x/attr", "third text\n");
    again = ScannedHostText("/sys/x/attr");
    shorter = ScannedHostText("/sys/x/attr", 6);
    errno = 0;
    EXPECT_EQ(ScannedHostText("/sys/x/missing"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    WriteFile(root_ + "/sys/x/missing", "now here\n");
    errno = 0;
    EXPECT_EQ(ScannedHostText("/sys/x/missing"), nullptr) << "missing for the whole pass";
    EXPECT_EQ(errno, ENOENT);
  }
  EXPECT_EQ(*cut, "first");
  EXPECT_EQ(*whole, "second text\n");
  EXPECT_EQ(again, whole) << "one read shared";
  EXPECT_EQ(*shorter, "second");
  ScannedText after = ScannedHostText("/sys/x/attr");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(*after, "third text\n");
  ASSERT_NE(ScannedHostText("/sys/x/missing"), nullptr);
}

std::vector<std::string> gOpened;
void NoteOpened(const std::string& path) { gOpened.push_back(path); }

// An open check within a pass opens the file once and reads nothing; the first reader of its
// text reads the file the check opened (not one put at its path since), without opening it
// again; a file that did not open stays unopenable for the pass. After the pass the host is
// asked again.
TEST_F(ScannedTextTest, AnOpenCheckLeavesTheReadOfTheFileItOpenedToTheFirstReader) {
  UseAdapters("");
  WriteFile(root_ + "/usr/share/names.ids", "1234  Vendor\n");
  const std::string names = root_ + "/usr/share/names.ids";
  const std::string absent = root_ + "/usr/share/absent.ids";
  gOpened.clear();
  const platform::HostFileObserver previous = platform::SetHostFileObserverForTesting(&NoteOpened);
  {
    HostScanPass pass;
    EXPECT_TRUE(ScannedHostFileOpens("/usr/share/names.ids"));
    EXPECT_TRUE(ScannedHostFileOpens("/usr/share/names.ids"));
    EXPECT_EQ(gOpened, std::vector<std::string>{names});
    WriteFile(names + ".new", "5678  Later\n");
    ASSERT_EQ(std::rename((names + ".new").c_str(), names.c_str()), 0);
    const ScannedText text = ScannedHostText("/usr/share/names.ids");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "1234  Vendor\n") << "the file the check opened";
    EXPECT_TRUE(ScannedHostFileOpens("/usr/share/names.ids"));
    EXPECT_EQ(ScannedHostText("/usr/share/names.ids"), text);
    EXPECT_EQ(gOpened, std::vector<std::string>{names}) << "read from the check's open";
    errno = 0;
    EXPECT_FALSE(ScannedHostFileOpens("/usr/share/absent.ids"));
    EXPECT_EQ(errno, ENOENT);
    WriteFile(absent, "9999  Planted late\n");
    errno = 0;
    EXPECT_FALSE(ScannedHostFileOpens("/usr/share/absent.ids"));
    EXPECT_EQ(errno, ENOENT) << "the error of the pass's open, for its log line";
    EXPECT_EQ(ScannedHostText("/usr/share/absent.ids"), nullptr);
    EXPECT_TRUE(ScannedHostFileOpens("/usr/share/other.ids") == false);
    EXPECT_EQ(gOpened, (std::vector<std::string>{names, absent, root_ + "/usr/share/other.ids"}));
  }
  EXPECT_TRUE(ScannedHostFileOpens("/usr/share/absent.ids"));
  const ScannedText later = ScannedHostText("/usr/share/names.ids");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(*later, "5678  Later\n");
  platform::SetHostFileObserverForTesting(previous);
}

std::size_t OpenDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A checked file nobody read is closed with the pass; one read is closed by its read.
TEST_F(ScannedTextTest, ACheckedFileIsHeldOpenOnlyUntilReadOrThePassEnds) {
  UseAdapters("");
  WriteFile(root_ + "/usr/share/a.ids", "a\n");
  WriteFile(root_ + "/usr/share/b.ids", "b\n");
  const std::size_t before = OpenDescriptors();
  {
    HostScanPass pass;
    EXPECT_TRUE(ScannedHostFileOpens("/usr/share/a.ids"));
    EXPECT_TRUE(ScannedHostFileOpens("/usr/share/b.ids"));
    EXPECT_EQ(OpenDescriptors(), before + 2);
    ASSERT_NE(ScannedHostText("/usr/share/a.ids"), nullptr);
    EXPECT_EQ(OpenDescriptors(), before + 1);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_TRUE(ScannedHostFileOpens("/usr/share/a.ids"));
  EXPECT_EQ(OpenDescriptors(), before) << "without a pass the check closes the file";
}

// Within a pass the files of the PCI device folder are opened from one descriptor of the folder
// the pass holds (and closes with it): the same texts and errors as by their whole paths, the
// observer told the whole path, nothing opened outside the host root; a folder that cannot be
// opened leaves its files to their whole paths, and a moved host root is followed.
TEST_F(ScannedTextTest, TheDeviceFolderIsHeldForThePassAndItsFilesReadFromIt) {
  UseAdapters("");
  const std::string devices = "/sys/bus/pci/devices";
  const std::string vendor = devices + "/0000:01:00.0/vendor";
  WriteFile(root_ + vendor, "0x1234\n");
  WriteFile(root_ + devices + "/x", "below the root\n");
  std::filesystem::remove_all(root_ + devices + "/0000:02:00.0");
  gOpened.clear();
  const platform::HostFileObserver previous = platform::SetHostFileObserverForTesting(&NoteOpened);
  const std::size_t before = OpenDescriptors();
  {
    HostScanPass pass;
    const ScannedText text = ScannedHostText(vendor);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "0x1234\n");
    EXPECT_EQ(OpenDescriptors(), before + 1) << "the folder, held";
    errno = 0;
    EXPECT_EQ(ScannedHostText(devices + "/0000:02:00.0/vendor"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(ScannedHostFileOpens(devices + "/0000:01:00.0/vendor"));
    const ScannedText below = ScannedHostText(devices + "//x");
    ASSERT_NE(below, nullptr) << "a second slash stays below the host root";
    EXPECT_EQ(*below, "below the root\n");
    EXPECT_EQ(OpenDescriptors(), before + 1);
    EXPECT_EQ(gOpened, (std::vector<std::string>{root_ + vendor, root_ + devices + "/0000:02:00.0/vendor",
                                                 root_ + devices + "//x"}));

    const std::string moved = MakeScratchDir();
    WriteFile(moved + devices + "/0000:03:00.0/vendor", "0x5678\n");
    platform::SetHostRoot(moved);
    const ScannedText other = ScannedHostText(devices + "/0000:03:00.0/vendor");
    platform::SetHostRoot(root_);
    ASSERT_NE(other, nullptr) << "the folder of the host root in force";
    EXPECT_EQ(*other, "0x5678\n");
    EXPECT_EQ(OpenDescriptors(), before + 1) << "the old root's folder closed";
  }
  EXPECT_EQ(OpenDescriptors(), before);
  std::filesystem::remove_all(root_ + devices);
  {
    HostScanPass pass;
    errno = 0;
    EXPECT_EQ(ScannedHostText(vendor), nullptr);
    EXPECT_EQ(errno, ENOENT);
    WriteFile(root_ + devices + "/0000:04:00.0/vendor", "0x9abc\n");
    const ScannedText late = ScannedHostText(devices + "/0000:04:00.0/vendor");
    ASSERT_NE(late, nullptr) << "read by its whole path when the folder could not be held";
    EXPECT_EQ(*late, "0x9abc\n");
    EXPECT_EQ(OpenDescriptors(), before);
  }
  platform::SetHostFileObserverForTesting(previous);
}

}  // namespace
}  // namespace skelder::testing
