/*
 * Checks the function that looks up an error code's name and writes "Error Code N: name" into the
 * caller's buffer, and the table behind it. Codes without a name still produce a readable text but
 * return a different result. The size tests make sure the output is cut and terminated inside the
 * given buffer.
 */
#include "runtime/result_names.h"

#include <cstring>
#include <set>
#include <string>

#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

std::string Text(uint32_t code, int* result, size_t size = 128) {
  char out[128];
  std::memset(out, 'x', sizeof out);
  *result = VYK_getErrorString(code, out, size);
  // Turning the buffer into a string relies on the call having terminated it; the filler has no
  // terminator of its own.
  return out;
}

TEST(ResultNamesTest, NamedAndUnnamedCodes) {
  // 101 and 362 are gaps inside the table and 382 lies past its end; all give 84. The number is
  // printed as signed, so 0xFFFFFFFF shows as -1.
  const struct {
    uint32_t code;
    int result;
    const char* text;
  } cases[] = {
      {0, 0, "Error Code 0: OK\n"},
      {6, 0, "Error Code 6: ObjectNotThere\n"},
      {62, 0, "Error Code 62: IscsiNeedRelogin \n"},
      {191, 0, "Error Code 191:  write registry failed\n"},
      {216, 0, "Error Code 216: duplicate physical NIC  \n"},
      {381, 0, "Error Code 381: VYKDM_eInvalidSequenceNumber \n"},
      {101, 84, "Error Code 101: FAILED to find Error String for error code 101.\n"},
      {362, 84, "Error Code 362: FAILED to find Error String for error code 362.\n"},
      {382, 84, "Error Code 382: FAILED to find Error String for error code 382.\n"},
      {0xFFFFFFFF, 84, "Error Code -1: FAILED to find Error String for error code -1.\n"},
  };
  for (const auto& c : cases) {
    int result = -1;
    EXPECT_EQ(Text(c.code, &result), c.text);
    EXPECT_EQ(result, c.result) << c.code;
  }
}

TEST(ResultNamesTest, SomeCodesShareAName) {
  const std::pair<uint32_t, uint32_t> pairs[] = {{34, 35}, {131, 132}, {258, 259}};
  for (const auto& [a, b] : pairs) {
    int result = 0;
    std::string first = Text(a, &result);
    std::string second = Text(b, &result);
    // Compared from the colon on, as the code number before it differs.
    EXPECT_EQ(first.substr(first.find(':')), second.substr(second.find(':'))) << a << " " << b;
  }
}

TEST(ResultNamesTest, TableHoldsEachCodeOnceInOrder) {
  std::set<uint32_t> codes;
  for (size_t i = 0; i < kResultNameCount; ++i) {
    if (i > 0) {
      // Strictly rising codes mean that the table is sorted and holds no duplicates.
      EXPECT_LT(kResultNames[i - 1].code, kResultNames[i].code);
    }
    codes.insert(kResultNames[i].code);
    EXPECT_LE(kResultNames[i].code, 381u);
  }
  // The codes run up to 381, so 358 entries leave 24 of the 382 possible numbers without a name.
  EXPECT_EQ(codes.size(), 358u);
}

TEST(ResultNamesTest, OutputStaysWithinTheGivenSize) {
  EXPECT_EQ(VYK_getErrorString(0, nullptr, 128), 90);
  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(VYK_getErrorString(0, out, 0), 90);
  EXPECT_EQ(out[0], 'x');
  // "Error Code " has 11 characters and fills 12 bytes with its terminator. Cutting the text still
  // counts as success.
  EXPECT_EQ(VYK_getErrorString(282, out, 12), 0);
  EXPECT_STREQ(out, "Error Code ");
  EXPECT_EQ(out[12], 'x');
  // The longest text fits whole.
  int result = 0;
  EXPECT_EQ(Text(282, &result),
            "Error Code 282: can not find IP information for an adapter: could be driver is not "
            "loaded or no IP bind to the adapter\n");
}

}  // namespace
}  // namespace skelder::runtime::testing
