#pragma once
// The Tcl library is not linked into the program: a command that never runs the tool neither maps
// nor relocates it. Every user of Tcl is built against its stubs table (USE_TCL_STUBS), which the
// first caller of LoadTclLibrary fills from the library loaded by its shared name; from then on
// Tcl's functions are called as usual.

namespace skelder::fwtool {

// Loads the library and fills the stubs table, once per process (safe from any thread). False,
// with a trace line, when it cannot be loaded: no Tcl function may be called then.
bool LoadTclLibrary();
// Tcl_FindExecutable of the loaded library (not in the stubs table), which starts it.
void StartTclLibrary();
// Tcl_Finalize, when the library was loaded.
void FinalizeTclLibrary();

// LoadTclLibrary's step for the library of shared name `name`, apart for its tests: false, the
// table untouched and the library unloaded, when it cannot be loaded or holds no usable Tcl.
bool LoadTclLibraryNamed(const char* name);

}  // namespace skelder::fwtool
