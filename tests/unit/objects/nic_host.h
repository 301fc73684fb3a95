#pragma once
// The NIC device's tests: a simulated host with one adapter of each managed family (and one the
// library does not manage), the fixture that starts the management library on it and makes NIC
// devices as the function object makes them, and stand-in entries of the management library
// for the answers no simulated driver gives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/nic/dv_ndis_device.h"
#include "objects/base/library_entries.h"
#include "sim_host_fixture.h"
#include "stand_in.h"

namespace skelder::objects::testing {

// A MAC address of this test process (the library keys files and locks by MAC, and test
// processes run side by side).
inline std::string Mac(unsigned n) {
  const unsigned pid = static_cast<unsigned>(::getpid());
  char text[24];
  std::snprintf(text, sizeof text, "02:%02x:%02x:%02x:0a:%02x", (pid >> 16) & 0xFF, (pid >> 8) & 0xFF, pid & 0xFF, n);
  return text;
}

inline std::string Adapter(const char* name, const char* family, const char* vendor, const char* device, int bus,
                    const char* interface, unsigned n, const char* driver, const std::string& link = R"({"up": true})") {
  return std::string(R"({"name": ")") + name + R"(", "family": ")" + family + R"(", "pci": {"vendor": ")" + vendor +
         R"(", "device": ")" + device + R"(", "subsystem_vendor": ")" + vendor +
         R"(", "subsystem": "0x0201", "revision": "0x10"}, "location": {"bus": )" + std::to_string(bus) +
         R"(}, "ports": [{"link": )" + link + R"(, "functions": [{"function": 0, "interface": ")" + interface +
         R"(", "mac": ")" + Mac(n) + R"(", "mtu": 9000, "driver": {"name": ")" + driver +
         R"(", "version": "7.13.1", "firmware": "bc 7.13.4"}}]}]})";
}

// vmnic2: second gigabit family (nic type 4); vmnic0: 10G family (5); vmnic8, vmnic9, vmnic10:
// current family (6) on Lka, Lkp and Wkb chips; vmnic3: a family the library does not manage.
inline std::string Host(const std::string& tenGigLink = R"({"up": true})", const std::string& faults = "") {
  return R"({"adapters": [)" + Adapter("kwad", "gigabit", "0x1d7a", "0x1639", 4, "vmnic2", 2, "pwf2") + "," +
         Adapter("hoxx", "10g", "0x1d7a", "0x168a", 60, "vmnic0", 0, "pwf2x", tenGigLink) + "," +
         Adapter("lka", "current", "0x1c5b", "0x8070", 94, "vmnic8", 8, "reviduv") + "," +
         Adapter("lkp", "current", "0x1c5b", "0x8170", 95, "vmnic9", 9, "reviduv") + "," +
         Adapter("wkb", "current", "0x1c5b", "0x1634", 96, "vmnic10", 10, "reviduv") + "," +
         Adapter("ruvd", "other", "0x1d7a", "0x1644", 97, "vmnic3", 3, "ruvd") + R"(], "faults": [)" + faults + "]}";
}

class NdisDeviceTest : public skelder::testing::SimHostTest {
 protected:
  void Start(const std::string& host = Host()) {
    UseHost(host);
    ::mkdir((root_ + "/tmp").c_str(), 01777);  // the object log
    ASSERT_EQ(VykmapiInitializeEx(0), VYKMAPI_OK);
    started_ = true;
  }
  void TearDown() override {
    devices_.clear();
    if (started_) VykmapiUninitialize();
    SimHostTest::TearDown();
  }
  static std::uint32_t Handle(const char* interface) {
    std::uint32_t handle = 0;
    EXPECT_EQ(VykmapiGetHandleByServiceName(interface, &handle), VYKMAPI_OK) << interface;
    return handle;
  }
  // The NIC device of the interface, made as the function object makes it.
  DvNdisDevice& Device(const char* interface, DvResult* result = nullptr) {
    const std::uint32_t handle = Handle(interface);
    VYK_ADAPTER_INFO info{};
    info.version = kAdapterInfoVersion;
    EXPECT_EQ(VykmapiGetPhyNic(handle, &info), VYKMAPI_OK) << interface;
    devices_.push_back(std::make_unique<DvNdisDevice>());
    const DvResult r = devices_.back()->SetIdAndHandle(std::string("id:") + interface, handle, &info);
    if (result != nullptr) *result = r;
    return *devices_.back();
  }
  std::vector<std::unique_ptr<DvNdisDevice>> devices_;
  bool started_ = false;
};

// ---- Stand-in entries of the management library ----

// What the stand-ins answer and what they were asked.
struct Fake {
  std::uint32_t linkStatus = VYKMAPI_OK;
  std::uint32_t linkUpWord = 1;
  std::uint32_t interfaceUpWord = 1;
  std::uint32_t statistics = VYKMAPI_OK;
  std::uint32_t details = VYKMAPI_OK;
  std::uint32_t supportedFlag = 0;
  // Parameters: key -> {current value, information run, enumeration run}.
  std::vector<std::string> keys;
  std::map<std::string, std::vector<std::string>> params;
  std::uint32_t listStatus = VYKMAPI_OK;
  std::uint32_t listLength = 0;  // non-zero: the length the list query answers
  std::map<std::string, std::uint32_t> writeAnswers;  // by key; 0 when absent
  std::uint32_t restartAnswer = VYKMAPI_OK;
  std::vector<std::uint32_t> ipAnswers;  // by call; then 0
  std::string ipTexts;
  std::size_t ipCalls = 0;
  // Asked.
  std::size_t detailsCalls = 0;
  std::vector<std::string> writes;
  std::vector<std::string> calls;
};
inline Fake* gFake = nullptr;

inline std::uint32_t FakeLinkStatus(std::uint32_t, VYK_LINK_STATUS* st) {
  gFake->calls.push_back("link " + std::to_string(st->version));
  st->link_up = gFake->linkUpWord;
  st->driver_loaded = gFake->interfaceUpWord;
  return gFake->linkStatus;
}
inline std::uint32_t FakeStatistics(std::uint32_t, VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth) {
  for (int i = 0; i < 19; ++i) gen->counters[i] = 0x100000000ull * (i + 1) + 100 + i;
  for (int i = 0; i < 10; ++i) eth->counters[i] = 0x100000000ull * (i + 1) + 200 + i;
  return gFake->statistics;
}
// Word n of the vendor statistics: 0x1000000000 + 1000 + n (so the 32-bit fields show the cut).
inline std::uint32_t FakePlorStatistics(std::uint32_t, VYK_PLOR_STATISTICS_EX* st) {
  gFake->calls.push_back("plor " + std::to_string(st->version));
  auto* words = reinterpret_cast<std::uint64_t*>(st);
  for (int n = 1; n < 200; ++n) words[n] = 0x1000000000ull + 1000 + n;
  return gFake->statistics;
}
inline std::uint32_t FakeDetails(std::uint32_t handle, VYK_PLOR_ADAPTER_INFO_EX* d) {
  ++gFake->detailsCalls;
  const std::uint32_t status = VykmapiGetPLORNicInfoEx(handle, d);
  d->supported_flag |= gFake->supportedFlag;
  return gFake->details != VYKMAPI_OK ? gFake->details : status;
}
inline std::string TextRunOf(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out.append(t).push_back('\0');
  out.push_back('\0');
  return out;
}
// Copies a text into a caller's buffer by the library's length rule.
inline std::uint32_t Give(const std::string& text, char* buffer, std::uint32_t* length) {
  if (buffer == nullptr || *length < text.size()) {
    const bool shortBuffer = buffer != nullptr;
    *length = static_cast<std::uint32_t>(text.size());
    return shortBuffer ? VYKMAPI_BUFSHORT : VYKMAPI_OK;
  }
  std::memcpy(buffer, text.data(), text.size());
  *length = static_cast<std::uint32_t>(text.size());
  return VYKMAPI_OK;
}
inline std::uint32_t FakeParamList(std::uint32_t, char* buffer, std::uint32_t* length) {
  if (gFake->listStatus != VYKMAPI_OK) return gFake->listStatus;
  if (gFake->listLength != 0) {
    *length = gFake->listLength;
    return VYKMAPI_OK;
  }
  return Give(gFake->keys.empty() ? std::string(1, '\0') : TextRunOf(gFake->keys), buffer, length);
}
inline std::uint32_t FakeParamInfo(std::uint32_t, const char* key, char* current, std::uint32_t* currentLength, char* info,
                            std::uint32_t* infoLength, char* enumeration, std::uint32_t* enumerationLength) {
  const auto found = gFake->params.find(key);
  if (found == gFake->params.end()) return VYKMAPI_INVALID_PARAMETER;
  const std::vector<std::string>& p = found->second;
  const std::uint32_t a = Give(p[0].empty() ? "" : p[0] + '\0', current, currentLength);
  const std::uint32_t b = Give(p[1], info, infoLength);
  const std::uint32_t c = Give(p[2], enumeration, enumerationLength);
  return a != VYKMAPI_OK ? a : b != VYKMAPI_OK ? b : c;
}
inline std::uint32_t FakeWrite(std::uint32_t, const char* key, const char* value) {
  gFake->writes.push_back(std::string(key) + "=" + (value != nullptr ? value : "(null)"));
  const auto found = gFake->writeAnswers.find(key);
  return found != gFake->writeAnswers.end() ? found->second : VYKMAPI_OK;
}
inline std::uint32_t FakeRestart(std::uint32_t, std::uint32_t action) {
  gFake->calls.push_back("restart " + std::to_string(action));
  return gFake->restartAnswer;
}
inline std::uint32_t FakeIpAddr(std::uint32_t, std::int32_t type, char* buffer, std::uint32_t* length) {
  gFake->calls.push_back("ip " + std::to_string(type) + " " + std::to_string(*length));
  const std::size_t call = gFake->ipCalls++;
  const std::uint32_t answer = call < gFake->ipAnswers.size() ? gFake->ipAnswers[call] : VYKMAPI_OK;
  if (answer == VYKMAPI_BUFSHORT) *length = 100;  // the length asked for is not what the device is given
  if (answer != VYKMAPI_OK) return answer;
  const std::size_t copy = std::min<std::size_t>(gFake->ipTexts.size(), *length);
  std::memcpy(buffer, gFake->ipTexts.data(), copy);
  *length = static_cast<std::uint32_t>(copy);
  return VYKMAPI_OK;
}

// The library's own entries with the ones a test stands in for.
inline NicEntries With(std::function<void(NicEntries&)> change) {
  NicEntries e = LibraryEntries<NicEntries>();
  change(e);
  return e;
}

class NdisStandInTest : public NdisDeviceTest {
 protected:
  NdisStandInTest() { gFake = &fake_; }
  ~NdisStandInTest() override { gFake = nullptr; }
  Fake fake_;
};

}  // namespace skelder::objects::testing
