// The iSCSI target-side objects and the host's iSCSI side on this host, whose shell runner runs
// no command: portals, targets, sessions over sysfs attributes, connections and LUNs; the host's
// targets, static targets, iSNS servers and initiator name.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "host_fixture.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/iscsi/dv_iscsi_target.h"
#include "runtime/helpers.h"

namespace skelder::objects {
namespace {

using runtime::testing::ReadFile;
using testing::HostProbe;
using testing::HostTest;

// Copies the four parsed bytes into the word without reordering them, so the result has the byte
// layout of the array and not that of a number built with shifts. The result of StringToIpv4 is
// not looked at, so only well-formed literals belong here.
std::uint32_t Ipv4(const char* text) {
  std::uint8_t bytes[4] = {};
  StringToIpv4(text, bytes);
  std::uint32_t value = 0;
  std::memcpy(&value, bytes, 4);
  return value;
}

class IscsiTargetTest : public HostTest {
 protected:
  // The path has to begin with a slash because it is appended straight to root_. A line feed is
  // added to the text, so callers pass the bare value.
  void WriteHostFile(const std::string& path, const std::string& text) {
    const std::string full = root_ + path;
    // Starting one past root_.size() skips the slash that opens the path, so the first folder made
    // is the first one below root_. For "/sys/class/a" the passes make root_/sys and then
    // root_/sys/class. The last part has no slash after it and is left to be the file. An existing
    // folder only makes mkdir fail, which is ignored, so repeated calls work.
    for (std::size_t at = full.find('/', root_.size() + 1); at != std::string::npos; at = full.find('/', at + 1)) {
      ::mkdir(full.substr(0, at).c_str(), 0755);
    }
    std::ofstream(full) << text << "\n";
  }
  // Joins the ids in index order, so one comparison checks the count, the order and the ids
  // together.
  std::string Portals(DvISCSITarget& target) {
    std::string out;
    for (std::uint16_t i = 0; i < target.GetPortalsCount(); ++i) {
      DvObjPtr portal;
      target.GetPortal(i, portal);
      out += (i == 0 ? "" : " ") + std::string(portal->GetId());
    }
    return out;
  }
};

TEST_F(IscsiTargetTest, PortalsOfATarget) {
  DvISCSITarget target("iqn.2010-01.com.example:t0", 2);
  // The portal's object path checked below is this id, a slash and the portal's own id.
  target.SetId("iqn.2010-01.com.example:t0");
  EXPECT_EQ(target.AddPortal("10.0.9.1", 3260), kDvOk);
  // Adding a known address and port again succeeds without making a second portal. The five
  // accepted calls here leave three portals, in the order in which each was first added.
  EXPECT_EQ(target.AddPortal("10.0.9.1", 3260), kDvOk);
  EXPECT_EQ(target.AddPortal("10.0.9.1", 3261), kDvOk);
  EXPECT_EQ(target.AddPortal("fe80::1", 3260), kDvOk);
  EXPECT_EQ(target.AddPortal("fe80::1", 3260), kDvOk);
  // Neither a text that is no address nor a null pointer adds anything, as the list of three below
  // shows.
  EXPECT_EQ(target.AddPortal("not an address", 3260), kDvFailed);
  EXPECT_EQ(target.AddPortal(nullptr, 3260), kDvFailed);
  EXPECT_EQ(Portals(target), "10.0.9.1_3260 10.0.9.1_3261 fe80::1_3260");
  DvObjPtr portal;
  ASSERT_EQ(target.GetPortal("fe80::1_3260", portal), kDvOk);
  EXPECT_EQ(portal->GetParent(), &target);
  EXPECT_EQ(portal->GetObjectPath(), "iqn.2010-01.com.example:t0/fe80::1_3260");
  EXPECT_NE(portal->GetObjHandle(), 0u);
  // Three portals have the indexes 0 to 2, so 3 is the first one out of range. The typed literal
  // selects the lookup by index instead of the one by id.
  EXPECT_EQ(target.GetPortal(std::uint16_t{3}, portal), kDvFailed);
  EXPECT_EQ(target.GetPortal("10.0.9.2_3260", portal), kDvFailed);
  DvISCSITargetInfo info;
  ASSERT_EQ(target.GetISCSITargetInfo(info), kDvOk);
  // This is the second constructor argument handed back.
  EXPECT_EQ(info.discoveryKind, 2u);
  EXPECT_EQ(info.targetName, "iqn.2010-01.com.example:t0");
  EXPECT_EQ(target.SetTargetAlias("disk0"), kDvOk);
  target.GetISCSITargetInfo(info);
  EXPECT_EQ(info.alias, "disk0");
  EXPECT_EQ(info.aliasSet, 1u);
  // No active session: no LUNs.
  EXPECT_EQ(target.GetISCSILunCount(), 0u);
}

TEST_F(IscsiTargetTest, PortalForms) {
  // The bytes not named in the initializer are zero, so with the last byte set to 1 this is
  // fe80::1.
  std::uint8_t six[16] = {0xfe, 0x80};
  six[15] = 1;
  DvPortal a(Ipv4("10.0.9.1"));
  DvPortal b(six);
  DvPortal c(six, 3260);
  DvPortal d(Ipv4("10.0.9.1"), 70000);  // the port is 16 bits wide
  DvPortal e(six, 3260, 5, "pwf2i.00:0e:1e:50:00:04");
  DvPortal f(Ipv4("10.0.9.1"), 3260, 5, "eth0");
  // A portal made without a port shows port 0 in its id. The form is address_port, and a portal
  // with an interface name gets _name after it; the initiator port 5 of e and f does not appear.
  EXPECT_STREQ(a.GetId(), "10.0.9.1_0");
  EXPECT_STREQ(b.GetId(), "fe80::1_0");
  EXPECT_STREQ(c.GetId(), "fe80::1_3260");
  // 70000 - 65536 = 4464.
  EXPECT_STREQ(d.GetId(), "10.0.9.1_4464");
  EXPECT_STREQ(e.GetId(), "fe80::1_3260_pwf2i.00:0e:1e:50:00:04");
  EXPECT_STREQ(f.GetId(), "10.0.9.1_3260_eth0");
  // A match needs the address and the port, and the interface name does not take part. The same
  // port with an address of the other IP version is no match.
  EXPECT_EQ(f.IsMatch(Ipv4("10.0.9.1"), 3260), 1u);
  EXPECT_EQ(f.IsMatch(Ipv4("10.0.9.1"), 3261), 0u);
  EXPECT_EQ(f.IsMatch(six, 3260), 0u);
  EXPECT_EQ(e.IsMatch(six, 3260), 1u);
  EXPECT_EQ(e.GetInitiatorPort(), 5u);
  // Without an implementation the answer is all ones, which keeps it apart from a port numbered 0.
  EXPECT_EQ(DvPortal(WithoutImplementation{}).GetInitiatorPort(), 0xFFFFFFFFu);
  EXPECT_EQ(f.AddTarget("t1"), kDvOk);
  // A repeated name is accepted but stored once, so three calls leave two targets.
  EXPECT_EQ(f.AddTarget("t1"), kDvOk);
  EXPECT_EQ(f.AddTarget("t2"), kDvOk);
  EXPECT_EQ(f.GetTargetsCount(), 2u);
  std::string name = "kept";
  // Index 2 equals the count and is refused; the caller's string must then keep its old text.
  EXPECT_EQ(f.GetTarget(2, name), kDvFailed);
  EXPECT_EQ(name, "kept");
  EXPECT_EQ(f.GetTarget(1, name), kDvOk);
  EXPECT_EQ(name, "t2");
  EXPECT_EQ(f.RefreshSendTargets(), kDvFailed);  // no command runs on this host
}

TEST_F(IscsiTargetTest, SessionsLoginsAndDiscoveryPortals) {
  DvISCSITarget target("iqn.t", 0);
  target.SetId("iqn.t");
  EXPECT_EQ(target.AddSession(5, 0, 1), kDvOk);
  // The first two numbers identify a session. This call repeats 5 and 0 with another third value
  // and adds nothing, so the count below is 2 and not 3.
  EXPECT_EQ(target.AddSession(5, 0, 0), kDvOk);
  EXPECT_EQ(target.AddSession(6, 1, 1), kDvOk);
  EXPECT_EQ(target.GetISCSISessionsCount(), 2u);
  // Both numbers have to match: session 5 was added with 0, so 5 with 1 finds nothing.
  EXPECT_EQ(target.RemoveSession(5, 1), kDvFailed);
  EXPECT_EQ(target.RemoveSession(5, 0), kDvOk);
  EXPECT_EQ(target.GetISCSISessionsCount(), 1u);
  EXPECT_EQ(target.AddPersistency("pwf2i.0", "10.0.9.1", 3260), kDvOk);
  // The address is checked before the login is stored; the count below stays at 1.
  EXPECT_EQ(target.AddPersistency("pwf2i.0", "nowhere", 3260), kDvFailed);
  EXPECT_EQ(target.RemovePersistentLogins(), kDvOk);  // nothing ran: every login stays
  EXPECT_EQ(target.GetPersistentLoginCount(), 1u);
  DvPersistentLogin login;
  ASSERT_EQ(target.GetPersistentLogin(0, login), kDvOk);
  EXPECT_EQ(login.ipv4, Ipv4("10.0.9.1"));
  EXPECT_EQ(login.interfaceName, "pwf2i.0");
  EXPECT_EQ(target.GetPersistentLogin(1, login), kDvFailed);
  DvISCSITargetInfo info;
  target.GetISCSITargetInfo(info);
  EXPECT_EQ(info.hasPersistentLogins, 1u);
  EXPECT_EQ(target.AddDiscoveryPortal("10.0.9.1:3260"), kDvOk);
  EXPECT_EQ(target.AddDiscoveryPortal("10.0.9.1:3260"), kDvOk);
  EXPECT_EQ(target.AddDiscoveryPortal(nullptr), kDvOk);
  // The value 77 is one that the calls are not expected to write, so a failed removal can be seen
  // to leave both outputs alone and a successful one to set them.
  std::uint32_t discovery = 77;
  std::uint32_t sessions = 77;
  EXPECT_EQ(target.RemoveDiscoveryPortal("10.0.9.2:3260", &discovery, &sessions), kDvFailed);
  EXPECT_EQ(discovery, 77u);
  EXPECT_EQ(sessions, 77u);
  EXPECT_EQ(target.RemoveDiscoveryPortal("10.0.9.1:3260", &discovery, &sessions), kDvOk);
  EXPECT_EQ(discovery, 1u);
  EXPECT_EQ(sessions, 1u);
  // The active session has no device folder: no LUNs.
  EXPECT_EQ(target.GetISCSILunCount(), 0u);
}

TEST_F(IscsiTargetTest, SessionAttributes) {
  struct Case {
    const char* name;
    bool recovery;  // recovery_tmo readable
    // In the order username, password, username_in, password_in, the same as the names array
    // below.
    const char* users[4];
    std::uint32_t authentication;
  };
  // Without a readable recovery_tmo, authentication and the data digest are expected to be 0
  // although their files are there. The second case covers four spellings of a null text, which
  // all count as no credential. One real pair gives authentication 1, and both pairs give 2.
  for (const Case& c : {Case{"no recovery time-out", false, {"u", "p", "u", "p"}, 0},
                        Case{"no CHAP", true, {"(null)", "<NULL>", "(NULL)", "<null>"}, 0},
                        Case{"one way", true, {"user", "secret", "(null)", "(null)"}, 1},
                        Case{"mutual", true, {"user", "secret", "peer", "secret2"}, 2}}) {
    // The 7 in this folder and in connection7:0 is the sessionNumber given to the session below;
    // with another number the session would not find these files.
    const std::string folder = "/sys/class/iscsi_session/session7/";
    const char* const numbers[][2] = {{"initial_r2t", "1"},         {"immediate_data", "0"},
                                      {"max_outstanding_r2t", "4"}, {"first_burst_len", "65536"},
                                      {"max_burst_len", "262144"},  {"data_seq_in_order", "1"},
                                      {"data_pdu_in_order", "1"}};
    for (const auto& [attribute, value] : numbers) WriteHostFile(folder + attribute, value);
    ::unlink((root_ + folder + "recovery_tmo").c_str());
    // The files stay in place from one case to the next, so the unlink above is needed: a case
    // without the attribute would otherwise read the 300 left by an earlier one.
    if (c.recovery) WriteHostFile(folder + "recovery_tmo", "300");
    const char* const names[] = {"username", "password", "username_in", "password_in"};
    for (int i = 0; i < 4; ++i) WriteHostFile(folder + names[i], c.users[i]);
    WriteHostFile("/sys/class/iscsi_connection/connection7:0/data_digest", "1");
    WriteHostFile("/sys/class/iscsi_connection/connection7:0/header_digest", "0");
    DvISCSISessionArgs args;
    // With this flag the session has one connection from the start, and connectionId becomes that
    // connection's id.
    args.hasConnection = 1;
    args.targetName = "iqn.t";
    args.targetIpv4 = Ipv4("10.0.9.1");
    args.sessionNumber = 7;
    args.connectionId = 70;
    args.targetPort = 3260;
    DvISCSISession session(args);
    EXPECT_STREQ(session.GetId(), "7") << c.name;
    DvISCSISessionInfo info;
    ASSERT_EQ(session.GetISCSISessionInfo(info), kDvOk);
    EXPECT_EQ(info.initialR2T, 1u) << c.name;
    EXPECT_EQ(info.maxBurstLength, 262144u) << c.name;
    EXPECT_EQ(info.dataPduInOrder, 1u) << c.name;
    // The field keeps only the low eight bits of the time-out: 300 - 256 = 44.
    EXPECT_EQ(info.recoveryTimeout, c.recovery ? 300 & 0xFF : 0) << c.name;
    EXPECT_EQ(info.allOnesLow, 0xFFFFFFFFu);
    EXPECT_EQ(session.GetConnectionCount(), 1u);
    DvObjPtr connection;
    ASSERT_EQ(session.GetConnection(0, connection), kDvOk);
    EXPECT_STREQ(connection->GetId(), "70");
    DvISCSIConnectionInfo ci;
    connection.As<DvISCSIConnection>()->GetISCSIConnectionInfo(ci);
    EXPECT_EQ(ci.connectionId, 70u);
    EXPECT_EQ(ci.authentication, c.authentication) << c.name;
    EXPECT_EQ(ci.dataDigest, c.recovery ? 1u : 0u) << c.name;
    EXPECT_EQ(ci.headerDigest, 0u) << c.name;
  }
}

TEST_F(IscsiTargetTest, SessionWithoutConnectionAndItsStatistics) {
  DvISCSISessionArgs args;
  args.targetName = "iqn.t";
  args.targetIpv4 = Ipv4("10.0.9.1");
  args.sessionNumber = 3;
  args.secondValue = 2;
  DvISCSISession session(args);
  // A nonzero secondValue goes in front of the session number, giving "2-3". The session in the
  // previous test leaves it at its default and is called just "7".
  EXPECT_STREQ(session.GetId(), "2-3");
  DvObjPtr connection;
  EXPECT_EQ(session.GetConnection(0, connection), kDvFailed);
  DvISCSISessionStats stats;
  EXPECT_EQ(session.GetISCSISessionStats(stats), kDvFailed);  // not below an iSCSI device
  DvISCSIDevice device;
  // The device is declared after the session and so is destroyed first. The parent is therefore
  // set back to null at the end, or the session would be left pointing at a dead object.
  session.SetParent(&device);
  ASSERT_EQ(session.GetISCSISessionStats(stats), kDvOk);
  EXPECT_EQ(stats.target, "10.0.9.1,iqn.t");
  EXPECT_EQ(stats.sessionNumber, 3u);
  // No statistics files were written for this session. The query still succeeds with valid set,
  // and only allRead tells that the zero counters were not all read.
  EXPECT_EQ(stats.counters[0], 0u);
  EXPECT_EQ(stats.allRead, 0u);
  EXPECT_EQ(stats.valid, 1u);
  EXPECT_EQ(session.DetachFromTarget(), kDvOk);
  session.SetParent(nullptr);
  DestroyDvHost();
}

TEST_F(IscsiTargetTest, ParentedSessionAndConnectionTraceTheirHandles) {
  // The level has to be set before SetParent, which is the call that writes the messages looked
  // for.
  SetDebugLevel("1");
  DvISCSISessionArgs args;
  args.hasConnection = 1;
  args.targetName = "iqn.t";
  args.sessionNumber = 4;
  args.connectionId = 40;
  DvISCSISession session(args);
  DvISCSIDevice device;
  session.SetParent(&device);
  const std::string trace = ReadFile(TraceLogFile());
  EXPECT_NE(trace.find("DvISCSISessionImp:SetId: Handle Associated Successfully - ObjectPath = "), std::string::npos);
  // The connection's message has an extra "S" in it, so the session's wording does not match it.
  // The check after this one makes sure that the connection does not use the plain wording.
  EXPECT_NE(trace.find("DvISCSIConnectionImp:SetId: Handle Associated S Successfully - ObjectPath = "),
            std::string::npos);
  EXPECT_EQ(trace.find("DvISCSIConnectionImp:SetId: Handle Associated Successfully - ObjectPath"), std::string::npos);
  session.SetParent(nullptr);
}

TEST_F(IscsiTargetTest, ALunWithoutDevice) {
  DvISCSILun lun("iqn.t", {{3, 0}}, DvHctl{5, 0, 1, 7});
  // The id is the target name, an underscore and the last number of the DvHctl.
  EXPECT_STREQ(lun.GetId(), "iqn.t_7");
  EXPECT_EQ(lun.refresh(kDvRefreshAll), kDvFailed);
  DvISCSILunInfo info;
  // The information call succeeds although the refresh failed. A caller has to look at valid,
  // because the device type 10 and the all-ones capacity are only what a LUN without a device
  // reports.
  ASSERT_EQ(lun.GetISCSILunInfo(info), kDvOk);
  EXPECT_EQ(info.lunNumber, 7u);
  EXPECT_EQ(info.deviceType, 10u);
  EXPECT_EQ(info.capacity, ~0ull);
  EXPECT_EQ(info.valid, 0u);
  ASSERT_EQ(info.sessions.size(), 1u);
  EXPECT_EQ(info.sessions.front().first, 3u);
}

TEST_F(IscsiTargetTest, TheHostsIscsiSideOnThisHost) {
  HostProbe& host = MakeHost();
  DvHostImp& imp = host.Imp();
  EXPECT_TRUE(imp.TargetsEnumerated());  // the refresh enumerated
  EXPECT_EQ(host.GetISCSITargetsCount(true), 0u);
  EXPECT_EQ(host.refreshISCSITargets(), 0u);
  DvObjPtr target;
  // A bare 0 is also a null pointer constant, so the index is given its type to select the lookup
  // by index.
  EXPECT_EQ(host.GetISCSITarget(std::uint16_t{0}, target, true), kDvFailed);
  EXPECT_EQ(host.GetISCSITarget("iqn.t", target, true), kDvFailed);
  EXPECT_EQ(host.RemoveTarget("iqn.t"), kDvFailed);
  EXPECT_EQ(host.GetISNSServerCount(), 0u);
  std::string server = "kept";
  // The largest index is included because it would wrap to 0 in a bound check that adds one.
  for (std::uint32_t index : {0u, 1u, 0xFFFFFFFFu}) EXPECT_EQ(host.GetISNSServer(index, server), kDvFailed);
  EXPECT_EQ(server, "kept");
  // These three calls answer kDvNotSupported, while adding a server answers kDvFailed; the two
  // results are not interchangeable.
  EXPECT_EQ(host.ISNSServerRemove(), kDvNotSupported);
  EXPECT_EQ(host.ISNSServerRefresh(), kDvNotSupported);
  EXPECT_EQ(host.SetISCSICHAPSharedSecret(), kDvNotSupported);
  EXPECT_EQ(host.ISNSServerAdd("10.0.9.100"), kDvFailed);
  EXPECT_EQ(imp.OsInfo().osName, "VMWARE ESXI");
  EXPECT_EQ(host.RemoveISCSIStaticTarget("iqn.t"), kDvFailed);
  std::string name;
  EXPECT_EQ(host.GetISCSIInitiatorName(name), kDvFailed);
}

TEST_F(IscsiTargetTest, StaticTargetsAreNotAddedOnThisHost) {
  // The command text checked at the end is read from the trace, so tracing is switched on before
  // the host is made.
  SetDebugLevel("4");
  HostProbe& host = MakeHost();
  DvStaticPortal portals[2];
  portals[0].ipv4 = Ipv4("10.0.9.1");
  portals[0].port = 3260;
  portals[1].ipv6[0] = 0xfe;
  portals[1].ipv6[1] = 0x80;
  portals[1].ipv6[15] = 1;
  portals[1].port = 3260;
  // A pointer that is neither null nor usable shows that the call itself clears the output on
  // failure. It is never dereferenced.
  DvISCSITarget* out = reinterpret_cast<DvISCSITarget*>(1);
  EXPECT_EQ(host.AddISCSIStaticTarget("iqn.t", portals, 0, &out, ""), kDvFailed);
  EXPECT_EQ(out, nullptr);
  // Without an interface name the interface folder is looked in; with one, the command fails.
  EXPECT_EQ(host.AddISCSIStaticTarget("iqn.t", portals, 2, &out, ""), kDvFailed);
  // The semicolon would end the command in a shell if the name were not quoted.
  EXPECT_EQ(host.AddISCSIStaticTarget("iqn.t; reboot", portals, 2, &out, "pwf2i.0"), kDvFailed);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(host.GetISCSITargetsCount(false), 0u);
  const std::string trace = ReadFile(TraceLogFile());
  EXPECT_NE(trace.find("DvHostImp::AddISCSIStaticTarget().Unable to enumerate IFace files"), std::string::npos);
  // The target name is one quoted word of the command.
  EXPECT_NE(trace.find("iscsiadm -m node -o new -I pwf2i.0 -T 'iqn.t; reboot' -p 10.0.9.1:3260,1 2>&1"),
            std::string::npos);
  SetDebugLevel(nullptr);
}

TEST_F(IscsiTargetTest, TheInitiatorNameIsWrittenToItsFile) {
  HostProbe& host = MakeHost();
  ::mkdir((root_ + "/etc").c_str(), 0755);
  ::mkdir((root_ + "/etc/iscsi").c_str(), 0755);
  std::ofstream(root_ + "/etc/iscsi/initiatorname.iscsi") << "InitiatorName=iqn.old\n";
  EXPECT_EQ(host.SetISCSIInitiatorName("iqn.1998-01.com.example:host"), kDvOk);
  // The whole file is compared, so the old line has to be replaced and not just followed by the
  // new one.
  EXPECT_EQ(ReadFile(root_ + "/etc/iscsi/initiatorname.iscsi"), "InitiatorName=iqn.1998-01.com.example:host\n");
  // A line feed in the name would put a second line into the file.
  EXPECT_EQ(host.SetISCSIInitiatorName("two\nlines"), kDvFailed);
}

}  // namespace
}  // namespace skelder::objects
