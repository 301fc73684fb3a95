// The host description is read strictly: every refusal names the file, the JSON path and what
// is wrong, and nothing is half loaded.

#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include "scratch.h"
#include "sim/host.h"
#include "sim/loader.h"

namespace skelder::testing {
namespace {

// A valid adapter; cases replace one part of it.
std::string Adapter(const std::string& extra = "", const std::string& fn_extra = "",
                    const std::string& iface = "vmnic0", const std::string& family = "10g",
                    const std::string& bus = "0x3c") {
  // Both extras are pasted in as raw text, so each must be empty or start with a comma. `extra`
  // lands in the adapter object after "location", and `fn_extra` in the function object after
  // "mac". A key given again there stands a second time in the same object, and the cases below
  // count on the later one being read: Adapter(R"(, "pci": {"vendor": 70000, ...})") is refused
  // for 70000, not accepted for 0x1d7a. The adapter's name is "a" plus the interface, so "vmnic1"
  // makes "avmnic1", and two adapters in one host need different interfaces.
  return R"({"name": "a)" + iface + R"(", "family": ")" + family + R"(",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": 513},
     "location": {"bus": ")" + bus + R"("})" + extra + R"(,
     "ports": [{"functions": [{"function": 0, "interface": ")" + iface + R"(", "mac": "00:0e:1e:00:00:01")" +
         fn_extra + "}]}]}";
}

// `adapters` is the inside of the array: the caller puts commas between several adapters, and may
// pass text that is not an adapter at all. `rest` follows the closed array at the top level, so it
// too starts with a comma when it is not empty.
std::string Host(const std::string& adapters, const std::string& rest = "") {
  return R"({"adapters": [)" + adapters + "]" + rest + "}";
}

TEST(DescriptionTest, AValidHostLoads) {
  // The second argument is the name that refusals open with, and the third is the host folder. The
  // two adapters differ in interface, and so in name, as well as in bus.
  sim::LoadResult r = sim::ParseHost(Host(Adapter() + "," + Adapter("", "", "vmnic1", "10g", "0x3d")), "host.json", "/h");
  // An assertion and not an expectation, because the lines after it go through r.host. On a
  // refusal the test stops here and prints the loader's reason.
  ASSERT_TRUE(r.host) << r.error;
  // The list on the host is flat: one function from each of the two adapters makes two, whatever
  // port or adapter they sit under.
  EXPECT_EQ(r.host->functions.size(), 2u);
  // This follows the link from the function back to its adapter, which the JSON only expresses by
  // nesting. The name "avmnic1" shows that it leads to the second adapter and not to the first.
  EXPECT_EQ(r.host->FindInterface("vmnic1")->adapter->name, "avmnic1");
  EXPECT_EQ(r.host->FindInterface("vmnic0")->driver->name, "pwf2x") << "the family's driver by default";
}

// Names asked in turn and again find their own function; a name of a function gone after the
// index is rebuilt finds none, even when it was the last one found.
TEST(DescriptionTest, InterfacesAreFoundByNameUntilTheIndexIsRebuilt) {
  sim::LoadResult r = sim::ParseHost(Host(Adapter() + "," + Adapter("", "", "vmnic1", "10g", "0x3d")), "host.json", "/h");
  ASSERT_TRUE(r.host) << r.error;
  // The order matters. It asks for a name twice running, changes to another, misses with "vmnic9",
  // then asks again for the name found just before the miss. It ends on "vmnic1" so that this is
  // the last name found when its adapter is taken away below.
  for (const char* name : {"vmnic1", "vmnic1", "vmnic0", "vmnic9", "vmnic0", "vmnic1"}) {
    const sim::Function* fn = r.host->FindInterface(name);
    // `name` is a plain character pointer, so comparing it directly with a literal would compare
    // addresses. Wrapping it in a string compares the text.
    if (std::string(name) == "vmnic9") {
      EXPECT_EQ(fn, nullptr);
    } else {
      ASSERT_NE(fn, nullptr) << name;
      EXPECT_EQ(fn->interface, name);
    }
  }
  // The host owns its adapters, and an adapter holds its ports and functions by value, so this
  // destroys the function of "vmnic1" too. Pointers that FindInterface gave for it dangle from
  // here on, which is why Index must run before the next lookup.
  r.host->adapters.pop_back();
  r.host->Index();
  // "vmnic1" was the last successful lookup before the rebuild, so an answer remembered from then
  // would show up here as a pointer to a destroyed function.
  EXPECT_EQ(r.host->FindInterface("vmnic1"), nullptr);
  ASSERT_NE(r.host->FindInterface("vmnic0"), nullptr);
  // The surviving function must still lead to its own adapter after the rebuild, not just be found
  // by name.
  EXPECT_EQ(r.host->FindInterface("vmnic0")->adapter->name, "avmnic0");
}

// The interface index of a host made by hand (names the description would refuse among them):
// every name finds its own function among many, the first of two with one name keeps it, a
// name longer than an index slot is found too, and names that are no interface find none.
TEST(DescriptionTest, EveryInterfaceNameFindsItsOwnFunction) {
  // The host is put together without ParseHost, which would refuse the second "vmnic7" as a
  // duplicate interface name. Nothing but the index is under test here.
  sim::Host host;
  auto adapter = std::make_unique<sim::Adapter>();
  adapter->ports.resize(1);
  std::vector<std::string> names;
  // These hundred names sit at the position their number gives, "vmnic0" at 0 and "vmnic99" at 99,
  // which the check on `number` relies on.
  for (int i = 0; i < 100; ++i) names.push_back("vmnic" + std::to_string(i));
  // The five extra names take positions 100 to 104. "vmnic_with_16_ch" is exactly 16 characters
  // long and the one after it 30. The second "vmnic7" is at 103, and the empty name must stay last
  // because the loop below leaves out the final entry.
  names.insert(names.end(), {"v", "vmnic_with_16_ch", "a_name_much_longer_than_a_slot", "vmnic7", ""});
  for (const std::string& name : names) {
    sim::Function fn;
    fn.interface = name;
    // The size is taken before the function is added, so `number` is the function's position in
    // the list. It is what tells the two functions called "vmnic7" apart: the first has 7, the
    // second 103.
    fn.number = static_cast<std::uint32_t>(adapter->ports[0].functions.size());
    adapter->ports[0].functions.push_back(fn);
  }
  host.adapters.push_back(std::move(adapter));
  // The index is built only once all functions are in place. Adding to the vector can move its
  // elements, so pointers taken earlier would not last.
  host.Index();
  // The bound stops one short of the end: of the 105 names, positions 0 to 103 are looked up. The
  // one left out is the empty name, which is expected not to be found.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    const sim::Function* fn = host.FindInterface(names[i]);
    ASSERT_NE(fn, nullptr) << names[i];
    EXPECT_EQ(fn->interface, names[i]);
    // "vmnic7" comes up twice, at 7 and at 103, and must give number 7 both times because the
    // first function keeps the name. For the other names the number equals the position.
    EXPECT_EQ(fn->number, names[i] == "vmnic7" ? 7u : i) << names[i];
  }
  // Near misses, each close to a name that is present: a longer number, the bare prefix, a
  // trailing space, another case, and the two long names cut by one character, to 29 and 15. A
  // lookup that compared only a prefix or only part of a long name would fail here. The empty name
  // finds nothing although a function with that name is in the host.
  for (const char* none : {"", "vmnic100", "vmnic", "vmnic1 ", "Vmnic1", "a_name_much_longer_than_a_slo", "vmnic_with_16_c"}) {
    EXPECT_EQ(host.FindInterface(none), nullptr) << none;
  }
}

// A native current-family adapter beside the node adapter, for faults on management requests.
std::string NativeAdapter(const std::string& extra = "", const std::string& fn_extra = "") {
  // The extras go in at the same two places as in Adapter and follow the same comma rule. The
  // name, interface, MAC and bus differ from the defaults of Adapter, so both can stand in one
  // host.
  return R"({"name": "lka", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
     "location": {"bus": "0x5e"})" + extra + R"(,
     "ports": [{"functions": [{"function": 0, "interface": "vmnic4", "mac": "00:0e:1e:a0:00:04")" + fn_extra + "}]}]}";
}

// Both adapters are present so that a fault can aim at "vmnic0", "vmnic4", "lka" or a driver. The
// argument is the whole array with its brackets, as it is for Files and SemSets.
std::string Faults(const std::string& faults) { return Host(Adapter() + "," + NativeAdapter(), R"(, "faults": )" + faults); }
std::string Files(const std::string& files) { return Host(Adapter(), R"(, "host_files": )" + files); }
std::string SemSets(const std::string& sets) { return Host(Adapter(), R"(, "sem_sets": )" + sets); }
// Unlike the three helpers above, this gives no whole host but a piece for the `fn_extra` of
// Adapter, with its leading comma. The argument is the inside of the object, without braces.
std::string Fcoe(const std::string& fcoe) { return R"(, "fcoe": {)" + fcoe + "}"; }

TEST(DescriptionTest, BadDescriptionsAreRefusedWithPathAndReason) {
  // Numbers may be written as JSON numbers or as hexadecimal text, and several cases depend on
  // both giving one value. The semaphore keys 812 and "0x32c" are the same key (3*256 + 2*16 + 12
  // = 812), so the second set is refused as a repeat.
  struct Case {
    std::string json;
    // A piece of the error, not all of it. Many cases leave out "host.json: " or the first steps
    // of the path, and a few, such as "cut_short.nth", give the path without the reason.
    const char* message;
  } cases[] = {
      {"{", "host.json: (top): not valid JSON"},
      {"[]", "host.json: (top): expected an object, got an array"},
      // Unknown keys at every level.
      {R"({"adapters": [], "extra": 1})", "host.json: extra: unknown key"},
      {R"({"host": {"colour": 1}, "adapters": []})", "host.json: host.colour: unknown key"},
      {Host(Adapter(R"(, "colour": "red")")), "host.json: adapters[0].colour: unknown key"},
      {Host(Adapter(R"(, "pci": {"vendor": 1, "device": 1, "subsystem_vendor": 1, "subsystem": 1, "x": 1})")),
       "adapters[0].pci.x: unknown key"},
      {Host(Adapter(R"(, "location": {"bus": 1, "slot": 2})")), "adapters[0].location.slot: unknown key"},
      {Host(Adapter(R"(, "10g": {"nativ": true})")), "adapters[0].10g.nativ: unknown key"},
      {Host(Adapter(R"(, "10g": {"nvram": {"size": 16, "colour": 1}})")), "adapters[0].10g.nvram.colour: unknown key"},
      {Host(Adapter(R"(, "10g": {"nvram": {"size": 16, "patches": [{"offset": 0, "bytes": "00", "x": 0}]}})")),
       "adapters[0].10g.nvram.patches[0].x: unknown key"},
      {Host(Adapter("", R"(, "link": {})")), "adapters[0].ports[0].functions[0].link: unknown key"},
      {Host(Adapter("", R"(, "driver": {"name": "pwf2x", "date": 1})")), "functions[0].driver.date: unknown key"},
      {Host(Adapter("", R"(, "ipv4": {"address": "10.0.0.1", "netmask": "255.0.0.0", "gw": 1})")),
       "functions[0].ipv4.gw: unknown key"},
      {Host(Adapter("", Fcoe(R"("targets": [{"wwpn": 1, "luns": [{"lun": 0, "x": 1}]}])"))),
       "functions[0].fcoe.targets[0].luns[0].x: unknown key"},
      {Host(NativeAdapter(R"(, "current": {"rdma": {"mtu": 1, "x": 1}})")), "adapters[0].current.rdma.x: unknown key"},
      {Host(NativeAdapter(R"(, "current": {"transceivers": [{"port": 0, "answers": [1, 0, 255]}]})")),
       "adapters[0].current.transceivers[0].answers: holds four bytes"},
      {Host(NativeAdapter(R"(, "current": {"transceivers": [{"port": 0, "answers": [1, 0, 256, 7]}]})")),
       "adapters[0].current.transceivers[0].answers[2]"},
      {Faults(R"([{"on": "vmnic0", "errno": "EIO", "when": 1}])"), "faults[0].when: unknown key"},
      {Files(R"([{"path": "/proc/mounts", "text": "", "owner": 0}])"), "host_files[0].owner: unknown key"},
      {Host(Adapter(), R"(, "cut_short": {"write": "image", "nth": 1, "at": 2})"), "cut_short.at: unknown key"},
      {Host(Adapter(), R"(, "cut_short": {"write": "flash", "nth": 1})"),
       "cut_short.write: \"flash\" is not \"replace\", \"image\", \"state\" or \"append\""},
      {Host(Adapter(), R"(, "cut_short": {"write": "state", "nth": 0})"), "cut_short.nth: counts from 1"},
      {Host(Adapter(), R"(, "cut_short": {"write": "state"})"), "cut_short.nth"},
      {Host(Adapter(), R"(, "cut_short": {"nth": 2})"), "cut_short.nth: is given without \"write\""},
      // Planted semaphore sets: a fixed key each, once, of 1 to 64 semaphores and a set mode.
      {SemSets(R"([{"semaphores": 1}])"), "sem_sets[0].key: is required"},
      {SemSets(R"([{"key": 0}])"), "sem_sets[0].key: is no fixed key"},
      {SemSets(R"([{"key": "0xffffffff"}])"), "sem_sets[0].key: is no fixed key"},
      {SemSets(R"([{"key": 812, "semaphores": 0}])"), "sem_sets[0].semaphores: is not 1 to 64"},
      {SemSets(R"([{"key": 812, "semaphores": 65}])"), "sem_sets[0].semaphores: is not 1 to 64"},
      {SemSets(R"([{"key": 812, "mode": "01000"}])"), "sem_sets[0].mode: is not a set mode"},
      {SemSets(R"([{"key": 812}, {"key": "0x32c"}])"), "sem_sets[1].key: is also used by sem_sets[0]"},
      {SemSets(R"([{"key": 812, "owner": 65534}])"), "sem_sets[0].owner: unknown key"},
      // Types and ranges.
      {Host(Adapter("", R"(, "mtu": "big")")),
       "host.json: adapters[0].ports[0].functions[0].mtu: expected a number, got the text \"big\""},
      {Host(Adapter("", R"(, "mtu": -5)")), "adapters[0].ports[0].functions[0].mtu: expected a number of 0 or more"},
      {Host(Adapter("", R"(, "nic": "yes")")), "functions[0].nic: expected true or false, got a string"},
      {Host(Adapter("", "", "vmnic0", "9g")), "adapters[0].family: \"9g\" is not one of"},
      {Host(Adapter(R"(, "current": {})")), "adapters[0].current: belongs to family \"current\""},
      {Host(Adapter("", R"(, "mac": "00:0e:1e")")), "functions[0].mac: expected a MAC address"},
      {Host(Adapter("", R"(, "iscsi": {"host_no": "x"})")), "functions[0].iscsi.host_no: expected a number"},
      {Host(Adapter(R"(, "pci": {"vendor": 70000, "device": 1, "subsystem_vendor": 1, "subsystem": 1})")),
       "adapters[0].pci.vendor: number 70000 is above 65535"},
      {R"({"host": {"euid": true}, "adapters": []})", "host.json: host.euid: expected a number, got a boolean"},
      {Host(Adapter("", R"(, "rings": {"rx_max": 100, "rx": 200})")), "functions[0].rings.rx: is above rx_max"},
      {Host(Adapter("", R"(, "stat_counts": {"names": 1})")), "functions[0].stat_counts.names: unknown key"},
      {Host(Adapter("", R"(, "wake_on_lan": 1)")), "functions[0].wake_on_lan: expected true or false"},
      // Names.
      {Host(Adapter() + "," + Adapter()), "adapters[1].name: adapter name \"avmnic0\" is also used by adapters[0]"},
      {Host(Adapter() + "," + Adapter(R"(, "name": "other")", "", "vmnic0", "10g", "0x3d")),
       "adapters[1].ports[0].functions[0].interface: duplicate interface name \"vmnic0\" (also at "
       "adapters[0].ports[0].functions[0])"},
      {Host(Adapter("", "", "..")), "functions[0].interface: must be letters, digits"},
      {Host(Adapter("", "", ".")), "functions[0].interface: must be letters, digits"},
      {Host(Adapter("", "", "vm\\nnic0")), "functions[0].interface: must be letters, digits"},
      {Host(Adapter(R"(, "name": "x")", "", "vm nic0")), "functions[0].interface: must be letters, digits"},
      {Host(Adapter(R"(, "name": "x")", "", "vm/nic0")), "functions[0].interface: must be letters, digits"},
      // Storage host numbers.
      {Host(Adapter("", Fcoe(R"("host_no": 5)")) + "," + Adapter("", Fcoe(R"("host_no": 5)"), "vmnic1", "10g", "0x3d")),
       "adapters[1].ports[0].functions[0].fcoe.host_no: host number 5 is also given at "
       "adapters[0].ports[0].functions[0].fcoe.host_no"},
      {Host(Adapter("", R"(, "iscsi": {"host_no": 7}, "fcoe": {"host_no": 7})")),
       "functions[0].fcoe.host_no: host number 7 is also given at adapters[0].ports[0].functions[0].iscsi.host_no"},
      // Images.
      {Host(Adapter(R"(, "10g": {"nvram": {"fill": 0}})")), "adapters[0].10g.nvram.size: is required"},
      {Host(Adapter(R"(, "10g": {"nvram": {"size": "0xffffffff"}})")), "adapters[0].10g.nvram.size: is above 67108864 bytes"},
      {Host(Adapter(R"(, "10g": {"nvram": {"size": 16, "patches": [{"offset": "0xfffffff0", "bytes": "00"}]}})")),
       "adapters[0].10g.nvram.patches[0].offset: puts the patch beyond 67108864 bytes"},
      {Host(Adapter(R"(, "10g": {"nvram": {"file": "../../../../etc/passwd"}})")),
       "adapters[0].10g.nvram.file: \"../../../../etc/passwd\" is not a path inside the host folder"},
      {Host(Adapter(R"(, "10g": {"nvram": {"file": "/etc/passwd"}})")), "adapters[0].10g.nvram.file: \"/etc/passwd\" is not"},
      {Host(Adapter(R"(, "10g": {"nvram": {"file": "images/./a.bin"}})")), "adapters[0].10g.nvram.file: \"images/./a.bin\""},
      // Faults: targets, request names each target answers, aims, counts.
      {Faults(R"([{"on": "vmnic7", "errno": "EIO"}])"),
       "faults[0].on: \"vmnic7\" names no interface, adapter or loaded driver of this host"},
      {Faults(R"([{"on": "zori", "request": "init", "rc": 1}])"),
       "faults[0].on: \"zori\" names no interface, adapter or loaded driver"},
      {Faults(R"([{"on": "vmnic0", "request": "ethtool.GDRVINF", "errno": "EIO"}])"),
       "faults[0].request: \"ethtool.GDRVINF\" is not a request \"vmnic0\" answers"},
      {Faults(R"([{"on": "vmnic0", "request": "frobnicate", "errno": "EIO"}])"),
       "faults[0].request: \"frobnicate\" is not a request \"vmnic0\" answers"},
      {Faults(R"([{"on": "vmnic0", "request": "command.3", "errno": "EIO"}])"),
       "faults[0].request: \"command.3\" is not a request \"vmnic0\" answers"},
      {Faults(R"([{"on": "vmnic4", "request": "ethtool.GDRVINFO", "errno": "EIO"}])"),
       "faults[0].request: \"ethtool.GDRVINFO\" is not a request \"vmnic4\" answers"},
      {Faults(R"([{"on": "vmnic4", "request": "init", "rc": 2}])"),
       "faults[0].request: \"init\" is not a request \"vmnic4\" answers"},
      {Faults(R"([{"on": "reviduv", "request": "command.99", "rc": 2}])"),
       "faults[0].request: \"command.99\" is not a request \"reviduv\" answers"},
      {Faults(R"([{"on": "lka", "request": "nvm.wirte", "rc": 2}])"), "faults[0].request: \"nvm.wirte\" is not"},
      {Faults(R"([{"on": "vmnic0", "address": 16, "errno": "EIO"}])"),
       "faults[0].address: needs a \"request\" to aim at"},
      {Faults(R"([{"on": "vmnic0", "request": "ethtool.GDRVINFO", "address": 16, "errno": "EIO"}])"),
       "faults[0].address: \"ethtool.GDRVINFO\" requests carry no register address"},
      {Faults(R"([{"on": "vmnic0", "request": "private.3", "offsets": {"first": 0}, "errno": "EIO"}])"),
       "faults[0].offsets: \"private.3\" requests carry no offset range"},
      {Faults(R"([{"on": "lka", "request": "nvm.read", "offsets": {"first": 16, "last": 8}, "rc": 2}])"),
       "faults[0].offsets.last: lies before \"first\""},
      {Faults(R"([{"on": "lka", "request": "nvm.read", "offsets": {"first": 16, "end": 8}, "rc": 2}])"),
       "faults[0].offsets.end: unknown key"},
      {Faults(R"([{"on": "vmnic0", "errno": "EIO", "rc": 1}])"), "faults[0]: needs exactly one of"},
      {Faults(R"([{"on": "vmnic0", "errno": "EWHAT"}])"), "faults[0].errno: \"EWHAT\""},
      {Faults(R"([{"on": "vmnic0", "errno": "EIO", "nth": 0}])"), "faults[0].nth: counts from 1"},
      {Faults(R"([{"on": "vmnic0", "errno": "EIO", "nth": 2, "skip": 1}])"),
       "faults[0].nth: is given with \"skip\" or \"count\""},
      // Network views of a function.
      {Host(Adapter("", R"(, "ipv6": [{"address": "10.0.0.1"}])")),
       "functions[0].ipv6[0].address: \"10.0.0.1\" is not an IPv6 address"},
      {Host(Adapter("", R"(, "ipv6": [{"address": "::1", "prefix": 129}])")), "functions[0].ipv6[0].prefix: must be 128"},
      {Host(Adapter("", R"(, "ipv6": [{"address": "::1", "lease": {"valid": 1}}])")),
       "functions[0].ipv6[0].lease.start: is required"},
      {Host(Adapter("", R"(, "ipv6_routes": [{"destination": "::"}])")),
       "functions[0].ipv6_routes[0].next_hop: is required"},
      {Host(Adapter("", R"(, "dhcp": {"expire": 1})")), "functions[0].dhcp: needs an \"ipv4\" address"},
      {Host(Adapter("", R"(, "ipv4": {"address": "10.0.0.1", "netmask": "255.0.0.0"},
                          "dhcp": {"client": "dhcpcd", "expire": 1})")),
       "functions[0].dhcp.leased_from: is required"},
      {R"({"host": {"nqn": "a\nb"}, "adapters": []})", "host.nqn: must be one line"},
      // Host files.
      {Files(R"([{"path": "proc/mounts", "text": ""}])"), "host_files[0].path: \"proc/mounts\" is not an absolute host path"},
      {Files(R"([{"path": "/proc/../etc/passwd", "text": ""}])"), "host_files[0].path: \"/proc/../etc/passwd\" is not"},
      {Files(R"([{"path": "/proc//mounts", "text": ""}])"), "host_files[0].path: \"/proc//mounts\" is not"},
      {Files(R"([{"path": "/proc/mounts/", "text": ""}])"), "host_files[0].path: \"/proc/mounts/\" is not"},
      {Files(R"([{"path": "/sim/state/x", "text": ""}])"), "host_files[0].path: lies in the simulator's own folder /sim"},
      {Files(R"([{"path": "/proc/mounts"}])"), "host_files[0]: needs exactly one of"},
      {Files(R"([{"path": "/proc/mounts", "text": "", "folder": true}])"), "host_files[0]: needs exactly one of"},
      {Files(R"([{"path": "/dev/mem", "size": 16, "mode": 4095}])"), "host_files[0].mode: is not a file mode"},
      {Files(R"([{"path": "/dev/mem", "file": "../mem"}])"), "host_files[0].file: \"../mem\" is not a path inside"},
      {Files(R"([{"path": "/proc/mounts", "text": ""}, {"path": "/proc/mounts", "text": ""}])"),
       "host_files[1].path: \"/proc/mounts\" is also placed by host_files[0]"},
      {Files(R"([{"path": "/proc/net", "text": ""}, {"path": "/proc/net/if_inet6", "text": ""}])"),
       "host_files[1].path: lies below the file \"/proc/net\" of host_files[0]"},
  };
  for (const Case& c : cases) {
    sim::LoadResult r = sim::ParseHost(c.json, "host.json", "/h");
    // A refusal must leave no host at all, so a caller can tell success from failure by r.host
    // alone.
    EXPECT_FALSE(r.host) << c.json;
    // The text may stand anywhere in the error, so this does not prove that the path is complete.
    // The next test compares from the first character for that.
    EXPECT_NE(r.error.find(c.message), std::string::npos) << "got: " << r.error << "\nwanted: " << c.message;
  }
}

// A function that reads more keys than a reader keeps without allocating.
const char* kManyKeys = R"(, "nic": true, "device_id": 1, "permanent_mac": "00-0E-1E-AB-CD-EF", "mtu": 9000,
    "phy_address": 2, "irq": 3, "pcie_link": {"width": 8}, "self_test": [0], "rings": {}, "wake_on_lan": false,
    "stat_counts": {}, "stat_values": {}, "driver": {"name": "pwf2x")";

// Paths are made only for a refusal; each names the whole way down, through array items and
// objects at any depth, whichever reader refuses.
TEST(DescriptionTest, ARefusalNamesTheWholePath) {
  // The comma comes first because this text is appended to an adapter written out by hand in one
  // case below. That adapter has two ports and uses "vmnic2" and "vmnic3", so "vmnic1" does not
  // clash, and the refusal has to name ports[1] of adapters[0] although another adapter follows.
  std::string second = ",";
  second += Adapter("", "", "vmnic1", "10g", "0x3d");
  // Values written in hexadecimal are reported in decimal: "0x4000" is 16384, one above the
  // highest unit 16383, and "0x11170" is 70000. Repeats are found by value as well, so 16383 and
  // "0x3fff" in one target are the same unit.
  struct Case {
    std::string json;
    // The start of the error, from the file name on. Unlike the messages of the test before, it
    // must hold the full path.
    const char* error;
  } cases[] = {
      {Host(Adapter() + "," + Adapter("", Fcoe(R"("targets": [{"wwpn": 1}, {"wwpn": 2, "luns": [{"lun": 0}, {"lun": "0x4000"}]}])"),
                                       "vmnic1", "10g", "0x3d")),
       "host.json: adapters[1].ports[0].functions[0].fcoe.targets[1].luns[1].lun: number 16384 is above 16383"},
      {Host(Adapter("", Fcoe(R"("targets": [{"wwpn": 1, "luns": [{"lun": 0}, 7]}])"))),
       "host.json: adapters[0].ports[0].functions[0].fcoe.targets[0].luns[1]: expected an object, got an integer"},
      {Host(Adapter("", Fcoe(R"("targets": [{"wwpn": "0x", "luns": []}])"))),
       "host.json: adapters[0].ports[0].functions[0].fcoe.targets[0].wwpn: expected a number, got the text \"0x\""},
      // A unit twice in one target (the same unit in another target is another unit).
      {Host(Adapter("", Fcoe(R"("targets": [{"wwpn": 1, "luns": [{"lun": 3}]},
                                             {"wwpn": 2, "luns": [{"lun": 3}, {"lun": 16383}, {"lun": "0x3"}]}])"))),
       "host.json: adapters[0].ports[0].functions[0].fcoe.targets[1].luns[2].lun: appears twice in the target"},
      {Host(Adapter("", Fcoe(R"("targets": [{"wwpn": 1, "luns": [{"lun": 16383}, {"lun": 0}, {"lun": "0x3fff"}]}])"))),
       "host.json: adapters[0].ports[0].functions[0].fcoe.targets[0].luns[2].lun: appears twice in the target"},
      {Host(Adapter() + "," + Adapter("", R"(, "mac": "00:0e:1e:00:00:011")", "vmnic1", "10g", "0x3d")),
       "host.json: adapters[1].ports[0].functions[0].mac: expected a MAC address such as \"00:0e:1e:00:00:01\""},
      {Host(Adapter("", R"(, "permanent_mac": 5)")),
       "host.json: adapters[0].ports[0].functions[0].permanent_mac: expected a MAC address text, got an integer"},
      {Host(Adapter(R"(, "pci": {"vendor": "0x11170", "device": 1, "subsystem_vendor": 1, "subsystem": 1})")),
       "host.json: adapters[0].pci.vendor: number 70000 is above 65535"},
      {Host(Adapter("", std::string(kManyKeys) + R"(, "date": 1})")),
       "host.json: adapters[0].ports[0].functions[0].driver.date: unknown key"},
      {Host(Adapter("", std::string(kManyKeys) + R"(}, "x": 1)")), "host.json: adapters[0].ports[0].functions[0].x: unknown key"},
      {Host(R"({"name": "b", "family": "10g", "pci": {"vendor": 1, "device": 1, "subsystem_vendor": 1, "subsystem": 1},
                "location": {"bus": 1}, "ports": [
                  {"functions": [{"function": 0, "interface": "vmnic2", "mac": "00:0e:1e:00:00:02"}]},
                  {"link": 1, "functions": [{"function": 1, "interface": "vmnic3", "mac": "00:0e:1e:00:00:03"}]}]})" + second),
       "host.json: adapters[0].ports[1].link: expected an object, got an integer"},
      {Host(Adapter()) + "x", "host.json: (top): not valid JSON"},
  };
  for (const Case& c : cases) {
    sim::LoadResult r = sim::ParseHost(c.json, "host.json", "/h");
    EXPECT_FALSE(r.host) << c.json;
    // Cutting the error to the expected length compares only its beginning, so more detail may
    // follow, for example after "not valid JSON". An error that is too short is simply unequal.
    EXPECT_EQ(r.error.substr(0, std::string(c.error).size()), c.error) << c.json;
  }
  // kManyKeys ends inside the "driver" object, and the added brace closes it. Loading this shows
  // that the long list of keys is valid in itself, so the two refusals above that use it come from
  // the added "date" and "x" and not from the list.
  sim::LoadResult r = sim::ParseHost(Host(Adapter("", std::string(kManyKeys) + "}")), "host.json", "/h");
  ASSERT_TRUE(r.host) << r.error;
  // The host's list holds pointers to the functions, hence the dereference. at() throws on an
  // empty list where plain indexing would read past its end.
  const sim::Function& fn = *r.host->functions.at(0);
  // The description gives this address as "00-0E-1E-AB-CD-EF", so dashes and capital letters are
  // read the same as colons and small letters.
  EXPECT_EQ(fn.permanent_mac, (std::array<std::uint8_t, 6>{0x00, 0x0e, 0x1e, 0xab, 0xcd, 0xef}));
  // The address in use is still the one Adapter writes, so reading "permanent_mac" has not
  // overwritten it.
  EXPECT_EQ(fn.mac, (std::array<std::uint8_t, 6>{0x00, 0x0e, 0x1e, 0x00, 0x00, 0x01}));
  EXPECT_EQ(fn.mtu, 9000u);
  EXPECT_FALSE(fn.wake_on_lan);
}

TEST(DescriptionTest, FaultAimsAndHostFilesAreRead) {
  // The text is a raw literal, so the \n in the "/proc/mounts" entry reaches the loader as a JSON
  // escape and is turned into a line break there, not by the compiler.
  sim::LoadResult r = sim::ParseHost(
      Host(Adapter() + "," + NativeAdapter(), R"(, "faults": [
         {"on": "vmnic0", "request": "private.3", "address": "0xa2b4", "errno": "EIO", "nth": 3},
         {"on": "lka", "request": "nvm.read", "offsets": {"first": 256, "last": 511}, "rc": 5}],
       "host_files": [{"path": "/proc/mounts", "text": "sysfs /sys sysfs rw 0 0\n"},
                      {"path": "/dev/mem", "size": 1024, "fill": 0, "patches": [{"offset": 16, "bytes": "5f534d5f"}],
                       "mode": "0600"},
                      {"path": "/sys/class/scsi_host/host3", "folder": true}])"),
      "host.json", "/h");
  ASSERT_TRUE(r.host) << r.error;
  // The entries are read by position below, so a wrong count has to stop the test first. The
  // faults keep the order of the description.
  ASSERT_EQ(r.host->faults.size(), 2u);
  const sim::Fault& reg = r.host->faults[0];
  EXPECT_EQ(reg.address, 0xa2b4u);
  // "nth" is not kept as such but turned into a skip and a count: 3 means let two matching
  // requests pass and hit one. That is why nth counts from 1, and why it is refused beside "skip"
  // or "count".
  EXPECT_EQ(reg.skip, 2u);
  EXPECT_EQ(reg.count, 1u);
  const sim::Fault& nvm = r.host->faults[1];
  EXPECT_EQ(nvm.first, 256u);
  // The end of the range is inclusive: 511 is the last offset aimed at, so the range 256 to 511
  // covers 256 bytes.
  EXPECT_EQ(nvm.last, 511u);
  // A piece reaches the range when any of its bytes lies in it.
  sim::Access piece;
  // Each entry is an offset, a length and whether the fault aims at it. Length 256 from 0 covers 0
  // to 255 and stops just short of the range, while 257 reaches byte 256. One byte at 511 is the
  // last inside, and a piece from 512 starts just past it. An error of one at either end would
  // turn one of these round.
  for (auto [offset, length, aimed] : {std::tuple{0u, 256u, false}, std::tuple{0u, 257u, true},
                                       std::tuple{511u, 1u, true}, std::tuple{512u, 1024u, false}}) {
    piece.offset = offset;
    piece.length = length;
    // The failure message gives the offset and length, since the line alone would not tell which
    // of the four pieces went wrong.
    EXPECT_EQ(nvm.Aims(piece), aimed) << offset << "+" << length;
  }
  ASSERT_EQ(r.host->files.size(), 3u);
  EXPECT_EQ(r.host->files[1].image.size, 1024u);
  // The mode is the text "0600" in the description and is read as octal, giving 384 in decimal.
  // Read as a decimal number it would be 600, which is a different set of permission bits.
  EXPECT_EQ(r.host->files[1].mode, 0600u);
  // An entry with "folder": true needs no text, size or file: "folder" is itself one of the
  // choices of which exactly one must be given.
  EXPECT_EQ(r.host->files[2].kind, sim::HostFile::Kind::kFolder);
}

// This goes through the real program instead of ParseHost, to check what a caller of the command
// sees: the exit status and the exact text on standard error.
TEST(DescriptionTest, SimhostRefusesABadDescriptionWithStatusTwo) {
  std::string dir = MakeScratchDir();
  // The program is given only the scratch folder and finds the description below it at
  // sim/host.json, so the file has to be written at that place.
  WriteFile(dir + "/sim/host.json", Host(Adapter(R"(, "colour": "red")")));
  // SKELDER_SIMHOST comes from outside this code and expands to the program to run. Standard error
  // goes to a file in the scratch folder so that it can be compared afterwards.
  std::string cmd = std::string(SKELDER_SIMHOST) + " check " + dir + " 2>" + dir + "/err";
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only if the
  // process ended by itself, so that is asserted first; a shell killed by a signal stops the test
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  // The whole output is compared, so one line with its line break is all the program may print
  // there. The path is the full one because here the program, not the test, chooses the name that
  // the error opens with.
  EXPECT_EQ(ReadFile(dir + "/err"),
            "skelder-simhost: " + dir + "/sim/host.json: adapters[0].colour: unknown key\n");
}

}  // namespace
}  // namespace skelder::testing
