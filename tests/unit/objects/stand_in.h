#pragma once
// Stand-in library entries for one test: replaced while the object lives, restored after.

#include "objects/base/library_entries.h"

namespace skelder::objects::testing {

template <class Entries>
class StandIn {
 public:
  explicit StandIn(const Entries& entries) : mSaved(SetEntriesForTesting(entries)) {}
  ~StandIn() { SetEntriesForTesting(mSaved); }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

 private:
  Entries mSaved;
};

}  // namespace skelder::objects::testing
