#pragma once
// Single fields of an adapter's PCI VPD read, shown and changed in NVRAM, in the form
// ::toe(IS_VPD_IMAGE) names: 0 the fixed block at NVRAM 0x540, otherwise the extended
// directory's image "VPD". NVRAM is reached through the image manager and the running call's
// tool context; nothing is written before every check has passed.

#include <tcl.h>

#include <cstdint>
#include <span>

#include "fwtool/nvm/vpd.h"

namespace skelder::fwtool::nvm {

inline constexpr std::uint32_t kFixedVpdOffset = 0x540;
inline constexpr std::uint32_t kFixedVpdBytes = 256;
inline constexpr std::uint32_t kVpdFieldMaxLength = 250;

// Reads the VPD image into the record: 0, or 1 with a text in the interpreter's result.
int get_vpd_info_from_image(Tcl_Interp* interp, vpd_image_info* info);

// Tcl object commands: "read NAME", "write NAME VALUE" and the display. 0 (TCL_OK) or 1.
int vpd_read_field(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
int vpd_write_field(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
int vpd_show_info(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// Writes the non-empty records of keyword c1 c2 of the VPD resource data (ID tag first; a VPD-W
// area at 512) to the trace; nothing outside `data` is read.
void vpd_print_field(std::span<const std::uint8_t> data, char c1, char c2);

}  // namespace skelder::fwtool::nvm
