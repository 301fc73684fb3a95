// The description's JSON is read by a quick reader where it can and by the full parser
// otherwise; either way the document, or the refusal's text, is the full parser's.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/description/document.h"

namespace skelder::testing {
namespace {

using sim::Document;

// The document and the error text (empty when taken) of one reading.
struct Reading {
  Document doc;
  std::string error;
};

template <typename Parse>
Reading Read(Parse parse, const std::string& text) {
  Reading r;
  try {
    r.doc = parse(text);
  } catch (const Document::exception& e) {
    r.error = e.what();
  }
  return r;
}

void ExpectSameReading(const std::string& text) {
  const Reading quick = Read([](const std::string& t) { return sim::ParseDocument(t); }, text);
  const Reading full = Read([](const std::string& t) { return Document::parse(t); }, text);
  EXPECT_EQ(quick.error, full.error) << text;
  EXPECT_TRUE(sim::SameDocument(quick.doc, full.doc)) << text << "\nquick: " << quick.doc.dump()
                                                      << "\nfull: " << full.doc.dump();
}

std::string Nested(int depth, const std::string& inner) {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

TEST(DocumentParserTest, EveryTextReadsAsTheFullParserReadsIt) {
  const std::vector<std::string> texts = {
      // Plain texts, whitespace of every kind, empty containers, scalars at the top.
      R"({"a": 1, "b": [true, false, null], "c": {"d": "text", "e": -42, "f": {}}, "g": []})",
      " \t{\r\n\"a\" :\t[ 1 , 2 ] ,\"b\":{ } }\n", "{}", "[]", "\"x\"", "0", "-0", "17", "true", "null",
      R"({"z": 1, "a": 2, "m": {"y": [1, [2, [3, {}]]], "b": ""}})",
      // Numbers at and beyond the quick reader's digits, and beyond every range.
      "999999999999999999", "-999999999999999999", "9999999999999999999", "18446744073709551615",
      "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "[1.5]", "[1e3]", "[-0.0]",
      "[1E+2]", "[2e-1]", "1e999", "[01]", "[-01]", "[00]", "[-]", "[-a]", "[+1]", "[1.]", "[.5]", "[0x10]",
      // Strings: escapes, bytes outside printable ASCII, controls.
      R"(["a\"b", "\\", "\/", "\n\t"])", R"(["\u00e9", "\ud83d\ude00"])", R"(["\x"])", R"(["\u12"])",
      "[\"\xc3\xa9\"]", "[\"\xff\"]", "[\"a\x01\"]", "[\"a\x7f\"]", "[\"a\tb\"]", "[\"open", "[\"",
      // Keys twice, at once and in a nested object.
      R"({"a": 1, "a": 2})", R"({"a": {"b": 1}, "a": [2]})", R"({"o": {"k": 1, "k": {"x": 1}}})",
      // Syntax errors of every place.
      "", " ", "{", "[", "[1,]", R"({"a":1,})", R"({"a" 1})", "{1: 2}", "[1 2]", "tru", "truex", "nul",
      "[nulls]", "[1]]", "{} {}", "[1] x", "{\"a\":}", "{,}", "[,1]", ":", "}",
      std::string("{\"a\":\0}", 7), std::string("[1]\0", 4),
      // A byte order mark, whole and cut.
      "\xef\xbb\xbf{\"a\": 1}", "\xef\xbb{}",
      // Nesting up to the quick reader's depth and beyond, whole and open.
      Nested(99, "1"), Nested(100, "1"), Nested(101, "{\"a\": 2}"), Nested(300, ""), std::string(300, '['),
      // The quick reader giving up deep inside a document it has half made.
      R"({"a": [1, 2, {"b": "x", "c": [3, 4]}], "d": {"e": [5, {"f": 1.25}]}})",
  };
  for (const std::string& text : texts) {
    ExpectSameReading(text);
    sim::DocumentStore store;  // as the description's parse reads it
    ExpectSameReading(text);
  }
}

// The descriptions of the test hosts and the examples read the same as well.
TEST(DocumentParserTest, EveryKeptDescriptionReadsAsTheFullParserReadsIt) {
  std::size_t seen = 0;
  for (const char* dir : {"/tests/hosts", "/examples"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(SKELDER_SOURCE_DIR) + dir)) {
      if (entry.path().filename() != "host.json") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      SCOPED_TRACE(entry.path().string());
      const Reading quick = Read([](const std::string& t) { return sim::ParseDocument(t); }, text.str());
      EXPECT_EQ(quick.error, "");
      ExpectSameReading(text.str());
      ++seen;
    }
  }
  EXPECT_NE(seen, 0u) << "no descriptions found";
}

// Documents differ by a value, its kind of number, a key, an order or a length.
TEST(DocumentParserTest, SameDocumentTellsEveryDifference) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {R"({"a": [1, "x", null, true, {}]})", R"({"a": [1, "x", null, true, {}]})", true},
      {"1", "-1", false},      {"1", "1.0", false},       {"[1]", "[1, 1]", false},
      {R"({"a": 1})", R"({"b": 1})", false},              {R"({"a": 1})", R"({"a": 1, "b": 1})", false},
      {"[1, 2]", "[2, 1]", false},                        {R"({"a": {"b": [1]}})", R"({"a": {"b": [2]}})", false},
      {R"("x")", R"("y")", false},                        {"{}", "[]", false},
      {"null", "false", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::SameDocument(Document::parse(c.a), Document::parse(c.b)), c.same) << c.a << " / " << c.b;
  }
  // An unsigned 1 and a signed 1 differ by kind alone.
  EXPECT_FALSE(sim::SameDocument(Document(std::uint64_t{1}), Document(std::int64_t{1})));
  EXPECT_TRUE(Document(std::uint64_t{1}) == Document(std::int64_t{1})) << "operator== alone takes them as equal";
}

}  // namespace
}  // namespace skelder::testing
