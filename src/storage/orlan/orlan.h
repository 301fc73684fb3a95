#pragma once
// liborlan's exported functions: the iSCSI query library. Every function but ORLAN_GetVersion
// answers a status: 0 success, else ORLAN_STATUS_BASE ORed with the failure's number. Records
// are packed; the caller sets each record's Version before a call and the library never writes
// it. List queries take two calls: the first with a count of 0 answers the count needed
// (ORLAN_STATUS_COUNT_TOO_SMALL), the second fills that many records.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ORLAN_STATUS;

#define ORLAN_STATUS_BASE 0x80000000u
#define ORLAN_STATUS_FAILED (ORLAN_STATUS_BASE | 0x1u)
#define ORLAN_STATUS_INVALID_PARAMETER (ORLAN_STATUS_BASE | 0x4u)
#define ORLAN_STATUS_INSTANCE_NOT_FOUND (ORLAN_STATUS_BASE | 0x7u)
#define ORLAN_STATUS_COUNT_TOO_SMALL (ORLAN_STATUS_BASE | 0x9u)
#define ORLAN_STATUS_NO_MEMORY (ORLAN_STATUS_BASE | 0xAu)
#define ORLAN_STATUS_DRIVER_FAILED (ORLAN_STATUS_BASE | 0xBu)
// A driver status s of 1 to 13 is answered as ORLAN_STATUS_BASE | s.

#define ORLAN_API_VERSION 0x05000200u

#define ORLAN_API __attribute__((visibility("default")))

#pragma pack(push, 1)

typedef struct {
  uint32_t Version;  // 1 or 2; the fields from PCIESpeed on are written for 2 only
  uint8_t ModelName[32];
  uint8_t ModelDesc[128];
  uint8_t DriverVersion[32];
  uint8_t DriverDate[32];
  uint8_t DriverName[16];
  uint8_t DriverLoaded;
  uint8_t SerialNum[32];
  uint8_t FWVersion[32];
  uint8_t MAC[6];
  uint32_t MTU;
  uint16_t VendorID;
  uint16_t DeviceID;
  uint16_t SubVendorID;
  uint16_t SubSystemID;
  uint16_t PciDomainNum;
  uint16_t PciBusNum;
  uint16_t PciDeviceNum;
  uint16_t PciFunctionNum;
  uint16_t PciRevision;
  uint16_t PhyPortNum;  // 1-based
  uint32_t SessCount;
  uint32_t PCIESpeed;   // 25, 50, 80 (GT/s times ten), else 0
  uint32_t PCIEWidth;   // 3, 4, 5, 6, 8, 9 for 1 to 32 lanes, else 0
  uint32_t ChipRevId;
  uint32_t PortState;   // 8 up, 4 down, 0x80000000 unknown
  uint32_t PortSpeed;   // 0x8 10G, 0x80 20G, 0x800 25G, 0x100 40G, 0x200 50G, 0x400 100G, else 0
  uint32_t MediaType;   // 4
  uint8_t HbaName[32];
  uint8_t MFWVersion[32];  // current chip family only: "nn.nn.nn.nn"
} ORLAN_PHY_PORT_INFO;

typedef struct {
  uint32_t Version;
  uint8_t IsIPv4;
  uint8_t IPv4Addr[4];
  uint16_t IPv4PortNum;
  uint8_t IPv6Addr[16];
  uint16_t IPv6PortNum;
} ORLAN_ISCSI_PORTAL;

typedef struct {
  uint32_t Version;
  uint32_t SessionNum;
  uint64_t SessionUnique;
  uint8_t SessionState;
  uint8_t InitiatorName[256];
  uint16_t InitIsIPv4;
  uint8_t InitIPv4Addr[4];
  uint16_t InitIPv4PortNum;
  uint8_t InitIPv6Addr[16];
  uint16_t InitIPv6PortNum;
  uint8_t TargetName[256];
  uint8_t TgtIsIPv4;
  uint8_t TgtIPv4Addr[4];
  uint16_t TgtIPv4PortNum;
  uint8_t TgtIPv6Addr[16];
  uint16_t TgtIPv6PortNum;
  uint8_t InitialR2T;
  uint8_t ImmediateData;
  uint8_t DataSequenceInOrder;
  uint8_t DataPDUInOrder;
  uint32_t MaxOutstandingR2T;
  uint32_t FirstBurstLength;
  uint32_t ErrorRecoveryLevel;
  uint64_t ConnID;
  uint16_t InitiatorSocket;  // not filled
  uint16_t TargetSocket;     // not filled
  uint32_t AuthType;         // not filled
  uint8_t HeaderDigest;      // not filled
  uint8_t DataDigest;        // not filled
} ORLAN_SESS_INFO;

typedef struct {
  uint32_t Version;  // not read
  uint32_t ScsiLunNumExt;
  uint32_t ScsiTgtNum;
  uint32_t ScsiLunNum;
  uint8_t Direction;  // 1 from the device into the data, 2 from the data to the device, else none
  uint8_t CDBLength;  // at most 16
  uint8_t CDB[16];
  uint16_t SenseLength;
  uint8_t Sense[256];
} ORLAN_SCSI_CMND;

typedef struct {
  uint32_t Version;
  uint32_t ScsiTgtNum;
  uint8_t TargetName[256];
  uint8_t MAC[6];
  uint8_t Isid[6];
  uint16_t IPv4Port;
  uint8_t IPv4Addr[4];
  uint16_t IPv6Port;
  uint8_t IPv6Addr[16];
  uint32_t LunCount;
} ORLAN_TGT_INFO;

// A Version 1 record is the first 213 bytes: records of Version 1 lie 213 bytes apart.
typedef struct {
  uint32_t Version;
  uint32_t ScsiLunNum;
  uint8_t DeviceType;
  uint64_t Capacity;  // bytes
  uint8_t VendorName[16];
  uint8_t ProductName[32];
  uint8_t ProductRevision[16];
  uint8_t DeviceName[32];   // not filled
  uint8_t VolumeName[32];   // not filled
  uint8_t MountPath[64];    // not filled
  uint32_t PhysicalDrive;   // not filled
  uint32_t ScsiLunNumExt;   // Version 2 only
} ORLAN_LUN_INFO;

#pragma pack(pop)

#ifdef __cplusplus
#define ORLAN_RECORD_SIZE(type, size) static_assert(sizeof(type) == (size), #type)
#else
#define ORLAN_RECORD_SIZE(type, size) _Static_assert(sizeof(type) == (size), #type)
#endif
ORLAN_RECORD_SIZE(ORLAN_PHY_PORT_INFO, 431);
ORLAN_RECORD_SIZE(ORLAN_ISCSI_PORTAL, 29);
ORLAN_RECORD_SIZE(ORLAN_SESS_INFO, 614);
ORLAN_RECORD_SIZE(ORLAN_SCSI_CMND, 292);
ORLAN_RECORD_SIZE(ORLAN_TGT_INFO, 304);
ORLAN_RECORD_SIZE(ORLAN_LUN_INFO, 217);
#undef ORLAN_RECORD_SIZE

// Copies the version text ("v5.00 build2" and its zero) into pVersion, at most VersionSize
// bytes, when pVersion is not null; answers the version number in every case.
ORLAN_API uint32_t ORLAN_GetVersion(uint8_t* pVersion, uint32_t VersionSize);
// Sets the library up once per process: the instance database from the storage drivers and the
// shared data file. A host without iSCSI ports is no failure.
ORLAN_API ORLAN_STATUS ORLAN_LoadLibrary(void);
// Tears it down; the last process using the shared data file removes it.
ORLAN_API ORLAN_STATUS ORLAN_FreeLibrary(void);
// The number of iSCSI ports (instances 0 to count - 1).
ORLAN_API ORLAN_STATUS ORLAN_GetPortCount(uint32_t* pPortCount);
// Opens an instance: its handle (instance + 1) stays valid until as many closes as opens. A
// failed open of a driver node answers the system's error number.
ORLAN_API ORLAN_STATUS ORLAN_OpenAdapter(uint32_t Instance, uint32_t* Handle);
ORLAN_API ORLAN_STATUS ORLAN_CloseAdapter(uint32_t Handle);
// The port, refreshed from its driver.
ORLAN_API ORLAN_STATUS ORLAN_GetPhyPortInfo(uint32_t Handle, ORLAN_PHY_PORT_INFO* pPhyPort);
// The port's one portal (a list query).
ORLAN_API ORLAN_STATUS ORLAN_GetIscsiPortal(uint32_t Handle, uint32_t* pPortalCount, ORLAN_ISCSI_PORTAL** pPortal);
// The port's sessions (a list query; the count is the one the last port query found).
ORLAN_API ORLAN_STATUS ORLAN_GetSessionInfo(uint32_t Handle, uint32_t* pSessCount, ORLAN_SESS_INFO** pSessInfo);
// One SCSI command to a target and unit: data through pData (*pDataLen bytes), sense back into
// the command record.
ORLAN_API ORLAN_STATUS ORLAN_SendScsiCommand(uint32_t Handle, ORLAN_SCSI_CMND* pScsiCmnd, uint32_t* pDataLen, uint8_t* pData);
// The targets, one per session, each with its number of units (a list query).
ORLAN_API ORLAN_STATUS ORLAN_GetTgtInfo(uint32_t Handle, uint32_t* pTgtCount, ORLAN_TGT_INFO** pTgtInfo);
// The units of a target: *pLunCount records offered (at least 1); a target with more answers
// ORLAN_STATUS_COUNT_TOO_SMALL and the count.
ORLAN_API ORLAN_STATUS ORLAN_GetLunInfo(uint32_t Handle, uint32_t ScsiTgtNum, uint32_t* pLunCount, ORLAN_LUN_INFO** pLunInfo);

#ifdef __cplusplus
}  // extern "C"
#endif
