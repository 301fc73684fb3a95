#pragma once
// A record that objects hand down to the objects they make, which keep it as it was given: one
// copy for all of them instead of one each. A record is never written after it is set; setting
// another one leaves those who share the old one with the old one.

#include <memory>

namespace skelder::objects {

template <class Record>
class SharedRecord {
 public:
  // The record; a zeroed one until the first Set or Share.
  const Record& operator*() const { return mRecord != nullptr ? *mRecord : Zeroed(); }
  const Record* operator->() const { return &**this; }
  // Keeps a copy of `record` (shared with whoever is given this one next).
  void Set(const Record& record) { mRecord = std::make_shared<const Record>(record); }
  // Keeps the record that `other` holds (a zeroed one when it holds none).
  void Share(const SharedRecord& other) { mRecord = other.mRecord; }

 private:
  static const Record& Zeroed() {
    static const Record zeroed{};
    return zeroed;
  }

  std::shared_ptr<const Record> mRecord;
};

}  // namespace skelder::objects
