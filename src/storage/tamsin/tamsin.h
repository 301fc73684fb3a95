#pragma once
// libtamsin's exported functions: the FCoE query library. Every function but TAMSIN_GetVersion
// answers a status: 0 success, else TAMSIN_STATUS_BASE ORed with the failure's number. Records
// are packed; the caller sets each record's Version before a call and the library never writes
// it. A port's virtual N_Ports share its handle and are told apart by NpivIndex (0 is the port
// itself). The target list takes two calls: the first with a count of 0 answers the count
// needed (TAMSIN_STATUS_COUNT_TOO_SMALL), the second fills that many records.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TAMSIN_STATUS;

#define TAMSIN_STATUS_BASE 0x60000000u
#define TAMSIN_STATUS_FAILED (TAMSIN_STATUS_BASE | 0x1u)
#define TAMSIN_STATUS_INVALID_PARAMETER (TAMSIN_STATUS_BASE | 0x4u)
#define TAMSIN_STATUS_INSTANCE_NOT_FOUND (TAMSIN_STATUS_BASE | 0x7u)
#define TAMSIN_STATUS_COUNT_TOO_SMALL (TAMSIN_STATUS_BASE | 0x9u)
#define TAMSIN_STATUS_NO_MEMORY (TAMSIN_STATUS_BASE | 0xAu)
#define TAMSIN_STATUS_DRIVER_FAILED (TAMSIN_STATUS_BASE | 0xBu)
// A driver status s of 1 to 13 is answered as TAMSIN_STATUS_BASE | s.

#define TAMSIN_API_VERSION 0x05000200u

#define TAMSIN_API __attribute__((visibility("default")))

#pragma pack(push, 1)

// World-wide names and FC ids are carried most significant byte first.
typedef struct {
  uint32_t Version;  // 1 or 2; the fields from PCIESpeed on are written for 2 only
  uint8_t ModelName[32];
  uint8_t ModelDesc[128];
  uint8_t DriverVersion[32];
  uint8_t DriverDate[32];
  uint8_t DriverName[16];
  uint8_t DriverLoaded;
  uint8_t MAC[6];
  uint8_t WWNN[8];
  uint8_t WWPN[8];
  uint32_t MTU;
  uint8_t FCFSelectionMethod;  // not filled
  uint8_t FriendlyName[128];   // not filled
  uint32_t VlanID;
  uint16_t PciBusNum;
  uint16_t PciDeviceNum;
  uint16_t PciFunctionNum;
  uint16_t VendorID;
  uint16_t DeviceID;
  uint16_t SubVendorID;
  uint16_t SubSystemID;
  uint16_t PciDomainNum;
  uint16_t PciRevision;
  uint16_t PhyPortNum;  // 1-based
  uint8_t FWVersion[32];
  uint32_t NpivCount;
  uint32_t PCIESpeed;  // 25, 50, 80 (GT/s times ten), else 0
  uint32_t PCIEWidth;  // 3, 4, 5, 6, 8, 9 for 1 to 32 lanes, else 0
  uint32_t ChipRevId;
  uint32_t MediaType;  // 4
  uint8_t MFWVersion[32];  // current chip family only: "nn.nn.nn.nn"
} TAMSIN_FCOE_INFO;

typedef struct {
  uint32_t Version;  // 1 or 2; HbaName is written for 2 only
  uint8_t WWNN[8];
  uint8_t WWPN[8];
  uint8_t ParentWWPN[8];  // the physical port's; a physical port's own
  uint8_t NPIVTag[16];    // not filled
  uint8_t FPMAMAC[6];     // not filled
  uint8_t FabricName[8];
  uint8_t FcfMAC[6];
  uint8_t FcfWWNN[8];     // not filled
  uint8_t FcfWWPN[8];     // not filled
  uint32_t PortFCID;
  uint32_t FCMap;
  uint16_t FabricVlan;
  uint8_t FabricPriority;
  uint8_t PortType;  // 1 for a virtual N_Port
  uint32_t KeepAliveTimeout;
  uint64_t PortSpeed;
  uint8_t SwitchName[8];
  uint32_t PortState;  // 8 up, 4 down, 0x80000000 unknown
  uint64_t PortSupportedSpeed;
  uint32_t TgtCount;
  uint32_t FcfCount;
  uint32_t NpivIndex;
  uint8_t HbaName[32];
} TAMSIN_VNPORT_INFO;

typedef struct {
  uint32_t Version;
  uint64_t RxFCoEFrames;
  uint64_t RxFCoEBytes;
  uint64_t RxFCPFrames;
  uint64_t TxFCoEFrames;
  uint64_t TxFCoEBytes;
  uint64_t TxFCPFrames;
  uint64_t FCoEDropedFrames;
  uint64_t SequencesDropped;
  uint64_t FCCRCErrorFrames;
  uint64_t WrongFCoEVersionFrames;
  uint64_t EOFAFrames;
  uint64_t MissingFrames;
  uint64_t SequenceTimeouts;
  uint64_t ReadRequests;
  uint64_t WriteRequests;
  uint64_t ControlRequests;
  uint64_t ReadMegabytes;
  uint64_t WriteMegabytes;
  uint64_t FIPVlanNegotiations;
  uint64_t FIPFabricDiscoveries;
  uint64_t FLOGICount;
  uint64_t FDISCCount;
  uint64_t ULPTOVExpirations;
  uint64_t RECExpirations;
  uint64_t ABTSCount;
  uint64_t SRRCount;
  uint64_t ResetLUNCount;
  uint64_t ResetTargetCount;
  uint64_t SessionLevelRecoveryCount;
  uint64_t LinkFailures;
} TAMSIN_PORT_STATS;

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
} TAMSIN_SCSI_CMND;

typedef struct {
  uint32_t Version;
  uint32_t ScsiTgtNum;  // the driver's index (0 to 127)
  uint8_t WWNN[8];
  uint8_t WWPN[8];
  uint8_t PortID[4];
  uint16_t PortState;
  uint32_t LunCount;
} TAMSIN_TGT_INFO;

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
} TAMSIN_LUN_INFO;

#pragma pack(pop)

#ifdef __cplusplus
#define TAMSIN_RECORD_SIZE(type, size) static_assert(sizeof(type) == (size), #type)
#else
#define TAMSIN_RECORD_SIZE(type, size) _Static_assert(sizeof(type) == (size), #type)
#endif
TAMSIN_RECORD_SIZE(TAMSIN_FCOE_INFO, 508);
TAMSIN_RECORD_SIZE(TAMSIN_VNPORT_INFO, 168);
TAMSIN_RECORD_SIZE(TAMSIN_PORT_STATS, 244);
TAMSIN_RECORD_SIZE(TAMSIN_SCSI_CMND, 292);
TAMSIN_RECORD_SIZE(TAMSIN_TGT_INFO, 34);
TAMSIN_RECORD_SIZE(TAMSIN_LUN_INFO, 217);
#undef TAMSIN_RECORD_SIZE

// Copies the version text ("v5.00 build2" and its zero) into pVersion, at most VersionSize
// bytes, when pVersion is not null; answers the version number in every case.
TAMSIN_API uint32_t TAMSIN_GetVersion(uint8_t* pVersion, uint32_t VersionSize);
// Sets the library up once per process: the instance database from the storage drivers and the
// shared data file. A host without FCoE ports is no failure.
TAMSIN_API TAMSIN_STATUS TAMSIN_LoadLibrary(void);
// Tears it down; the last process using the shared data file removes it.
TAMSIN_API TAMSIN_STATUS TAMSIN_FreeLibrary(void);
// The number of FCoE ports (instances 0 to count - 1; virtual N_Ports are no instances).
TAMSIN_API TAMSIN_STATUS TAMSIN_GetPortCount(uint32_t* pPortCount);
// Opens an instance: its handle (instance + 1) stays valid until as many closes as opens. A
// failed open of a driver node answers the system's error number.
TAMSIN_API TAMSIN_STATUS TAMSIN_OpenAdapter(uint32_t Instance, uint32_t* Handle);
TAMSIN_API TAMSIN_STATUS TAMSIN_CloseAdapter(uint32_t Handle);
// The port, from what discovery found.
TAMSIN_API TAMSIN_STATUS TAMSIN_GetFcoeInfo(uint32_t Handle, TAMSIN_FCOE_INFO* pFcoeInfo);
// A virtual N_Port (or the port, NpivIndex 0) refreshed from its driver, with its forwarder.
TAMSIN_API TAMSIN_STATUS TAMSIN_GetVNPortInfo(uint32_t Handle, uint32_t NpivIndex, TAMSIN_VNPORT_INFO* pVNPortInfo);
TAMSIN_API TAMSIN_STATUS TAMSIN_GetPortStats(uint32_t Handle, uint32_t NpivIndex, TAMSIN_PORT_STATS* pStats);
// One SCSI command to a target and unit: data through pData (*pDataLen bytes), sense back into
// the command record.
TAMSIN_API TAMSIN_STATUS TAMSIN_SendScsiCommand(uint32_t Handle, uint32_t NpivIndex, TAMSIN_SCSI_CMND* pScsiCmnd,
                                                uint32_t* pDataLen, uint8_t* pData);
// The FC targets the virtual N_Port sees, each with its number of units (a list query).
TAMSIN_API TAMSIN_STATUS TAMSIN_GetTgtInfo(uint32_t Handle, uint32_t NpivIndex, uint32_t* pTgtCount,
                                           TAMSIN_TGT_INFO** pTgtInfo);
// The units of a target (ScsiTgtNum 0 to 127): *pLunCount records offered (at least 1); a target
// with more answers TAMSIN_STATUS_COUNT_TOO_SMALL and the count.
TAMSIN_API TAMSIN_STATUS TAMSIN_GetLunInfo(uint32_t Handle, uint32_t NpivIndex, uint32_t ScsiTgtNum, uint32_t* pLunCount,
                                           TAMSIN_LUN_INFO** pLunInfo);

#ifdef __cplusplus
}  // extern "C"
#endif
