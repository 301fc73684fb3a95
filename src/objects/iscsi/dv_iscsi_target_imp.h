#pragma once
// The software initiator's view of iSCSI: a target with its portals, discovery portals,
// sessions, persistent logins and LUNs, a session with its connection. They read the iSCSI
// sysfs classes and act through iscsiadm, which the shell runner of this host never runs.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "objects/iscsi/dv_iscsi_target.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/utility/dv_utility.h"

namespace skelder::objects {

// Runs an iscsiadm command through the shell runner: true when it ran and its output does not
// begin with "iscsiadm:"; the output (at most outputSize - 1 bytes) in `output`.
bool RunIscsiadm(const std::string& command, std::size_t outputSize, std::string& output, bool& ran);
// A name from the node database or a caller as one word of a shell command: names of the usual
// characters stand as they are, any other is quoted so that it cannot change the command.
std::string ShellWord(const std::string& text);
// An address text as IPv6 (ipv4 0) or IPv4 (ipv6 zero); false when it is neither.
bool ParseAddress(const char* text, std::uint32_t& ipv4, std::uint8_t ipv6[16]);
// The text of an address pair: IPv4 when ipv4 is not 0, else IPv6.
std::string AddressText(std::uint32_t ipv4, const std::uint8_t ipv6[16]);

// Portals, sessions and connections keep their id in SetId and take their path and handle when
// their parent is set.
class DvParentHandledImp : public DvPlorObjImp {
 public:
  DvParentHandledImp(DvPlorObj* apiObject, std::uint32_t objectType, const char* className)
      : DvPlorObjImp(apiObject, objectType), mClassName(className) {}
  void SetId(const std::string& id) override { mId = id; }
  void SetParent(DvPlorObj* parent) override;

 private:
  const char* mClassName;
};

class DvPortalImp : public DvParentHandledImp {
 public:
  DvPortalImp(DvPortal* portal, bool isIpv4, std::uint32_t ipv4, const std::uint8_t* ipv6, std::uint32_t port,
              std::uint32_t initiatorPort, const char* interfaceName, int idForm);
  std::uint32_t AddTarget(const char* name);
  std::uint32_t IsMatch(std::uint32_t ipv4, std::uint16_t port);
  std::uint32_t IsMatch(const std::uint8_t* ipv6, std::uint16_t port);
  std::uint32_t GetTargetsCount();
  std::uint32_t GetTarget(std::uint16_t index, std::string& out);
  std::uint32_t GetPortalInfo(DvPortalInfo& info);
  std::uint32_t RefreshSendTargets();
  std::uint32_t GetInitiatorPort() { return mInitiatorPort; }
  void Dump(const char* prefix) const override;

 private:
  std::uint8_t mIsIpv4;
  std::uint32_t mIpv4;
  std::uint8_t mIpv6[16] = {};
  std::uint32_t mPort;
  std::list<std::string> m_TargetList;
  std::uint32_t mInitiatorPort;
  std::string mInterfaceName;
};

struct DvTargetSession {
  std::uint64_t session = 0;
  std::uint64_t second = 0;
  std::uint8_t active = 0;
};

class DvISCSITargetImp : public DvPlorObjImp {
 public:
  DvISCSITargetImp(DvISCSITarget* target, const char* targetName, std::uint32_t discoveryKind);
  ~DvISCSITargetImp() override;
  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;

  std::uint32_t GetISCSITargetInfo(DvISCSITargetInfo& info);
  std::uint32_t GetPortal(std::uint16_t index, DvObjPtr& out);
  std::uint32_t GetPortal(const char* id, DvObjPtr& out);
  std::uint32_t GetLun(std::uint16_t index, DvObjPtr& out);
  std::uint32_t GetLun(const char* id, DvObjPtr& out);
  std::uint32_t GetISCSILunCount();
  std::uint32_t GetPersistentLoginCount();
  std::uint32_t GetISCSISessionsCount();
  std::uint32_t GetPortalsCount();
  std::uint32_t GetDiscoveryPortalsCount();
  std::uint32_t AddPortal(const char* address, std::uint32_t port);
  std::uint32_t SetTargetAlias(const char* alias);
  std::uint32_t AddPersistency(const char* interfaceName, const char* address, std::uint32_t port);
  std::uint32_t RemovePersistentLogins();
  std::uint32_t GetPersistentLogin(std::uint16_t index, DvPersistentLogin& out);
  std::uint32_t AddSession(std::uint64_t session, std::uint64_t second, std::uint8_t active);
  std::uint32_t RemoveSession(std::uint64_t session, std::uint64_t second);
  std::uint32_t AddDiscoveryPortal(const char* portal);
  std::uint32_t RemoveDiscoveryPortal(const char* portal, std::uint32_t* discoveryCount, std::uint32_t* sessionCount);

 private:
  std::uint32_t EnumLuns();
  void ClearPortals();
  void ClearLuns();

  std::uint32_t mDiscoveryKind;
  std::string mTargetName;
  std::string mAlias;
  std::uint32_t mHasPersistentLogins = 0;
  std::uint32_t mAliasSet = 0;
  std::vector<DvPortal*> m_PortalList;
  std::list<std::string> m_DiscoveryPortalList;
  std::list<DvTargetSession> mSessions;
  std::vector<DvISCSILun*> m_LunList;
  std::list<DvPersistentLogin> mPersistentLogins;
  DvOSInfo mOsInfo;
};

class DvISCSIConnectionImp : public DvParentHandledImp {
 public:
  DvISCSIConnectionImp(DvISCSIConnection* connection, std::uint64_t connectionId);
  ~DvISCSIConnectionImp() override;
  void SetConnectionParams(std::uint32_t authentication, std::uint8_t headerDigest, std::uint8_t dataDigest);
  std::uint32_t GetISCSIConnectionInfo(DvISCSIConnectionInfo& info);
  void Dump(const char* prefix) const override;

 private:
  DvISCSIConnectionInfo mInfo;
};

class DvISCSISessionImp : public DvParentHandledImp {
 public:
  DvISCSISessionImp(DvISCSISession* session, const DvISCSISessionArgs& args);
  ~DvISCSISessionImp() override;
  void SetParent(DvPlorObj* parent) override;
  void Dump(const char* prefix) const override;

  std::uint32_t GetISCSISessionInfo(DvISCSISessionInfo& info);
  std::uint32_t GetISCSISessionStats(DvISCSISessionStats& stats);
  std::uint32_t GetConnectionCount();
  std::uint32_t GetConnection(std::uint16_t index, DvObjPtr& out);
  std::uint32_t DetachFromTarget();

 private:
  void ReadSessionAttributes();

  std::string mText;
  DvISCSISessionInfo mInfo;
  std::uint64_t mAllOnes = ~0ull;
  DvISCSIConnection* m_Conn = nullptr;
  std::uint8_t mIsIpv4;
  DvOSInfo mOsInfo;
};

class DvISCSILunImp : public DvPlorObjImp {
 public:
  DvISCSILunImp(DvISCSILun* lun, const char* targetName, const std::list<DvSessionPair>& sessions, DvHctl address);
  ~DvISCSILunImp() override;
  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;
  std::uint32_t GetISCSILunInfo(DvISCSILunInfo& info);

 private:
  std::uint32_t PopulateInfo();

  DvISCSILunInfo mInfo;
  std::string mGenericDevice;
  DvHctl mAddress;
};

}  // namespace skelder::objects
