#pragma once
// Record lists read from the storage query libraries. A list query takes two calls: the first,
// with a count of 0 and no array, answers the count needed (0, or the library's "count too
// small" status); the second fills an array of that many records whose Version the caller set.
// What a library says it returned is bounded by what was given to it, so a wrong count never
// reads past the records; a count of 0 makes no second call, and a count above
// kMaxStorageRecords is refused as an allocation would be.

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "runtime/trace.h"

namespace skelder::objects {

// The most records of one list the devices take from a library.
inline constexpr std::uint32_t kMaxStorageRecords = 4096;

// `count` zeroed records with their Version set, lying one after another, and an array of
// pointers to them, as the libraries take them.
template <class R>
class StorageRecords {
 public:
  StorageRecords(std::uint32_t count, std::uint32_t version) {
    if (count == 0 || count > kMaxStorageRecords) return;
    mRecords.reset(new (std::nothrow) R[count]());
    mPointers.reset(new (std::nothrow) R*[count]());
    if (!mRecords || !mPointers) {
      mRecords.reset();
      mPointers.reset();
      return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      mRecords[i].Version = version;
      mPointers[i] = &mRecords[i];
    }
    mCount = count;
  }

  // False when the records could not be had.
  bool ok() const { return mCount != 0; }
  std::uint32_t size() const { return mCount; }
  R** array() { return mPointers.get(); }
  const R& operator[](std::uint32_t i) const { return mRecords[i]; }

  // How many of the records a library's answer `returned` covers: at most those given, the
  // cut traced as `label` says.
  std::uint32_t Kept(std::uint32_t returned, const char* label) const {
    if (returned <= mCount) return returned;
    TraceLevel(kTraceDebug, "%s: the library answered %u records for %u given; %u kept\r\n", label, returned, mCount,
               mCount);
    return mCount;
  }

 private:
  std::unique_ptr<R[]> mRecords;
  std::unique_ptr<R*[]> mPointers;
  std::uint32_t mCount = 0;
};

// Traces of one list query; a null text is not traced. `first` and `second` (the answers of
// the count and the fill call) take the count and the status, `failed` and `refused` (the count
// or the fill call failed) the status, `counted` the count, `each` the record's index.
struct StorageListTraces {
  const char* label;  // names the routine in the traces of the bounds
  const char* first = nullptr;
  const char* failed = nullptr;
  const char* counted = nullptr;
  const char* second = nullptr;
  const char* refused = nullptr;
  const char* each = nullptr;
};

template <class... Args>
void TraceIf(const char* format, Args... args) {
  if (format == nullptr) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  TraceLevel(kTraceInformation, format, args...);
#pragma GCC diagnostic pop
}

// Appends the records of one fill call for `count` records to `out`; `query(count, array)`
// calls the library.
template <class R, class Query>
void FillStorageList(Query& query, std::uint32_t count, std::uint32_t version, const StorageListTraces& t,
                     std::vector<R>& out) {
  if (count == 0) return;
  StorageRecords<R> records(count, version);
  if (!records.ok()) {
    TraceLevel(kTraceDebug, "%s: no room for %u records\r\n", t.label, count);
    return;
  }
  const std::uint32_t status = query(&count, records.array());
  TraceIf(t.second, count, status);
  if (status != 0) {
    TraceIf(t.refused, status);
    return;
  }
  const std::uint32_t kept = records.Kept(count, t.label);
  if (out.empty()) out.reserve(kept);
  for (std::uint32_t i = 0; i < kept; ++i) {
    TraceIf(t.each, i);
    out.push_back(records[i]);
  }
}

// Appends the records of a two-call list query to `out`; `more` is the library's "count too
// small" status.
template <class R, class Query>
void AppendStorageList(Query query, std::uint32_t version, std::uint32_t more, const StorageListTraces& t,
                       std::vector<R>& out) {
  std::uint32_t count = 0;
  const std::uint32_t status = query(&count, nullptr);
  TraceIf(t.first, count, status);
  if (status != 0 && status != more) {
    TraceIf(t.failed, status);
    return;
  }
  TraceIf(t.counted, count);
  FillStorageList(query, count, version, t, out);
}

}  // namespace skelder::objects
