#pragma once
// For tests of the library's callers: gives back the diagnostic mode this process holds on any
// function of the library's lists and removes the diagnostic-lock sets of those functions (their
// MACs are the test process's own), so repeated runs leave no System V sets behind. Call it
// while the library is still initialised.

namespace skelder::testing {

void ForgetLibraryDiagSets();

}  // namespace skelder::testing
