#pragma once
// A simulated host for the earlier families' chip layer:
//   vmnic1, vmnic5  second gigabit family ("pwf2"), functions 0 and 1 of adapter "kwad", whose
//                   NVRAM image comes from the test (KwadImage() by default)
//   vmnic0          10G family on its driver node ("pwf2x"), NVRAM of 8 KiB counting bytes, with
//                   an iSCSI and an FCoE child
//   vmnic2          10G family through its native driver, NVRAM of 8 KiB
//   vmnic3          current family ("reviduv")  (both as in the entries host)
// and the helpers the tests share: records made by hand from a live one, the node journal.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entries_fixture.h"
#include "sim/images/nvram_image.h"
#include "platform/sys.h"
#include "sim/journal.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {

namespace kwad = sim::images::kwad;

// MAC addresses of the second gigabit adapter's NVRAM and driver.
inline constexpr kwad::Mac kNvramMac0 = {0x00, 0x10, 0x18, 0xa0, 0x00, 0x01};
inline constexpr kwad::Mac kNvramMac1 = {0x00, 0x10, 0x18, 0xa0, 0x00, 0x02};
inline constexpr kwad::Mac kIscsiMac0 = {0x00, 0x10, 0x18, 0xa0, 0x10, 0x01};
inline constexpr kwad::Mac kIscsiMac1 = {0x00, 0x10, 0x18, 0xa0, 0x10, 0x02};

// The bytes 0, 1, 2, ... of an image of `size` bytes.
inline std::vector<std::uint8_t> CountingBytes(std::size_t size) {
  std::vector<std::uint8_t> v(size);
  for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return v;
}

// An image of `size` bytes whose version text (the 12 bytes at 16) is `text`.
inline std::vector<std::uint8_t> Versioned(const std::string& text, std::size_t size = 32, std::uint8_t fill = 0x5C) {
  std::vector<std::uint8_t> image(size, fill);
  std::fill(image.begin() + 16, image.begin() + 28, 0);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(text.size(), 12)),
            image.begin() + 16);
  return image;
}

// A valid image: MACs, boot code, a BC2 image, the iSCSI configuration of both ports (40 and
// 24 bytes).
inline kwad::Builder KwadImage() {
  kwad::Builder b(0x2000);
  b.BootCode(8, 0x1000).Put(0x1000, Versioned("bc 7.2.1"));
  b.PortMac(0, kNvramMac0).PortMac(1, kNvramMac1).IscsiMac(0, kIscsiMac0).IscsiMac(1, kIscsiMac1);
  b.Image(kwad::kBc2, 0x400, Versioned("BC2 7.2.9"));
  b.Image(kwad::kIsbCfg, 0x500, CountingBytes(40));
  b.Image(kwad::kIsbCfg2, 0x600, CountingBytes(24));
  return b;
}

inline std::string LegacyHost(const std::vector<std::uint8_t>& kwad_image, const std::string& gigabit_extra = "",
                              const std::string& ten_gig_extra = "") {
  const std::string kwad =
      NodeAdapter(AdapterDescription{.name = "kwad",
                              .family = "gigabit",
                              .device = "0x1639",
                              .bus = 4,
                              .functions = {{"vmnic1", "pwf2"}, {"vmnic5", "pwf2"}},
                              .extra = R"("gigabit": {"nvram": )" + sim::images::ImageJson(kwad_image) +
                                       gigabit_extra + "},",
                              .subsystem = "0x0301",
                              .function_extra = R"("phy_address": 3, )"});
  const std::string tzra = NodeAdapter(AdapterDescription{
      .name = "tzra",
      .family = "10g",
      .device = "0x168a",
      .bus = 60,
      .functions = {{"vmnic0", "pwf2x"}},
      .extra = R"("10g": {"nvram": )" + sim::images::ImageJson(CountingBytes(8192)) + ten_gig_extra + "},",
      .function_extra = R"("iscsi": {"host_no": 3, "bound": true}, "fcoe": {"host_no": 5, "online": true}, )"});
  return kwad + "," + tzra + "," + NativeTenGigAndCurrentAdapters();
}

class LegacyTest : public EntriesTest {
 protected:
  void StartLegacy(const std::vector<std::uint8_t>& kwad_image = KwadImage().Build(), const std::string& faults = "",
                   const std::string& gigabit_extra = "", const std::string& ten_gig_extra = "") {
    Start(LegacyHost(kwad_image, gigabit_extra, ten_gig_extra), faults);
    sim::Journal().Enable(true);
    sim::Journal().Clear();
  }
  void TearDown() override {
    sim::Journal().Enable(false);
    EntriesTest::TearDown();
  }

  // A copy of a live record, to change by hand.
  static AdapterRecord Copy(const char* name) {
    AdapterRecord copy{};
    AdapterRecord* live = Find(name);
    EXPECT_NE(live, nullptr) << name;
    if (live != nullptr) copy = *live;
    copy.fd = -1;
    return copy;
  }
  // A record of the legacy family's gallnic driver on `name`'s interface.
  static AdapterRecord LegacyRecord(const char* name) {
    AdapterRecord rec = Copy(name);
    rec.info.nic_type = kNicLegacyGigabit;
    std::snprintf(rec.driver_name, sizeof rec.driver_name, "gallnic");
    rec.native_kind = kNativeNone;
    return rec;
  }

  static std::vector<sim::NodeEntry> Requests(const std::string& request) {
    return sim::Journal().NodeEntries(request);
  }
  static std::vector<std::uint64_t> Lengths(const std::string& request) {
    std::vector<std::uint64_t> out;
    for (const sim::NodeEntry& e : Requests(request)) out.push_back(e.length);
    return out;
  }
};

// Closes a record's kept socket when the test is done with it.
struct SocketCloser {
  AdapterRecord* rec;
  ~SocketCloser() {
    if (rec->fd >= 0) platform::Close(rec->fd);
    rec->fd = -1;
  }
};

}  // namespace skelder::testing
