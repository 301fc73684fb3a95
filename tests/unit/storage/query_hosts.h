#pragma once
// The four ways a query library reaches a storage port (each chip family's management channel
// and character node), as host descriptions with one port, and the fault that fails one kind of
// request on each.

#include <string>
#include <vector>

#include "hosts.h"

namespace skelder::testing {

enum class Request { kPort, kSession, kTarget, kScsi, kStats, kFcf };

struct Transport {
  const char* name;     // for messages
  const char* family;   // "10g" or "current"
  const char* driver;   // the driver that answers ("dorvi", "pwf2i", ...)
  bool node;
  bool iscsi;

  // A host whose only storage port is function 0 (10G) or 4 (current) with `object` (the
  // inside of its "iscsi" or "fcoe" object; host number and transport are added), and `faults`
  // (the inside of the "faults" array).
  std::string Host(const std::string& object, const std::string& faults = "", const std::string& link = "") const {
    bool current = std::string(family) == "current";
    std::string inner = std::string(R"("host_no": 9, "transport": ")") + (node ? "node" : "native") + "\"" +
                        (object.empty() ? "" : ", " + object);
    StorageFn fn{current ? 4 : 0, current ? "0x8084" : "0x168a", iscsi ? inner : "", iscsi ? "" : inner};
    std::string adapter = StorageAdapter(0, family, current ? "0x8070" : "0x168a", current ? "0x0101" : "0x0201", {fn});
    if (!link.empty()) {
      std::string at = R"({"functions")";
      adapter.replace(adapter.find(at), at.size(), R"({"link": {)" + link + R"(}, "functions")");
    }
    return HostOf({adapter}, faults.empty() ? "" : R"("faults": [)" + faults + "]");
  }

  // A fault on the `skip`+1-th request of a kind (`effect` as in the description, "driver_status": 5).
  std::string Fault(Request r, const std::string& effect, int skip = 0, int count = 1) const {
    std::string request = node ? "storage." + std::to_string(NodeRequest(r)) : "callback." + std::to_string(Callback(r));
    return std::string(R"({"on": ")") + driver + R"(", "request": ")" + request + R"(", )" + effect +
           R"(, "skip": )" + std::to_string(skip) + R"(, "count": )" + std::to_string(count) + "}";
  }

  int Callback(Request r) const {
    switch (r) {
      case Request::kPort: return 19;
      case Request::kSession: return 20;
      case Request::kStats: return 20;
      case Request::kTarget: return 21;
      case Request::kFcf: return 22;
      case Request::kScsi: return iscsi ? 22 : 23;
    }
    return 0;
  }
  static int NodeRequest(Request r) {
    switch (r) {
      case Request::kPort: return 4;
      case Request::kSession: return 5;
      case Request::kStats: return 5;
      case Request::kTarget: return 6;
      case Request::kFcf: return 7;
      case Request::kScsi: return 8;
    }
    return 0;
  }
};

inline const std::vector<Transport>& IscsiTransports() {
  static const std::vector<Transport> all = {
      {"10G channel", "10g", "dorvi", false, true},
      {"10G node", "10g", "pwf2i", true, true},
      {"current channel", "current", "zori", false, true},
      {"current node", "current", "tuo", true, true},
  };
  return all;
}

inline const std::vector<Transport>& FcoeTransports() {
  static const std::vector<Transport> all = {
      {"10G channel", "10g", "vyk_fcoe", false, false},
      {"10G node", "10g", "pwf2fc", true, false},
      {"current channel", "current", "zornativefc", false, false},
  };
  return all;
}

// Targets of an "iscsi" object: `n` targets named iqn...:tN at 10.0.9.(N+1), each with `luns`.
inline std::string IscsiTargets(int n, const std::string& luns = R"([{"lun": 0}])") {
  std::string out = R"("targets": [)";
  for (int i = 0; i < n; ++i) {
    out += (i != 0 ? ", " : "") + std::string(R"({"iqn": "iqn.2010-01.com.example:t)") + std::to_string(i) +
           R"(", "address": "10.0.9.)" + std::to_string(i + 1) + R"(", "luns": )" + luns + "}";
  }
  return out + "]";
}

}  // namespace skelder::testing
