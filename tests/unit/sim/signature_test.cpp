// vmk_MgmtUserInit compares the caller's whole signature record with the simulated driver's own
// table, so a layout mistake fails at once.

#include <functional>

#include "platform/vmkmgmt.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

// One host serves all the tests: an adapter of each of two families, each with a single function
// that carries both iscsi and fcoe. The port count expected of "zori" below depends on this, so
// adding functions here can change it.
constexpr const char* kHost = R"({
  "adapters": [
    {"name": "lka", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
     "location": {"bus": "0x5e"},
     "ports": [{"functions": [
       {"function": 0, "interface": "vmnic4", "mac": "00:0e:1e:a1:00:04", "iscsi": {}, "fcoe": {}}]}]},
    {"name": "tzn", "family": "10g",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
     "location": {"bus": "0x3b"}, "10g": {"native": true},
     "ports": [{"functions": [
       {"function": 0, "interface": "vmnic6", "mac": "00:0e:1e:b1:00:06", "iscsi": {}, "fcoe": {}}]}]}
  ]
})";

class SignatureTest : public SimHostTest {
 protected:
  // Runs before each test, so each one gets a newly laid out folder and a fresh backend.
  void SetUp() override { UseHost(kHost); }
};

// `make` builds a new record on each call, which lets a test damage one without touching the next.
// `cookie` is passed to init beside the record and has to match as well.
struct Driver {
  const char* name;
  std::function<CallerSignature()> make;
  std::uint64_t cookie;
};

// For the storage drivers a size's position sets its callback id, counting from 16: in the "zori"
// list 8 belongs to id 16 and 262444 to id 22. Reordering a list therefore changes the signature.
std::vector<Driver> AllDrivers() {
  return {
      {"reviduv", CurrentFamilySignature, 401},
      {"DORV", TenGigSignature, 0},
      {"zori", [] { return StorageSignature("zori", {8, 16, 72, 776, 1032, 392, 262444}); }, 701},
      {"dorvi", [] { return StorageSignature("dorvi", {8, 16, 72, 776, 1032, 392, 262444}); }, 701},
      {"zornativefc",
       [] { return StorageSignature("zornativefc", {8, 16, 72, 520, 520, 72, 72, 262444, 24, 262172}); }, 501},
      {"vyk_fcoe", [] { return StorageSignature("vyk_fcoe", {8, 16, 72, 520, 520, 72, 72, 262444}); }, 601},
  };
}

TEST_F(SignatureTest, EveryDriverAcceptsItsOwnRecord) {
  for (const Driver& d : AllDrivers()) {
    CallerSignature sig = d.make();
    vmk_MgmtUserHandle h = 0;
    EXPECT_EQ(vmk_MgmtUserInit(&sig.sig, d.cookie, &h), VMK_OK) << d.name;
    EXPECT_NE(h, 0u);
    EXPECT_EQ(vmk_MgmtUserDestroy(h), VMK_OK);
  }
}

TEST_F(SignatureTest, AnyDifferenceFailsInit) {
  // Each mutation edits the record in place and never resizes the table, so sig.callbacks stays
  // valid. The callback count drops while the rows remain, and the stray size goes into slot 3 of
  // a row that has one parameter. Index 2 is the highest row touched, so a driver added to
  // AllDrivers needs at least three callbacks.
  struct Mutation {
    const char* what;
    std::function<void(CallerSignature&, std::uint64_t& cookie)> apply;
  } mutations[] = {
      {"version", [](CallerSignature& s, std::uint64_t&) { s.sig.version ^= 0x100; }},
      {"vendor", [](CallerSignature& s, std::uint64_t&) { s.sig.vendor.string[0] = 'k'; }},
      {"bytes after the name", [](CallerSignature& s, std::uint64_t&) { s.sig.name.string[31] = 'x'; }},
      {"callback count", [](CallerSignature& s, std::uint64_t&) { s.sig.numCallbacks -= 1; }},
      {"cookie", [](CallerSignature&, std::uint64_t& c) { c += 1; }},
      {"callback id", [](CallerSignature& s, std::uint64_t&) { s.table[2].callbackId += 1; }},
      {"parameter size", [](CallerSignature& s, std::uint64_t&) { s.table[0].parmSizes[0] -= 2; }},
      {"parameter kind", [](CallerSignature& s, std::uint64_t&) { s.table[0].parmTypes[0] = 1; }},
      {"parameter count", [](CallerSignature& s, std::uint64_t&) { s.table[0].numParms = 2; }},
      {"location", [](CallerSignature& s, std::uint64_t&) { s.table[1].location = 0; }},
      {"synchronous", [](CallerSignature& s, std::uint64_t&) { s.table[1].synchronous = 0; }},
      {"callback pointer", [](CallerSignature& s, std::uint64_t&) { s.table[1].callback = &s; }},
      {"a stray size beyond the count", [](CallerSignature& s, std::uint64_t&) { s.table[0].parmSizes[3] = 4; }},
  };
  for (const Driver& d : AllDrivers()) {
    for (const Mutation& m : mutations) {
      // Record and cookie are made anew for each mutation, so exactly one difference is under
      // test.
      CallerSignature sig = d.make();
      std::uint64_t cookie = d.cookie;
      m.apply(sig, cookie);
      vmk_MgmtUserHandle h = 0;
      EXPECT_EQ(vmk_MgmtUserInit(&sig.sig, cookie, &h), VMK_BAD_PARAM) << d.name << ": " << m.what;
      // A failed init must leave the handle at zero.
      EXPECT_EQ(h, 0u);
    }
  }
}

TEST_F(SignatureTest, UnknownSignatureIsNotPublished) {
  CallerSignature sig = StorageSignature("nosuch", {8});
  vmk_MgmtUserHandle h = 0;
  // An unknown name gives a different status from a known name whose record differs, which is
  // VMK_BAD_PARAM above.
  EXPECT_EQ(vmk_MgmtUserInit(&sig.sig, 0, &h), VMK_NOT_FOUND);
}

TEST_F(SignatureTest, StorageDriversCountTheirPorts) {
  CallerSignature sig = StorageSignature("zori", {8, 16, 72, 776, 1032, 392, 262444});
  vmk_MgmtUserHandle h = 0;
  ASSERT_EQ(vmk_MgmtUserInit(&sig.sig, 701, &h), VMK_OK);
  // Starting from -1 shows that the driver wrote both words, the zero included. The two words make
  // up the 8 bytes declared for callback 16.
  std::int32_t count[2] = {-1, -1};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 16, 1, count), VMK_OK);
  EXPECT_EQ(count[0], 1);
  EXPECT_EQ(count[1], 0);
  // The fields add up to 8 + 4 + 4 = 16 bytes, the size declared for callback 17. Status starts at
  // 99 so that a zero can only come from the driver.
  struct {
    std::uint64_t inst;
    std::uint32_t host_no;
    std::uint32_t status;
  } hostno{0, 0, 99};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 17, 1, &hostno), VMK_OK);
  EXPECT_EQ(hostno.status, 0u);
  EXPECT_NE(hostno.host_no, 0u);
  // Port indexes count from 0, so with one port index 1 is already out of range. The call itself
  // still returns VMK_OK and the refusal shows only in the status field.
  hostno.inst = 1;
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, 17, 1, &hostno), VMK_OK);
  EXPECT_NE(hostno.status, 0u) << "index beyond the ports";
  // Here the instance argument of the call is wrong, not a field in the block, so the call itself
  // fails.
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 3, 16, 1, count), VMK_NO_INSTANCE);
  vmk_MgmtUserDestroy(h);
}

}  // namespace
}  // namespace skelder::testing
