/*
 * Checks the runtime's small helpers: CRC-32 in several forms, the debug files, console output,
 * address and hex text, bounded string copies, allocation and random text. Tests that touch files
 * use the host-root fixture, where Host() turns a path such as /tmp/APILog.txt into one below the
 * test's own root. Pure functions run in plain suites and mostly go through tables of cases.
 * Several expected values come from zlib, so the CRC code is not measured against itself.
 */
#include "runtime/helpers.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/shared_objects.h"
#include "runtime/crc32_table.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

const uint8_t* Bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

// zlib treats the seed as an earlier CRC and inverts it on entry and again on exit, so a seed of 0
// gives the standard CRC-32.
uint32_t ZlibCrc(uint32_t crc, const char* text) {
  return static_cast<uint32_t>(
      ::crc32(static_cast<uLong>(crc), reinterpret_cast<const Bytef*>(text),
              static_cast<uInt>(std::strlen(text))));
}

class HelpersTest : public HostRootTest {};

TEST_F(HelpersTest, Crc32OfAbcFromTheHandleSeed) {
  // Seed 0xFFFFFFFF starts the register at 0, while seed 0 on the next line gives the standard
  // CRC-32 of "abc".
  EXPECT_EQ(crc32(0xFFFFFFFFu, Bytes("abc"), uint64_t{3}), 0x359A672Fu);
  EXPECT_EQ(crc32(0u, Bytes("abc"), uint64_t{3}), 0x352441C2u);
}

TEST_F(HelpersTest, Crc32AgreesWithZlibForEverySeed) {
  const char* texts[] = {"", "a", "abc", "Adapter_1_0_0/Port_1_0_0_0",
                         "The quick brown fox jumps over the lazy dog"};
  const uint32_t seeds[] = {0u, 0xFFFFFFFFu, 0x12345678u};
  for (const char* text : texts) {
    for (uint32_t seed : seeds) {
      EXPECT_EQ(crc32(seed, Bytes(text), uint64_t{std::strlen(text)}), ZlibCrc(seed, text))
          << text << " seed " << seed;
    }
  }
  // Not compared with zlib, whose crc32 returns 0 for a null buffer; here no input means the seed
  // comes back unchanged.
  EXPECT_EQ(crc32(0x12345678u, nullptr, uint64_t{0}), 0x12345678u);
}

TEST_F(HelpersTest, Crc32AppendsItsRegisterToTheApiLog) {
  crc32(0xFFFFFFFFu, Bytes("abc"), uint64_t{3});
  crc32(0x00000001u, Bytes(""), uint64_t{0});
  // The logged number is the register before the final inversion: 3395655888 is 0xCA6598D0, the
  // complement of the returned 0x359A672F. For seed 1 and no input it is the inverted seed,
  // 0xFFFFFFFE.
  EXPECT_EQ(ReadFile(Host("/tmp/APILog.txt")),
            "Debug:\"crc32() - crc = 3395655888 \n\" \n"
            "Debug:\"crc32() - crc = 4294967294 \n\" \n");
}

// Sixteen bytes a step: the same register as byte by byte (and as zlib's CRC-32) from any seed,
// for every length around the steps and every start within a word.
TEST_F(HelpersTest, Crc32WideAgreesWithTheByteTable) {
  // The furthest read starts at 7 and takes 292 bytes, ending at 299, just inside the buffer.
  std::vector<uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 3));
  for (uint32_t seed : {0u, 0xFFFFFFFFu, 0x12345678u}) {
    for (std::size_t start = 0; start < 8; ++start) {
      for (std::size_t length : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 255, 292}) {
        const uint8_t* at = bytes.data() + start;
        EXPECT_EQ(Crc32UpdateWide(seed, at, length), Crc32Update(seed, at, length))
            << "seed " << seed << " start " << start << " length " << length;
      }
    }
  }
  const char* text = "The quick brown fox jumps over the lazy dog";
  // The update functions invert nothing themselves, so the caller supplies 0xFFFFFFFF and
  // complements the result to get the standard CRC-32.
  EXPECT_EQ(~Crc32UpdateWide(0xFFFFFFFFu, Bytes(text), std::strlen(text)), ZlibCrc(0, text));
}

TEST_F(HelpersTest, Crc32BitwiseHasNoInversion) {
  // The raw register: 0xCADBBE3D is the complement of 0x352441C2, the standard value checked next.
  // A length of 0 returns the seed as given.
  EXPECT_EQ(Crc32Bitwise(Bytes("abc"), 3, 0xFFFFFFFFu), 0xCADBBE3Du);
  EXPECT_EQ(~Crc32Bitwise(Bytes("abc"), 3, 0xFFFFFFFFu), 0x352441C2u);
  EXPECT_EQ(Crc32Bitwise(Bytes("abc"), 0, 0x55u), 0x55u);
  const char* text = "Adapter_1_0_0";
  EXPECT_EQ(~Crc32Bitwise(Bytes(text), static_cast<uint32_t>(std::strlen(text)), 0xFFFFFFFFu),
            ZlibCrc(0, text));
}

TEST_F(HelpersTest, DebugFilesAppendRecordsCreatedForTheOwnerOnly) {
  const struct {
    int (*log)(const char*);
    const char* file;
  } logs[] = {{APILog, "/tmp/APILog.txt"}, {HashLog, "/tmp/HashLog.txt"}};
  for (const auto& l : logs) {
    EXPECT_EQ(l.log("one"), 0);
    EXPECT_EQ(l.log("two"), 0);
    EXPECT_EQ(ReadFile(Host(l.file)), "Debug:\"one\" \nDebug:\"two\" \n");
    struct stat info {};
    ASSERT_EQ(stat(Host(l.file).c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

// Each command appends to the debug files; one grown past 1 MiB is kept as "<name>.1" (the one
// before it goes) and begun again.
TEST_F(HelpersTest, DebugFilesPastTheirBoundAreBegunAgain) {
  const std::string log = Host("/tmp/APILog.txt");
  // Exactly at the bound, not past it, to pin down which side of the limit still accepts a record.
  const std::string full(platform::kLogFileBound, 'a');
  {
    std::ofstream(log) << full;
    std::ofstream(log + ".1") << "the oldest records";
  }
  ::chmod(log.c_str(), 0600);
  // The size is judged before writing and without counting the new record, so this one still goes
  // in and pushes the file past the bound.
  APILog("still room");
  EXPECT_EQ(ReadFile(log), full + "Debug:\"still room\" \n") << "a log at its bound takes the record";
  APILog("past it");
  EXPECT_EQ(ReadFile(log), "Debug:\"past it\" \n");
  // The full log replaced the earlier ".1" file, so "the oldest records" are gone and only one old
  // generation remains.
  EXPECT_EQ(ReadFile(log + ".1"), full + "Debug:\"still room\" \n");
}

TEST_F(HelpersTest, DebugFileThatCannotBeOpenedIsReportedOnStandardError) {
  // With a plain file where the directory should be, the open fails for every user, root included,
  // which removing permissions would not achieve.
  std::filesystem::remove_all(Host("/tmp"));
  std::ofstream(Host("/tmp")) << "a plain file";  // open fails with ENOTDIR
  const struct {
    int (*log)(const char*);
    const char* name;
  } logs[] = {{APILog, "APILog"}, {HashLog, "HashLog"}};
  for (const auto& l : logs) {
    CapturedStream out(1);
    CapturedStream err(2);
    // A failed log call still returns 0; the loss shows only on standard error, and standard
    // output stays empty.
    EXPECT_EQ(l.log("lost"), 0);
    const std::string errText = err.Take();
    EXPECT_EQ(out.Take(), "");
    const std::string expected = std::string("Cannot open ") + l.name + ".txt from " + l.name +
                                 " errno:  0x14, 20, " + std::strerror(ENOTDIR) + "\n" +
                                 "Current working dir: " +
                                 std::filesystem::current_path().string() + "\n";
    EXPECT_EQ(errText, expected);
  }
  // crc32 still answers.
  CapturedStream out(1);
  CapturedStream err(2);
  // crc32 writes a record to the API log on each call, so it meets the same failure. The result
  // must not depend on that record.
  EXPECT_EQ(crc32(0xFFFFFFFFu, Bytes("abc"), uint64_t{3}), 0x359A672Fu);
  EXPECT_EQ(out.Take(), "");
  EXPECT_NE(err.Take(), "");
}

TEST_F(HelpersTest, DebugFileIsNeverOpenedThroughALink) {
  const std::string target = Host("/elsewhere.txt");
  std::ofstream(target) << "kept";
  std::filesystem::create_symlink(target, Host("/tmp/APILog.txt"));
  CapturedStream err(2);
  APILog("through a link");
  // Error 40 is ELOOP on Linux, which open gives when told not to follow a symbolic link in the
  // last place of the path.
  EXPECT_NE(err.Take().find("Cannot open APILog.txt from APILog errno:  0x28, 40, "),
            std::string::npos);
  EXPECT_EQ(ReadFile(target), "kept");
}

TEST_F(HelpersTest, ConsoleIsQuietUntilToldOtherwise) {
  {
    CapturedStream out(1);
    LogToConsole(100, "hidden %d", 1);
    VYKDM_DebugPrint("first", "second");
    EXPECT_EQ(out.Take(), "");
  }
  // Quiet mode silences the console only: VYKDM_DebugPrint still reached the API log, while the
  // hidden LogToConsole line left no record there.
  EXPECT_EQ(ReadFile(Host("/tmp/APILog.txt")),
            "Debug:\"VYKDM_DebugPrint: first : second\n\" \n");
  SetConsoleQuiet(0);
  CapturedStream out(1);
  LogToConsole(2, "shown %d", 2);
  LogToConsole(100, "%s", std::string(300, 'z').c_str());
  VYKDM_DebugPrint("a", "b");
  // Puts back the quiet setting the test began with, so later tests print nothing, and the next
  // call shows that it takes effect.
  SetConsoleQuiet(1);
  LogToConsole(1, "hidden again");
  // The long line is cut to 255 characters: 7 for "Debug: " and 248 of the 300 z's. Its line end
  // is cut off too, so the next message follows on directly.
  EXPECT_EQ(out.Take(), "Warning: shown 2\r\n" + ("Debug: " + std::string(248, 'z')) +
                            "Debug: VYKDM_DebugPrint: a : b\n\r\n");
}

TEST(LogLevelStringTest, NamesTheKnownLevels) {
  const struct {
    int32_t level;
    const char* name;
  } cases[] = {{1, "Info"},   {2, "Warning"}, {3, "Error"},  {100, "Debug"},
               {7, "Unknown"}, {0, "Unknown"}, {-1, "Unknown"}};
  for (const auto& c : cases) EXPECT_STREQ(GetLogLevelString(c.level), c.name) << c.level;
}

TEST(AddressTextTest, ConvertsBothWays) {
  std::string text = "unchanged";
  // The address is held in network byte order, so its bytes in memory read 10, 0, 0, 1 on any
  // machine. Both overloads, by value and by pointer, expect that order.
  const uint32_t address = htonl(0x0A000001);
  EXPECT_EQ(Ipv4ToString(address, text), 1);
  EXPECT_EQ(text, "10.0.0.1");
  EXPECT_EQ(Ipv4ToString(&address, text), 1);
  EXPECT_EQ(text, "10.0.0.1");
  const uint8_t v6[16] = {0xfe, 0x80, 0,    0,    0,    0,    0,    0,
                          0x02, 0x10, 0x18, 0xff, 0xfe, 0x01, 0x02, 0x03};
  EXPECT_EQ(Ipv6ToString(v6, text), 1);
  // The run of zero groups becomes "::" and leading zeros go, so 0210 is written as 210.
  EXPECT_EQ(text, "fe80::210:18ff:fe01:203");

  uint8_t four[4] = {9, 9, 9, 9};
  EXPECT_FALSE(StringToIpv4("256.1.1.1", four));
  // A failed parse leaves the caller's bytes untouched.
  EXPECT_EQ(four[0], 9);
  EXPECT_TRUE(StringToIpv4("10.0.0.1", four));
  EXPECT_EQ(std::vector<uint8_t>(four, four + 4), (std::vector<uint8_t>{10, 0, 0, 1}));
  uint8_t sixteen[16] = {};
  EXPECT_TRUE(StringToIpv6("fe80::210:18ff:fe01:203", sixteen));
  EXPECT_EQ(std::memcmp(sixteen, v6, 16), 0);
  EXPECT_FALSE(StringToIpv6("fe80:::1", sixteen));

  const struct {
    const char* text;
    bool v4;
    bool v6;
  } validity[] = {{"192.168.1.1", true, false}, {"::1", false, true}, {"", false, false},
                  {"1.2.3", false, false},      {nullptr, false, false}};
  for (const auto& v : validity) {
    // Streaming a null char pointer is undefined, so the failure message names it instead.
    EXPECT_EQ(IsValidIpv4String(v.text), v.v4) << (v.text ? v.text : "null");
    EXPECT_EQ(IsValidIpv6String(v.text), v.v6) << (v.text ? v.text : "null");
  }
}

TEST(BoundedCopyTest, StrncpyS) {
  // The buffer holds 8 bytes, so seven characters and a terminator fit. A count of 8 from
  // "abcdefgh" needs nine bytes and fails with 22 and an empty result, while kCopyWhatFits cuts
  // the text and succeeds. A count beyond the end of the source does no harm: "abc" with 100
  // copies three characters.
  const struct {
    const char* src;
    uint64_t count;
    int result;
    const char* dst;
  } cases[] = {
      {"abcdefgh", kCopyWhatFits, 0, "abcdefg"},
      {"abcdefgh", 8, 22, ""},
      {"abcdefgh", 3, 0, "abc"},
      {"abcdefgh", 7, 0, "abcdefg"},
      {"abc", 100, 0, "abc"},
      {"", 0, 0, ""},
      // A count whose low 32 bits look negative is still a large size.
      {"abcdefgh", 0x80000000u, 22, ""},
  };
  for (const auto& c : cases) {
    char dst[8] = "zzzzzzz";
    EXPECT_EQ(strncpy_s(dst, sizeof dst, c.src, c.count), c.result) << c.src << " " << c.count;
    EXPECT_STREQ(dst, c.dst) << c.src << " " << c.count;
  }
  char dst[8] = "keep";
  EXPECT_EQ(strncpy_s(dst, 0, "a", 1), 22);
  EXPECT_EQ(strncpy_s(nullptr, 8, "a", 1), 22);
  EXPECT_EQ(strncpy_s(dst, 8, nullptr, 1), 22);
  // Null pointers and a size of 0 are refused before anything is written, unlike text that is too
  // long, which empties the buffer.
  EXPECT_STREQ(dst, "keep");
  // A size above 2^31 is a large buffer, not a negative one.
  EXPECT_EQ(strncpy_s(dst, 0x80000000ull, "abc", kCopyWhatFits), 0);
  EXPECT_STREQ(dst, "abc");
}

TEST(BoundedCopyTest, StrcatS) {
  // The buffer has 10 bytes: 4 + 5 characters and a terminator fill it exactly, and one more
  // character gives 34 and leaves the start text as it was.
  const struct {
    const char* start;
    const char* add;
    int result;
    const char* after;
  } cases[] = {
      {"abcd", "efghi", 0, "abcdefghi"},
      {"abcd", "efghij", 34, "abcd"},
      {"", "", 0, ""},
  };
  for (const auto& c : cases) {
    char dst[10] = {};
    std::strcpy(dst, c.start);
    EXPECT_EQ(strcat_s(dst, sizeof dst, c.add), c.result) << c.start << "+" << c.add;
    EXPECT_STREQ(dst, c.after);
  }
  // There is no terminator within the size, so the end of the text cannot be found and the append
  // is refused.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(strcat_s(unterminated, sizeof unterminated, "x"), 22);
  char dst[4] = "";
  EXPECT_EQ(strcat_s(dst, 0, "x"), 22);
  EXPECT_EQ(strcat_s(nullptr, 4, "x"), 22);
  EXPECT_EQ(strcat_s(dst, 4, nullptr), 22);
}

TEST(HexTextTest, HexCharsAndColons) {
  const struct {
    char c;
    int value;
  } digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'g', 0}, {':', 0}};
  // A character that is no hex digit gives 0, the same as '0', so the result cannot tell a caller
  // that the input was bad.
  for (const auto& d : digits) EXPECT_EQ(HexCharToValue(d.c), d.value) << d.c;
  char text[] = "0a:1b::2c:";
  // Works in place and removes every colon, doubled and trailing ones too.
  RemoveColons(text);
  EXPECT_STREQ(text, "0a1b2c");
}

TEST(HexTextTest, HexStringToBytesStaysWithinTheBuffer) {
  // The filler shows which bytes were left alone: the five digits make two bytes, and the third
  // keeps 0xEE.
  uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(HexStringToBytes("0a1B2", out, sizeof out), 2u);  // the last single digit is dropped
  EXPECT_EQ(out[0], 0x0A);
  EXPECT_EQ(out[1], 0x1B);
  EXPECT_EQ(out[2], 0xEE);
  const std::string longText(2000, 'f');
  uint8_t guarded[6] = {};
  // 2,000 digits would make 1,000 bytes, but the capacity of 4 ends the conversion; guarded[4]
  // lies just past it and must stay 0.
  EXPECT_EQ(HexStringToBytes(longText.c_str(), guarded, 4), 4u);
  EXPECT_EQ(guarded[3], 0xFF);
  EXPECT_EQ(guarded[4], 0);
  std::vector<uint8_t> large(1000);
  EXPECT_EQ(HexStringToBytes(longText.c_str(), large.data(), large.size()), 1000u);
}

TEST(HexTextTest, MacAddressText) {
  const uint8_t mac[8] = {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71};
  // A colon follows each of the first five bytes rather than standing between bytes. Two bytes
  // therefore end in a colon, and bytes six to eight run together. Six bytes need 17 characters
  // and a terminator, so size 18 is just enough and size 17 fails with an empty text.
  const struct {
    uint32_t count;
    size_t size;
    int result;
    const char* text;
  } cases[] = {
      {6, 32, 0, "0A:1B:2C:3D:4E:5F"},
      {6, 18, 0, "0A:1B:2C:3D:4E:5F"},
      {6, 17, 85, ""},
      {8, 32, 0, "0A:1B:2C:3D:4E:5F6071"},
      {2, 32, 0, "0A:1B:"},
  };
  for (const auto& c : cases) {
    char out[40];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(ConvertByteArrayToMacAddressHexStr(mac, c.count, out, c.size), c.result)
        << c.count << " " << c.size;
    EXPECT_STREQ(out, c.text);
    // The buffer is larger than any size in the table, so the byte right after the given size can
    // be checked.
    EXPECT_EQ(out[c.size], 'x') << "written past the given size";
  }
  char out[32];
  EXPECT_EQ(ConvertByteArrayToMacAddressHexStr(mac, 0, out, sizeof out), 89);
  EXPECT_EQ(ConvertByteArrayToMacAddressHexStr(mac, 6, nullptr, 32), 89);
}

TEST_F(HelpersTest, MacTextsAreTraced) {
  SetDebugLevel("1");
  const uint8_t mac[6] = {0x00, 0x10, 0x18, 0xAB, 0xCD, 0xEF};
  char out[18];
  ConvertByteArrayToMacAddressHexStr(mac, 6, out, sizeof out);
  PrintMacAddressHex(mac);
  const std::string log = ReadFile(TraceLogFile());
  EXPECT_NE(log.find("ConvertByteArrayToMacAddressHexStr: strOut = 00:10:18:AB:CD:EF\n\r\n"),
            std::string::npos);
  // PrintMacAddressHex writes the six bytes without colons, followed by a record that holds only a
  // newline.
  EXPECT_NE(log.find(": 001018ABCDEF\r\n"), std::string::npos);
  EXPECT_NE(log.find(": \n\r\n"), std::string::npos);
}

TEST(MemoryHelpersTest, AllocationHelpers) {
  // A size of 0 gives null, where plain malloc may return a pointer that still has to be freed.
  EXPECT_EQ(MallocNonZero(0), nullptr);
  EXPECT_EQ(MallocZeroed(0), nullptr);
  auto* zeroed = static_cast<uint8_t*>(MallocZeroed(64));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zeroed[i], 0);
  FreeIfSet(zeroed);
  FreeIfSet(nullptr);
  EXPECT_EQ(GetZeroValue(), 0.0);
}

TEST(RandomTextTest, DrawsFromItsAlphabet) {
  EXPECT_EQ(GenerateRandomString(0), nullptr);
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.-#'?!";
  // Fixes the sequence of rand() so that a run can be repeated.
  std::srand(1);
  std::set<char> seen;
  for (int round = 0; round < 100; ++round) {
    char* text = GenerateRandomString(8);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), 8u);
    for (const char* c = text; *c != '\0'; ++c) {
      EXPECT_NE(alphabet.find(*c), std::string::npos) << *c;
      seen.insert(*c);
    }
    // The text belongs to the caller and is released with free, not delete.
    std::free(text);
  }
  // 100 rounds of 8 make 800 draws from 69 characters, so nearly all should turn up; a generator
  // stuck on part of the alphabet would stay below this.
  EXPECT_GT(seen.size(), 60u);
}

}  // namespace
}  // namespace skelder::runtime::testing
