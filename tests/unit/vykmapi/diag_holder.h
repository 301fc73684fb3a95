#pragma once
// Another process holding a function's diagnostic mode: for tests of the management library and
// of its callers.

#include "fork_child.h"
#include "vykmapi/core/diag_lock.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing {

// While a holder lives, this process waits for a held lock this long instead of the library's
// seconds: a test of a busy answer meets the bound without waiting it out.
inline constexpr unsigned kHeldWaitForTests = 250;

// Another process holding `handle` in diagnostic mode until Release().
class DiagHolder {
 public:
  explicit DiagHolder(std::uint32_t handle)
      : kept_wait_(ShortenWait()), child_([handle](Child& self) {
          if (VykmapiInitDiag(handle) != 0) return 1;
          self.Report('h');
          self.AwaitGo();
          return 0;
        }) {
    held_ = child_.AwaitReport() == 'h';
  }
  ~DiagHolder() { SetDiagWaitForTesting(kept_wait_); }
  DiagHolder(const DiagHolder&) = delete;
  DiagHolder& operator=(const DiagHolder&) = delete;
  bool held() const { return held_; }
  // Lets the holder end (the system gives its hold back); its exit status, 0 when all went well.
  int Release() {
    child_.Go();
    return child_.Wait();
  }

 private:
  static unsigned ShortenWait() {
    const unsigned kept = DiagWaitMilliseconds();
    SetDiagWaitForTesting(kHeldWaitForTests);
    return kept;
  }

  unsigned kept_wait_;
  Child child_;
  bool held_ = false;
};

}  // namespace skelder::testing
