#pragma once
// The diagnostic bracket of the entries that do not need the caller to hold diagnostic mode
// (NVRAM configuration, firmware information, boot configuration, management firmware): they
// ask CanDoDiag first; when this process does not hold the function they take diagnostic mode
// for the call and give it back on every path, success or failure; a caller's hold stays. Before
// the mode, the bracket holds the function's chip for the command (chip_hold.h): shared, or alone
// inside a device change.
//
//   DiagBracket diag("VykmapiGetIscsiCfg", handle);
//   if (std::uint32_t s = diag.Check(&copy)) return s;    // CanDoDiag
//   ... checks that need no diagnostic mode ...
//   if (std::uint32_t s = diag.Enter()) return s;         // VykmapiInitDiag unless held
//   return FamilyRoutine(&copy);                          // left again when `diag` goes

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

class DiagBracket {
 public:
  DiagBracket(const char* entry, std::uint32_t handle) : entry_(entry), handle_(handle) {}
  ~DiagBracket() { Leave(); }
  DiagBracket(const DiagBracket&) = delete;
  DiagBracket& operator=(const DiagBracket&) = delete;

  // How a failed CanDoDiag is logged: "<entry>() CanDoDiag() failed, return %u" or
  // "<entry>() return %u".
  enum class CheckLog { kCanDoDiagFailed, kReturn };

  // CanDoDiag on the handle, the record copied into *copy; its status (logged when not 0).
  std::uint32_t Check(AdapterRecord* copy, CheckLog log = CheckLog::kCanDoDiagFailed);
  // Takes the chip's hold and diagnostic mode unless the caller holds it; HoldChip's or
  // VykmapiInitDiag's status (logged), or 0.
  std::uint32_t Enter();
  // Gives back what Enter took (also done when the bracket goes).
  void Leave();

  bool caller_holds() const { return caller_holds_; }

 private:
  const char* entry_;
  std::uint32_t handle_;
  bool caller_holds_ = false;
  bool taken_ = false;
  struct Chip {
    bool known = false;  // Check found the function
    std::uint32_t domain = 0;
    std::uint32_t bus = 0;
    std::uint32_t device = 0;
  } chip_;
};
