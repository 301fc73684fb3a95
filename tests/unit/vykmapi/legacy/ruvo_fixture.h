#pragma once
// Tests of the legacy gigabit chip layer over the chip model (ruvo_chip_model.h): an empty
// simulated host under the model, virtual time, and records of the model's chip by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "ruvo_chip_model.h"
#include "sim/images/kwab_image.h"
#include "sim_host_fixture.h"
#include "vykmapi/earlier/ruvo_chips.h"

namespace skelder::testing {

namespace kwab = sim::images::kwab;
using Bytes = sim::images::Bytes;

// chip_rev_id values of the chips the tests use (the revision or chip id in bits 31..12).
inline constexpr std::uint32_t kRev5DualMac = 0x5000;   // dual MAC
inline constexpr std::uint32_t kRev7Kwab = 0x7000;      // single port
inline constexpr std::uint32_t kRev11 = 0xB000;         // self-boot chip
inline constexpr std::uint32_t kRev12 = 0xC000;         // hardware self-boot
inline constexpr std::uint32_t kRev0 = 0x0100;          // older chip
inline constexpr std::uint32_t kThornlea = kRuvoThornlea << 12;
inline constexpr std::uint32_t kTellburyA = kRuvoTellburyA << 12;
inline constexpr std::uint32_t kKwan = kRuvoKwan << 12;

inline constexpr kwab::Mac kMac0 = {0x00, 0x10, 0x18, 0x5a, 0x00, 0x01};
inline constexpr kwab::Mac kMac1 = {0x00, 0x10, 0x18, 0x5a, 0x00, 0x02};

class RuvoTest : public SimHostTest {
 protected:
  void SetUp() override {
    UseHost(R"({"adapters": []})");
    platform::SetClock(&clock_);
    chip_ = std::make_unique<ruvo::ChipModel>(platform::CurrentBackend(), root_);
    scoped_ = std::make_unique<platform::ScopedBackend>(*chip_);
  }
  void TearDown() override {
    scoped_.reset();
    chip_.reset();
    platform::SetClock(nullptr);
    SimHostTest::TearDown();
  }

  ruvo::ChipModel& chip() { return *chip_; }
  AdapterRecord Record(std::uint32_t chip_rev_id) { return chip_->Record(chip_rev_id); }
  void Fault(ruvo::Op op, std::optional<std::uint32_t> address, int nth = 0) {
    chip_->faults.push_back({op, address, nth, EIO, 0});
  }
  // Writes the driver's state into its information file.
  void Suspended(bool suspended) {
    chip_->suspended = suspended;
    chip_->WriteInfoFile();
  }

  platform::FakeClock clock_;
  std::unique_ptr<ruvo::ChipModel> chip_;
  std::unique_ptr<platform::ScopedBackend> scoped_;
};

// A legacy image with boot code 2.6 and both port MACs; sealed by Build().
inline kwab::LegacyBuilder LegacyImage(std::size_t size = 0x4000) {
  kwab::LegacyBuilder b(size);
  b.BootCode(0x300, 0x40).BootVersion(2, 6).PortMac(0, kMac0).PortMac(1, kMac1);
  return b;
}

inline std::uint32_t Be32At(const std::vector<std::uint8_t>& v, std::size_t at) {
  return (std::uint32_t{v[at]} << 24) | (std::uint32_t{v[at + 1]} << 16) | (std::uint32_t{v[at + 2]} << 8) | v[at + 3];
}

}  // namespace skelder::testing
