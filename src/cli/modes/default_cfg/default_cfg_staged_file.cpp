// The staged default configuration "/tmp/DefaultCfg_<identifier>": its keys for both families
// and how each key's text stands for the protocol bits of the live records.

#include <cstring>
#include <string>

#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "cli/modes/default_cfg/default_cfg_texts.h"
#include "cli/modes/kit/adapter_model_predicates.h"
#include "cli/modes/kit/value_converters.h"

namespace skelder::cli {
namespace {

// A protocol of a 10G port's resource record, over the whole record: "Enabled" when its bit of
// `enabled_protocols` is set; either word sets or clears that bit and its twin in `flags`.
class ResCfgProtocolConverter : public kit::ValueConverter {
 public:
  constexpr ResCfgProtocolConverter(std::uint32_t enabledBit, std::uint32_t flagBit)
      : mEnabled(enabledBit), mFlag(flagBit) {}

  std::string Text(std::span<const std::uint8_t> field) const override {
    RES_CFG res{};
    if (!Load(field, res)) return kit::kDisabledWord;
    return mEnabled.Text(kit::FieldBytes(res.enabled_protocols));
  }
  bool Read(std::string_view text, std::span<std::uint8_t> field) const override {
    RES_CFG res{};
    if (!Load(field, res) || !mEnabled.Read(text, kit::FieldBytes(res.enabled_protocols))) return false;
    mFlag.Read(text, kit::FieldBytes(res.flags));
    std::memcpy(field.data(), &res, sizeof res);
    return true;
  }
  bool Parse(std::string_view word, std::span<std::uint8_t> field) const override { return Read(word, field); }

 private:
  static bool Load(std::span<const std::uint8_t> field, RES_CFG& res) {
    if (field.size() != sizeof res) return false;
    std::memcpy(&res, field.data(), sizeof res);
    return true;
  }
  kit::SwitchConverter mEnabled;
  kit::SwitchConverter mFlag;
};

// FCoE and iSCSI of a Varden board's port: written "NA", read back (and typed) as a switch.
class NaTextSwitchConverter : public kit::SwitchConverter {
 public:
  using kit::SwitchConverter::SwitchConverter;
  std::string Text(std::span<const std::uint8_t>) const override { return defcfg_text::kNa; }
};

const ResCfgProtocolConverter kTenGigFcoe(kResCfgFcoe, 0x20);
const ResCfgProtocolConverter kTenGigIscsi(kResCfgIscsi, 0x08);
const kit::FixedTextConverter kNotOffered(defcfg_text::kNa);
const kit::SwitchConverter kNuxxFcoe(kDefProtoFcoe);
const kit::SwitchConverter kNuxxIscsi(kDefProtoIscsi);
const kit::SwitchConverter kNuxxRoce(kDefProtoRoce);
const kit::SwitchConverter kNuxxIwarp(kDefProtoIwarp);
const NaTextSwitchConverter kVardenFcoe(kDefProtoFcoe);
const NaTextSwitchConverter kVardenIscsi(kDefProtoIscsi);

struct NuxxProtocol {
  const char* word;
  std::uint32_t bit;
  const kit::ValueConverter* converter;
  const kit::ValueConverter* varden;  // on Varden boards
};
// In the order the file is read back.
const NuxxProtocol kNuxxProtocols[] = {
    {defcfg_text::kFcoe, kDefProtoFcoe, &kNuxxFcoe, &kVardenFcoe},
    {defcfg_text::kIscsi, kDefProtoIscsi, &kNuxxIscsi, &kVardenIscsi},
    {defcfg_text::kRoce, kDefProtoRoce, &kNuxxRoce, &kNuxxRoce},
    {defcfg_text::kIwarp, kDefProtoIwarp, &kNuxxIwarp, &kNuxxIwarp},
};

}  // namespace

std::string DefCfgKey(std::uint32_t number, const char* protocol) {
  std::string key = "Port_";
  key.append(std::to_string(number)).append("_").append(protocol);
  return key;
}

std::string DefCfgKeyNuxx(std::uint32_t port, const char* protocol) {
  std::string key = "NPar_Nuxx_Port_";
  key.append(std::to_string(port)).append("_def_mode_proto_").append(protocol);
  return key;
}

kit::KeyTable<PortResCfgMap> AdapterDefaultCfgCmdsProcessor::DefCfgKeys(const PortResCfgMap& map) {
  kit::KeyTable<PortResCfgMap> keys;
  for (const auto& [number, res] : map) {
    const std::uint32_t n = number;
    auto record = [n](PortResCfgMap& m) { return kit::FieldBytes(m[n]); };
    if (res.prevent_fcoe == 0) keys.push_back({DefCfgKey(n, defcfg_text::kFcoe), &kTenGigFcoe, record});
    if (res.prevent_iscsi == 0) keys.push_back({DefCfgKey(n, defcfg_text::kIscsi), &kTenGigIscsi, record});
  }
  return keys;
}

kit::KeyTable<NUXX_NIC_PART_CFG> AdapterDefaultCfgCmdsProcessor::DefCfgKeysNuxx(const objects::DvPhyAdapterInfo& info,
                                                                               const NUXX_NIC_PART_CFG& cfg) {
  kit::KeyTable<NUXX_NIC_PART_CFG> keys;
  const bool varden = IsVardenNuxxAdapter(info);
  for (std::uint32_t p = 0; p < info.max_phy_ports && p < kDefCfgMaxPorts; ++p) {
    auto field = [p](NUXX_NIC_PART_CFG& r) { return kit::FieldBytes(r.port[p].port_flags); };
    for (const NuxxProtocol& protocol : kNuxxProtocols) {
      const std::string key = DefCfgKeyNuxx(p, protocol.word);
      if ((cfg.device_caps & protocol.bit) == 0) {
        keys.push_back({key, &kNotOffered, field, false});
      } else {
        keys.push_back({key, varden ? protocol.varden : protocol.converter, field});
      }
    }
  }
  return keys;
}

}  // namespace skelder::cli
