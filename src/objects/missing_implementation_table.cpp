// The missing-implementation rows, one section per facade class. A new facade method adds its
// row at the end of its facade's section.

#include "objects/missing_implementation.h"

namespace skelder::objects {
namespace {

constexpr MissingImplementationRow kRows[] = {
    // ---- DvHost ----
    {"DvHost::refresh", "DvHostImp", 6},

    // ---- DvPhysicalAdapter ----

    // ---- DvPhysicalPort ----

    // ---- DvFunction ----

    // ---- DvNdisDevice ----

    // ---- DvISCSIDevice ----

    // ---- DvFCoEDevice ----

    // ---- DvVNPort ----

    // ---- DvFCoETarget ----

    // ---- DvFCoELun ----

    // ---- DvISCSITarget ----

    // ---- DvISCSILun ----

    // ---- DvPortal ----

    // ---- DvISCSISession ----

    // ---- DvISCSIConnection ----

};

}  // namespace

std::span<const MissingImplementationRow> MissingImplementationTable() { return kRows; }

}  // namespace skelder::objects
