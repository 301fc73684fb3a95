#pragma once
// Host descriptions for the query libraries' tests: adapters whose functions carry iSCSI or FCoE
// on the storage drivers' management connections or character nodes.

#include <string>
#include <vector>

namespace skelder::testing {

// One storage function: its PCI function number, device id and the text of its "iscsi" or
// "fcoe" object (without braces).
struct StorageFn {
  int function;
  const char* device_id;
  std::string iscsi;  // empty: none
  std::string fcoe;   // empty: none
};

inline std::string Mac(int adapter, int function) {
  char text[32];
  std::snprintf(text, sizeof text, "00:0e:1e:5%x:%02x:%02x", adapter & 0xF, adapter & 0xFF, function & 0xFF);
  return text;
}

// An adapter of `family` ("10g" or "current") on bus `bus`, one port per function.
inline std::string StorageAdapter(int index, const char* family, const char* device, const char* subsystem,
                                  const std::vector<StorageFn>& fns, const char* bus = nullptr) {
  const char* vendor = std::string(family) == "current" ? "0x1c5b" : "0x1d7a";
  std::string out = R"({"name": "a)" + std::to_string(index) + R"(", "family": ")" + family + R"(",
     "pci": {"vendor": ")" + vendor + R"(", "device": ")" + device + R"(", "subsystem_vendor": ")" + vendor +
                    R"(", "subsystem": ")" + subsystem + R"(", "revision": "0x10"},
     "location": {"bus": )" + (bus != nullptr ? std::string(bus) : std::to_string(0x30 + index)) + R"(},
     "ports": [)";
  for (std::size_t i = 0; i < fns.size(); ++i) {
    const StorageFn& f = fns[i];
    if (i != 0) out += ",";
    out += R"({"functions": [{"function": )" + std::to_string(f.function) + R"(, "nic": false, "device_id": ")" +
           f.device_id + R"(", "mac": ")" + Mac(index, f.function) + R"(", "driver": {"version": "7.13.1", "firmware": "mfw 8.30.2.0"})";
    if (!f.iscsi.empty()) out += R"(, "iscsi": {)" + f.iscsi + "}";
    if (!f.fcoe.empty()) out += R"(, "fcoe": {)" + f.fcoe + "}";
    out += "}]}";
  }
  return out + "]}";
}

inline std::string HostOf(const std::vector<std::string>& adapters, const std::string& extra = "") {
  std::string out = "{";
  if (!extra.empty()) out.append(extra).append(",");
  out += R"("adapters": [)";
  for (std::size_t i = 0; i < adapters.size(); ++i) out += (i != 0 ? "," : "") + adapters[i];
  return out + "]}";
}

// iSCSI on the 10G driver's node: the object text for a port with host number `host_no`.
inline std::string NodeIscsi(int host_no) { return R"("transport": "node", "host_no": )" + std::to_string(host_no); }
inline std::string NodeFcoe(int host_no, int vports = 0, bool online = true) {
  return R"("transport": "node", "host_no": )" + std::to_string(host_no) + R"(, "npiv_vports": )" + std::to_string(vports) +
         (online ? "" : R"(, "online": false)");
}

// A host with one iSCSI port on the 10G driver's node.
inline std::string OneNodePortHost() {
  return HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", NodeIscsi(3), ""}})});
}

}  // namespace skelder::testing
