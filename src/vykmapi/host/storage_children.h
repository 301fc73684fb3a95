#pragma once
// The iSCSI and FCoE offload functions of the second gigabit and 10G families, found in the
// host's sysfs classes and kept as child records of their NIC records.

#include <cstdint>

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

inline constexpr const char* kIscsiTransportDir = "/sys/class/iscsi_transport";
inline constexpr const char* kIscsiHostDir = "/sys/class/iscsi_host";
inline constexpr const char* kUioDir = "/sys/class/uio";
inline constexpr const char* kFcHostDir = "/sys/class/fc_host";

// 0 no offload transport, 1 the legacy one ("gallnix" in its name), 2 "pwf2i".
std::uint32_t FindIscsi();
// Adds the children of one NIC record to the iSCSI and FCoE lists of `lists`, each with the
// next handle; `iscsi_mode` is FindIscsi's answer. 0. A build that adds the children of all its
// records gives their handles from one batch of `lists` (`handles`); without one each handle is
// searched for in the lists.
std::uint32_t GetChildInfo(AdapterRecord* nic, std::uint32_t iscsi_mode, AdapterLists* lists,
                           HandleBatch* handles = nullptr);
// 1 when a child was added.
int AddIscsiChild(AdapterRecord* nic, AdapterLists* lists, HandleBatch* handles = nullptr);
int AddFcoeChild(AdapterRecord* nic, const char* netdev, AdapterLists* lists, HandleBatch* handles = nullptr);
// The device enumeration step, called after an iSCSI or FCoE child record is built: nothing
// to do, and the step counts as successful.
void ChildAdapterHook(AdapterRecord* child);
// 1 when an offload driver instance is bound to the child's parent.
int IscsiDevBound(const AdapterRecord* child);
// 1 when the child's fc_host reports "Online".
int FcoeDeviceOnLine(const AdapterRecord* child);
// Names an FCoE child after the network device of its online fc_host; 1 when one was found.
int UpdateFcoeServiceName(AdapterRecord* child);
