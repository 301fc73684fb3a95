#include "vykmapi/current/nic_partition_options.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "vykmapi/current/nvm_options.h"
#include "vykmapi/base/mapi_log.h"

namespace {

// The compared values, in the order of the option list: the option id, where the field lies,
// how many entities it has (1 global, 4 per port, 16 per function).
struct Compared {
  std::uint16_t id;
  std::size_t offset;
  std::uint32_t entities;
};
constexpr Compared kCompared[] = {
    {70, offsetof(NicPartOptionValues, sriov_enable), 1},
    {9, offsetof(NicPartOptionValues, mf_mode), 1},
    {30, offsetof(NicPartOptionValues, drvr_flow_control), 4},
    {122, offsetof(NicPartOptionValues, default_enabled_protocol), 4},
    {74, offsetof(NicPartOptionValues, num_vfs_per_pf), 16},
    {95, offsetof(NicPartOptionValues, bandwidth_weight), 16},
    {96, offsetof(NicPartOptionValues, max_bandwidth), 16},
    {92, offsetof(NicPartOptionValues, func_personality), 16},
    {187, offsetof(NicPartOptionValues, func_hide), 16},
    {202, offsetof(NicPartOptionValues, rdma_enablement), 16},
};

std::uint32_t At(const NicPartOptionValues* v, std::size_t offset, std::uint32_t k) {
  std::uint32_t word = 0;
  std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(v) + offset + 4 * k, sizeof word);
  return word;
}

// Calls `each(id, entity, new value)` for every differing value, in list order.
template <typename Each>
void ForEachChange(const NicPartOptionValues* now, const NicPartOptionValues* before, Each each) {
  for (const Compared& c : kCompared) {
    for (std::uint32_t k = 0; k < c.entities; ++k) {
      const std::uint32_t value = At(now, c.offset, k);
      if (value != At(before, c.offset, k)) each(c.id, c.entities == 1 ? 0 : k, value);
    }
  }
}

void DumpArray(const char* name, const std::uint32_t* words, std::size_t count) {
  std::printf("%s:", name);
  for (std::size_t i = 0; i < count; ++i) std::printf(" %u", words[i]);
  std::printf("\n");
}

}  // namespace

void CountNicPartNVMCfgChanges(const NicPartOptionValues* now, const NicPartOptionValues* before,
                               std::uint32_t* count) {
  std::uint32_t n = 0;
  ForEachChange(now, before, [&](std::uint16_t, std::uint32_t, std::uint32_t) { ++n; });
  *count = n;
  MapiDebugPrint(kLogInfo, "Number of NVM CFG options to be saved [%u]\n", n);
}

void FillNicPartNVMCfgValues(const NicPartOptionValues* now, const NicPartOptionValues* before, NvmCfgOption* out) {
  std::uint32_t n = 0;
  ForEachChange(now, before, [&](std::uint16_t id, std::uint32_t entity, std::uint32_t value) {
    NvmCfgOption& o = out[n++];
    std::memset(&o, 0, sizeof o);
    o.version = 1;
    o.option_id = id;
    o.size = 1;
    o.entity = entity;
    o.data[0] = static_cast<std::uint8_t>(value);
  });
  MapiDebugPrint(kLogInfo, "FillNicPartNVMCfgValues NVM CFG Option count %u\n", n);
}

void DumpNicPartOptionValues(const NicPartOptionValues* v) {
  DumpArray("device_capabilities", &v->device_capabilities, 1);
  DumpArray("sriov_enable", &v->sriov_enable, 1);
  DumpArray("mf_mode", &v->mf_mode, 1);
  DumpArray("dcbx_mode", &v->dcbx_mode, 1);
  DumpArray("zot_option_rom", v->zot_option_rom, 4);
  DumpArray("zot_banner_enabled", v->zot_banner_enabled, 4);
  DumpArray("zot_banner_timeout", v->zot_banner_timeout, 4);
  DumpArray("zot_hot_key", v->zot_hot_key, 4);
  DumpArray("zot_link_speed", v->zot_link_speed, 4);
  DumpArray("option_28", v->option_28, 4);
  DumpArray("option_22", v->option_22, 4);
  DumpArray("zot_preboot_wol", v->zot_preboot_wol, 4);
  DumpArray("drvr_flow_control", v->drvr_flow_control, 4);
  DumpArray("default_enabled_protocol", v->default_enabled_protocol, 4);
  DumpArray("port_mac", &v->port_mac[0][0], 8);
  DumpArray("zot_vlan_enabled", v->zot_vlan_enabled, 16);
  DumpArray("zot_vlan_id", v->zot_vlan_id, 16);
  DumpArray("zot_boot_protocol", v->zot_boot_protocol, 16);
  DumpArray("num_vfs_per_pf", v->num_vfs_per_pf, 16);
  DumpArray("bandwidth_weight", v->bandwidth_weight, 16);
  DumpArray("max_bandwidth", v->max_bandwidth, 16);
  DumpArray("func_personality", v->func_personality, 16);
  DumpArray("func_hide", v->func_hide, 16);
  DumpArray("rdma_enablement", v->rdma_enablement, 16);
  DumpArray("npar_enabled_protocol", v->npar_enabled_protocol, 16);
  DumpArray("mac", &v->mac[0][0], 32);
  DumpArray("node_wwn", &v->node_wwn[0][0], 32);
  DumpArray("port_wwn", &v->port_wwn[0][0], 32);
}

namespace {

// One option of a bulk read: its id, entity kind, value size and the field it fills.
enum class Entity : std::uint8_t { kGlobal, kPort, kFunction };
struct OptionRow {
  std::uint16_t id;
  Entity kind;
  std::uint32_t size;
  std::size_t offset;
};
#define NPO(field) offsetof(NicPartOptionValues, field)
constexpr OptionRow kPartitionRows[] = {
    {117, Entity::kGlobal, 1, NPO(device_capabilities)},
    {70, Entity::kGlobal, 1, NPO(sriov_enable)},
    {9, Entity::kGlobal, 1, NPO(mf_mode)},
    {31, Entity::kPort, 1, NPO(zot_link_speed)},
    {30, Entity::kPort, 1, NPO(drvr_flow_control)},
    {122, Entity::kPort, 1, NPO(default_enabled_protocol)},
    {28, Entity::kPort, 1, NPO(option_28)},
    {99, Entity::kPort, 8, NPO(port_mac)},
    {74, Entity::kFunction, 1, NPO(num_vfs_per_pf)},
    {95, Entity::kFunction, 1, NPO(bandwidth_weight)},
    {96, Entity::kFunction, 1, NPO(max_bandwidth)},
    {92, Entity::kFunction, 1, NPO(func_personality)},
    {187, Entity::kFunction, 1, NPO(func_hide)},
    {202, Entity::kFunction, 1, NPO(rdma_enablement)},
    {213, Entity::kFunction, 1, NPO(npar_enabled_protocol)},
    {1, Entity::kFunction, 8, NPO(mac)},
    {93, Entity::kFunction, 8, NPO(node_wwn)},
    {94, Entity::kFunction, 8, NPO(port_wwn)},
};
constexpr OptionRow kBootAgentRows[] = {
    {9, Entity::kGlobal, 1, NPO(mf_mode)},
    {59, Entity::kPort, 1, NPO(zot_option_rom)},
    {63, Entity::kPort, 1, NPO(zot_banner_enabled)},
    {61, Entity::kPort, 1, NPO(zot_banner_timeout)},
    {62, Entity::kPort, 1, NPO(zot_hot_key)},
    {31, Entity::kPort, 1, NPO(zot_link_speed)},
    {22, Entity::kPort, 1, NPO(option_22)},
    {23, Entity::kPort, 1, NPO(zot_preboot_wol)},
    {69, Entity::kFunction, 1, NPO(zot_boot_protocol)},
    {133, Entity::kFunction, 1, NPO(zot_vlan_enabled)},
    {132, Entity::kFunction, 1, NPO(zot_vlan_id)},
    {74, Entity::kFunction, 1, NPO(num_vfs_per_pf)},
};
#undef NPO

constexpr std::uint16_t kCloseOption = 9;
constexpr std::uint32_t kCloseLength = 4;

template <std::size_t N>
std::uint32_t ReadOptions(AdapterRecord* rec, const OptionRow (&rows)[N], NicPartOptionValues* values) {
  std::memset(values, 0, sizeof *values);
  MapiDebugPrint(kLogInfo, "total_params %d\n", static_cast<int>(N));
  std::uint16_t flags = kOptionFirst;
  bool first = true;
  for (const OptionRow& row : rows) {
    const bool global = row.kind == Entity::kGlobal;
    const std::uint32_t entities = global ? 1 : row.kind == Entity::kPort ? 4 : 16;
    const std::uint32_t words = row.size / 4 == 0 ? 1 : row.size / 4;  // u32 fields per entity
    for (std::uint32_t e = 0; e < entities; ++e) {
      if (global) {
        flags = first ? kOptionFirst : 0;
      } else {
        flags = static_cast<std::uint16_t>(first ? kOptionEntity | kOptionFirst : kOptionEntity);
      }
      first = false;
      std::uint8_t value[8] = {};
      if (std::uint32_t s = vyk_lkp_get_nvm_cfg_option(rec, row.id, flags, static_cast<std::uint8_t>(e), value, row.size);
          s != 0) {
        MapiDebugPrint(kLogError, global ? "GetLkPNvmCfgConfig vyk_lkp_get_nvm_cfg_option failed NVM_TYPE_GLOBAL"
                                         : "GetLkPNvmCfgConfig vyk_lkp_get_nvm_cfg_option failed PORT_FUNC");
        return s;
      }
      auto* field = reinterpret_cast<std::uint8_t*>(values) + row.offset + 4 * words * e;
      if (row.size == 1) {
        const std::uint32_t widened = value[0];
        std::memcpy(field, &widened, sizeof widened);
      } else {
        std::memcpy(field, value, 4 * words);
      }
    }
  }
  // The closing read ends the sequence; its answer is not needed.
  std::uint8_t close[kCloseLength] = {};
  vyk_lkp_get_nvm_cfg_option(rec, kCloseOption, static_cast<std::uint16_t>(flags | kOptionLast), 0, close,
                             kCloseLength);
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t GetLkPNvmCfgConfig(AdapterRecord* rec, NicPartOptionValues* values) {
  return ReadOptions(rec, kPartitionRows, values);
}

std::uint32_t GetLkPNvmCfgBootConfig(AdapterRecord* rec, NicPartOptionValues* values) {
  return ReadOptions(rec, kBootAgentRows, values);
}
