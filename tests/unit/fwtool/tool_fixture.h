#pragma once
// The firmware tool's tests: a simulated host with the families the tool serves, the records of
// a function copied into SelectedNic as the function object copies them, one tool run of a
// command as the callers make it, and the NVRAM as the management library reads it.
//   vmnic0  10G family on its driver node ("pwf2x"); its NVRAM has an extended directory that
//           holds a VPD image
//   vmnic2  10G family through its native driver ("dorv"); its NVRAM has no extended directory
//   vmnic3  current family ("reviduv" 3.50.11) with NVM option 38
//   vmnic1  second gigabit family ("pwf2")

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "diag_sets.h"
#include "diag_holder.h"
#include "fwtool/front_end.h"
#include "fwtool/nvm/nvm.h"
#include "fwtool/tool_interp.h"
#include "sim/images/nvram_image.h"
#include "sim_host_fixture.h"
#include "vykmapi/vykmapi.h"

namespace skelder::fwtool::testing {

using Bytes = std::vector<std::uint8_t>;
namespace tzra = sim::images::tzra;

inline constexpr std::uint32_t kVpdType = 0xA0000001;
inline constexpr std::uint32_t kModulesType = 0x30000000;
inline constexpr std::uint32_t kExtendedAt = 0x3000;
inline constexpr std::uint32_t kNvramSize = 0x8000;

// A MAC of this test process (diagnostic locks are keyed by MAC).
inline std::string Mac(unsigned n) {
  const unsigned pid = static_cast<unsigned>(::getpid());
  char text[24];
  std::snprintf(text, sizeof text, "02:%02x:%02x:%02x:0b:%02x", (pid >> 16) & 0xFF, (pid >> 8) & 0xFF, pid & 0xFF, n);
  return text;
}

// The VPD text file of the extended directory's VPD image.
inline constexpr const char* kVpdText =
    "Revision = 1\n[REGION = VPD-R, 60]\nProduct Name = Text, \"Kestrel 10G\"\nPN = Text, \"KS-0001\"\n"
    "SN = Text, \"S123\"\n";

// An image as the tool stores it: the bytes, then the CRC of them as a little-endian word.
inline Bytes Stored(Bytes image) {
  const std::uint32_t crc = sim::images::Crc32(image);
  for (int i = 0; i < 4; ++i) image.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return image;
}

// The VPD image as the extended directory stores it: revision word, VPD data, trailing word.
inline Bytes VpdImageBytes() {
  std::uint32_t size = 0;
  return Stored(nvm::vpd_load_default_text(kVpdText, &size, nullptr, nullptr));
}

// The two 10G NVRAMs: one with an extended directory holding the VPD image, one without.
inline Bytes ExtendedNvram() {
  return tzra::Builder(kNvramSize).ExtendedDirectory(kExtendedAt).ExtendedImage(kVpdType, 0x2000, VpdImageBytes()).Build();
}
inline Bytes PlainNvram() { return tzra::Builder(kNvramSize).Build(); }

inline std::string Adapter(const std::string& name, const std::string& family, const char* device, int bus,
                           const char* interface, unsigned n, const char* driver, const char* version,
                           const std::string& family_object) {
  return R"({"name": ")" + name + R"(", "family": ")" + family + R"(", "pci": {"vendor": ")" +
         (family == "current" ? "0x1c5b" : "0x1d7a") + R"(", "device": ")" + device + R"(", "subsystem_vendor": ")" +
         (family == "current" ? "0x1c5b" : "0x1d7a") + R"(", "subsystem": "0x0201", "revision": "0x10"}, "location": {"bus": )" +
         std::to_string(bus) + "}, " + (family_object.empty() ? "" : "\"" + family + "\": " + family_object + ", ") +
         R"("ports": [{"functions": [{"function": 0, "interface": ")" + interface + R"(", "mac": ")" + Mac(n) +
         R"(", "driver": {"name": ")" + driver + R"(", "version": ")" + version + R"(", "firmware": "bc 7.13.4"}}]}]})";
}

inline std::string ToolHost(const Bytes& node_nvram = ExtendedNvram(), const Bytes& native_nvram = PlainNvram(),
                            const std::string& faults = "") {
  return R"({"adapters": [)" +
         Adapter("tzx", "10g", "0x168a", 60, "vmnic0", 0, "pwf2x", "7.13.1",
                 R"({"nvram": )" + sim::images::ImageJson(node_nvram) + "}") + "," +
         Adapter("kwad", "gigabit", "0x1639", 4, "vmnic1", 1, "pwf2", "7.13.1", "") + "," +
         Adapter("tzn", "10g", "0x1662", 59, "vmnic2", 2, "dorv", "7.13.2",
                 R"({"native": true, "nvram": )" + sim::images::ImageJson(native_nvram) + "}") + "," +
         Adapter("lka", "current", "0x8070", 94, "vmnic3", 3, "reviduv", "3.50.11",
                 R"({"flash": {"images": [{"type": 10, "cfg": {}}]}, "options": [{"id": 38, "length": 1, "value": 2}, {"id": 9, "length": 4, "value": 0}]})") +
         R"(], "faults": [)" + faults + "]}";
}

class ToolTest : public skelder::testing::SimHostTest {
 protected:
  void Start(const std::string& host = ToolHost()) {
    UseHost(host);
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    started_ = true;
  }
  void TearDown() override {
    if (started_) {
      skelder::testing::ForgetLibraryDiagSets();
      VykmapiUninitialize();
    }
    SelectedNic = {};
    SimHostTest::TearDown();
  }

  static std::uint32_t Handle(const char* interface) {
    std::uint32_t handle = 0;
    EXPECT_EQ(VykmapiGetHandleByServiceName(interface, &handle), VYKMAPI_OK) << interface;
    return handle;
  }
  // Copies the function's two records into SelectedNic.
  static void Select(const char* interface) {
    const std::uint32_t handle = Handle(interface);
    SelectedNic = {};
    SelectedNic.adapter.version = kAdapterInfoVersion;
    ASSERT_EQ(VykmapiGetPhyNic(handle, &SelectedNic.adapter), VYKMAPI_OK) << interface;
    SelectedNic.details.version = 13;
    ASSERT_EQ(VykmapiGetPLORNicInfoEx(handle, &SelectedNic.details), VYKMAPI_OK) << interface;
  }
  // One run of the command on SelectedNic in a fresh interpreter: its status.
  static std::uint32_t Run(std::initializer_list<std::string_view> words) {
    EXPECT_TRUE(SetUpgCommand(words));
    return RunText();
  }
  // One run of g_szUpgCommand as it stands.
  static std::uint32_t RunText() {
    Tcl_Interp* interp = CreateUpgInterp();
    EXPECT_NE(interp, nullptr);
    if (interp == nullptr) return ~0u;
    g_uUpgRetCode = kToolOk;
    ProcessCommand(interp);
    Tcl_DeleteInterp(interp);
    return g_uUpgRetCode;
  }

  // NVRAM bytes as the management library reads them (in NVRAM order).
  static Bytes ReadNvram(const char* interface, std::uint32_t offset, std::uint32_t length) {
    const std::uint32_t handle = Handle(interface);
    std::vector<std::uint32_t> words((length + 3) / 4);
    char key[128];
    EXPECT_TRUE(CurrentAccessKey(key, sizeof key));
    EXPECT_EQ(VykmapiInitDiag(handle), VYKMAPI_OK);
    EXPECT_EQ(VykmapiReadFirmware(handle, offset, words.data(), static_cast<std::uint32_t>(words.size()), key), VYKMAPI_OK);
    VykmapiUnInitDiag(handle);
    Bytes bytes(length);
    std::memcpy(bytes.data(), words.data(), length);
    return bytes;
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    skelder::testing::WriteFile(Path(name), text);
  }
  static std::string ReadText(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }

  static bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

  bool started_ = false;
};

}  // namespace skelder::fwtool::testing
