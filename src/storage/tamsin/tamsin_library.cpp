// libtamsin: the FCoE query library's names, keys and files, and the drivers it discovers.

#include <iterator>

#include "platform/product_data.h"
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

}  // namespace

const LibraryConfig& library() { return kConfig; }

std::span<const DiscoveryStep> discovery_steps() { return kSteps; }

}  // namespace skelder::storage
