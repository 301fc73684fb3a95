#pragma once
// A record that objects hand down to the objects they make, which keep it as it was given: one
// copy for all of them instead of one each. A record is never written after it is set; setting
// another one leaves those who share the old one with the old one.
//
// Most of an adapter record's bytes are zeros (the unused room of its fixed texts, fields a family
// never fills): the copy keeps only the record's 8-byte words that are not zero, after a map of
// which words those are. A read makes the whole record again from them; a field read often is read
// alone (Field, Text), from the words it lies in.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace skelder::objects {

template <class Record>
class SharedRecord {
  static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) % 8 == 0);
  static constexpr std::size_t kWords = sizeof(Record) / 8;
  static constexpr std::size_t kMapWords = (kWords + 63) / 64;

 public:
  // A read of one field (`shared->field`): the record made for the expression that reads it.
  class Reading {
   public:
    explicit Reading(const SharedRecord& shared) { shared.MakeInto(mRecord); }
    const Record* operator->() const { return &mRecord; }

   private:
    Record mRecord{};
  };

  // The record (a zeroed one until the first Set or Share).
  Record operator*() const {
    Record record{};
    MakeInto(record);
    return record;
  }
  Reading operator->() const { return Reading(*this); }

  // The field of type T at `offset` of the record.
  template <class T>
  T Field(std::size_t offset) const {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T) + 16] = {};
    const std::size_t first = offset / 8;
    const std::size_t last = (offset + sizeof(T) - 1) / 8;
    for (std::size_t i = first; i <= last && i < kWords; ++i) {
      const std::uint64_t word = Word(i);
      std::memcpy(bytes + (i - first) * 8, &word, 8);
    }
    T value;
    std::memcpy(&value, bytes + offset % 8, sizeof value);
    return value;
  }

  // The text of the character field of N bytes at `offset`, as the whole record's field reads:
  // its bytes up to the first zero, never beyond the field. Read in place from the kept words:
  // those of the field from its first word on lie one after the other in the kept form up to the
  // first word not kept (all zeros), where the text has ended at the latest.
  template <std::size_t N>
  std::string Text(std::size_t offset) const {
    std::string text;
    TextInto<N>(offset, text);
    return text;
  }
  // The same text in `out` (which keeps its room).
  template <std::size_t N>
  void TextInto(std::size_t offset, std::string& out) const {
    static_assert(N > 0);
    const std::size_t first = offset / 8;
    const std::size_t skip = offset % 8;
    if (mKept == nullptr || first >= kWords) {
      out.clear();
      return;
    }
    const std::size_t fieldWords = std::min((offset + N - 1) / 8, kWords - 1) - first + 1;
    // The kept words in a row from the first (a run may go on into the next map word).
    std::size_t run = 0;
    for (std::size_t i = first; run < fieldWords;) {
      const auto inRow = static_cast<std::size_t>(std::countr_zero(~(mKept[i / 64] >> (i % 64))));
      run += inRow;
      if (i % 64 + inRow < 64) break;
      i += inRow;
    }
    const std::size_t words = std::min(run, fieldWords);
    if (words == 0) {
      out.clear();
      return;
    }
    const char* text = reinterpret_cast<const char*>(&mKept[kMapWords + KeptBefore(first)]) + skip;
    out.clear();  // then appended: a plainer copy than an assignment, which allows for overlap
    out.append(text, strnlen(text, std::min(words * 8 - skip, N)));
  }

  // Keeps a copy of `record` (shared with whoever is given this one next).
  void Set(const Record& record) {
    std::uint64_t words[kWords];
    std::memcpy(words, &record, sizeof words);
    std::uint64_t map[kMapWords] = {};
    std::size_t kept = 0;
    auto note = [&](std::size_t i) {
      const bool nonzero = words[i] != 0;
      map[i / 64] |= std::uint64_t{nonzero} << (i % 64);
      kept += nonzero ? 1 : 0;
    };
    // Four words at a time: most runs of four are all zeros (the unused room of the texts).
    std::size_t at = 0;
    for (; at + 4 <= kWords; at += 4) {
      if ((words[at] | words[at + 1] | words[at + 2] | words[at + 3]) == 0) continue;
      note(at);
      note(at + 1);
      note(at + 2);
      note(at + 3);
    }
    for (; at < kWords; ++at) note(at);
    std::shared_ptr<std::uint64_t[]> form = std::make_shared_for_overwrite<std::uint64_t[]>(kMapWords + kept);
    std::memcpy(form.get(), map, sizeof map);
    std::uint64_t* next = form.get() + kMapWords;
    for (std::size_t m = 0; m < kMapWords; ++m) {
      for (std::uint64_t bits = map[m]; bits != 0; bits &= bits - 1) {
        *next++ = words[m * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
      }
    }
    mKept = std::move(form);
  }
  // Keeps the record that `other` holds (a zeroed one when it holds none).
  void Share(const SharedRecord& other) { mKept = other.mKept; }

 private:
  // Writes the words that are not zero into `record` (a zeroed one).
  void MakeInto(Record& record) const {
    if (mKept == nullptr) return;
    auto* out = reinterpret_cast<unsigned char*>(&record);
    const std::uint64_t* next = mKept.get() + kMapWords;
    for (std::size_t m = 0; m < kMapWords; ++m) {
      for (std::uint64_t bits = mKept[m]; bits != 0; bits &= bits - 1) {
        std::memcpy(out + (m * 64 + static_cast<std::size_t>(std::countr_zero(bits))) * 8, next++, 8);
      }
    }
  }
  // The record's word `i`.
  std::uint64_t Word(std::size_t i) const {
    if (mKept == nullptr) return 0;
    if (((mKept[i / 64] >> (i % 64)) & 1) == 0) return 0;
    return mKept[kMapWords + KeptBefore(i)];
  }
  // How many of the words before word `i` are kept (mKept is not null).
  std::size_t KeptBefore(std::size_t i) const {
    std::size_t before = Ones(mKept[i / 64] & ((std::uint64_t{1} << (i % 64)) - 1));
    for (std::size_t m = 0; m < i / 64; ++m) before += Ones(mKept[m]);
    return before;
  }
  // The number of ones of `x`, counted in place (without a call for machines without the
  // instruction).
  static std::size_t Ones(std::uint64_t x) {
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::size_t>((x * 0x0101010101010101ull) >> 56);
  }

  // The map of the words that are not zero, then those words in order; null: a zeroed record.
  std::shared_ptr<const std::uint64_t[]> mKept;
};

}  // namespace skelder::objects
