// liborlan: the iSCSI query library's names, keys and files, and the drivers it discovers.

#include <iterator>

#include "platform/product_data.h"
#include "storage/backend.h"
#include "storage/discovery.h"
#include "storage/library_config.h"

namespace skelder::storage {
namespace {

constexpr LibraryConfig kConfig{
    "liborlan",
    "orlan_",
    "ORLAN_",
    0x80000000,
    "/tmp/orlan_shared.dat",
    831,
    902,
    "ORLAN_API_DEBUG",
    "/var/tmp/liborlan.log",
    product::kIscsiTenGigDeviceIds,
    static_cast<unsigned>(std::size(product::kIscsiTenGigDeviceIds)),
    static_cast<unsigned>(std::size(product::kQuadPortStorageBoards)),
};

// The character-node drivers: the 10G family's, and the current family's.
constexpr NodeDriver kPwf2i{"pwf2i", "PWF2I", 'b', "", ChipFamily::kTenGig, true, PortForm::kIscsi};
constexpr NodeDriver kTuo{"tuo", "TUO", 'q', "_jvd", ChipFamily::kCurrent, true, PortForm::kIscsi};

// The management-channel drivers: parameter blocks of callbacks 16 to 22.
constexpr u32 kIscsiBlocks[] = {8, 16, 72, 776, 1032, 392, 262444};
constexpr MgmtFamily kZori{"orlannt_", "zori", 701, kIscsiBlocks, ChipFamily::kCurrent, PortForm::kIscsi};
constexpr MgmtFamily kVykIscsi{"orlan_wf2nt_", "dorvi", 701, kIscsiBlocks, ChipFamily::kTenGig, PortForm::kIscsi};

MgmtChannel zori_channel{kZori};
MgmtChannel vyk_iscsi_channel{kVykIscsi};

// Each family's character node is scanned only when its management channel found nothing.
const DiscoveryStep kSteps[] = {
    {ChipFamily::kTenGig, nullptr, &vyk_iscsi_channel, false},
    {ChipFamily::kTenGig, &kPwf2i, nullptr, true},
    {ChipFamily::kCurrent, nullptr, &zori_channel, false},
    {ChipFamily::kCurrent, &kTuo, nullptr, true},
};

// The texts of the back ends, in the order of BackendKind.
constexpr BackendTexts kTexts[] = {
    {"native nqcmd alloc failed.", "scsi cmd callback failed, stat=", "native nqtgt_info alloc failed.",
     "native nqsess_info alloc failed.", ""},
    {"WF2 native cmd alloc failed.", "scsi cmd wf2 callback failed, stat=", "native ntgt_info alloc failed.",
     "native nsess_info alloc failed.", ""},
    {"ioctl qcmd alloc failed.", "scsi cmd jvd callback failed, stat=", "ioctl qtgt_info alloc failed.",
     "ioctl qsess_info alloc failed.", ""},
    {"WF2 ioctl cmd alloc failed.", "scsi cmd ioctl failed, stat=", "ioctl tgt_info alloc failed.",
     "ioctl sess_info alloc failed.", ""},
};

}  // namespace

const LibraryConfig& library() { return kConfig; }

const NodeDriver& node_driver(ChipFamily family) { return family == ChipFamily::kCurrent ? kTuo : kPwf2i; }

MgmtChannel& mgmt_channel(ChipFamily family) { return family == ChipFamily::kCurrent ? zori_channel : vyk_iscsi_channel; }

const BackendTexts& backend_texts(BackendKind kind) { return kTexts[static_cast<int>(kind)]; }

std::span<const DiscoveryStep> discovery_steps() { return kSteps; }

}  // namespace skelder::storage
