// The parsed form of a laid-out host: every kept description comes back from it as parsed, a text
// has one identity however it is read, a form of another text or version is refused, a load takes the form of its own text (also in a copy of
// the folder) and parses a text that changed, and a build writes the form.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch.h"
#include "sim/description/parsed_form.h"
#include "sim/loader.h"

namespace skelder::testing {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string OneAdapterHost(const char* name, const char* interface) {
  return std::string(R"({"adapters": [{"name": ")") + name +
         R"(", "family": "10g", "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", )"
         R"("subsystem": "0x0201", "revision": "0x10"}, "location": {"bus": 60}, )"
         R"("ports": [{"functions": [{"function": 0, "interface": ")" +
         interface + R"(", "mac": "02:00:00:00:00:01", "driver": {"name": "pwf2x", "version": "7.13.1"}}]}]}]})";
}

// The form of each description read back gives the same form again, with every function found
// by its interface as in the parsed host.
TEST(ParsedFormTest, EveryKeptDescriptionComesBackAsItWasParsed) {
  std::size_t seen = 0;
  for (const char* dir : {"/tests/hosts", "/examples"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(SKELDER_SOURCE_DIR) + dir)) {
      if (entry.path().filename() != "host.json") continue;
      SCOPED_TRACE(entry.path().string());
      const std::string text = ReadText(entry.path());
      sim::LoadResult parsed = sim::ParseHost(text, "host.json", "/h");
      if (!parsed.host) continue;  // a description kept to be refused
      const std::string form = sim::ParsedForm(*parsed.host, text);
      std::unique_ptr<sim::Host> back = sim::HostFromParsedForm(form, text, "/h");
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(sim::ParsedForm(*back, text), form);
      EXPECT_EQ(back->root, "/h");
      ASSERT_EQ(back->functions.size(), parsed.host->functions.size());
      for (std::size_t i = 0; i < back->functions.size(); ++i) {
        const sim::Function& f = *back->functions[i];
        if (f.interface.empty()) continue;
        EXPECT_EQ(back->FindInterface(f.interface), &f);
        EXPECT_EQ(f.adapter->name, parsed.host->functions[i]->adapter->name);
        EXPECT_EQ(f.port->index, parsed.host->functions[i]->port->index);
      }
      ++seen;
    }
  }
  EXPECT_GT(seen, 10u) << "too few descriptions found";
}

// What few functions and adapters are given (a function's self-test results and counters, an
// adapter's family record) is held only where the description gives it, the others reading as
// the defaults, and a form keeps it so.
TEST(ParsedFormTest, RareFieldsAreHeldOnlyWhereDescribedAndKeptByTheForm) {
  const std::string text =
      R"({"adapters": [)"
      R"({"name": "given", "family": "10g", "10g": {"eeprom_answer_limit": 7}, "pci": {"vendor": "0x1d7a", )"
      R"("device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"}, "location": {"bus": 60}, )"
      R"("ports": [{"functions": [{"function": 0, "interface": "vmnic0", "mac": "02:00:00:00:00:01", )"
      R"("self_test": [0, 9], "stat_counts": {"stats": 3}, "stat_values": {"rx_packets": 5}}, )"
      R"({"function": 1, "interface": "vmnic1", "mac": "02:00:00:00:00:02"}]}]}, )"
      R"({"name": "plain", "family": "10g", "pci": {"vendor": "0x1d7a", "device": "0x168a", )"
      R"("subsystem_vendor": "0x1d7a", "subsystem": "0x0201"}, "location": {"bus": 61}, )"
      R"("ports": [{"functions": [{"function": 0, "interface": "vmnic2", "mac": "02:00:00:00:00:03"}]}]}]})";
  sim::LoadResult parsed = sim::ParseHost(text, "host.json", "/h");
  ASSERT_TRUE(parsed.host) << parsed.error;
  const std::string form = sim::ParsedForm(*parsed.host, text);
  std::unique_ptr<sim::Host> back = sim::HostFromParsedForm(form, text, "/h");
  ASSERT_NE(back, nullptr);
  for (const sim::Host* host : {parsed.host.get(), back.get()}) {
    SCOPED_TRACE(host == back.get() ? "read from the form" : "parsed");
    const sim::Function* given = host->FindInterface("vmnic0");
    const sim::Function* plain = host->FindInterface("vmnic1");
    ASSERT_TRUE(given && plain && host->FindInterface("vmnic2"));
    EXPECT_TRUE(given->extras.Held());
    EXPECT_EQ(given->extras->self_test, (std::vector<std::uint64_t>{0, 9}));
    EXPECT_EQ(given->extras->stat_counts.stats, 3u);
    EXPECT_FALSE(given->extras->stat_counts.drvinfo.has_value());
    EXPECT_EQ(given->extras->stat_values.at("rx_packets"), 5u);
    EXPECT_FALSE(plain->extras.Held());
    EXPECT_TRUE(plain->extras->self_test.empty());
    EXPECT_TRUE(plain->extras->stat_values.empty());
    EXPECT_FALSE(plain->extras->dhcp.present);

    const sim::Adapter& first = *host->adapters[0];
    const sim::Adapter& second = *host->adapters[1];
    EXPECT_TRUE(first.ten_gig.Held());
    EXPECT_EQ(first.ten_gig->eeprom_answer_limit, 7u);
    EXPECT_FALSE(first.current.Held() || first.gigabit.Held());
    EXPECT_FALSE(second.ten_gig.Held() || second.current.Held() || second.gigabit.Held());
    EXPECT_EQ(second.ten_gig->eeprom_answer_limit, 0u);
    EXPECT_FALSE(second.ten_gig->native);
  }
  EXPECT_EQ(sim::ParsedForm(*back, text), form);
  // Functions of the same driver texts share them once read from the form.
  EXPECT_EQ(back->FindInterface("vmnic0")->driver, back->FindInterface("vmnic1")->driver);
  EXPECT_EQ(back->FindInterface("vmnic0")->driver->version, "1.0.0");
}

// A form is taken only for the text it was made from, whole and of this version.
TEST(ParsedFormTest, AFormOfAnotherTextOrAVersionOrADamagedOneIsRefused) {
  const std::string text = OneAdapterHost("hoxx", "vmnic0");
  sim::LoadResult parsed = sim::ParseHost(text, "host.json", "/h");
  ASSERT_TRUE(parsed.host) << parsed.error;
  const std::string form = sim::ParsedForm(*parsed.host, text);
  ASSERT_NE(sim::HostFromParsedForm(form, text, "/h"), nullptr);
  std::string same_length = text;
  same_length[same_length.find("vmnic0") + 5] = '1';
  std::string other_version = form;
  other_version[8] ^= 1;
  const struct {
    const char* what;
    std::string form;
    std::string text;
  } cases[] = {
      {"a text of the same length that differs", form, same_length},
      {"a longer text", form, text + " "},
      {"another version", other_version, text},
      {"a form cut short", form.substr(0, form.size() - 1), text},
      {"a form with more after its end", form + "x", text},
      {"a form of its header alone", form.substr(0, 32), text},
      {"an empty form", "", text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sim::HostFromParsedForm(c.form, c.text, "/h"), nullptr);
  }
}

// A text read a piece at a time names the same text wherever its pieces end; a text that
// differs in any one byte, or by a zero byte more, names another.
TEST(ParsedFormTest, ATextHasOneIdentityWhereverItsPiecesEnd) {
  const std::string text = OneAdapterHost("hoxx", "vmnic0").substr(0, 61);
  const sim::TextIdentity whole = sim::IdentityOf(text);
  for (std::size_t first = 0; first <= text.size(); ++first) {
    for (std::size_t second : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{13}}) {
      sim::TextIdentity pieces;
      pieces.Add(std::string_view(text).substr(0, first));
      for (std::size_t at = first; at < text.size(); at += second) pieces.Add(std::string_view(text).substr(at, second));
      EXPECT_EQ(pieces.length, whole.length) << first << " " << second;
      EXPECT_EQ(pieces.Hash(), whole.Hash()) << first << " " << second;
    }
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    changed[at] ^= 0x20;
    EXPECT_NE(sim::IdentityOf(changed).Hash(), whole.Hash()) << at;
  }
  EXPECT_NE(sim::IdentityOf(text + std::string(1, '\0')).Hash(), whole.Hash());
  EXPECT_NE(sim::IdentityOf("").Hash(), sim::IdentityOf(std::string(8, '\0')).Hash());
}

// A load takes the form the folder holds for its text (in a copy of the folder too) and parses a
// text that changed; a build writes the form of the text it laid out.
TEST(ParsedFormTest, ALoadTakesTheFormOfItsTextAndParsesAChangedOne) {
  const std::string root = MakeScratchDir();
  const std::string text = OneAdapterHost("hoxx", "vmnic0");
  WriteFile(root + "/sim/host.json", text);
  // A form of another host made for this text stands for it: the load takes the form.
  sim::LoadResult other = sim::ParseHost(OneAdapterHost("other", "vmnic9"), "host.json", root);
  ASSERT_TRUE(other.host) << other.error;
  WriteFile(root + "/" + sim::kParsedFormFile, sim::ParsedForm(*other.host, text));
  auto first_adapter = [](const std::string& folder) {
    sim::LoadResult loaded = sim::LoadHost(folder);
    EXPECT_TRUE(loaded.host) << loaded.error;
    return loaded.host ? loaded.host->adapters.front()->name + " " + loaded.host->root : std::string("refused");
  };
  EXPECT_EQ(first_adapter(root), "other " + root);
  const std::string copy = MakeScratchDir() + "/copy";
  std::filesystem::copy(root, copy, std::filesystem::copy_options::recursive);
  EXPECT_EQ(first_adapter(copy), "other " + copy) << "a copy keeps the form of the same text";
  // The text changed: the form is refused and the text parsed.
  WriteFile(copy + "/sim/host.json", OneAdapterHost("edited", "vmnic0"));
  EXPECT_EQ(first_adapter(copy), "edited " + copy);

  // A build writes the form of the text it laid out.
  ASSERT_EQ(std::system((std::string(SKELDER_SIMHOST) + " build " + copy + " >/dev/null").c_str()), 0);
  const std::string written = ReadText(copy + "/" + sim::kParsedFormFile);
  const std::string edited = ReadText(copy + "/sim/host.json");
  std::unique_ptr<sim::Host> built = sim::HostFromParsedForm(written, edited, copy);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->adapters.front()->name, "edited");
}

}  // namespace
}  // namespace skelder::testing
