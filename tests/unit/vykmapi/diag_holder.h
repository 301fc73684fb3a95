#pragma once
// Another process holding a function's diagnostic mode: for tests of the management library and
// of its callers (it uses only the library's public face).

#include "fork_child.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {

// Another process holding `handle` in diagnostic mode until Release().
class DiagHolder {
 public:
  explicit DiagHolder(std::uint32_t handle)
      : child_([handle](Child& self) {
          if (VykmapiInitDiag(handle) != 0) return 1;
          self.Report('h');
          self.AwaitGo();
          return 0;
        }) {
    held_ = child_.AwaitReport() == 'h';
  }
  bool held() const { return held_; }
  // Lets the holder end (the system gives its hold back); its exit status, 0 when all went well.
  int Release() {
    child_.Go();
    return child_.Wait();
  }

 private:
  Child child_;
  bool held_ = false;
};

}  // namespace skelder::testing
