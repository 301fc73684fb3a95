#pragma once
// The result codes of object methods and the object type codes of the device object model.

#include <cstdint>

namespace skelder::objects {

// The result of an object method; 0 is success. The function object's plain forwarders pass
// the management library's status on unchanged, so a result may hold other values too.
using DvResult = std::uint32_t;

inline constexpr DvResult kDvOk = 0;
inline constexpr DvResult kDvFailed = 1;  // also: an index getter's index out of range
inline constexpr DvResult kDvNotImplemented = 2;
inline constexpr DvResult kDvObjectNotThere = 6;  // a facade without implementation object
inline constexpr DvResult kDvDriverNotLoaded = 8;
inline constexpr DvResult kDvFailedToRunDiagTest = 14;
inline constexpr DvResult kDvRebootRequired = 16;
inline constexpr DvResult kDvInvalidParameter = 22;  // storage record index getters
inline constexpr DvResult kDvRebootNeeded = 23;
inline constexpr DvResult kDvRestartDriverFailed = 24;
inline constexpr DvResult kDvNotSupported = 25;
inline constexpr DvResult kDvGetMBAParamsFailed = 32;
inline constexpr DvResult kDvMemAllocFailed = 55;
inline constexpr DvResult kDvVersionTooOld = 58;
inline constexpr DvResult kDvInvalidSettings = 71;
inline constexpr DvResult kDvInvalidBootSrcIP4AddFailed = 74;
// Also: the advanced parameter list of a NIC cannot be read.
inline constexpr DvResult kDvInvalidBootSrcIP6AddFailed = 75;
inline constexpr DvResult kDvHostNotFound = 88;
inline constexpr DvResult kDvBadFirstParams = 89;

// The object type codes (`DvObjectType`); 10 is not used.
enum DvObjectType : std::uint32_t {
  kDvHostObject = 1,
  kDvPhysicalAdapterObject = 2,
  kDvPhysicalPortObject = 3,
  kDvFunctionObject = 4,
  kDvNdisDeviceObject = 5,
  kDvISCSIDeviceObject = 6,
  kDvFCoEDeviceObject = 7,
  kDvPortalObject = 8,
  kDvVNPortObject = 9,
  kDvISCSISessionObject = 11,
  kDvISCSIConnectionObject = 12,
  kDvISCSITargetObject = 13,
  kDvISCSILunObject = 14,
  kDvFCoETargetObject = 15,
  kDvFCoELunObject = 16,
};

// What `refresh` is asked to re-read; every caller asks for everything.
inline constexpr std::uint32_t kDvRefreshAll = 0xFFFFFFFF;

}  // namespace skelder::objects
