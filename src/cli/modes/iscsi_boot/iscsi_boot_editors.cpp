// The four editors of the iSCSI boot staged file, as option tables. Each finds its options
// anywhere among the words (long or short name, any case, first occurrence, the value the next
// word), checks every one of them, and writes the accepted values in one replacement of the
// file: a refused option writes nothing of the command. A switch or boot-to-target word is one
// of the accepted words (the empty word stages the empty value, which the file reads as no
// change); the IP version is IPv4 or IPv6 in any case; a number is decimal digits within its
// field and the option's limit; a text is at most its limit; an address is in the form the staged
// IP version chooses, whole. A refused switch, word, number or address is 6, a text past its
// limit 49; a text the file could not give back whole (a blank, a tab, "#") is refused as a bad
// word, 6. The editors resolve nothing and read no block; with none of its options an
// editor leaves the file as it is.

#include <optional>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/file_ops.h"
#include "cli/modes/iscsi_boot/iscsi_boot_keys.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/kit/staging_options.h"
#include "runtime/trace.h"

namespace skelder::cli {
namespace ten_gig_iscsi_boot {
namespace {

// The options type into the fields of a block of zeros: only the text of a word is staged.
const Block kNoBlock{};

// Typed limits tighter than the file's.
const kit::DecimalConverter kRetryCount({.limit = 60});
const kit::BoundedTextConverter kVendorIdText(kVendorIdChars);
const kit::BoundedTextConverter kNameText(kNameChars);
const kit::BoundedTextConverter kSecretText(kSecretChars);

// A refused switch, word or number is the editors' parameter error (6).
kit::OptionRow Switch(const char* longName, const char* shortName, std::string key) {
  const kit::ValueConverter* converter = KeyConverter(AddressForm::kIpv4, key);
  return {longName, shortName, std::move(key), converter, kit::EmptyWord::kStagedEmpty, kCmdInvalidParam};
}
// A word of the key's converter (the IP version: IPv4 or IPv6, any case), staged in the file's
// spelling; the empty word is refused.
kit::OptionRow Word(const char* longName, const char* shortName, std::string key) {
  const kit::ValueConverter* converter = KeyConverter(AddressForm::kIpv4, key);
  return {longName, shortName, std::move(key), converter, kit::EmptyWord::kRefused, kCmdInvalidParam};
}
kit::OptionRow Number(const char* longName, const char* shortName, std::string key,
                      const kit::ValueConverter* limit = nullptr) {
  const kit::ValueConverter* converter = limit != nullptr ? limit : KeyConverter(AddressForm::kIpv4, key);
  return {longName, shortName, std::move(key), converter, kit::EmptyWord::kRefused, kCmdInvalidParam};
}
kit::OptionRow Text(const char* longName, const char* shortName, std::string key,
                    const kit::BoundedTextConverter& limit) {
  return {longName, shortName, std::move(key), &limit, kit::EmptyWord::kStagedEmpty, kCmdValueTooLarge, kCmdInvalidParam};
}
kit::OptionRow Address(const char* longName, const char* shortName, std::string key, AddressForm form) {
  const kit::ValueConverter* converter = KeyConverter(form, key);
  return {longName, shortName, std::move(key), converter, kit::EmptyWord::kRefused, kCmdInvalidParam};
}

kit::OptionTable GeneralOptions() {
  return {
      Switch("--tcpip-via-dhcp", "-c", "TCPIPParametersViaDHCP"),
      Switch("--iscsi-via-dhcp", "-s", "iSCSIParametersViaDHCP"),
      Switch("--chap-authentication", "-a", "CHAPAuthentication"),
      Switch("--boot-to-iscsi-target", "-o", "BootToiSCSITarget"),
      Text("--dhcp-vendor-id", "-d", "DHCPVendorID", kVendorIdText),
      Number("--link-up-delay-time", "-u", "LinkUpDelayTime"),
      Switch("--use-tcp-timestamp", "-e", "UseTCPTimestamp"),
      Switch("--target-as-first-hdd", "-f", "TargetAsFirstHDD"),
      Number("--lun-busy-retry-count", "-r", "LunBusyRetryCount", &kRetryCount),
      Word("--ip-version", "-v", kIpVersionKey),
      Switch("--hba-boot-mode", "-m", "HbaBootMode"),
  };
}

kit::OptionTable InitiatorOptions(AddressForm form) {
  return {
      Address("--ip-address", "-a", "InitiatorIPAddress", form),
      Address("--subnet-mask", "-m", "SubnetMask", form),
      Address("--default-gateway", "-g", "DefaultGateway", form),
      Address("--primary-dns", "-p", "PrimaryDNS", form),
      Address("--secondary-dns", "-d", "SecondaryDNS", form),
      Text("--iscsi-name", "-q", "InitiatoriSCSIName", kNameText),
      Text("--chap-id", "-c", "InitiatorCHAPID", kNameText),
      Text("--chap-secret", "-w", "InitiatorCHAPSecret", kSecretText),
  };
}

kit::OptionTable TargetOptions(std::uint32_t n, AddressForm form) {
  return {
      Switch("--connect", "-c", TargetKey(n, "Connect")),
      Address("--ip-address", "-a", TargetKey(n, "IPAddress"), form),
      Number("--tcp-port", "-p", TargetKey(n, "TCPPort")),
      Number("--boot-lun", "-l", TargetKey(n, "BootLUN")),
      Text("--iscsi-name", "-q", TargetKey(n, "iSCSIName"), kNameText),
      Text("--chap-id", "-d", TargetKey(n, "CHAPID"), kNameText),
      Text("--chap-secret", "-w", TargetKey(n, "CHAPSecret"), kSecretText),
  };
}

kit::OptionTable MpioSwitches() {
  return {
      Switch("--mpio-mode", "-m", "MPIOMode"),
      Switch("--ind-target-portal", "-p", "UseIndependentTargetPortal"),
      Switch("--ind-target-name", "-n", "UseIndependentTargetName"),
  };
}

// One editor's run.
class Edit {
 public:
  explicit Edit(const char* routine) : mOwner(std::string(kOwner) + "::" + routine) {
    TraceLevel(1, "%s: Entered", Owner());
  }

  const char* Owner() const { return mOwner.c_str(); }
  const std::string& Path() const { return mPath; }

  // 5 with fewer than `words` words; 6 for a first word no staged path takes (a "/", among
  // others); 19 for a staged file its reader would not take whole; else 0, the path and the file.
  std::uint32_t Begin(const std::vector<std::string>& args, std::size_t words) {
    if (args.size() < words) {
      TraceLevel(1, "%s: Invalid number of arguments", Owner());
      return kCmdHelpRequested;
    }
    if (MakeStagedFilePath(kStagedPrefix, args[0], mPath) != kCmdSuccess) {
      TraceLevel(1, "%s: Invalid port identifier", Owner());
      return kCmdInvalidParam;
    }
    mFile.emplace(mPath);
    if (mFile->Refused()) {
      TraceLevel(4, "%s: file ops failed", Owner());
      return kCmdFileError;
    }
    return kCmdSuccess;
  }
  // The staged file (after Begin).
  const kit::StagedFile& File() const { return *mFile; }

  // The options of the table into the changes: 0, or the first refusal with nothing collected.
  std::uint32_t Collect(const std::vector<std::string>& args, const kit::OptionTable& options, AddressForm form) {
    return kit::CollectOptionChanges(args, options, Keys(form), kNoBlock, mChanges, Owner());
  }
  void Stage(const std::string& key, const std::string& value) {
    TraceLevel(1, "%s: Key=%s staged", Owner(), key.c_str());
    mChanges[key] = value;
  }

  // The changes in one replacement of the file; none: the file is not touched. 0 or 19.
  std::uint32_t Finish() {
    if (!mChanges.empty()) {
      if (const std::uint32_t s = mFile->Commit(mChanges); s != kCmdSuccess) {
        TraceLevel(4, "%s: file ops failed", Owner());
        return s;
      }
    }
    TraceLevel(1, "%s: Exiting", Owner());
    return kCmdSuccess;
  }

  // An address refused by its form.
  std::uint32_t AddressRefused(std::uint32_t status, AddressForm form) const {
    if (status == kCmdInvalidParam) {
      TraceLevel(1, "%s: Invalid %s parameter", Owner(), form == AddressForm::kIpv6 ? "IPv6" : "IPv4");
    }
    return status;
  }

 private:
  std::string mOwner;
  std::string mPath;
  std::optional<kit::StagedFile> mFile;
  kit::ChangeSet mChanges;
};

}  // namespace
}  // namespace ten_gig_iscsi_boot

using ten_gig_iscsi_boot::AddressForm;
using ten_gig_iscsi_boot::Edit;

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::UpdateMPIOParamsInISCSIBootCfgFile(
    std::vector<std::string>& args) {
  Edit edit("UpdateMPIOParamsInISCSIBootCfgFile");
  if (const std::uint32_t s = edit.Begin(args, 1); s != kCmdSuccess) return s;
  if (const std::uint32_t s = edit.Collect(args, ten_gig_iscsi_boot::MpioSwitches(), AddressForm::kIpv4); s != kCmdSuccess) {
    return s;
  }
  std::string mac;
  if (kit::OptionWord(args, "--mpio-mac-address", "-a", mac)) {
    // Taken as typed (the file reads it back as six hexadecimal pairs joined by ":"), when the
    // file gives it back whole.
    if (mac.find(':') == std::string::npos || !edit.File().Fields().Holds("MPIOMACAddress", mac)) {
      TraceLevel(1, "%s: Invalid MPIO MAC Address", edit.Owner());
      return kCmdInvalidParam;
    }
    edit.Stage("MPIOMACAddress", mac);
  }
  return edit.Finish();
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::UpdateGenParamsInISCSIBootCfgFile(
    std::vector<std::string>& args) {
  Edit edit("UpdateGenParamsInISCSIBootCfgFile");
  if (const std::uint32_t s = edit.Begin(args, 1); s != kCmdSuccess) return s;
  if (const std::uint32_t s = edit.Collect(args, ten_gig_iscsi_boot::GeneralOptions(), AddressForm::kIpv4);
      s != kCmdSuccess) {
    return s;
  }
  return edit.Finish();
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::UpdateInitParamsInISCSIBootCfgFile(
    std::vector<std::string>& args) {
  Edit edit("UpdateInitParamsInISCSIBootCfgFile");
  if (const std::uint32_t s = edit.Begin(args, 1); s != kCmdSuccess) return s;
  const AddressForm form = ten_gig_iscsi_boot::StagedForm(edit.File().Lines());
  if (const std::uint32_t s = edit.Collect(args, ten_gig_iscsi_boot::InitiatorOptions(form), form); s != kCmdSuccess) {
    return edit.AddressRefused(s, form);
  }
  return edit.Finish();
}

std::uint32_t PhysicalPortISCSIBootCfgCmdsProcessor::UpdateTgtParamsInISCSIBootCfgFile(
    std::vector<std::string>& args) {
  Edit edit("UpdateTgtParamsInISCSIBootCfgFile");
  if (const std::uint32_t s = edit.Begin(args, 2); s != kCmdSuccess) return s;
  std::uint32_t target = 0;
  if (!kit::ReadDecimalWord(args[1], target, ten_gig_iscsi_boot::kTargetCount - 1)) {
    TraceLevel(4, "%s: Invalid Target Number", edit.Owner());
    return kCmdInvalidParam;
  }
  TraceLevel(1, "%s: Got target number=%u", edit.Owner(), target);
  const AddressForm form = ten_gig_iscsi_boot::StagedForm(edit.File().Lines());
  if (const std::uint32_t s = edit.Collect(args, ten_gig_iscsi_boot::TargetOptions(target, form), form); s != kCmdSuccess) {
    return edit.AddressRefused(s, form);
  }
  return edit.Finish();
}

}  // namespace skelder::cli
