// The Tcl library loaded at its first use. Its stubs table (tclStubsPtr) is filled by
// Tcl_InitStubs from an interpreter of the loaded library; Tcl_FindExecutable, Tcl_CreateInterp
// and Tcl_DeleteInterp, needed before that, are found by name.

#include "fwtool/tcl_loader.h"

#include <dlfcn.h>
#include <tcl.h>

#include "runtime/trace.h"

namespace skelder::fwtool {
namespace {

using FindExecutableFn = void (*)(const char*);
using CreateInterpFn = Tcl_Interp* (*)();
using DeleteInterpFn = void (*)(Tcl_Interp*);

// The library's Tcl_FindExecutable once the table is filled; null before.
FindExecutableFn g_find_executable = nullptr;

// The shared name of the library the headers describe.
constexpr const char* kTclLibrary = "libtcl" TCL_VERSION ".so";

}  // namespace

bool LoadTclLibraryNamed(const char* name) {
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    Trace("The Tcl library %s cannot be loaded: %s", name, why != nullptr ? why : "unknown error");
    return false;
  }
  auto find = reinterpret_cast<FindExecutableFn>(::dlsym(library, "Tcl_FindExecutable"));
  auto create = reinterpret_cast<CreateInterpFn>(::dlsym(library, "Tcl_CreateInterp"));
  auto remove = reinterpret_cast<DeleteInterpFn>(::dlsym(library, "Tcl_DeleteInterp"));
  if (find == nullptr || create == nullptr || remove == nullptr) {
    Trace("The library %s is not a Tcl library", name);
    ::dlclose(library);
    return false;
  }
  // Started before its first interpreter, as a program linked with it would start it. Once
  // started the library stays loaded: the table is its own, valid after Tcl_Finalize too.
  find(nullptr);
  Tcl_Interp* interp = create();
  if (interp == nullptr) {
    Trace("The Tcl library %s gives no interpreter", name);
    return false;
  }
  const char* version = Tcl_InitStubs(interp, TCL_VERSION, 0);
  if (version == nullptr) Trace("The Tcl library %s is not version %s or later", name, TCL_VERSION);
  remove(interp);
  if (version == nullptr) return false;
  g_find_executable = find;
  return true;
}

bool LoadTclLibrary() {
  static const bool loaded = LoadTclLibraryNamed(kTclLibrary);
  return loaded;
}

void StartTclLibrary() {
  if (LoadTclLibrary()) g_find_executable(nullptr);
}

void FinalizeTclLibrary() {
  if (g_find_executable != nullptr) Tcl_Finalize();
}

}  // namespace skelder::fwtool
