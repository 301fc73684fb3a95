// The host description is read strictly: every refusal names the file, the JSON path and what
// is wrong, and nothing is half loaded.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "scratch.h"
#include "sim/loader.h"

namespace skelder::testing {
namespace {

// A valid adapter; cases replace one part of it.
std::string Adapter(const std::string& extra = "", const std::string& fn_extra = "",
                    const std::string& iface = "vmnic0", const std::string& family = "10g",
                    const std::string& bus = "0x3c") {
  return R"({"name": "a)" + iface + R"(", "family": ")" + family + R"(",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": 513},
     "location": {"bus": ")" + bus + R"("})" + extra + R"(,
     "ports": [{"functions": [{"function": 0, "interface": ")" + iface + R"(", "mac": "00:0e:1e:00:00:01")" +
         fn_extra + "}]}]}";
}

std::string Host(const std::string& adapters, const std::string& rest = "") {
  return R"({"adapters": [)" + adapters + "]" + rest + "}";
}

TEST(DescriptionTest, AValidHostLoads) {
  sim::LoadResult r = sim::ParseHost(Host(Adapter() + "," + Adapter("", "", "vmnic1", "10g", "0x3d")), "host.json", "/h");
  ASSERT_TRUE(r.host) << r.error;
  EXPECT_EQ(r.host->functions.size(), 2u);
  EXPECT_EQ(r.host->FindInterface("vmnic1")->adapter->name, "avmnic1");
  EXPECT_EQ(r.host->FindInterface("vmnic0")->driver.name, "pwf2x") << "the family's driver by default";
}

TEST(DescriptionTest, BadDescriptionsAreRefusedWithPathAndReason) {
  struct Case {
    std::string json;
    const char* message;
  } cases[] = {
      {"{", "host.json: (top): not valid JSON"},
      {"[]", "host.json: (top): expected an object, got an array"},
      {R"({"adapters": [], "extra": 1})", "host.json: extra: unknown key"},
      {Host(Adapter(R"(, "colour": "red")")), "host.json: adapters[0].colour: unknown key"},
      {Host(Adapter("", R"(, "mtu": "big")")),
       "host.json: adapters[0].ports[0].functions[0].mtu: expected a number, got the text \"big\""},
      {Host(Adapter("", R"(, "mtu": -5)")), "adapters[0].ports[0].functions[0].mtu: expected a number of 0 or more"},
      {Host(Adapter("", R"(, "nic": "yes")")), "functions[0].nic: expected true or false, got a string"},
      {Host(Adapter() + "," + Adapter()), "adapters[1].name: adapter name \"avmnic0\" is also used by adapters[0]"},
      {Host(Adapter() + "," + Adapter(R"(, "name": "other")", "", "vmnic0", "10g", "0x3d")),
       "adapters[1].ports[0].functions[0].interface: duplicate interface name \"vmnic0\" (also at "
       "adapters[0].ports[0].functions[0])"},
      {Host(Adapter("", "", "vmnic0", "9g")), "adapters[0].family: \"9g\" is not one of"},
      {Host(Adapter(R"(, "current": {})")), "adapters[0].current: belongs to family \"current\""},
      {Host(Adapter(R"(, "10g": {"nativ": true})")), "adapters[0].10g.nativ: unknown key"},
      {Host(Adapter("", R"(, "mac": "00:0e:1e")")), "functions[0].mac: expected a MAC address"},
      {Host(Adapter("", R"(, "iscsi": {"host_no": "x"})")), "functions[0].iscsi.host_no: expected a number"},
      {Host(Adapter(R"(, "pci": {"vendor": 70000, "device": 1, "subsystem_vendor": 1, "subsystem": 1})")),
       "adapters[0].pci.vendor: number 70000 is above 65535"},
      {Host(Adapter(), R"(, "faults": [{"on": "vmnic7", "errno": "EIO"}])"),
       "faults[0].on: \"vmnic7\" names no interface, adapter or driver of this host"},
      {Host(Adapter(), R"(, "faults": [{"on": "vmnic0", "request": "frobnicate", "errno": "EIO"}])"),
       "faults[0].request: \"frobnicate\" is not a request name"},
      {Host(Adapter(), R"(, "faults": [{"on": "vmnic0", "errno": "EIO", "rc": 1}])"),
       "faults[0]: needs exactly one of"},
      {Host(Adapter(), R"(, "faults": [{"on": "vmnic0", "errno": "EWHAT"}])"), "faults[0].errno: \"EWHAT\""},
      {Host(Adapter(R"(, "10g": {"nvram": {"fill": 0}})")), "adapters[0].10g.nvram.size: is required"},
      {R"({"host": {"euid": true}, "adapters": []})", "host.json: host.euid: expected a number, got a boolean"},
  };
  for (const Case& c : cases) {
    sim::LoadResult r = sim::ParseHost(c.json, "host.json", "/h");
    EXPECT_FALSE(r.host) << c.json;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error << "\nwanted: " << c.message;
  }
}

TEST(DescriptionTest, SimhostRefusesABadDescriptionWithStatusTwo) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/sim/host.json", Host(Adapter(R"(, "colour": "red")")));
  std::string cmd = std::string(SKELDER_SIMHOST) + " check " + dir + " 2>" + dir + "/err";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadFile(dir + "/err"),
            "skelder-simhost: " + dir + "/sim/host.json: adapters[0].colour: unknown key\n");
}

}  // namespace
}  // namespace skelder::testing
