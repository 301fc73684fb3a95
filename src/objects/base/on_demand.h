#pragma once
// A record that an object keeps only once it is given one. Most objects of a tree never are (the
// storage port records of network functions, the firmware information of an adapter that nobody
// asked), and a record held in place is room zeroed and touched for every object.

#include <memory>

namespace skelder::objects {

template <class Record>
class OnDemand {
 public:
  // The record; a zeroed one until the first Make.
  const Record& Get() const { return mRecord != nullptr ? *mRecord : Zeroed(); }
  // The record, made zeroed on the first call.
  Record& Make() {
    if (mRecord == nullptr) mRecord = std::make_unique<Record>();
    return *mRecord;
  }
  // Zeroes a record that was made (one that was not reads zeroed already).
  void Reset() {
    if (mRecord != nullptr) *mRecord = Record{};
  }

 private:
  static const Record& Zeroed() {
    static const Record zeroed{};
    return zeroed;
  }

  std::unique_ptr<Record> mRecord;
};

}  // namespace skelder::objects
