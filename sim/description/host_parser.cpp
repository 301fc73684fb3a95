// The host description's top level: host facts, adapters, ports, functions and faults. The
// family objects ("current", "10g", "gigabit") and the storage objects ("iscsi", "fcoe") have
// parsers of their own (parsers.h).

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <set>
#include <tuple>
#include <utility>

#include "sim/description/common.h"
#include "sim/description/parsed_form.h"
#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/folder_files.h"
#include "sim/loader.h"
#include "sim/models/node_model.h"

namespace skelder::sim {
namespace {

struct FamilyRow {
  const char* word;
  Family family;
  const char* object;  // the family's own object in the adapter
  void (*parse)(ObjectReader&, Adapter&);
  const char* default_driver;
};

constexpr FamilyRow kFamilies[] = {
    {"current", Family::kCurrent, "current", ParseCurrentFamily, "reviduv"},
    {"10g", Family::kTenGig, "10g", ParseTenGigFamily, "pwf2x"},
    {"gigabit", Family::kGigabit, "gigabit", ParseGigabitFamily, "pwf2"},
    {"other", Family::kOther, nullptr, nullptr, "ruvd"},
};

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

std::array<std::uint8_t, 4> ReadIpv4(ObjectReader& r, const char* key) {
  std::string text = r.String(key);
  std::array<std::uint8_t, 4> out{};
  if (::inet_pton(AF_INET, text.c_str(), out.data()) != 1) r.Fail(key, "\"" + text + "\" is not an IPv4 address");
  return out;
}

// An interface name as the host's network stack takes it; ':' marks an alias ("vmnic1:1"),
// which discovery passes over.
bool InterfaceName(const std::string& name) {
  if (name == "." || name == "..") return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-' && c != ':') return false;
  }
  return true;
}

void ParseFacts(ObjectReader& r, HostFacts* f) {
  f->hostname = r.String("hostname", f->hostname);
  f->sysname = r.String("sysname", f->sysname);
  f->kernel_release = r.String("kernel_release", f->kernel_release);
  f->machine = r.String("machine", f->machine);
  f->esxi_version = r.String("esxi_version", f->esxi_version);
  f->euid = r.U32("euid", f->euid);
  f->time = r.I64("time", f->time);
  f->boot_time = r.I64("boot_time", f->boot_time);
  if (f->boot_time < 0) r.Fail("boot_time", "is before the epoch");
  f->nqn = r.String("nqn", f->nqn);
  if (f->nqn.find_first_of(std::string("\n\0", 2)) != std::string::npos) r.Fail("nqn", "must be one line");
  if (const Document* drivers = r.Array("storage_drivers")) {
    static const std::set<std::string> kStorageDrivers = {"zori", "dorvi", "zornativefc", "vyk_fcoe", "pwf2i", "tuo", "pwf2fc"};
    for (std::size_t i = 0; i < drivers->size(); ++i) {
      const Document& d = (*drivers)[i];
      if (!d.is_string() || kStorageDrivers.count(d.get<std::string>()) == 0) {
        throw DescriptionError(Index(r.PathOf("storage_drivers"), i), "is not a storage driver's name");
      }
      f->storage_drivers.push_back(d.get<std::string>());
    }
  }
  r.Finish();
}

void ParseLink(ObjectReader& r, Link* link) {
  link->up = r.Bool("up", link->up);
  link->speed_mbps = r.U32("speed", link->speed_mbps);
  const std::string duplex = r.Word("duplex", {"full", "half", "unknown"}, "full");
  link->full_duplex = duplex == "full";
  link->duplex_known = duplex != "unknown";
  link->autoneg = r.Bool("autoneg", link->autoneg);
  link->port = r.U8("port", link->port);
  link->port_type_bits = r.U32("port_type_bits", link->port_type_bits);
  link->port_attribute = r.U8("port_attribute", link->port_attribute);
  link->supported = r.U32("supported", link->supported);
  r.Finish();
}

void ParseFunction(ObjectReader& r, const FamilyRow& family, Function* fn) {
  fn->number = r.U8("function");
  fn->nic = r.Bool("nic", true);
  fn->interface = r.String("interface", "");
  if (fn->nic && fn->interface.empty()) r.Fail("interface", "is required for a NIC function");
  if (fn->interface.size() > 15) r.Fail("interface", "is longer than 15 characters");
  if (!fn->interface.empty() && !InterfaceName(fn->interface)) {
    r.Fail("interface", "must be letters, digits, '_', '.', '-' or ':', and not \".\" or \"..\"");
  }
  fn->device_id = r.U16("device_id", 0);
  std::optional<std::array<std::uint8_t, 6>> mac = r.Mac("mac");
  if (!mac) r.Fail("mac", "is required");
  fn->mac = *mac;
  fn->permanent_mac = r.Mac("permanent_mac").value_or(fn->mac);
  fn->mtu = r.U32("mtu", 1500);
  fn->phy_address = r.U8("phy_address", 1);
  fn->irq = r.U32("irq", 0);
  if (std::optional<ObjectReader> link = r.Object("pcie_link")) {
    fn->pcie_width = link->U8("width", static_cast<std::uint8_t>(fn->pcie_width));
    fn->pcie_speed_code = link->U8("speed", static_cast<std::uint8_t>(fn->pcie_speed_code));
    if (fn->pcie_width > 63 || fn->pcie_speed_code > 15) link->Fail("width", "does not fit the link status field");
    link->Finish();
  }
  if (const Document* results = r.Array("self_test")) {
    for (std::size_t i = 0; i < results->size(); ++i) {
      fn->extras.Make().self_test.push_back(ReadUnsigned((*results)[i], r.PathOf("self_test") + "[" + std::to_string(i) + "]",
                                           UINT64_MAX));
    }
  }
  if (std::optional<ObjectReader> rg = r.Object("rings")) {
    fn->rings.rx_max = rg->U32("rx_max", fn->rings.rx_max);
    fn->rings.tx_max = rg->U32("tx_max", fn->rings.tx_max);
    fn->rings.rx = rg->U32("rx", std::min(fn->rings.rx, fn->rings.rx_max));
    fn->rings.tx = rg->U32("tx", std::min(fn->rings.tx, fn->rings.tx_max));
    if (fn->rings.rx > fn->rings.rx_max) rg->Fail("rx", "is above rx_max");
    if (fn->rings.tx > fn->rings.tx_max) rg->Fail("tx", "is above tx_max");
    rg->Finish();
  }
  fn->wake_on_lan = r.Bool("wake_on_lan", true);
  if (std::optional<ObjectReader> sc = r.Object("stat_counts")) {
    for (auto [key, field] : {std::pair{"drvinfo", &StatCounts::drvinfo}, std::pair{"stats", &StatCounts::stats},
                              std::pair{"strings", &StatCounts::strings}}) {
      if (sc->Has(key)) fn->extras.Make().stat_counts.*field = sc->U32(key);
    }
    sc->Finish();
  }
  if (const Document* values = r.Value("stat_values")) {
    if (!values->is_object()) r.Fail("stat_values", "must be an object of counter names and values");
    for (auto it = values->begin(); it != values->end(); ++it) {
      fn->extras.Make().stat_values[it.key()] = ReadUnsigned(it.value(), r.PathOf("stat_values") + "." + it.key(), UINT64_MAX);
    }
  }
  DriverInfo driver{family.default_driver, "1.0.0", ""};
  if (std::optional<ObjectReader> d = r.Object("driver")) {
    driver.name = d->String("name", driver.name);
    driver.version = d->String("version", driver.version);
    driver.firmware = d->String("firmware", "");
    d->Finish();
  }
  fn->driver = std::make_shared<const DriverInfo>(std::move(driver));
  if (std::optional<ObjectReader> ip = r.Object("ipv4")) {
    fn->ipv4.present = true;
    fn->ipv4.address = ReadIpv4(*ip, "address");
    fn->ipv4.netmask = ReadIpv4(*ip, "netmask");
    ip->Finish();
  }
  ParseFunctionNetwork(r, *fn);
  if (std::optional<ObjectReader> s = r.Object("iscsi")) ParseIscsiFunction(*s, *fn);
  if (std::optional<ObjectReader> s = r.Object("fcoe")) ParseFcoeFunction(*s, *fn);
  r.Finish();
}

void ParseAdapter(ObjectReader& r, std::size_t index, Adapter* a) {
  a->name = r.String("name", "adapter" + std::to_string(index));
  if (a->name.empty() || a->name.find_first_of("/ ") != std::string::npos || a->name[0] == '.') {
    r.Fail("name", "must be a non-empty word without '/' or blanks");
  }
  a->keep_state = r.Bool("keep_state", false);
  std::string word = r.Word("family", {"current", "10g", "gigabit", "other"});
  const FamilyRow* family = nullptr;
  for (const FamilyRow& row : kFamilies) {
    if (word == row.word) family = &row;
  }
  a->family = family->family;

  std::optional<ObjectReader> pci = r.Object("pci");
  if (!pci) r.Fail("pci", "is required");
  a->ids.vendor = pci->U16("vendor");
  a->ids.device = pci->U16("device");
  a->ids.subsystem_vendor = pci->U16("subsystem_vendor");
  a->ids.subsystem = pci->U16("subsystem");
  a->ids.revision = pci->U8("revision", 0);
  pci->Finish();

  std::optional<ObjectReader> loc = r.Object("location");
  if (!loc) r.Fail("location", "is required");
  a->domain = loc->U16("domain", 0);
  a->bus = loc->U8("bus");
  a->device = loc->U8("device", 0);
  if (a->device > 31) loc->Fail("device", "must be 31 or less");
  loc->Finish();

  a->bar0 = r.Unsigned("bar0", std::numeric_limits<std::uint64_t>::max(),
                       0x380000000000ULL + 0x10000000ULL * index);

  for (const FamilyRow& row : kFamilies) {
    if (row.object == nullptr || !r.Has(row.object)) continue;
    if (row.family != a->family) r.Fail(row.object, "belongs to family \"" + std::string(row.word) + "\"");
    std::optional<ObjectReader> sub = r.Object(row.object);
    row.parse(*sub, *a);
  }

  const Document* ports = r.Array("ports");
  if (ports == nullptr) r.Fail("ports", "is required");
  std::set<std::uint32_t> numbers;
  a->ports.resize(ports->size());
  for (std::size_t p = 0; p < ports->size(); ++p) {
    ObjectReader pr((*ports)[p], r, "ports", p);
    Port& port = a->ports[p];
    port.index = static_cast<std::uint32_t>(p);
    if (std::optional<ObjectReader> link = pr.Object("link")) ParseLink(*link, &port.link);
    const Document* fns = pr.Array("functions");
    if (fns == nullptr) pr.Fail("functions", "is required");
    port.functions.resize(fns->size());
    for (std::size_t f = 0; f < fns->size(); ++f) {
      ObjectReader fr((*fns)[f], pr, "functions", f);
      Function& fn = port.functions[f];
      ParseFunction(fr, *family, &fn);
      if (fn.device_id == 0) fn.device_id = a->ids.device;
      fn.native = a->family == Family::kCurrent || (a->family == Family::kTenGig && a->ten_gig->native);
      if (!numbers.insert(fn.number).second) {
        throw DescriptionError(fr.PathOf("function"), "function " + std::to_string(fn.number) + " appears twice in the adapter");
      }
      if (a->device + fn.number / 8 > 31) throw DescriptionError(fr.PathOf("function"), "lies beyond device 31 of the bus");
    }
    pr.Finish();
  }
  r.Finish();
}

int ErrnoNamed(const std::string& name) {
  static const std::pair<const char*, int> kNames[] = {
      {"EIO", EIO},         {"ENODEV", ENODEV}, {"ENOENT", ENOENT}, {"EBUSY", EBUSY},   {"EINVAL", EINVAL},
      {"EPERM", EPERM},     {"EACCES", EACCES}, {"ENXIO", ENXIO},   {"EAGAIN", EAGAIN}, {"EOPNOTSUPP", EOPNOTSUPP},
      {"ETIMEDOUT", ETIMEDOUT}, {"EFAULT", EFAULT}, {"ENOMEM", ENOMEM}};
  for (const auto& [n, v] : kNames) {
    if (name == n) return v;
  }
  return 0;
}

// The aim of a fault: a register address, or an offset range (both ends included), each only on
// a request whose records carry it.
void ParseAim(ObjectReader& r, const KnownRequest* request, Fault* f) {
  auto needs = [&](const char* key, unsigned kind) {
    if (request == nullptr) r.Fail(key, "needs a \"request\" to aim at");
    if ((request->aims & kind) == 0) r.Fail(key, "\"" + request->name + "\" requests carry no " +
                                                 (kind == kAimAddress ? "register address" : "offset range"));
  };
  if (r.Has("address")) {
    needs("address", kAimAddress);
    f->address = r.Unsigned("address", UINT64_MAX, std::nullopt);
  }
  if (std::optional<ObjectReader> range = r.Object("offsets")) {
    needs("offsets", kAimRange);
    f->first = range->Unsigned("first", UINT64_MAX, std::nullopt);
    f->last = range->Unsigned("last", UINT64_MAX, *f->first);
    if (f->last < *f->first) range->Fail("last", "lies before \"first\"");
    range->Finish();
  }
}

void ParseFaults(ObjectReader& root, Host& host) {
  const Document* faults = root.Array("faults");
  if (faults == nullptr) return;
  std::vector<Fault> list;
  for (std::size_t i = 0; i < faults->size(); ++i) {
    ObjectReader r((*faults)[i], root, "faults", i);
    Fault f;
    f.on = r.String("on");
    std::vector<KnownRequest> known = KnownRequestsOf(host, f.on);
    if (known.empty()) r.Fail("on", "\"" + f.on + "\" names no interface, adapter or loaded driver of this host");
    f.request = r.String("request", "");
    const KnownRequest* request = nullptr;
    for (const KnownRequest& k : known) {
      if (k.name == f.request) request = &k;
    }
    if (!f.request.empty() && request == nullptr) {
      r.Fail("request", "\"" + f.request + "\" is not a request \"" + f.on + "\" answers");
    }
    ParseAim(r, request, &f);
    int effects = 0;
    if (r.Has("errno")) {
      ++effects;
      f.effect = Fault::Effect::kErrno;
      std::string name = r.String("errno");
      f.value = ErrnoNamed(name);
      if (f.value == 0) r.Fail("errno", "\"" + name + "\" is not an errno name this host knows");
    }
    if (r.Has("rc")) {
      ++effects;
      f.effect = Fault::Effect::kRc;
      f.value = static_cast<int>(r.U32("rc"));
      if (f.value == 0) r.Fail("rc", "must not be 0");
    }
    if (r.Has("driver_status")) {
      ++effects;
      f.effect = Fault::Effect::kDriverStatus;
      f.value = static_cast<int>(r.U32("driver_status"));
    }
    if (r.Has("busy")) {
      ++effects;
      f.effect = Fault::Effect::kBusy;
      if (!r.Bool("busy")) r.Fail("busy", "must be true");
    }
    if (effects != 1) throw DescriptionError(r.path(), "needs exactly one of \"errno\", \"rc\", \"driver_status\", \"busy\"");
    if (r.Has("nth")) {
      if (r.Has("skip") || r.Has("count")) r.Fail("nth", "is given with \"skip\" or \"count\"");
      std::uint32_t nth = r.U32("nth");
      if (nth == 0) r.Fail("nth", "counts from 1");
      f.skip = nth - 1;
      f.count = 1;
    } else {
      f.skip = r.U32("skip", 0);
      f.count = r.U32("count", 0);
    }
    r.Finish();
    list.push_back(std::move(f));
  }
  host.faults = std::move(list);
}

void ParseCutShort(ObjectReader& root, Host& host) {
  std::optional<ObjectReader> r = root.Object("cut_short");
  if (!r) return;
  CutShortDescription& c = host.cut_short;
  if (r->Has("write")) {
    const std::string name = r->String("write");
    c.write = CutShort::KindNamed(name);
    if (!c.write) r->Fail("write", "\"" + name + "\" is not \"replace\", \"image\", \"state\" or \"append\"");
    c.nth = r->U32("nth");
    if (c.nth == 0) r->Fail("nth", "counts from 1");
  } else if (r->Has("nth")) {
    r->Fail("nth", "is given without \"write\"");
  }
  c.list = r->Bool("list", false);
  r->Finish();
}

// An absolute host path without empty, "." or ".." parts, outside the simulator's own /sim.
std::string ReadHostPath(ObjectReader& r) {
  std::string path = r.String("path");
  bool bad = path.size() < 2 || path[0] != '/' || path.back() == '/';
  for (std::size_t start = 1; !bad && start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    bad = part.empty() || part == "." || part == "..";
    for (char c : part) bad = bad || static_cast<unsigned char>(c) < 0x20;
    start = end + 1;
  }
  if (bad) r.Fail("path", "\"" + path + "\" is not an absolute host path (without \".\", \"..\" or empty parts)");
  if (path == "/sim" || path.compare(0, 5, "/sim/") == 0) r.Fail("path", "lies in the simulator's own folder /sim");
  return path;
}

void ParseHostFiles(ObjectReader& root, Host& host) {
  const Document* files = root.Array("host_files");
  if (files == nullptr) return;
  std::map<std::string, std::size_t> paths;
  for (std::size_t i = 0; i < files->size(); ++i) {
    ObjectReader r((*files)[i], root, "host_files", i);
    HostFile f;
    f.path = ReadHostPath(r);
    int kinds = 0;
    if (r.Has("text")) {
      ++kinds;
      f.kind = HostFile::Kind::kText;
      f.text = r.String("text");
      if (f.text.size() > kMaxImageSize) r.Fail("text", "is longer than " + std::to_string(kMaxImageSize) + " bytes");
    }
    if (r.Has("file") || r.Has("size")) {
      ++kinds;
      f.kind = HostFile::Kind::kImage;
      ParseImageKeys(r, &f.image);
    }
    if (r.Has("folder")) {
      ++kinds;
      f.kind = HostFile::Kind::kFolder;
      if (!r.Bool("folder")) r.Fail("folder", "must be true");
    }
    if (kinds != 1) throw DescriptionError(r.path(), "needs exactly one of \"text\", \"file\" or \"size\", \"folder\"");
    f.mode = r.U32("mode", 0644);
    if (f.mode > 0777) r.Fail("mode", "is not a file mode (at most 0777)");
    r.Finish();
    auto [it, added] = paths.emplace(f.path, i);
    if (!added) r.Fail("path", "\"" + f.path + "\" is also placed by " + Index("host_files", it->second));
    host.files.push_back(std::move(f));
  }
  // A file cannot also be the folder of another.
  for (const HostFile& f : host.files) {
    if (f.kind == HostFile::Kind::kFolder) continue;
    auto next = paths.upper_bound(f.path);
    if (next != paths.end() && next->first.compare(0, f.path.size() + 1, f.path + "/") == 0) {
      throw DescriptionError(Index("host_files", next->second) + ".path",
                             "lies below the file \"" + f.path + "\" of " + Index("host_files", paths[f.path]));
    }
  }
}

void ParseSemSets(ObjectReader& root, Host& host) {
  const Document* sets = root.Array("sem_sets");
  if (sets == nullptr) return;
  std::map<std::uint32_t, std::size_t> keys;
  for (std::size_t i = 0; i < sets->size(); ++i) {
    ObjectReader r((*sets)[i], root, "sem_sets", i);
    SemSetDescription set;
    if (!r.Has("key")) r.Fail("key", "is required");
    set.key = r.U32("key");
    if (set.key == 0 || set.key == 0xFFFFFFFF) r.Fail("key", "is no fixed key (0 and -1 are none)");
    set.semaphores = r.U32("semaphores", 1);
    if (set.semaphores == 0 || set.semaphores > 64) r.Fail("semaphores", "is not 1 to 64");
    set.mode = r.U32("mode", 0666);
    if (set.mode > 0777) r.Fail("mode", "is not a set mode (at most 0777)");
    r.Finish();
    auto [it, added] = keys.emplace(set.key, i);
    if (!added) r.Fail("key", "is also used by " + Index("sem_sets", it->second));
    host.sem_sets.push_back(set);
  }
}

std::string FunctionPath(std::size_t a, std::size_t p, std::size_t f) {
  return "adapters[" + std::to_string(a) + "].ports[" + std::to_string(p) + "].functions[" + std::to_string(f) + "]";
}

// The virtual N_Ports of a function's FCoE port are HBAs of their own, with host numbers of their
// own.
void AssignVportHostNumbers(FcoeFunction& fcoe, std::uint32_t& next_host_no) {
  fcoe.vport_host_nos.clear();
  for (std::uint32_t i = 0; i < fcoe.npiv_vports; ++i) fcoe.vport_host_nos.push_back(next_host_no++);
}

void CheckHost(Host& host) {
  struct Where {
    std::size_t a, p, f;
  };
  std::unordered_map<std::string_view, Where> interfaces;
  std::unordered_map<std::string_view, std::size_t> names;
  std::unordered_map<std::uint64_t, Where> locations;
  interfaces.reserve(host.functions.size());
  locations.reserve(host.functions.size());
  // Explicit storage host numbers: unique; the others follow the highest.
  std::uint32_t next_host_no = 1;
  std::unordered_map<std::uint32_t, std::string> host_nos;
  for (std::size_t ai = 0; ai < host.adapters.size(); ++ai) {
    const Adapter& a = *host.adapters[ai];
    for (std::size_t pi = 0; pi < a.ports.size(); ++pi) {
      for (std::size_t fi = 0; fi < a.ports[pi].functions.size(); ++fi) {
        const Function& f = a.ports[pi].functions[fi];
        for (auto [enabled, no, key] : {std::tuple{f.iscsi->enabled, f.iscsi->host_no, ".iscsi.host_no"},
                                        std::tuple{f.fcoe->enabled, f.fcoe->host_no, ".fcoe.host_no"}}) {
          if (!enabled || no == 0) continue;
          std::string here = FunctionPath(ai, pi, fi) + key;
          auto [it, added] = host_nos.emplace(no, here);
          if (!added) throw DescriptionError(here, "host number " + std::to_string(no) + " is also given at " + it->second);
          if (no >= next_host_no) next_host_no = no + 1;
        }
      }
    }
  }
  for (std::size_t ai = 0; ai < host.adapters.size(); ++ai) {
    Adapter& a = *host.adapters[ai];
    auto named = names.emplace(a.name, ai);
    if (!named.second) {
      throw DescriptionError(Index("adapters", ai) + ".name", "adapter name \"" + a.name + "\" is also used by " +
                                                                 Index("adapters", named.first->second));
    }
    for (std::size_t pi = 0; pi < a.ports.size(); ++pi) {
      for (std::size_t fi = 0; fi < a.ports[pi].functions.size(); ++fi) {
        Function& f = a.ports[pi].functions[fi];
        Where here{ai, pi, fi};
        if (!f.interface.empty()) {
          auto it = interfaces.emplace(f.interface, here);
          if (!it.second) {
            const Where& w = it.first->second;
            throw DescriptionError(FunctionPath(ai, pi, fi) + ".interface",
                                   "duplicate interface name \"" + f.interface + "\" (also at " +
                                       FunctionPath(w.a, w.p, w.f) + ")");
          }
        }
        std::uint64_t loc = (std::uint64_t{a.domain} << 32) | (a.bus << 16) | (f.PciDevice() << 8) | f.PciFunction();
        auto it = locations.emplace(loc, here);
        if (!it.second) {
          const Where& w = it.first->second;
          throw DescriptionError(FunctionPath(ai, pi, fi) + ".function",
                                 "PCI location is also used by " + FunctionPath(w.a, w.p, w.f));
        }
        if (f.iscsi->enabled && f.iscsi->host_no == 0) f.iscsi.Make().host_no = next_host_no++;
        if (f.fcoe->enabled && f.fcoe->host_no == 0) f.fcoe.Make().host_no = next_host_no++;
        if (f.fcoe->enabled) AssignVportHostNumbers(f.fcoe.Make(), next_host_no);
      }
    }
  }
}

}  // namespace

LoadResult ParseHost(std::string_view text, const std::string& file, const std::string& root) {
  LoadResult result;
  auto host = std::make_unique<Host>();
  host->root = root;
  NamedFileList named(&host->named_files);
  try {
    // The document's nodes come from the store and go with it, after the document.
    DocumentStore store;
    Document doc;
    try {
      doc = ParseDocument(text);
    } catch (const Document::exception& e) {
      // Syntax errors, and numbers out of every range ("1e999").
      throw DescriptionError("", std::string("not valid JSON: ") + e.what());
    }
    ObjectReader r(doc, "");
    if (std::optional<ObjectReader> facts = r.Object("host")) ParseFacts(*facts, &host->facts);
    if (std::optional<ObjectReader> bios = r.Object("bios")) ParseBiosArea(*bios, &host->bios);
    const Document* adapters = r.Array("adapters");
    if (adapters == nullptr) r.Fail("adapters", "is required");
    for (std::size_t i = 0; i < adapters->size(); ++i) {
      auto a = std::make_unique<Adapter>();
      ObjectReader ar((*adapters)[i], r, "adapters", i);
      ParseAdapter(ar, i, a.get());
      host->adapters.push_back(std::move(a));
    }
    host->Index();
    CheckHost(*host);
    ParseFaults(r, *host);
    ParseCutShort(r, *host);
    ParseHostFiles(r, *host);
    ParseSemSets(r, *host);
    r.Finish();
  } catch (const DescriptionError& e) {
    result.error = file + ": " + (e.path().empty() ? std::string("(top)") : e.path()) + ": " + e.what();
    return result;
  }
  result.host = std::move(host);
  return result;
}

std::string CheckNamedFiles(const Host& host) {
  const int dir = ::open(host.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int dir_error = errno;
  std::string problem;
  for (const NamedFile& f : host.named_files) {
    const int fd = dir < 0 ? -1 : OpenInside(dir, f.file, O_RDONLY | O_NONBLOCK);
    const int error = dir < 0 ? dir_error : errno;
    struct stat st {};
    if (fd < 0) {
      problem = "cannot be read inside the host folder: " + std::string(std::strerror(error));
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      problem = "is not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxImageSize) {
      problem = "is larger than " + std::to_string(kMaxImageSize) + " bytes";
    }
    if (fd >= 0) ::close(fd);
    if (!problem.empty()) {
      problem = host.root + "/sim/host.json: " + f.key_path + ": \"" + f.file + "\" " + problem;
      break;
    }
  }
  if (dir >= 0) ::close(dir);
  return problem;
}

namespace {

// The whole file, read straight into the text, sized by the file's status; a read that fails
// ends the text there (a parse then says what is wrong with it). False with errno set when the
// file cannot be opened.
bool ReadWholeFile(const std::string& file, std::string* text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text->reserve(static_cast<std::size_t>(st.st_size) + 1);
  for (;;) {
    if (text->size() == text->capacity()) text->reserve(text->capacity() * 2 + 4096);
    const std::size_t at = text->size();
    text->resize(text->capacity());
    const ssize_t n = ::read(fd, text->data() + at, text->size() - at);
    if (n < 0 && errno == EINTR) {
      text->resize(at);
      continue;
    }
    text->resize(at + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n <= 0) break;
  }
  ::close(fd);
  return true;
}

// The identity of the whole file's text, read a piece at a time as ReadWholeFile reads it (a
// read that fails ends the text there). False with errno set when the file cannot be opened.
bool IdentifyWholeFile(const std::string& file, TextIdentity* identity) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> piece(16 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    identity->Add(std::string_view(piece.data(), static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return true;
}

}  // namespace

LoadResult LoadHost(const std::string& root) {
  std::string file = root + "/sim/host.json";
  auto unreadable = [&file] {
    LoadResult r;
    r.error = file + ": cannot be read: " + std::strerror(errno);
    return r;
  };
  // A host of a form made from this text is read from the form, the text only named by its
  // identity (neither is held whole); else the text is read and parsed.
  TextIdentity identity;
  if (!IdentifyWholeFile(file, &identity)) return unreadable();
  LoadResult result;
  result.host = HostFromParsedFormFile(root + "/" + kParsedFormFile, identity, root);
  if (!result.host) {
    std::string text;
    if (!ReadWholeFile(file, &text)) return unreadable();
    result = ParseHost(text, file, root);
    identity = IdentityOf(text);
  }
  result.text = identity;
  return result;
}

bool WriteParsedForm(const LoadResult& loaded, std::string* error) {
  const std::string path = loaded.host->root + "/" + kParsedFormFile;
  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    *error = path + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  const std::string form = ParsedForm(*loaded.host, loaded.text);
  bool written = true;
  for (std::size_t at = 0; written && at < form.size();) {
    const ssize_t n = ::write(fd, form.data() + at, form.size() - at);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) at += static_cast<std::size_t>(n);
  }
  const int saved = errno;
  if (::close(fd) != 0 && written) written = false;
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = path + ": cannot be written: " + std::strerror(written ? errno : saved);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace skelder::sim
