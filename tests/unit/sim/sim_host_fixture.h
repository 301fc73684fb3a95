#pragma once
// A simulated host folder for a test: writes sim/host.json into a fresh scratch folder and makes
// it the host root; the caller-side signature records as the system builds them.

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host_path.h"
#include "platform/vmkmgmt.h"
#include "scratch.h"
#include "sim/layout/layout.h"
#include "sim/loader.h"

namespace skelder::testing {

class SimHostTest : public ::testing::Test {
 protected:
  // Writes the description, lays the host out (as skelder-simhost build does) and makes it the
  // host root.
  void UseHost(const std::string& description) {
    root_ = MakeScratchDir();
    RebuildHost(description);
  }
  // Replaces the description of the host folder and builds it again in the same folder.
  void RebuildHost(const std::string& description) {
    WriteFile(root_ + "/sim/host.json", description);
    LayOutRoot();
  }
  // Builds the description the host folder holds and makes it the host root (a fresh backend).
  void LayOutRoot() {
    sim::LoadResult loaded = sim::LoadHost(root_);
    ASSERT_TRUE(loaded.host) << loaded.error;
    std::string error;
    ASSERT_TRUE(sim::LayOutHost(*loaded.host, &error)) << error;
    platform::SetHostRoot("");
    platform::CurrentBackend();  // the next call chooses again, from the new description
    platform::SetHostRoot(root_);
  }
  void TearDown() override { platform::SetHostRoot(""); }

  std::string root_;
};

// A host of one 10G adapter "hoxx" on driver nodes, with `functions` functions (vmnic0, ...)
// and `ten_gig` as its family object; `rest` adds top-level keys (", \"faults\": [...]").
inline std::string TenGigNodeHost(const std::string& ten_gig = "{}", int functions = 1, const std::string& rest = "") {
  std::string fns;
  for (int f = 0; f < functions; ++f) {
    if (f > 0) fns += ", ";
    fns += R"({"function": )" + std::to_string(f) + R"(, "interface": "vmnic)" + std::to_string(f) +
           R"(", "mac": "00:0e:1e:c2:00:0)" + std::to_string(f) + R"("})";
  }
  return R"({"adapters": [{"name": "hoxx", "family": "10g",
    "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
    "location": {"bus": "0x3c"}, "10g": )" + ten_gig + R"(, "ports": [{"functions": [)" + fns + "]}]}]" + rest + "}";
}

// A native NVM access (callback 23 of both native drivers): command +0, offset +4, length +8,
// buffer address +36; the driver status at +28, or all ones when the call failed.
inline std::uint32_t NativeNvmAccess(vmk_MgmtUserHandle h, std::uint64_t instance, std::uint32_t command,
                                     std::uint32_t offset, std::uint8_t* data, std::uint32_t length) {
  std::uint8_t block[44] = {};
  std::uint32_t words[3] = {command, offset, length};
  std::memcpy(block, words, sizeof words);
  std::uint64_t address = reinterpret_cast<std::uintptr_t>(data);
  std::memcpy(block + 36, &address, sizeof address);
  if (vmk_MgmtUserCallbackInvokeInt(h, instance, 23, 1, block) != VMK_OK) return 0xFFFFFFFF;
  std::uint32_t status;
  std::memcpy(&status, block + 28, 4);
  return status;
}

// One row of a caller's callback table.
struct CallerRow {
  std::uint64_t id;
  std::uint8_t params;
  std::uint32_t sizes[4];
  std::uint32_t kinds[4];
};

// A signature record with its callback table, laid out as the system lays it out.
struct CallerSignature {
  vmk_MgmtApiSignature sig{};
  std::vector<vmk_MgmtCallbackInfo> table;

  CallerSignature(std::uint32_t version, const char* name, std::initializer_list<CallerRow> rows) {
    sig.version = version;
    // Fixed-size name fields, zero-filled and not necessarily terminated.
    std::memcpy(sig.name.string, name, strnlen(name, sizeof sig.name.string));
    std::memcpy(sig.vendor.string, "Kolvan", sizeof "Kolvan" - 1);
    for (const CallerRow& r : rows) {
      vmk_MgmtCallbackInfo info{};
      info.location = VMK_MGMT_CALLBACK_KERNEL;
      info.synchronous = 1;
      info.numParms = r.params;
      for (int i = 0; i < 4; ++i) {
        info.parmSizes[i] = r.sizes[i];
        info.parmTypes[i] = r.kinds[i];
      }
      info.callbackId = r.id;
      table.push_back(info);
    }
    Link();
  }
  CallerSignature(const CallerSignature& other) : sig(other.sig), table(other.table) { Link(); }
  CallerSignature& operator=(const CallerSignature&) = delete;
  void Link() {
    sig.numCallbacks = static_cast<std::int32_t>(table.size());
    sig.callbacks = table.data();
  }
};

inline CallerSignature CurrentFamilySignature() {
  return CallerSignature(0x01000101, "reviduv",
                         {{16, 1, {96}, {2}},
                          {17, 2, {4, 26}, {0, 2}},
                          {18, 2, {4, 172}, {0, 2}},
                          {19, 1, {132}, {1}},
                          {20, 1, {91}, {1}},
                          {21, 1, {39760}, {1}},
                          {22, 1, {56}, {2}},
                          {23, 1, {44}, {2}},
                          {24, 1, {283}, {1}},
                          {25, 1, {36}, {2}}});
}

inline CallerSignature TenGigSignature() {
  return CallerSignature(0x01000001, "DORV",
                         {{16, 1, {96}, {2}},
                          {17, 2, {4, 22}, {0, 2}},
                          {18, 2, {4, 172}, {0, 2}},
                          {19, 1, {136}, {1}},
                          {20, 1, {281}, {1}},
                          {21, 1, {38992}, {1}},
                          {22, 1, {0}, {2}},
                          {23, 1, {44}, {2}},
                          {24, 2, {4, 16}, {0, 2}}});
}

inline CallerSignature StorageSignature(const char* name, std::initializer_list<std::uint32_t> sizes) {
  CallerSignature s(0x1000000, name, {});
  std::uint64_t id = 16;
  for (std::uint32_t size : sizes) {
    vmk_MgmtCallbackInfo info{};
    info.location = VMK_MGMT_CALLBACK_KERNEL;
    info.synchronous = 1;
    info.numParms = 1;
    info.parmSizes[0] = size;
    info.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
    info.callbackId = id++;
    s.table.push_back(info);
  }
  s.Link();
  return s;
}

}  // namespace skelder::testing
