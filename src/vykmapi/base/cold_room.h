#pragma once
// A rarely set section of a record, held apart from it by value: an empty section takes one
// pointer and reads as all zero bytes; a section that holds something has room of its own, which
// a copy of the record copies (a copy never shares its source's room) and a move takes over.

#include <cstring>
#include <memory>
#include <type_traits>

template <class T>
class ColdRoom {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "a cold section holds plain bytes");

 public:
  ColdRoom() noexcept = default;
  ColdRoom(const ColdRoom& other) : room_(other.room_ ? std::make_unique<T>(*other.room_) : nullptr) {}
  ColdRoom(ColdRoom&& other) noexcept = default;
  ColdRoom& operator=(const ColdRoom& other) {
    if (!other.room_) {
      room_.reset();
    } else if (room_) {
      *room_ = *other.room_;
    } else {
      room_ = std::make_unique<T>(*other.room_);
    }
    return *this;
  }
  ColdRoom& operator=(ColdRoom&& other) noexcept = default;
  ~ColdRoom() = default;

  // The section, or all zero bytes while it is empty.
  const T& Get() const noexcept { return room_ ? *room_ : Zero(); }

  // The section to write in place; an empty section takes zeroed room first.
  T& Edit() {
    if (!room_) room_ = std::make_unique<T>();  // value-initialised: all zero bytes
    return *room_;
  }

  // Holds `value`; a value of all zero bytes leaves the section empty and its room given back.
  void Assign(const T& value) {
    if (IsZero(value)) {
      room_.reset();
    } else if (room_) {
      *room_ = value;
    } else {
      room_ = std::make_unique<T>(value);
    }
  }

  // Gives the room back when what it holds is all zero bytes (after Edit).
  void Compact() noexcept {
    if (room_ && IsZero(*room_)) room_.reset();
  }

  bool Empty() const noexcept { return !room_; }
  void Clear() noexcept { room_.reset(); }

 private:
  static const T& Zero() noexcept {
    static const T zero{};
    return zero;
  }
  static bool IsZero(const T& value) noexcept { return std::memcmp(&value, &Zero(), sizeof(T)) == 0; }

  std::unique_ptr<T> room_;
};
