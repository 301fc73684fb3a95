// libtamsin: the FCoE query library's names, keys and files, and the drivers it discovers.

#include <iterator>

#include "platform/product_data.h"
#include "storage/backend.h"
#include "storage/discovery.h"
#include "storage/library_config.h"

namespace skelder::storage {
namespace {

constexpr LibraryConfig kConfig{
    "libtamsin",
    "tamsin_",
    "TAMSIN_",
    0x60000000,
    "/tmp/tamsin_shared.dat",
    812,
    883,
    "TAMSIN_API_DEBUG",
    "/var/tmp/libtamsin.log",
    product::kFcoeTenGigDeviceIds,
    static_cast<unsigned>(std::size(product::kFcoeTenGigDeviceIds)),
    static_cast<unsigned>(product::kFcoeQuadPortBoardCount),
};

// The 10G family's character-node driver; its PCI record has no chip revision.
constexpr NodeDriver kPwf2fc{"pwf2fc", "PWF2FC", 'b', "", ChipFamily::kTenGig, false, PortForm::kFcoeTenGig};

// The management-channel drivers: parameter blocks of callbacks 16 to 25 and 16 to 23.
constexpr u32 kZorFcapiBlocks[] = {8, 16, 72, 520, 520, 72, 72, 262444, 24, 262172};
constexpr u32 kVykFcoeBlocks[] = {8, 16, 72, 520, 520, 72, 72, 262444};
constexpr MgmtFamily kZorFcapi{"tamsinnt_", "zornativefc", 501, kZorFcapiBlocks, ChipFamily::kCurrent, PortForm::kFcoeCurrent};
constexpr MgmtFamily kVykFcoe{"tamsin_wf2nt_", "vyk_fcoe", 601, kVykFcoeBlocks, ChipFamily::kTenGig, PortForm::kFcoeTenGig};

MgmtChannel zor_fcapi_channel{kZorFcapi};
MgmtChannel vyk_fcoe_channel{kVykFcoe};

// The 10G family's character node is scanned only when its management channel found nothing.
const DiscoveryStep kSteps[] = {
    {ChipFamily::kTenGig, nullptr, &vyk_fcoe_channel, false},
    {ChipFamily::kTenGig, &kPwf2fc, nullptr, true},
    {ChipFamily::kCurrent, nullptr, &zor_fcapi_channel, false},
};

// The texts of the back ends, in the order of BackendKind; the one character node serves both
// families.
constexpr BackendTexts kNodeTexts{"cmd alloc failed.", "scsi cmd ioctl failed, stat=", "ioctl tgt_info alloc failed.", "",
                                  "stats alloc failed."};
constexpr BackendTexts kTexts[] = {
    {"nqcmd alloc failed.", "scsi cmd native failed, stat=", "native nqtgt_info alloc failed.", "", "nqstats alloc failed."},
    {"ncmd alloc failed.", "scsi cmd WF2 native failed, stat=", "native ntgt_info alloc failed.", "", "nstats alloc failed."},
    kNodeTexts,
    kNodeTexts,
};

}  // namespace

const LibraryConfig& library() { return kConfig; }

const NodeDriver& node_driver(ChipFamily) { return kPwf2fc; }

MgmtChannel& mgmt_channel(ChipFamily family) { return family == ChipFamily::kCurrent ? zor_fcapi_channel : vyk_fcoe_channel; }

const BackendTexts& backend_texts(BackendKind kind) { return kTexts[static_cast<int>(kind)]; }

std::span<const DiscoveryStep> discovery_steps() { return kSteps; }

}  // namespace skelder::storage
