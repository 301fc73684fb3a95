// A caller of the two query libraries as a program uses them, through their normal link: load,
// count, open every instance, every query with the two-call protocol, close and free. Prints
// what each call answered, so a run against a simulated host shows the host's whole storage
// side as the libraries see it.
//
//   storage_probe [orlan|tamsin]...   (both when none is named)

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "orlan.h"
#include "tamsin.h"

namespace {

// Looks at no more than the field's size, so a missing terminator does no harm. The quotes make
// padding blanks and empty texts visible.
std::string Text(const uint8_t* field, size_t size) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string("\"").append(text, strnlen(text, size)).append("\"");
}
template <size_t N>
std::string Text(const uint8_t (&field)[N]) {
  return Text(field, N);
}

// Joins the bytes with colons, as in 00:1b:21. The buffer holds a colon, two digits and the
// terminator.
template <size_t N>
std::string Bytes(const uint8_t (&field)[N]) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < N; ++i) {
    std::snprintf(b, sizeof b, i == 0 ? "%02x" : ":%02x", field[i]);
    out += b;
  }
  return out;
}

std::string Ipv4(const uint8_t (&a)[4], uint16_t port) {
  char b[32];
  std::snprintf(b, sizeof b, "%u.%u.%u.%u:%u", a[0], a[1], a[2], a[3], port);
  return b;
}

// Prints eight 16-bit groups, high byte first: 0x20 0x01 becomes 2001. Leading zeros of a group
// are dropped, but runs of zero groups are not shortened to a double colon. The brackets keep the
// port apart from the address.
std::string Ipv6(const uint8_t (&a)[16], uint16_t port) {
  std::string out = "[";
  char b[8];
  for (int i = 0; i < 16; i += 2) {
    std::snprintf(b, sizeof b, i == 0 ? "%x" : ":%x", (a[i] << 8) | a[i + 1]);
    out += b;
  }
  return out + "]:" + std::to_string(port);
}

// Serves both libraries, whose unit records share these member names.
template <typename Lun>
void PrintLuns(const char* indent, uint32_t status, const std::vector<Lun>& luns, uint32_t count) {
  std::printf("%sluns 0x%08x", indent, status);
  if (status != 0) {
    // After a failure the records are not printed, but the count is: with a count that was too
    // small it is the number needed.
    std::printf(" count %u\n", count);
    return;
  }
  std::printf("\n");
  // The count comes from the library, so the vector's size bounds the loop as well.
  for (uint32_t i = 0; i < count && i < luns.size(); ++i) {
    const Lun& l = luns[i];
    std::printf("%s  lun 0x%x ext 0x%x type 0x%02x capacity %" PRIu64 " vendor %s product %s revision %s\n", indent,
                l.ScsiLunNum, l.ScsiLunNumExt, l.DeviceType, l.Capacity, Text(l.VendorName).c_str(),
                Text(l.ProductName).c_str(), Text(l.ProductRevision).c_str());
  }
}

// ---- liborlan ----

void OrlanPort(uint32_t h) {
  // Starts from zeros, so fields that the library leaves alone, such as the management firmware of
  // some families, print as empty or 0.
  ORLAN_PHY_PORT_INFO p{};
  p.Version = 2;
  uint32_t st = ORLAN_GetPhyPortInfo(h, &p);
  std::printf("handle %u: port 0x%08x\n", h, st);
  // A port that does not answer gets no further queries; Probe goes on to the next handle.
  if (st != 0) return;
  std::printf("  driver %s version %s date %s loaded %u\n", Text(p.DriverName).c_str(), Text(p.DriverVersion).c_str(),
              Text(p.DriverDate).c_str(), p.DriverLoaded);
  std::printf("  model %s description %s\n", Text(p.ModelName).c_str(), Text(p.ModelDesc).c_str());
  std::printf("  serial %s firmware %s management firmware %s hba %s\n", Text(p.SerialNum).c_str(),
              Text(p.FWVersion).c_str(), Text(p.MFWVersion).c_str(), Text(p.HbaName).c_str());
  std::printf("  pci %04x:%02x:%02x.%x ids %04x:%04x subsystem %04x:%04x revision 0x%02x port %u\n", p.PciDomainNum,
              p.PciBusNum, p.PciDeviceNum, p.PciFunctionNum, p.VendorID, p.DeviceID, p.SubVendorID, p.SubSystemID,
              p.PciRevision, p.PhyPortNum);
  std::printf("  pcie speed %u width %u chip 0x%08x state 0x%x speed 0x%x media %u\n", p.PCIESpeed, p.PCIEWidth, p.ChipRevId,
              p.PortState, p.PortSpeed, p.MediaType);
  std::printf("  mac %s mtu %u sessions %u\n", Bytes(p.MAC).c_str(), p.MTU, p.SessCount);

  uint32_t count = 0;
  ORLAN_ISCSI_PORTAL* none = nullptr;
  // First call of the pair: a count of 0 and a null record pointer ask only for the number.
  st = ORLAN_GetIscsiPortal(h, &count, &none);
  std::printf("  portals 0x%08x count %u\n", st, count);
  // COUNT_TOO_SMALL is the good answer here, since it means that there are records to fetch.
  // Success means there are none, and other failures have been printed already.
  if (st == ORLAN_STATUS_COUNT_TOO_SMALL) {
    std::vector<ORLAN_ISCSI_PORTAL> portals(count);
    for (auto& r : portals) r.Version = 1;
    ORLAN_ISCSI_PORTAL* first = portals.data();
    st = ORLAN_GetIscsiPortal(h, &count, &first);
    std::printf("  portals 0x%08x\n", st);
    // Printed whatever the second call answered, so records filled before a failure in the middle
    // still show. The others appear as zeros.
    for (const auto& r : portals) {
      std::printf("    portal ipv4 %u %s ipv6 %s\n", r.IsIPv4, Ipv4(r.IPv4Addr, r.IPv4PortNum).c_str(),
                  Ipv6(r.IPv6Addr, r.IPv6PortNum).c_str());
    }
  }

  // Has to go back to 0: the portal query left its own number here, and a count that is large
  // enough with a null record pointer is refused.
  count = 0;
  ORLAN_SESS_INFO* no_sessions = nullptr;
  st = ORLAN_GetSessionInfo(h, &count, &no_sessions);
  std::printf("  sessions 0x%08x count %u\n", st, count);
  if (st == ORLAN_STATUS_COUNT_TOO_SMALL) {
    std::vector<ORLAN_SESS_INFO> sessions(count);
    for (auto& r : sessions) r.Version = 1;
    ORLAN_SESS_INFO* first = sessions.data();
    st = ORLAN_GetSessionInfo(h, &count, &first);
    std::printf("  sessions 0x%08x\n", st);
    for (const auto& s : sessions) {
      std::printf("    session %u unique 0x%" PRIx64 " state %u connection %" PRIu64 "\n", s.SessionNum, s.SessionUnique,
                  s.SessionState, s.ConnID);
      std::printf("      initiator %s ipv4 %u %s ipv6 %s\n", Text(s.InitiatorName).c_str(), s.InitIsIPv4,
                  Ipv4(s.InitIPv4Addr, s.InitIPv4PortNum).c_str(), Ipv6(s.InitIPv6Addr, s.InitIPv6PortNum).c_str());
      std::printf("      target %s ipv4 %u %s ipv6 %s\n", Text(s.TargetName).c_str(), s.TgtIsIPv4,
                  Ipv4(s.TgtIPv4Addr, s.TgtIPv4PortNum).c_str(), Ipv6(s.TgtIPv6Addr, s.TgtIPv6PortNum).c_str());
      std::printf("      InitialR2T %u ImmediateData %u DataSequenceInOrder %u DataPDUInOrder %u MaxOutstandingR2T %u "
                  "FirstBurstLength %u ErrorRecoveryLevel %u\n",
                  s.InitialR2T, s.ImmediateData, s.DataSequenceInOrder, s.DataPDUInOrder, s.MaxOutstandingR2T,
                  s.FirstBurstLength, s.ErrorRecoveryLevel);
    }
  }

  count = 0;
  ORLAN_TGT_INFO* no_targets = nullptr;
  st = ORLAN_GetTgtInfo(h, &count, &no_targets);
  std::printf("  targets 0x%08x count %u\n", st, count);
  // Targets are the last thing asked of a port, so returning skips nothing else.
  if (st != ORLAN_STATUS_COUNT_TOO_SMALL) return;
  std::vector<ORLAN_TGT_INFO> targets(count);
  for (auto& r : targets) r.Version = 1;
  ORLAN_TGT_INFO* first = targets.data();
  st = ORLAN_GetTgtInfo(h, &count, &first);
  std::printf("  targets 0x%08x\n", st);
  for (const auto& t : targets) {
    std::printf("    target %u %s isid %s mac %s ipv4 %s ipv6 %s luns %u\n", t.ScsiTgtNum, Text(t.TargetName).c_str(),
                Bytes(t.Isid).c_str(), Bytes(t.MAC).c_str(), Ipv4(t.IPv4Addr, t.IPv4Port).c_str(),
                Ipv6(t.IPv6Addr, t.IPv6Port).c_str(), t.LunCount);
    // The unit query refuses a count of 0, and an empty vector has no record to point to.
    if (t.LunCount == 0) continue;
    // A copy, because the call can write a new count back while the target record is read-only
    // here.
    uint32_t luns_count = t.LunCount;
    std::vector<ORLAN_LUN_INFO> luns(luns_count);
    // The version decides how far apart the library places the records. Version 1 records lie
    // closer together than the vector's elements, so each one has to say 2.
    for (auto& r : luns) r.Version = 2;
    ORLAN_LUN_INFO* lun_first = luns.data();
    // The target is named by the number from its record, not by its place in the list.
    st = ORLAN_GetLunInfo(h, t.ScsiTgtNum, &luns_count, &lun_first);
    PrintLuns("      ", st, luns, luns_count);
  }
}

// Returns only the status, since the record of a closed handle has nothing to print.
uint32_t OrlanAfterClose(uint32_t h) {
  ORLAN_PHY_PORT_INFO p{};
  p.Version = 2;
  return ORLAN_GetPhyPortInfo(h, &p);
}

// ---- libtamsin ----

void TamsinVnPort(uint32_t h, uint32_t npiv) {
  // An npiv of 0 asks for the port itself, and higher numbers for its virtual ports. The same
  // number goes into each query below.
  TAMSIN_VNPORT_INFO v{};
  v.Version = 2;
  uint32_t st = TAMSIN_GetVNPortInfo(h, npiv, &v);
  std::printf("  vn port %u: 0x%08x\n", npiv, st);
  // Without an answer the statistics and targets of this port are skipped, but the caller's loop
  // still tries the next one.
  if (st != 0) return;
  std::printf("    wwnn %s wwpn %s parent %s type %u index %u hba %s\n", Bytes(v.WWNN).c_str(), Bytes(v.WWPN).c_str(),
              Bytes(v.ParentWWPN).c_str(), v.PortType, v.NpivIndex, Text(v.HbaName).c_str());
  std::printf("    fcid 0x%06x state 0x%x speed %" PRIu64 " supported %" PRIu64 " vlan %u targets %u forwarders %u\n",
              v.PortFCID, v.PortState, v.PortSpeed, v.PortSupportedSpeed, v.FabricVlan, v.TgtCount, v.FcfCount);
  std::printf("    fabric %s switch %s forwarder mac %s fc-map 0x%06x priority %u keep-alive %u\n", Bytes(v.FabricName).c_str(),
              Bytes(v.SwitchName).c_str(), Bytes(v.FcfMAC).c_str(), v.FCMap, v.FabricPriority, v.KeepAliveTimeout);

  TAMSIN_PORT_STATS s{};
  s.Version = 1;
  st = TAMSIN_GetPortStats(h, npiv, &s);
  std::printf("    statistics 0x%08x", st);
  if (st == 0) {
    // The record is read as a 4-byte Version followed by 30 counters of 8 bytes, 240 in all. They
    // are copied out because at offset 4 they need not be aligned for 64-bit access.
    uint64_t counters[30];
    std::memcpy(counters, reinterpret_cast<const uint8_t*>(&s) + 4, sizeof counters);
    for (uint64_t c : counters) std::printf(" %" PRIu64, c);
  }
  std::printf("\n");

  uint32_t count = 0;
  TAMSIN_TGT_INFO* none = nullptr;
  // The same two calls as for the other library: the first asks for the number, the second fills
  // the vector sized by it.
  st = TAMSIN_GetTgtInfo(h, npiv, &count, &none);
  std::printf("    targets 0x%08x count %u\n", st, count);
  if (st != TAMSIN_STATUS_COUNT_TOO_SMALL) return;
  std::vector<TAMSIN_TGT_INFO> targets(count);
  for (auto& r : targets) r.Version = 1;
  TAMSIN_TGT_INFO* first = targets.data();
  st = TAMSIN_GetTgtInfo(h, npiv, &count, &first);
  std::printf("    targets 0x%08x\n", st);
  for (const auto& t : targets) {
    std::printf("      target %u wwnn %s wwpn %s id %s state %u luns %u\n", t.ScsiTgtNum, Bytes(t.WWNN).c_str(),
                Bytes(t.WWPN).c_str(), Bytes(t.PortID).c_str(), t.PortState, t.LunCount);
    if (t.LunCount == 0) continue;
    // Passed by pointer and possibly changed by the call, hence a copy. PrintLuns gets the value
    // that came back.
    uint32_t luns_count = t.LunCount;
    std::vector<TAMSIN_LUN_INFO> luns(luns_count);
    for (auto& r : luns) r.Version = 2;
    TAMSIN_LUN_INFO* lun_first = luns.data();
    st = TAMSIN_GetLunInfo(h, npiv, t.ScsiTgtNum, &luns_count, &lun_first);
    PrintLuns("        ", st, luns, luns_count);
  }
}

void TamsinPort(uint32_t h) {
  TAMSIN_FCOE_INFO p{};
  p.Version = 2;
  uint32_t st = TAMSIN_GetFcoeInfo(h, &p);
  std::printf("handle %u: port 0x%08x\n", h, st);
  if (st != 0) return;
  std::printf("  driver %s version %s date %s loaded %u\n", Text(p.DriverName).c_str(), Text(p.DriverVersion).c_str(),
              Text(p.DriverDate).c_str(), p.DriverLoaded);
  std::printf("  model %s description %s\n", Text(p.ModelName).c_str(), Text(p.ModelDesc).c_str());
  std::printf("  firmware %s management firmware %s\n", Text(p.FWVersion).c_str(), Text(p.MFWVersion).c_str());
  std::printf("  pci %04x:%02x:%02x.%x ids %04x:%04x subsystem %04x:%04x revision 0x%02x port %u\n", p.PciDomainNum,
              p.PciBusNum, p.PciDeviceNum, p.PciFunctionNum, p.VendorID, p.DeviceID, p.SubVendorID, p.SubSystemID,
              p.PciRevision, p.PhyPortNum);
  std::printf("  pcie speed %u width %u chip 0x%08x media %u\n", p.PCIESpeed, p.PCIEWidth, p.ChipRevId, p.MediaType);
  std::printf("  mac %s wwnn %s wwpn %s mtu %u vlan %u vn ports %u\n", Bytes(p.MAC).c_str(), Bytes(p.WWNN).c_str(),
              Bytes(p.WWPN).c_str(), p.MTU, p.VlanID, p.NpivCount);
  // The virtual N_Ports 1 to NpivCount, after the port itself.
  for (uint32_t i = 0; i <= p.NpivCount; ++i) TamsinVnPort(h, i);
}

uint32_t TamsinAfterClose(uint32_t h) {
  TAMSIN_FCOE_INFO p{};
  p.Version = 2;
  return TAMSIN_GetFcoeInfo(h, &p);
}

// ---- both ----

// A library's frame functions, and what the probe asks of each open port.
struct Library {
  const char* name;
  // The pointers take the functions of both libraries unchanged, so Probe is written once. A new
  // frame function has to have the same signature in both, and the initialisers below must follow
  // the order of the members.
  uint32_t (*get_version)(uint8_t*, uint32_t);
  uint32_t (*load)();
  uint32_t (*get_port_count)(uint32_t*);
  uint32_t (*open)(uint32_t, uint32_t*);
  uint32_t (*close)(uint32_t);
  uint32_t (*free_library)();
  void (*port)(uint32_t handle);
  uint32_t (*after_close)(uint32_t handle);  // a query with a closed handle
};

const Library kOrlan{"liborlan", ORLAN_GetVersion, ORLAN_LoadLibrary, ORLAN_GetPortCount, ORLAN_OpenAdapter,
                     ORLAN_CloseAdapter, ORLAN_FreeLibrary, OrlanPort, OrlanAfterClose};
const Library kTamsin{"libtamsin", TAMSIN_GetVersion, TAMSIN_LoadLibrary, TAMSIN_GetPortCount, TAMSIN_OpenAdapter,
                      TAMSIN_CloseAdapter, TAMSIN_FreeLibrary, TamsinPort, TamsinAfterClose};

// The calling order of a program: load, count, open every instance, the queries, close every
// handle, free.
void Probe(const Library& lib) {
  uint8_t text[16] = {};
  uint32_t version = lib.get_version(text, sizeof text);
  std::printf("%s %s version 0x%08x\n", lib.name, Text(text).c_str(), version);
  // The result is printed but not acted on, so after a failed load the output also shows what the
  // following calls answer.
  std::printf("load 0x%08x\n", lib.load());
  uint32_t count = 0;
  uint32_t st = lib.get_port_count(&count);
  // A count from a failed call is shown as 0 and not used; the loop below tests the status again
  // for that reason.
  std::printf("ports 0x%08x count %u\n", st, st == 0 ? count : 0);
  std::vector<uint32_t> handles;
  for (uint32_t i = 0; st == 0 && i < count; ++i) {
    uint32_t h = 0;
    uint32_t r = lib.open(i, &h);
    std::printf("instance %u: open 0x%08x handle %u\n", i, r, r == 0 ? h : 0);
    // An instance that fails to open is left out, and the others are still tried.
    if (r == 0) handles.push_back(h);
  }
  // All handles are open before the first is queried, and none is closed until the last has been,
  // so the libraries are seen with several adapters open at once.
  for (uint32_t h : handles) lib.port(h);
  for (uint32_t h : handles) std::printf("handle %u: close 0x%08x\n", h, lib.close(h));
  // The first handle is closed by now, so this shows how a query answers a stale one. It runs
  // before the library is freed, while its state is still loaded.
  if (!handles.empty()) std::printf("after the last close: port 0x%08x\n", lib.after_close(handles[0]));
  std::printf("free 0x%08x\n", lib.free_library());
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments both libraries run; otherwise only those named.
  bool orlan = argc == 1;
  bool tamsin = argc == 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "orlan") == 0) {
      orlan = true;
    } else if (std::strcmp(argv[i], "tamsin") == 0) {
      tamsin = true;
    } else {
      // An unknown name ends the program before either library is called, since the probes start
      // after the whole command line has been read.
      std::fprintf(stderr, "usage: storage_probe [orlan|tamsin]...\n");
      return 2;
    }
  }
  // The order is fixed, whatever the order of the arguments, and the first library is freed before
  // the second is loaded. The exit status is 0 even when calls fail, so a failure shows only in
  // the printed text.
  if (tamsin) Probe(kTamsin);
  if (orlan) Probe(kOrlan);
  return 0;
}
