// The function object: its three identities, the devices a refresh builds (by the management
// library's child functions and by the port records), the order IsChildDevice tests them in,
// the diagnostic tests it offers by chip, and the information and resources it reports.

#include <gtest/gtest.h>

#include <string>

#include "function_fixture.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/function/dv_function.h"
#include "objects/function/dv_function_imp.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/nic/dv_ndis_device.h"
#include "platform/product_data.h"

namespace skelder::objects {
namespace {

using testing::FunctionTest;

// The ids of a function's devices: "ndis <id> iscsi <id> fcoe <id>", "-" for an absent one.
std::string Devices(DvFunction& f) {
  // An absent device prints the number its getter returned, so "iscsi 6" in the expectations means
  // GetISCSIDevice answered 6 instead of giving a device.
  std::string out;
  const char* names[] = {"ndis", "iscsi", "fcoe"};
  for (int i = 0; i < 3; ++i) {
    // The pointer is new for each getter, so an id can only come from the device that this getter
    // filled in.
    DvObjPtr device;
    const DvResult r = i == 0 ? f.GetNdisDevice(device) : i == 1 ? f.GetISCSIDevice(device) : f.GetFCoEDevice(device);
    out += std::string(i != 0 ? " " : "") + names[i] + " " + (r == kDvOk ? device->GetId() : std::to_string(r));
  }
  return out;
}

TEST_F(FunctionTest, ANetworkFunctionKeepsItsRecordsAndGetsANicDevice) {
  // The NIC device's id follows from this record: the numbers 4, 0 and 1 become "4:0:1" below.
  VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicTenGig, 4, 0, 1);
  VYK_PLOR_ADAPTER_INFO_EX details{};
  details.version = kPlorInfoVersion;
  details.mf_mode = 3;
  DvFunction& f = Network(info, &details, 11);
  EXPECT_EQ(f.NicType(), kNicTenGig);
  EXPECT_EQ(f.refresh(kDvRefreshAll), kDvOk);
  EXPECT_EQ(Devices(f), "ndis 4:0:1 iscsi 6 fcoe 6");
  DvObjPtr ndis;
  ASSERT_EQ(f.GetNdisDevice(ndis), kDvOk);
  EXPECT_EQ(ndis->GetParent(), &f);
  DvFunctionInfo out;
  EXPECT_EQ(f.GetFunctionInfo(out), kDvOk);
  EXPECT_EQ(out.uMfMode, 3u);
  EXPECT_EQ(out.sTitle, "Adapter title");
  // Requires the link query to be the last library call GetFunctionInfo makes, with handle 11 from
  // the Network call above. A library call added after the query would break this line.
  EXPECT_EQ(calls_.log.back(), "RetrieveLinkStatusEx h11 v4");

  // Without details the function keeps the zeroed record.
  DvFunction& g = Network(info, nullptr);
  // out still holds uMfMode 3 from the first function, so the 0 checked next has to be written by
  // this call.
  g.GetFunctionInfo(out);
  EXPECT_EQ(out.uMfMode, 0u);
  // A null adapter record is refused with kDvFailed, while null details beside a real record are
  // accepted.
  EXPECT_EQ(g.SetIdAndHandle("x", 1, nullptr, nullptr), kDvFailed);
}

TEST_F(FunctionTest, AStorageIdentityKeepsTheGlueRecordOnlyForTheCurrentFamily) {
  struct Row {
    const char* name;
    const char* fcoeDriver;
    std::uint32_t fcoeStatus;
    std::uint32_t expected;  // nic type afterwards
  };
  // The first row gives the driver name in upper case and it still has to select the current
  // family. The third row names that family too, but its failing status alone keeps the function
  // at kNicTenGig, so SetIdAndHandle depends on the glue's query and not just on the record passed
  // in.
  const Row rows[] = {{"current family", "ZORF", 0, kNicCurrent},
                      {"10G family", "pwf2f", 0, kNicTenGig},
                      {"unreadable port", "zorf", TAMSIN_STATUS_INSTANCE_NOT_FOUND, kNicTenGig}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Put zeroes the field before it copies, so the four letters of "zorf" leave nothing of the
    // five-letter "pwf2f" from the row before.
    testing::Put(ports_.fcoe.DriverName, row.fcoeDriver);
    ports_.fcoeStatus = row.fcoeStatus;
    // A network function of the 10G family that is also given the storage port.
    DvFunction& f = Network(testing::NetworkRecord(kNicTenGig, 4, 0, 2));
    // The result is kDvOk even when the port cannot be read; the network record then simply stays
    // in force.
    EXPECT_EQ(f.SetIdAndHandle("4:0:2", 5, ports_.fcoe), kDvOk);
    EXPECT_EQ(f.NicType(), row.expected);
    DvFunctionInfo info;
    f.GetFunctionInfo(info);
    // The title shows which record is reported: "WF2 Lka 25GbE" is the model name FillPort writes
    // into a port record, "Adapter title" belongs to the network record.
    EXPECT_EQ(info.sTitle, row.expected == kNicCurrent ? "WF2 Lka 25GbE" : "Adapter title");
  }
  // The iSCSI form, on a new function.
  DvFunction& g = Make();
  EXPECT_EQ(g.SetIdAndHandle("4:0:3", 6, ports_.iscsi), kDvOk);
  EXPECT_EQ(g.NicType(), kNicCurrent);
  EXPECT_EQ(g.GetObjHandle() != 0, true);
  testing::Put(ports_.iscsi.DriverName, "dorvi");
  DvFunction& h = Make();
  h.SetIdAndHandle("4:0:3", 6, ports_.iscsi);
  // This function has no network record to fall back on, so a driver name outside the current
  // family leaves the type at 0.
  EXPECT_EQ(h.NicType(), 0u);
}

TEST_F(FunctionTest, PortRecordDevicesAndNoNicDeviceForACurrentFamilyStoragePort) {
  DvFunction& fcoe = Make();
  fcoe.SetIdAndHandle("4:0:2", 5, ports_.fcoe);
  EXPECT_EQ(fcoe.refresh(kDvRefreshAll), kDvOk);
  // The FCoE device's id is the function's id, a colon and the friendly name, so an empty name
  // leaves the colon at the end. The iSCSI device below uses the id without a colon.
  EXPECT_EQ(Devices(fcoe), "ndis 6 iscsi 6 fcoe 4:0:2:");  // the library leaves the friendly name empty

  // An iSCSI port only: its FCoE child handle is 0, so nothing stops the refresh before the
  // iSCSI port's device.
  DvFunction& iscsi = Make();
  iscsi.SetIdAndHandle("4:0:3", 6, ports_.iscsi);
  EXPECT_EQ(iscsi.refresh(kDvRefreshAll), kDvOk);
  EXPECT_EQ(Devices(iscsi), "ndis 6 iscsi 4:0:3 fcoe 6");

  // A current-family function with a NIC handle and a storage port: still no NIC device.
  DvFunction& both = Network(testing::NetworkRecord(kNicCurrent, 4, 0, 2));
  // The storage port is added to the NIC handle the function already has. For the current family
  // the port wins and the NIC device is left out; a 10G function with both gets both devices, as a
  // later test shows.
  both.SetIdAndHandle("4:0:2", 5, ports_.fcoe);
  both.refresh(kDvRefreshAll);
  EXPECT_EQ(Devices(both), "ndis 6 iscsi 6 fcoe 4:0:2:");

  // With a NIC handle only it gets one.
  DvFunction& nic = Network(testing::NetworkRecord(kNicCurrent, 4, 0, 0));
  nic.refresh(kDvRefreshAll);
  EXPECT_EQ(Devices(nic), "ndis 4:0:0 iscsi 6 fcoe 6");
}

TEST_F(FunctionTest, AFriendlyNameCompletesTheFcoeDeviceId) {
  testing::Put(ports_.fcoe.FriendlyName, "fcoe-port");
  DvFunction& f = Make();
  f.SetIdAndHandle("4:0:2", 5, ports_.fcoe);
  f.refresh(kDvRefreshAll);
  EXPECT_EQ(Devices(f), "ndis 6 iscsi 6 fcoe 4:0:2:fcoe-port");
}

TEST_F(FunctionTest, TheNicDeviceKeepsTheRecordItWasMadeWithUntilTheNextRefresh) {
  VYK_ADAPTER_INFO first = testing::NetworkRecord(kNicTenGig, 4, 0, 1);
  CopyField(first.block.title, "First title");
  CopyField(first.driver_name, "pwf2x");
  // The second record starts as a copy of the first, so title and driver name are the only fields
  // in which they differ.
  VYK_ADAPTER_INFO second = first;
  CopyField(second.block.title, "Second title");
  CopyField(second.driver_name, "pwf2y");
  DvFunction& f = Network(first, nullptr, 11);
  ASSERT_EQ(f.refresh(kDvRefreshAll), kDvOk);
  // The device is fetched anew on each call, so the texts follow a replacement made by a refresh.
  // The static_cast is unchecked and relies on GetNdisDevice handing out a DvNdisDevice.
  const auto nicTexts = [&f]() {
    DvObjPtr device;
    if (f.GetNdisDevice(device) != kDvOk) return std::string("none");
    DvNdisInfo info;
    static_cast<DvNdisDevice*>(device.get())->GetNdisInfo(info);
    return info.sTitle + " " + info.sDriverName;
  };
  EXPECT_EQ(nicTexts(), "First title pwf2x");
  // The function's next record is the function's: its NIC device keeps the one it was given.
  ASSERT_EQ(f.SetIdAndHandle("4:0:1", 11, &second, nullptr), kDvOk);
  DvFunctionInfo out;
  f.GetFunctionInfo(out);
  EXPECT_EQ(out.sTitle, "Second title");
  EXPECT_EQ(nicTexts(), "First title pwf2x");
  // The refresh makes a new NIC device from the record the function holds now, which is how the
  // second texts get through.
  ASSERT_EQ(f.refresh(kDvRefreshAll), kDvOk);
  EXPECT_EQ(nicTexts(), "Second title pwf2y");
}

TEST_F(FunctionTest, TheRefreshReplacesTheNicDeviceAndReusesThePortRecordDevices) {
  testing::Put(ports_.fcoe.DriverName, "pwf2f");  // a 10G port record: the network record stays
  DvFunction& f = Network(testing::NetworkRecord(kNicTenGig, 4, 0, 2));
  f.SetIdAndHandle("4:0:2", 5, ports_.fcoe);
  ASSERT_EQ(f.refresh(kDvRefreshAll), kDvOk);
  ASSERT_EQ(Devices(f), "ndis 4:0:2 iscsi 6 fcoe 4:0:2:");
  // Mark both devices with a count only they carry.
  DvObjPtr ndis, fcoe;
  f.GetNdisDevice(ndis);
  f.GetFCoEDevice(fcoe);
  DvPlorObj* ndisBefore = ndis.get();
  DvPlorObj* fcoeBefore = fcoe.get();
  // The local pointers let go before AddRef, so the counts read after the refresh contain the
  // marks and not these two references.
  ndis = nullptr;
  fcoe = nullptr;
  ndisBefore->AddRef();
  fcoeBefore->AddRef();
  // The mask names the NIC part alone: that device has to be a new object, while the FCoE device
  // must be the same one as before.
  EXPECT_EQ(f.refresh(DvFunctionImp::kRefreshNdis), kDvOk);
  f.GetNdisDevice(ndis);
  f.GetFCoEDevice(fcoe);
  EXPECT_EQ(ndis->GetRefCount(), 1u);  // a new object, held only here
  EXPECT_EQ(fcoe.get(), fcoeBefore);
  // A marked device reads one higher than a fresh one: the mark plus the local pointer make 2
  // here, against 1 for the new NIC device.
  EXPECT_EQ(fcoe->GetRefCount(), 2u);
  ndis = nullptr;
  // A refresh with an empty mask must not lose a device; both ids are read again below.
  EXPECT_EQ(f.refresh(0), kDvOk);
  EXPECT_EQ(fcoe.get(), fcoeBefore);
  EXPECT_EQ(Devices(f), "ndis 4:0:2 iscsi 6 fcoe 4:0:2:");
  // Gives back the count that AddRef put on the FCoE device as its mark.
  fcoe->Release();
}

TEST_F(FunctionTest, AnFcoeChildThatCannotBeNamedEndsTheRefresh) {
  VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicTenGig, 4, 0, 1);
  info.fcoe_handle = 77;  // the library knows no such handle
  DvFunction& f = Network(info);
  EXPECT_EQ(f.refresh(kDvRefreshAll), kDvFailed);
  // The NIC device was already made when the FCoE child failed, and it stays although the refresh
  // reports kDvFailed. A caller therefore cannot take a failed refresh to mean that the function
  // has no devices.
  EXPECT_EQ(Devices(f), "ndis 4:0:1 iscsi 6 fcoe 6");
  // With an FCoE port the port's device is made all the same.
  DvFunction& g = Network(info);
  g.SetIdAndHandle("4:0:2", 5, ports_.fcoe);
  EXPECT_EQ(g.refresh(kDvRefreshAll), kDvOk);
  // The NIC device is missing here because the storage port moved the function to the current
  // family, which gets none beside a port.
  EXPECT_EQ(Devices(g), "ndis 6 iscsi 6 fcoe 4:0:2:");
}

TEST_F(FunctionTest, TheGlueKeepsTheDetailsThePortHandedOverUnlessItFilledARecord) {
  VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicCurrent, 4, 0, 0);
  VYK_PLOR_ADAPTER_INFO_EX details{};
  details.version = kPlorInfoVersion;
  details.uMaxPhyPorts = 2;
  details.mf_mode = 3;
  details.chip_word = 0x55;
  DvFunction& f = Network(info, &details);
  // With both queries failing the glue fills no record, so the details given to Network have to
  // survive the refresh.
  ports_.iscsiStatus = ORLAN_STATUS_INSTANCE_NOT_FOUND;
  ports_.fcoeStatus = TAMSIN_STATUS_INSTANCE_NOT_FOUND;
  f.refresh(kDvRefreshAll);
  DvFunctionInfo out;
  f.GetFunctionInfo(out);
  EXPECT_EQ(out.uMfMode, 3u);
  EXPECT_EQ(out.uPlorWord, 0x55u);
  // The refresh asks for the iSCSI port first and then for the FCoE port, once each. Handle 0
  // appears because no storage port was given, and "v2" is the version the caller put in the
  // record before the call.
  EXPECT_EQ(ports_.asked, "iscsi 0 v2 fcoe 0 v2 ");
  // A record the glue filled replaces them for the current family.
  ports_.fcoeStatus = 0;
  ports_.asked.clear();
  f.refresh(kDvRefreshAll);
  f.GetFunctionInfo(out);
  // One filled record is enough, as the iSCSI query still fails. The details 3 and 0x55 are then
  // replaced by zeros and not merged with the new record.
  EXPECT_EQ(out.uMfMode, 0u);
  EXPECT_EQ(out.uPlorWord, 0u);
}

TEST_F(FunctionTest, IsChildDeviceTestsEveryDevice) {
  testing::Put(ports_.fcoe.DriverName, "pwf2f");
  testing::Put(ports_.iscsi.DriverName, "pwf2i");
  DvFunction& f = Network(testing::NetworkRecord(kNicTenGig, 4, 0, 2));
  // Both ports carry 10G driver names, so the network record stays and all three devices can exist
  // at once. The NIC and FCoE devices keep their 4:0:2 ids although the last id set is 4:0:3.
  f.SetIdAndHandle("4:0:2", 5, ports_.fcoe);
  f.SetIdAndHandle("4:0:3", 6, ports_.iscsi);
  f.refresh(kDvRefreshAll);
  ASSERT_EQ(Devices(f), "ndis 4:0:2 iscsi 4:0:3 fcoe 4:0:2:");
  // In turn these match the NIC, the FCoE and the iSCSI device. The ids are compared whole:
  // "4:0:2:X" below begins like the FCoE id and is still refused.
  EXPECT_TRUE(f.IsChildDevice("4:0:2"));
  EXPECT_TRUE(f.IsChildDevice("4:0:2:"));
  EXPECT_TRUE(f.IsChildDevice("4:0:3"));
  EXPECT_FALSE(f.IsChildDevice("4:0:2:X"));
  EXPECT_FALSE(f.IsChildDevice(""));
  EXPECT_FALSE(f.IsChildDevice(nullptr));
  DvFunction bare{WithoutImplementation{}};
  EXPECT_FALSE(bare.IsChildDevice("4:0:2"));
}

// The revision fills the low 12 bits and the chip number sits above them, so ChipRev(5, 0) is
// 0x5000. A revision above 0xFFF would run into the chip number, because the two are joined with
// OR.
std::uint32_t ChipRev(std::uint32_t chip, std::uint32_t revision) { return (chip << 12) | revision; }

TEST_F(FunctionTest, TestFlagsByFamilyChipAndBootState) {
  using product::kKwadDeviceId;
  struct Row {
    const char* name;
    std::uint32_t nicType;
    std::uint32_t chipRev;
    std::uint32_t media;
    std::uint32_t supportedFlag;
    std::uint32_t mfMode;
    // The expected tests as a bit mask; GetTestCount has to equal the number of bits set, for
    // example 6 for 0x1AD.
    std::uint16_t flags;
  };
  const std::uint32_t tzra = ChipRev(product::kTzraDeviceId, 0x100);
  // Neighbouring rows differ in one input to show what it removes. From 0x1AD, multi-function mode
  // takes 0x89 and leaves 0x124, and the flag 0x1000 takes 0x80 and leaves 0x12D. Fibre to copper
  // on Kwae takes 0x82 from 0x1EF. The Kwad rows pin the revision limits: 0x01A and 0x13F still
  // get 0x1EF, 0x020 and 0x140 get 0x16D.
  const Row rows[] = {
      {"unmanaged", 0, tzra, 1, 0, 0, 0},
      {"iSCSI boot device", kNicTenGig, tzra, 1, 0x8, 0, 0x104},
      {"10G multi-function", kNicTenGig, tzra, 1, 0, 3, 0x124},
      {"10G single function", kNicTenGig, tzra, 1, 0, 0, 0x1AD},
      {"10G booting", kNicTenGig, tzra, 1, 0x1000, 0, 0x12D},
      {"current family", kNicCurrent, ChipRev(product::kLkaDeviceId, 0x100), 1, 0, 0, 0x1AD},
      {"Kwae, fibre", kNicGigabit, ChipRev(product::kKwaeDeviceId, 0x100), 1, 0, 0, 0x1EF},
      {"Kwae, copper", kNicGigabit, ChipRev(product::kKwaeDeviceId, 0x100), 4, 0, 0, 0x16D},
      {"Kwad A0", kNicGigabit, ChipRev(kKwadDeviceId, 0x00F), 1, 0, 0, 0x1EF},
      {"Kwad A1", kNicGigabit, ChipRev(kKwadDeviceId, 0x01A), 1, 0, 0, 0x1EF},
      {"Kwad B0", kNicGigabit, ChipRev(kKwadDeviceId, 0x10C), 1, 0, 0, 0x1EF},
      {"Kwad B2 (five bits)", kNicGigabit, ChipRev(kKwadDeviceId, 0x13F), 1, 0, 0, 0x1EF},
      {"Kwad B4", kNicGigabit, ChipRev(kKwadDeviceId, 0x140), 1, 0, 0, 0x16D},
      {"Kwad A2", kNicGigabit, ChipRev(kKwadDeviceId, 0x020), 1, 0, 0, 0x16D},
      {"older ASIC revision 5", kNicGigabit, ChipRev(5, 0), 1, 0, 0, 0x1EF},
      {"ASIC revision 8", kNicGigabit, ChipRev(8, 0), 1, 0, 0, 0x1AF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VYK_ADAPTER_INFO info = testing::NetworkRecord(row.nicType, 4, 0, 0);
    info.chip_rev = row.chipRev;
    info.media_type = row.media;
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    details.supported_flag = row.supportedFlag;
    details.mf_mode = row.mfMode;
    DvFunction& f = Network(info, &details);
    f.refresh(0x2);
    EXPECT_EQ(f.GetTestFlags(), 0u);  // only a whole refresh computes them
    f.refresh(kDvRefreshAll);
    EXPECT_EQ(f.GetTestFlags(), row.flags);
    EXPECT_EQ(f.GetTestCount(), static_cast<std::uint16_t>(__builtin_popcount(row.flags)));
  }
}

TEST_F(FunctionTest, KwaaAndThePredicatesTheFacadeOffers) {
  for (std::uint32_t id : {product::kKwaaDeviceId, product::kKwaaSecondDeviceId, product::kKwadDeviceId}) {
    VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicGigabit, 4, 0, 0);
    info.device_id = id;
    EXPECT_EQ(Network(info).IsKwaa(), id != product::kKwadDeviceId ? 1u : 0u) << id;
    // Without a family even a Kwaa device id does not count. The record is built anew on each
    // pass, so this change does not reach the next id.
    info.block.nic_type = 0;
    EXPECT_EQ(Network(info).IsKwaa(), 0u) << id;
  }
  VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicTenGig, 4, 0, 0);
  info.chip_rev = 0x164E1000;
  DvFunction& f = Network(info);
  EXPECT_EQ(f.GetChipRevId(), 0x164E1000u);
  EXPECT_EQ(f.IsInDiag(), 0u);
  DvFunction bare{WithoutImplementation{}};
  // An empty facade answers 3 here and not 0, so a caller cannot recognise it by a zero type.
  EXPECT_EQ(bare.NicType(), 3u);
  EXPECT_EQ(bare.GetChipRevId(), 0u);
  EXPECT_EQ(bare.IsKwaa(), 0u);
  EXPECT_EQ(bare.GetTestFlags(), 0u);
}

TEST_F(FunctionTest, InformationFromTheLinkQueryOrFromTheCachedRecord) {
  struct Row {
    const char* name;
    std::uint32_t answer;
    std::uint32_t linkUp, interfaceUp;
    std::uint32_t cachedState;
    bool expectLink, expectInterface;
    std::uint32_t speed;
  };
  // The cached state counts only when the query fails, and a cached 0 is then read as down. With a
  // good answer the speed is reported only if link and interface are both up, else 0xFFFFFFFF. The
  // cached speed of 10000000 is given even when the cached state is down.
  const Row rows[] = {
      {"both up", 0, 1, 1, kLinkDown, true, true, 25000000},
      {"link word 2", 0, 2, 1, kLinkDown, true, true, 25000000},
      {"link down", 0, 0, 1, kLinkUp, false, true, 0xFFFFFFFF},
      {"interface down", 0, 1, 0, kLinkUp, true, false, 0xFFFFFFFF},
      {"query fails, cached up", VYKMAPI_INVALID_HANDLE, 1, 1, kLinkUp, true, true, 10000000},
      {"query fails, cached down", VYKMAPI_INVALID_HANDLE, 1, 1, kLinkDown, false, false, 10000000},
      {"query fails, nothing cached", VYKMAPI_INVALID_HANDLE, 1, 1, 0, false, false, 10000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The fixture's answers and link data outlast a pass, so each row sets them again before the
    // function is asked.
    calls_.answers["RetrieveLinkStatusEx"] = {row.answer};
    calls_.link.link_up = row.linkUp;
    calls_.link.driver_loaded = row.interfaceUp;
    VYK_ADAPTER_INFO info = testing::NetworkRecord(kNicCurrent, 4, 0, 5);
    info.link_state = row.cachedState;
    DvFunction& f = Network(info);
    DvFunctionInfo out;
    // GetFunctionInfo leaves this field alone, so whatever the caller stored there comes back; the
    // last check of the loop relies on it.
    out.sDriverDate = "kept";
    EXPECT_EQ(f.GetFunctionInfo(out), kDvOk);
    EXPECT_EQ(out.bLinkUp, row.expectLink ? 1u : 0u);
    EXPECT_EQ(out.bInterfaceUp, row.expectInterface);
    EXPECT_EQ(out.uLinkSpeedKbps, row.speed);
    EXPECT_EQ(out.bValid, 1u);
    EXPECT_EQ(out.uFunction, 5u);
    EXPECT_EQ(out.sId, "4:0:5");
    EXPECT_EQ(out.sDescription, "Adapter description");
    EXPECT_EQ(out.sDriverName, "pwf2x");
    EXPECT_EQ(out.sDriverVersion, "7.13.1");
    EXPECT_EQ(out.sPermanentMac, "000E1E500A01");
    EXPECT_EQ(out.sDriverDate, "kept");
  }
}

TEST_F(FunctionTest, ResourcesAndMemoryRanges) {
  struct Row {
    const char* name;
    std::uint32_t nicType;
    std::uint32_t supportedFlag, interruptKind, interruptValue;
    std::uint32_t value, kind, base, end;
    std::uint32_t resource1, resource2;
    const char* range;
  };
  const std::uint32_t ext = kExtendedInfoPresent;
  // With details present, interrupt kind 1 reports the low byte of the interrupt value in
  // uResource2, so 0x1F3 becomes 0xF3; kinds 0 and 2 report the memory resource 11. Without
  // details the resource is written only for kind 2 and a value other than all ones; otherwise the
  // caller's 77 and 88 stay. An unmanaged function gets zeros in both.
  const Row rows[] = {
      {"line interrupt", kNicTenGig, ext, 0, 9, 11, 2, 0, 0, 11, 0, ""},
      {"message interrupts", kNicTenGig, ext, 1, 0x1F3, 11, 2, 0, 0, 0, 0xF3, ""},
      {"other kind: memory resource", kNicTenGig, ext, 2, 9, 11, 2, 0, 0, 11, 0, ""},
      {"no details: memory resource", kNicCurrent, 0, 0, 0, 12, 2, 0, 0, 12, 0, ""},
      {"no details: other kind keeps", kNicCurrent, 0, 0, 0, 12, 1, 0, 0, 77, 88, ""},
      {"no details: all-ones value keeps", kNicCurrent, 0, 0, 0, 0xFFFFFFFF, 2, 0, 0, 77, 88, ""},
      {"unmanaged", 0, ext, 0, 0, 12, 2, 0, 0, 0, 0, ""},
      {"range", kNicGigabit, 0, 0, 0, 12, 2, 0xF7000000, 0xF71FFFFF, 12, 0, "0xF7000000  - 0xF71FFFFF"},
      {"base only", kNicGigabit, 0, 0, 0, 12, 2, 0xF7000000, 0, 12, 0, "0xF7000000"},
      {"base of another kind", kNicGigabit, 0, 0, 0, 12, 1, 0xF7000000, 0, 77, 88, ""},
      {"unmanaged range", 0, 0, 0, 0, 12, 2, 0xF7000000, 0, 0, 0, "0xF7000000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VYK_ADAPTER_INFO info = testing::NetworkRecord(row.nicType, 4, 0, 0);
    ResourceValue(info) = row.value;
    ResourceKind(info) = row.kind;
    MemoryBase(info) = row.base;
    MemoryEnd(info) = row.end;
    VYK_PLOR_ADAPTER_INFO_EX details{};
    details.version = kPlorInfoVersion;
    details.supported_flag = row.supportedFlag;
    InterruptKind(details) = row.interruptKind;
    // The field takes 16 bits, so 0x1F3 arrives whole and the cut to 0xF3 has to happen in
    // GetFunctionInfo.
    details.ext_detail = static_cast<std::uint16_t>(row.interruptValue);
    details.mf_mode = 7;
    DvFunction& f = Network(info, &details);
    DvFunctionInfo out;
    // These values stand for "not written": a row that expects 77 and 88 checks that
    // GetFunctionInfo left both fields alone.
    out.uResource1 = 77;
    out.uResource2 = 88;
    f.GetFunctionInfo(out);
    EXPECT_EQ(out.uResource1, row.resource1);
    EXPECT_EQ(out.uResource2, row.resource2);
    // An end of 0 gives the base alone, and a base of kind 1 gives no text. The two spaces before
    // the dash are part of the format.
    EXPECT_EQ(out.sMemoryRange, row.range);
    EXPECT_EQ(out.uSupportedFlag, row.supportedFlag);
    // Each row supplies mode 7, but only the 10G and current families report it; the supported
    // flag above is reported for each type.
    EXPECT_EQ(out.uMfMode, row.nicType == kNicTenGig || row.nicType == kNicCurrent ? 7u : 0u);
  }
}

TEST_F(FunctionTest, AFacadeWithoutImplementation) {
  DvFunction bare{WithoutImplementation{}};
  DvFunctionInfo info;
  DvObjPtr device;
  EXPECT_EQ(bare.GetFunctionInfo(info), kDvObjectNotThere);
  EXPECT_EQ(bare.GetNdisDevice(device), kDvObjectNotThere);
  EXPECT_EQ(bare.SetIdAndHandle("x", 1, ports_.fcoe), kDvObjectNotThere);
  EXPECT_EQ(bare.InitDiag(), kDvObjectNotThere);
  // The calls on an empty facade do not share one result: this one gives kDvFailed and
  // GetNicPartCfg gives kDvOk, so kDvOk does not prove that a configuration was read.
  EXPECT_EQ(bare.TestLEDs(3), kDvFailed);
  // The temporary unique_ptr lives until the end of the whole expression, so the reference stays
  // valid for the call.
  EXPECT_EQ(bare.GetNicPartCfg(*std::make_unique<NIC_PART_CFG>()), kDvOk);
  EXPECT_EQ(bare.GetResCfg(*std::make_unique<RES_CFG>()), kDvObjectNotThere);
  std::uint32_t status = 0;
  EXPECT_EQ(bare.FwUpg(1, 1, "-yzb", "/tmp/x", "/var/tmp/dump.bin", &status), kDvObjectNotThere);
  PlorNicParamList params;
  EXPECT_EQ(bare.GetPlorNicParams(params), kDvObjectNotThere);
  DvPhysicalAdapter adapter{WithoutImplementation{}};
  EXPECT_EQ(adapter.GetPhyPortsCount(), 0u);
  EXPECT_EQ(adapter.GetPhyPort(std::uint16_t{0}, device), kDvObjectNotThere);
  DvPhysicalPort port{WithoutImplementation{}};
  DvBootCfgInfo boot;
  EXPECT_EQ(port.GetFunctionCount(), 0u);
  EXPECT_EQ(port.GetFunction(std::uint16_t{0}, device), kDvObjectNotThere);
  // Built without the WithoutImplementation tag, so the failures below come from the absent handle
  // and give kDvFailed, not kDvObjectNotThere.
  DvPhysicalPort made;
  EXPECT_EQ(made.GetBootCfgInfo(boot), kDvFailed) << "no NIC handle";
  EXPECT_EQ(made.SetBootCfgInfo(boot), kDvFailed);
}

}  // namespace
}  // namespace skelder::objects
