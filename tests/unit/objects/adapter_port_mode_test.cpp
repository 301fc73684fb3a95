// The adapter's port mode: NVM option 38 of the three port-mode boards over stand-in firmware
// tool shortcuts, the boards' value lists, the records the tool is given, an unchanged request
// running no tool command, refusals, a failing tool and other adapters.

#include <gtest/gtest.h>

#include <string>

#include "adapter_port_fixture.h"
#include "fwtool/front_end.h"
#include "objects/function/function_entries.h"
#include "platform/product_data.h"

namespace skelder::objects {
namespace {

using testing::AdapterPortTest;
using testing::Details;
using testing::Function;
using testing::StandIn;

// Option 38 as the tool would read and write it, and the commands it was asked to run.
struct ToolAnswers {
  // ToolShow answers this value and ToolSet overwrites it, so a later read sees what an earlier
  // write stored.
  std::uint32_t mode = 0;
  bool readFails = false;
  bool writeFails = false;
  std::string commands;  // "show 38 " and "set 38=11 noreset " per command
};
// The tool entries are plain function pointers with no context argument, so they reach the running
// test's answers through this pointer, which the PortModeTest constructor sets and its destructor
// clears.
ToolAnswers* gTool = nullptr;

// The command is logged before the failure check, so a failed read still shows in the log. On
// failure *value keeps what the caller put there. Success is 0 here, while ToolSet answers true
// for success.
std::uint32_t ToolShow(std::uint32_t option, std::uint32_t* value) {
  gTool->commands += "show " + std::to_string(option) + " ";
  if (gTool->readFails) return 1;
  *value = gTool->mode;
  return 0;
}
// A failed write leaves the stored mode alone, which lets a test prove that nothing changed.
bool ToolSet(bool noReset, std::uint32_t option, std::uint32_t value) {
  gTool->commands += "set " + std::to_string(option) + "=" + std::to_string(value) + (noReset ? " noreset " : " ");
  if (gTool->writeFails) return false;
  gTool->mode = value;
  return true;
}

// Pairs the values and names by index, so EnumNames must be at least as long as EnumValues; values
// 0 and 3 with names 2x40 and 4x10 give "0=2x40 3=4x10".
std::string Listed(const PlorNicParam& p) {
  std::string out;
  for (std::size_t i = 0; i < p.EnumValues.size(); ++i) {
    out += (i == 0 ? "" : " ") + std::to_string(p.EnumValues[i]) + "=" + p.EnumNames[i];
  }
  return out;
}

PlorNicParam Mode(std::uint32_t value, const char* name = "PortMode") {
  PlorNicParam p;
  p.ParamName = name;
  p.Type = kPlorNicParamEnum;
  p.EnumCurrentValue = value;
  return p;
}

enum Board { kBoardA, kBoardB, kBoardC, kOtherBoard };

class PortModeTest : public AdapterPortTest {
 protected:
  PortModeTest() { gTool = &tool_; }
  ~PortModeTest() override { gTool = nullptr; }

  // Boards A and C get the same device id, so only the subsystem id tells them apart. Board B and
  // the other board also share a device id, which makes the subsystem id the deciding field there
  // too.
  DvPhysicalAdapter& BoardAdapter(Board board, std::uint32_t nicType = kNicCurrent) {
    VYK_ADAPTER_INFO r = Function(nicType, 94, 0, 0);
    r.vendor_id = product::kMakerVendorId;
    r.subsys_vendor_id = product::kMakerVendorId;
    const std::uint32_t shared = product::kPortModeDeviceListB[2];  // in both device lists
    switch (board) {
      case kBoardA: r.device_id = shared, r.subsys_id = product::kPortModeSubsystemIdA; break;
      case kBoardB: r.device_id = product::kPortModeDeviceListA[0], r.subsys_id = product::kPortModeSubsystemIdB; break;
      case kBoardC: r.device_id = shared, r.subsys_id = product::kPortModeSubsystemIdC; break;
      case kOtherBoard: r.device_id = product::kPortModeDeviceListA[0], r.subsys_id = 0x0101; break;
    }
    VYK_PLOR_ADAPTER_INFO_EX d = Details(1);
    d.function_no = 0;
    // NetworkAdapter numbers its handles from 10 and refreshes at once, so the details for handle
    // 10 must be in place before the adapter is made.
    nic_.details[10] = d;
    return NetworkAdapter({r});
  }
  // Both lists are emptied first, so entries from an earlier call cannot be counted again.
  DvResult Get(DvPhysicalAdapter& a) {
    params_.clear();
    enums_.clear();
    return a.GetPortModeParams(params_, enums_, 1);
  }
  // Taking the list by value lets the tests pass a braced list and still hand the adapter a named
  // object.
  DvResult Set(DvPhysicalAdapter& a, PlorNicParamList requested, std::uint8_t ignoreUnknown = 1) {
    return a.SetPortModeAdvancedParams(requested, 1, ignoreUnknown);
  }

  ToolAnswers tool_;
  // Starts from the library's entries and replaces just the read and the write of an option by
  // number.
  StandIn<FirmwareToolEntries> toolEntries_{[] {
    FirmwareToolEntries e = LibraryEntries<FirmwareToolEntries>();
    e.GetNvmCfgOptionByNumber = ToolShow;
    e.SetNvmCfgOptionByNumber = ToolSet;
    return e;
  }()};
  PlorNicParamList params_;
  VykEnumParamList enums_;
};

TEST_F(PortModeTest, TheBoardsModes) {
  struct Row {
    Board board;
    std::uint32_t stored;
    const char* values;
    std::uint32_t defaultValue;
  };
  const Row rows[] = {
      {kBoardA, 0, "0=2x40 3=4x10", 0},
      {kBoardB, 3, "11=1x40 3=4x10", 11},
      {kBoardC, 14, "2=1x100 3=4x10 14=4x25", 2},
      {kBoardA, 11, "0=2x40 3=4x10", 0},  // a value outside the board's list is shown as read
  };
  // Each row makes a new adapter over the same tool. For board C with 14 stored, the read gives 14
  // as the current value while the default stays 2, the first value in its list.
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.board) + " " + std::to_string(row.stored));
    tool_.mode = row.stored;
    tool_.commands.clear();
    DvPhysicalAdapter& a = BoardAdapter(row.board);
    // Cleared so that the checks below see the selection made by this Get, not one left by the
    // previous row.
    fwtool::SelectedNic = {};
    ASSERT_EQ(Get(a), kDvOk);
    EXPECT_EQ(tool_.commands, "show 38 ");
    // The tool acts on the adapter's first record and details.
    EXPECT_EQ(fwtool::SelectedNic.adapter.block.nic_type, kNicCurrent);
    EXPECT_EQ(fwtool::SelectedNic.adapter.subsys_vendor_id, product::kMakerVendorId);
    EXPECT_EQ(fwtool::SelectedNic.details.version, kPlorInfoVersion);
    ASSERT_EQ(params_.size(), 1u);
    ASSERT_EQ(enums_.size(), 1u);
    const PlorNicParam& p = params_[0];
    EXPECT_EQ(p.ParamName, "PortMode");
    EXPECT_EQ(p.ParamDesc, "Port Mode");
    EXPECT_EQ(p.Type, kPlorNicParamEnum);
    EXPECT_EQ(Listed(p), row.values);
    EXPECT_EQ(p.EnumCurrentValue, row.stored);
    EXPECT_EQ(p.EnumDefaultValue, row.defaultValue);
    // The second output list must carry the same values, names, current value and default as the
    // first.
    const VykEnumParam& e = enums_[0];
    EXPECT_EQ(std::string(e.name) + "/" + e.description, "PortMode/Port Mode");
    EXPECT_EQ(e.values, p.EnumValues);
    EXPECT_EQ(e.valueNames, p.EnumNames);
    EXPECT_EQ(e.current, row.stored);
    EXPECT_EQ(e.defaultValue, row.defaultValue);
    EXPECT_EQ(e.valueCount, p.EnumValues.size());
  }
}

TEST_F(PortModeTest, WritesOnlyAChangedMode) {
  tool_.mode = 3;
  DvPhysicalAdapter& b = BoardAdapter(kBoardB);
  // The stored mode is 3 and the request is 3, so the adapter reads once and stops.
  EXPECT_EQ(Set(b, {Mode(3)}), kDvOk);
  EXPECT_EQ(tool_.commands, "show 38 ");
  tool_.commands.clear();
  // "Speed" is passed over because Set ignores unknown names by default, and the mode beside it is
  // still written.
  EXPECT_EQ(Set(b, {Mode(11), Mode(0, "Speed")}), kDvOk);
  EXPECT_EQ(tool_.commands, "show 38 set 38=11 noreset ");
  ASSERT_EQ(Get(b), kDvOk);
  // This 11 comes from a new read of the tool, where ToolSet stored it.
  EXPECT_EQ(params_[0].EnumCurrentValue, 11u);
}

TEST_F(PortModeTest, Refusals) {
  tool_.mode = 0;
  DvPhysicalAdapter& a = BoardAdapter(kBoardA);
  EXPECT_EQ(Set(a, {Mode(14)}), kDvInvalidParameter);         // the third board's mode
  EXPECT_EQ(Set(a, {Mode(3, "Speed")}, 0), kDvInvalidParameter);  // an unknown name, not ignored
  EXPECT_EQ(Set(a, {}), kDvInvalidParameter);
  // Every refused request still reads the current mode once, and none gets as far as a write.
  EXPECT_EQ(tool_.commands, "show 38 show 38 show 38 ");
}

TEST_F(PortModeTest, ToolFailures) {
  tool_.mode = 3;
  DvPhysicalAdapter& b = BoardAdapter(kBoardB);
  tool_.writeFails = true;  // a failed tool write, or the adapter's lock held by another process
  EXPECT_EQ(Set(b, {Mode(11)}), kDvFailed);
  EXPECT_EQ(tool_.mode, 3u);
  tool_.readFails = true;
  EXPECT_EQ(Get(b), kDvFailed);
  EXPECT_EQ(Set(b, {Mode(11)}), kDvFailed);
  // The first Set reads and then fails to write; after that the read fails, so Get and the second
  // Set each stop after one "show".
  EXPECT_EQ(tool_.commands, "show 38 set 38=11 noreset show 38 show 38 ");
}

TEST_F(PortModeTest, OtherAdaptersHaveNoPortMode) {
  struct Row {
    const char* name;
    Board board;
    std::uint32_t nicType;
  };
  const Row rows[] = {
      {"the 10G family", kBoardB, kNicTenGig},
      {"another board of the current family", kOtherBoard, kNicCurrent},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DvPhysicalAdapter& a = BoardAdapter(row.board, row.nicType);
    EXPECT_EQ(Get(a), kDvFailed);
    EXPECT_EQ(Set(a, {Mode(3)}), kDvFailed);
  }
  // Both adapters are turned down before any tool command is run.
  EXPECT_EQ(tool_.commands, "");
  DvPhysicalAdapter bare(WithoutImplementation{});
  EXPECT_EQ(Get(bare), kDvObjectNotThere);
  // Without an implementation even an empty request answers kDvObjectNotThere, not the
  // kDvInvalidParameter that a port-mode board gives.
  EXPECT_EQ(Set(bare, {}), kDvObjectNotThere);
}

}  // namespace
}  // namespace skelder::objects
