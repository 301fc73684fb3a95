// The PCI device list and the name databases.

#include "vykmapi/host/pci_scan.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/base/text_format.h"
#include "vykmapi/base/text_scan.h"
#include "vykmapi/host/pci_names.h"
#include "vykmapi/host/scanned_files.h"

char gpInstallationPath[kInstallationPathSize];
char gpModuleNamePath[kInstallationPathSize];

namespace {

constexpr std::size_t kPathSize = 256;
constexpr std::size_t kDeviceLineSize = 512;

// Whether a database file can be opened; within a scan pass it is read once, by the first lookup
// that needs it.
bool Opens(const char* path) { return ScannedHostFileOpens(path); }

// Within a scan pass the device list (and a function's /proc configuration file) is read once.
ScannedText Read(const std::string& host_path) { return ScannedHostText(host_path); }

// The path of a file in the sysfs folder of a PCI function (the folder itself, with its last
// slash, for an empty name), made in one piece.
void FunctionFile(std::string* path, std::uint32_t domain, std::uint32_t bus, std::uint32_t device,
                  std::uint32_t function, std::string_view name = {}) {
  constexpr std::string_view kFolders = "/sys/bus/pci/devices/";
  char text[kPathSize];
  std::memcpy(text, kFolders.data(), kFolders.size());
  std::size_t length = kFolders.size();
  length += PciLocationText(text + length, sizeof text - length, domain, bus, device, function);
  text[length++] = '/';
  const std::size_t n = std::min(name.size(), sizeof text - length);
  if (n != 0) std::memcpy(text + length, name.data(), n);
  path->assign(text, length + n);
}

// What a function's resource file gives its readers: the domain search's three numbers of its
// text (the start 0 unless all three read) and the base addresses of its first and third lines
// (GetPciBaseAddr): the first and the third region's start, each when its line reads; nothing
// when the file cannot be read (errno then).
struct BaseAddresses {
  bool readable = false;
  bool has_first = false, has_third = false;
  int error = 0;
  std::uint64_t first = 0, third = 0;
};
struct ResourceNumbers {
  std::uint64_t start = 0, end = 0, flags = 0;
  BaseAddresses base;
};

// What a pass read of one PCI function's sysfs files, kept as what their readers make of them
// instead of their texts (a configuration space holds 4 KiB on a PCI Express host; the scan takes
// 64 bytes of it): each file is read once a pass, and a second build, or one with the log on,
// takes its answers from here. Without a pass the files are read at every ask.
// A configuration space's first bytes: the scan's 64 in place, a longer head beside them.
class ConfigHead {
 public:
  std::string_view View() const { return more_ ? std::string_view(*more_) : std::string_view(bytes_, size_); }
  void Assign(std::string_view text) {
    if (text.size() <= sizeof bytes_) {
      std::memcpy(bytes_, text.data(), text.size());
      size_ = static_cast<std::uint8_t>(text.size());
      more_.reset();
    } else {
      more_ = std::make_unique<std::string>(text);
    }
  }

 private:
  char bytes_[64];
  std::uint8_t size_ = 0;
  std::unique_ptr<std::string> more_;
};

struct FunctionFiles {
  // The configuration space's first bytes, up to the bound of the read that took them (the
  // whole file when it is shorter); bound 0: not read yet.
  std::uint16_t config_bound = 0;
  bool config_readable = false;
  bool irq_read = false;
  bool resource_read = false;
  unsigned long irq = 0;  // 0 when the file cannot be read or is empty
  ConfigHead config_head;
  ResourceNumbers resource;
};

// A function's folder by its location: domain and bus, device and function.
using FunctionKey = std::pair<std::uint64_t, std::uint64_t>;

FunctionKey KeyOf(std::uint64_t domain, std::uint64_t bus, std::uint64_t device, std::uint64_t function) {
  return {domain << 32 | bus, device << 32 | function};
}

struct KeptFunctionFiles : PassKeptDatum {
  std::map<FunctionKey, FunctionFiles> by_location;
};

// The pass's files of the function at `key`, or (without a pass) `fresh`, emptied.
FunctionFiles* FilesOf(const FunctionKey& key, FunctionFiles* fresh) {
  if (KeptFunctionFiles* kept = PassDatum<KeptFunctionFiles>()) return &kept->by_location[key];
  *fresh = FunctionFiles{};
  return fresh;
}

// The configuration space's head of at least `bound` bytes (a head read with a smaller bound that
// may have cut the file is read again).
const FunctionFiles& ReadConfig(FunctionFiles* f, const std::string& path, std::size_t bound) {
  if (f->config_bound >= bound || (f->config_bound != 0 && f->config_head.View().size() < f->config_bound)) {
    return *f;
  }
  const ScannedText text = ReadHostTextUnkept(path, bound);
  f->config_bound = static_cast<std::uint16_t>(bound);
  f->config_readable = text != nullptr;
  if (text != nullptr) f->config_head.Assign(std::string_view(*text).substr(0, bound));
  return *f;
}

// The first line of the function's irq file as a number (strtoul base 0).
const FunctionFiles& ReadIrq(FunctionFiles* f, const std::string& path) {
  if (f->irq_read) return *f;
  f->irq_read = true;
  if (const ScannedText text = ReadHostTextUnkept(path)) {
    char line[64] = {};
    std::string_view rest(*text);
    if (NextTextLine(&rest, line, sizeof line)) f->irq = std::strtoul(line, nullptr, 0);
  }
  return *f;
}

const FunctionFiles& ReadResource(FunctionFiles* f, const std::string& path) {
  if (f->resource_read) return *f;
  f->resource_read = true;
  ResourceNumbers& r = f->resource;
  const ScannedText text = ReadHostTextUnkept(path);
  if (text == nullptr) {
    r.base.error = errno;
    return *f;
  }
  r.base.readable = true;
  std::string_view rest(*text);
  char line[128];
  // The text's first three numbers are its first line's when that line, read whole, holds them.
  bool scanned = false;
  for (int i = 0; i < 3 && NextTextLine(&rest, line, sizeof line); ++i) {
    if (i == 1) continue;  // the second region is not kept
    std::uint64_t start = 0, end = 0, flags = 0;
    if (ScanText(line, "%lx %lx %lx", &start, &end, &flags) != 3) continue;
    (i == 0 ? r.base.has_first : r.base.has_third) = true;
    (i == 0 ? r.base.first : r.base.third) = start;
    const std::size_t length = std::strlen(line);
    if (i == 0 && ((length != 0 && line[length - 1] == '\n') || rest.empty())) {
      r.start = start;
      r.end = end;
      r.flags = flags;
      scanned = true;
    }
  }
  if (!scanned && ScanText(text->c_str(), "%lx %lx %lx", &r.start, &r.end, &r.flags) != 3) r.start = 0;
  return *f;
}

bool ContainsNoCase(const char* text, const char* word) {
  std::string t(text), w(word);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t.find(w) != std::string::npos;
}

}  // namespace

std::uint32_t BarSizeIndex(std::uint64_t region_size) {
  for (std::uint32_t i = 1; i < kBarSizeCount; ++i) {
    if (region_size == (std::uint64_t{1} << (15 + i))) return i;
  }
  return 0;
}

void FindPciIdsFile(char* path, std::size_t size) {
  const char* const candidates[] = {"/usr/share/hwdata/pci.ids", "/usr/share/pci.ids"};
  path[0] = '\0';
  for (int i = 0; i < 2; ++i) {
    if (Opens(candidates[i])) {
      std::snprintf(path, size, "%s", candidates[i]);
      MapiDebugPrint(kLogInfo, "PCI_IDS_FILE(%d) found at %s\n", i, path);
      MapiDebugPrint(kLogInfo, "pci.ids is at %s\n", path);
      return;
    }
  }
  MapiDebugPrint(kLogInfo, "FindPciIdsFile: pci.ids does not exist (%d).\n", errno);
}

void FindInstallationPath() {
  gpInstallationPath[0] = '\0';
  gpModuleNamePath[0] = '\0';
  Dl_info info{};
  const char* name = nullptr;
  if (::dladdr(reinterpret_cast<void*>(&FindInstallationPath), &info) != 0) name = info.dli_fname;
  if (name != nullptr && std::strchr(name, '/') != nullptr) {
    std::snprintf(gpModuleNamePath, sizeof gpModuleNamePath, "%s", name);
    std::snprintf(gpInstallationPath, sizeof gpInstallationPath, "%s", name);
    if (char* slash = std::strrchr(gpInstallationPath, '/')) *slash = '\0';
  } else if (const char* pwd = std::getenv("PWD")) {
    std::snprintf(gpInstallationPath, sizeof gpInstallationPath, "%s", pwd);
  }
  MapiDebugPrint(kLogInfo, "gpInstallationPath [%s] gpModuleNamePath [%s]\n", gpInstallationPath, gpModuleNamePath);
}

void FindMakerIdsFile(char* path, std::size_t size) {
  path[0] = '\0';
  auto take = [&](const std::string& candidate) {
    std::snprintf(path, size, "%s", candidate.c_str());
    MapiDebugPrint(kLogInfo, "kolv_pci.ids is at %s\n", path);
    return true;
  };
  auto found = [&](const std::string& candidate) {
    return candidate.size() < size && Opens(candidate.c_str()) && take(candidate);
  };
  // The working folder may be one that others write into (/tmp): a file there names devices only
  // when nobody but this user or root can have put it there or changed it.
  auto found_in_working_folder = [&](const std::string& candidate) {
    if (candidate.size() >= size) return false;
    ReadPciIdsOnlyWhenOwned(candidate);
    return PciIdsReadable(candidate.c_str()) && take(candidate);
  };
  if (const char* dir = std::getenv("VYKMAPI_PCI_LOCATION"); dir != nullptr && found(std::string(dir) + "/kolv_pci.ids")) {
    return;
  }
  if (const char* dir = std::getenv("PWD"); dir != nullptr && found_in_working_folder(std::string(dir) + "/kolv_pci.ids")) {
    return;
  }
  for (const char* fixed : {"/opt/Kolvan_Corporation/vykmapiesx/kolv_pci.ids", "/opt/Tindal/data/kolv_pci.ids",
                            "/opt/Brenmoss/data/kolv_pci.ids", "/opt/Quillard/data/kolv_pci.ids"}) {
    if (found(fixed)) return;
  }
  MapiDebugPrint(kLogInfo, "gpInstallationPath [%s] gpModuleNamePath [%s]\n", gpInstallationPath, gpModuleNamePath);
  MapiDebugPrint(kLogInfo, "KOLV CIM: looking for Wendmoor string in %s\n", gpModuleNamePath);
  // Without the module's own path the installation path is the working folder.
  const bool installed_in_working_folder = gpModuleNamePath[0] == '\0';
  auto found_installed = [&](const std::string& candidate) {
    return installed_in_working_folder ? found_in_working_folder(candidate) : found(candidate);
  };
  if (ContainsNoCase(gpModuleNamePath, "Wendmoor")) {
    std::string candidate = std::string(gpInstallationPath) + "/kolv_wendmoor_pci.ids";
    MapiDebugPrint(kLogInfo, "KOLV CIM: PCI.IDs file not in . load kolv_pci.ids from [%s]\n", candidate.c_str());
    if (found_installed(candidate)) return;
  }
  std::string candidate = std::string(gpInstallationPath) + "/kolv_pci.ids";
  MapiDebugPrint(kLogInfo, "PCI.IDs file not in . load kolv_pci.ids from [%s]\n", candidate.c_str());
  if (found_installed(candidate)) return;
  found("/usr/share/kolv_pci.ids");
}

void GetPciCfgData(PciDevRecord* dev) {
  MapiDebugPrint(kLogInfo,
                 "GetPciCfgData: ven_id = 0x%x, dev_id = 0x%x, domain/bus/dev/func = %04x:%02x:%02x.%02x, irq = %u\n",
                 dev->vendor_id, dev->device_id, dev->domain_num, dev->bus, dev->dev, dev->func, dev->irq);
  MapiDebugPrint(kLogInfo,
                 "GetPciCfgData: base_addr[0-5] = 0x%" PRIx64 ", 0x%" PRIx64 ", 0x%" PRIx64 ", 0x%" PRIx64
                 ", 0x%" PRIx64 ", 0x%" PRIx64 "\n",
                 dev->base_addr[0], dev->base_addr[1], dev->base_addr[2], dev->base_addr[3], dev->base_addr[4],
                 dev->base_addr[5]);
  char folder[kPathSize];
  std::string config;
  std::string_view header;
  ScannedText proc_header;
  bool found = false;
  const std::size_t want = dev->config_size <= sizeof dev->config ? dev->config_size : sizeof dev->config;
  // The path of each file of the function's folder, made in one buffer.
  std::string path;
  path.reserve(kPathSize);
  std::size_t folder_length = 0;
  auto file = [&](const char* name) -> const std::string& {
    path.resize(folder_length);
    return path.append(name);
  };
  FunctionFiles fresh;
  for (unsigned d = 0; d <= 255 && config.empty(); ++d) {
    FunctionFile(&path, d, dev->bus, dev->dev, dev->func);
    folder_length = path.size();
    FunctionFiles* files = FilesOf(KeyOf(d, dev->bus, dev->dev, dev->func), &fresh);
    // The function's identity is the first four bytes of its configuration space (the vendor
    // and device ids, as its vendor and device files tell them): one file read, kept for below.
    const FunctionFiles& f = ReadConfig(files, file("config"), std::max<std::size_t>(want, 4));
    const std::string_view space = f.config_head.View();
    if (!f.config_readable || space.size() < 4) continue;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned long>(static_cast<unsigned char>(space[i])); };
    const unsigned long vendor = byte(0) | byte(1) << 8;
    const unsigned long device = byte(2) | byte(3) << 8;
    const unsigned long irq = ReadIrq(files, file("irq")).irq;
    MapiDebugPrint(kLogInfo, "vendor_id = 0x%lx\n", vendor);
    MapiDebugPrint(kLogInfo, "device_id = 0x%lx\n", device);
    MapiDebugPrint(kLogInfo, "irq_num = %lu\n", irq);
    const ResourceNumbers& r = ReadResource(files, file("resource")).resource;
    MapiDebugPrint(kLogInfo, "base_addr0 = 0x%" PRIx64 ", base_addr1 = 0x%" PRIx64 ", base_addr2 = 0x%" PRIx64 "\n",
                   r.start, r.end, r.flags);
    if (vendor == dev->vendor_id && device == dev->device_id && irq == dev->irq &&
        (r.start >> 4) == (dev->base_addr[0] >> 4)) {
      dev->domain_num = d;
      MapiDebugPrint(kLogInfo, "GetPciCfgData: pDev->domain_num = 0x%x\n", d);
      config = file("config");
      header = space;  // the pass's (without a pass, `fresh` holds it until the copy below)
      found = true;
    }
  }
  if (config.empty()) {
    for (const char* prefix : {"", "0000:"}) {
      std::snprintf(folder, sizeof folder, "/proc/bus/pci/%s%02x/%02x.%d", prefix, dev->bus, dev->dev, dev->func);
      config = folder;
      proc_header = Read(config);
      if (proc_header != nullptr) break;
      MapiDebugPrint(kLogInfo, "GetPciCfgData: %s failed.\n", config.c_str());
    }
    if (proc_header != nullptr) {
      header = *proc_header;
      found = true;
    }
  }
  if (!found) return;
  MapiDebugPrint(kLogInfo, "GetPciCfgData: %s opened.\n", config.c_str());
  const std::size_t got = std::min(want, header.size());
  std::memcpy(dev->config, header.data(), got);
  if (got != want) {
    MapiDebugPrint(kLogInfo, "GetPciCfgData: fread() read %d ouf of %d bytes.\n", static_cast<int>(got),
                   static_cast<int>(want));
  }
}

namespace {

// A line of the device list as a scan of its numbers reads it: both of its forms are up to 18
// numbers apart by white space (the first three or four of 32 bits, cut from what the wide scan
// reads), so ScanText's count and numbers of either form come from one scan.
constexpr int kDeviceLineNumbers = 18;
struct DeviceLine {
  int scanned = 0;  // ScanText's count of 18 conversions
  std::uint64_t number[kDeviceLineNumbers] = {};
};

DeviceLine ScanDeviceLine(const char* text) {
  DeviceLine l;
  std::uint64_t* t = l.number;
  l.scanned = ScanText(text, "%lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx", &t[0], &t[1],
                       &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &t[10], &t[11], &t[12], &t[13], &t[14],
                       &t[15], &t[16], &t[17]);
  return l;
}

// The device list as a read of it found it: its lines' numbers, or (not readable) the error of
// the read.
struct DeviceList {
  bool readable = false;
  int error = 0;
  std::vector<DeviceLine> lines;
};

// Reads the list a piece at a time, each line (as fgets of kDeviceLineSize cuts it) read as it
// comes: the text itself is not kept.
void ReadDeviceList(DeviceList* list) {
  list->lines.clear();
  char line[kDeviceLineSize];
  std::size_t filled = 0;
  const auto end_line = [&] {
    line[filled] = '\0';
    list->lines.push_back(ScanDeviceLine(line));
    filled = 0;
  };
  const auto take = [&](std::string_view piece) {
    while (!piece.empty()) {
      const std::size_t room = sizeof line - 1 - filled;
      std::size_t n = std::min(piece.size(), room);
      const void* found = std::memchr(piece.data(), '\n', n);
      if (found != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(found) - piece.data()) + 1;
      std::memcpy(line + filled, piece.data(), n);
      filled += n;
      piece.remove_prefix(n);
      if (found != nullptr || filled == sizeof line - 1) end_line();
    }
  };
  list->readable = ReadHostTextInPieces("/proc/bus/pci/devices", skelder::platform::kHostFileLimit, take);
  list->error = list->readable ? 0 : errno;
  if (!list->readable) {
    list->lines.clear();
    return;
  }
  if (filled != 0) end_line();
}

// Within a pass the list is read once, kept as its lines' numbers.
struct KeptDeviceList : PassKeptDatum {
  bool read = false;
  DeviceList list;
};

}  // namespace

BUF_LIST* ReadPciDeviceList(std::uint32_t esxi_major) {
  DeviceList fresh;
  const DeviceList* devices = &fresh;
  if (KeptDeviceList* kept = PassDatum<KeptDeviceList>()) {
    if (!kept->read) ReadDeviceList(&kept->list);
    kept->read = true;
    devices = &kept->list;
  } else {
    ReadDeviceList(&fresh);
  }
  if (!devices->readable) {
    MapiDebugPrint(kLogInfo, "GetAllPciDevInfo: %s failed.\n", "/proc/bus/pci/devices");
    errno = devices->error;
    return nullptr;
  }
  auto* list = static_cast<BUF_LIST*>(AllocZeroBytes(sizeof(BUF_LIST)));
  if (list == nullptr) {
    MapiDebugPrint(kLogInfo, "GetAllPciDevInfo: pDevList out of memory\n");
    return nullptr;
  }
  BufListInit(list);
  // Within a pass the list and every function's files answer as they did the first time (the
  // functions' files as what the scan made of them), so a second scan of the same list makes the
  // same devices.
  for (const DeviceLine& l : devices->lines) {
    PciDevRecord dev{};
    // The numbers of the host's form: its ScanText count, and where its fields start.
    int n = 0;
    std::size_t at = 0;
    if (esxi_major == 4) {
      n = std::min(l.scanned, 17);
      if (n != 9 && n != 10 && n != 17) {
        MapiDebugPrint(kLogError, "GetAllPciDevInfo: parse error (read only %d items)", n);
        continue;
      }
    } else if (esxi_major >= 5) {
      n = l.scanned;
      if (n != 18) {
        MapiDebugPrint(kLogError, "GetAllPciDevInfo: parse error (read only %d items)", n);
        continue;
      }
      dev.domain_num = static_cast<unsigned>(l.number[0]);
      at = 1;
    } else {
      MapiDebugPrint(kLogError, "GetAllPciDevInfo: Invalid ESXi version %u", esxi_major);
      break;
    }
    const std::uint64_t* t = l.number + at;
    const auto word = static_cast<unsigned>(t[0]);
    const auto vendor_device = static_cast<unsigned>(t[1]);
    dev.irq = static_cast<unsigned>(t[2]);
    std::copy(t + 3, t + 9, dev.base_addr);
    dev.rom_base = t[9];
    std::copy(t + 10, t + 16, dev.region_size);
    dev.rom_size = t[16];
    dev.config_size = 64;
    dev.func = static_cast<std::uint8_t>(word & 7);
    dev.dev = static_cast<std::uint8_t>((word & 0xFF) >> 3);
    dev.bus = static_cast<std::uint16_t>(word >> 8);
    dev.vendor_id = static_cast<std::uint16_t>(vendor_device >> 16);
    dev.device_id = static_cast<std::uint16_t>(vendor_device & 0xFFFF);
    MapiDebugPrint(kLogInfo, "GetAllPciDevInfo: bus:dev.func = %d:%d.%d\n", dev.bus, dev.dev, dev.func);
    MapiDebugPrint(kLogInfo, "GetAllPciDevInfo: vendor_id = 0x%x, device_id = 0x%x\n", dev.vendor_id, dev.device_id);
    GetPciCfgData(&dev);
    BufListAdd(list, reinterpret_cast<const std::uint8_t*>(&dev), sizeof dev);
  }
  return list;
}

namespace {

// A PCI location as one number: domain, bus, device, function.
std::uint64_t Location(std::uint32_t domain, std::uint64_t bus, std::uint64_t device, std::uint64_t function) {
  return (std::uint64_t{domain} << 32) | (bus << 16) | (device << 8) | function;
}

}  // namespace

PciDevRecord* FindPciDevRecord(BUF_LIST* devices, const AdapterRecord* rec) {
  for (BUF_NODE* n = BufListNext(devices, nullptr); n != nullptr; n = BufListNext(devices, n)) {
    if (n->data == nullptr || n->length != sizeof(PciDevRecord)) continue;
    auto* dev = reinterpret_cast<PciDevRecord*>(n->data);
    if (dev->bus == rec->pci_bus && dev->dev == rec->pci_device && dev->func == rec->function_no &&
        dev->domain_num == rec->pci_domain) {
      return dev;
    }
  }
  return nullptr;
}

PciDevIndex::PciDevIndex(BUF_LIST* devices) {
  if (devices == nullptr) return;
  for (BUF_NODE* n = BufListNext(devices, nullptr); n != nullptr; n = BufListNext(devices, n)) {
    if (n->data == nullptr || n->length != sizeof(PciDevRecord)) continue;
    auto* dev = reinterpret_cast<PciDevRecord*>(n->data);
    by_location_.emplace_back(Location(dev->domain_num, dev->bus, dev->dev, dev->func), dev);
  }
  // Of the devices at one location the first of the list comes first.
  std::stable_sort(by_location_.begin(), by_location_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

PciDevRecord* PciDevIndex::Find(const AdapterRecord* rec) const {
  // A location beyond the devices' fields matches none of them.
  if (rec->pci_bus > 0xFFFF || rec->pci_device > 0xFF || rec->function_no > 0xFF) return nullptr;
  const std::uint64_t location = Location(rec->pci_domain, rec->pci_bus, rec->pci_device, rec->function_no);
  const auto it = std::lower_bound(by_location_.begin(), by_location_.end(), location,
                                   [](const auto& entry, std::uint64_t key) { return entry.first < key; });
  return it != by_location_.end() && it->first == location ? it->second : nullptr;
}

namespace {

}  // namespace

void GetPciBaseAddr(AdapterRecord* rec) {
  // Within a pass the resource file answers what it gave its first reader (the domain search of
  // the device scan, as a rule).
  std::string path;
  FunctionFile(&path, rec->pci_domain, rec->pci_bus, rec->pci_device, rec->function_no, "resource");
  FunctionFiles fresh;
  FunctionFiles* files = FilesOf(KeyOf(rec->pci_domain, rec->pci_bus, rec->pci_device, rec->function_no), &fresh);
  const BaseAddresses& found = ReadResource(files, path).resource.base;
  MapiDebugPrint(kLogInfo, found.readable ? "GetPciBaseAddr: %s opended.\n" : "GetPciBaseAddr: %s failed.\n",
                 path.c_str());
  if (!found.readable) {
    errno = found.error;
    return;
  }
  if (found.has_first) rec->pci_base_addr = found.first;   // line 1
  if (found.has_third) rec->pci_base_addr2 = found.third;  // line 3
}
