#pragma once
// Compile-time builders of the adapter-model tables (adapter_model_data.cpp). The data set is
// written as boards (PCI vendor, subsystem vendor and subsystem id, model name and model text)
// and main-table rows (board, device id, flags); every other table selects main-table rows by
// their index. So each id is written once, and a board list cannot hold a value of its own.
// The texts go into one store, which the rows name by place (ModelText). A bad index or a value
// that does not fit stops the build.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "platform/adapter_models.h"

namespace skelder::product::model_rows {

struct ModelBoard {
  std::uint32_t vendor_id;
  std::uint32_t subsystem_vendor_id;
  std::uint32_t subsystem_id;
  const char* model_name;
  const char* model_text;
};

struct ModelRow {
  std::uint16_t board;
  std::uint32_t device_id;
  std::uint64_t flags;
};

// A TovoBoardTable row: the main-table rows of the board's two device ids, and the flags.
struct TovoRow {
  std::uint16_t row;
  std::uint16_t alt_row;
  std::uint16_t flags;
};

// A main-table row with another name (the port-configuration label).
struct LabelledRow {
  std::uint16_t row;
  const char* label;
};

// The end rows name the store's first text, kModelTableEndName.
inline constexpr AdapterModelEntry kEndRow{kModelTableEnd, kModelTableEnd, kModelTableEnd, kModelTableEnd,
                                           ModelText{0}, 0};
inline constexpr ModelTextBoard kEndNameRow{{kModelTableEnd, kModelTableEnd, kModelTableEnd, kModelTableEnd},
                                            ModelText{0}};

constexpr BoardIds IdsOf(const AdapterModelEntry& r) {
  return {r.vendor_id, r.device_id, r.subsystem_vendor_id, r.subsystem_id};
}
constexpr ModelTextBoard NamedOf(const AdapterModelEntry& r) { return {IdsOf(r), r.model_name}; }

constexpr std::size_t TextLength(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// The data set's texts, each ended by a zero: kModelTableEndName first, then each board's model
// name and model text, then the labels; and the place of each.
template <std::size_t N, std::size_t B, std::size_t L>
struct TextStore {
  std::array<char, N> chars{};
  std::array<std::uint32_t, B> name{};
  std::array<std::uint32_t, B> text{};
  std::array<std::uint32_t, L> label{};
};

template <std::size_t B, std::size_t L>
constexpr std::size_t TextStoreSize(const ModelBoard (&boards)[B], const LabelledRow (&labels)[L]) {
  std::size_t n = TextLength(kModelTableEndName) + 1;
  for (const ModelBoard& b : boards) n += TextLength(b.model_name) + 1 + TextLength(b.model_text) + 1;
  for (const LabelledRow& l : labels) n += TextLength(l.label) + 1;
  return n;
}

template <std::size_t N, std::size_t B, std::size_t L>
constexpr TextStore<N, B, L> Texts(const ModelBoard (&boards)[B], const LabelledRow (&labels)[L]) {
  TextStore<N, B, L> store{};
  std::size_t at = 0;
  auto put = [&store, &at](const char* text) {
    const std::size_t place = at;
    const std::size_t n = TextLength(text);
    if (at + n + 1 > N || at > 0xFFFFFFFFu) throw std::out_of_range("text store size");
    for (std::size_t i = 0; i < n; ++i) store.chars[at + i] = text[i];
    store.chars[at + n] = '\0';
    at += n + 1;
    return static_cast<std::uint32_t>(place);
  };
  put(kModelTableEndName);
  for (std::size_t i = 0; i < B; ++i) {
    store.name[i] = put(boards[i].model_name);
    store.text[i] = put(boards[i].model_text);
  }
  for (std::size_t i = 0; i < L; ++i) store.label[i] = put(labels[i].label);
  if (at != N) throw std::out_of_range("text store size");
  return store;
}

// The main-table rows `rows`, each made into an Out row, then `end`. constexpr, not consteval:
// clang 14 refuses a consteval call on a reference parameter inside another consteval function
// (every caller is consteval, so it still runs at compile time only).
template <class Out, std::size_t M, std::size_t N, class Make>
constexpr std::array<Out, N + 1> Pick(const std::array<AdapterModelEntry, M>& main, const std::uint16_t (&rows)[N],
                                      Make make, const Out& end) {
  std::array<Out, N + 1> out{};
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i] + 1u >= M) throw std::out_of_range("row index");
    out[i] = make(main[rows[i]]);
  }
  out[N] = end;
  return out;
}

template <std::size_t B, std::size_t R, std::size_t N, std::size_t L>
constexpr std::array<AdapterModelEntry, R + 1> Expand(const ModelBoard (&boards)[B], const ModelRow (&rows)[R],
                                                      const TextStore<N, B, L>& texts) {
  std::array<AdapterModelEntry, R + 1> out{};
  for (std::size_t i = 0; i < R; ++i) {
    if (rows[i].board >= B) throw std::out_of_range("board index");
    const ModelBoard& b = boards[rows[i].board];
    out[i] = {b.vendor_id,       rows[i].device_id,                     b.subsystem_vendor_id,
              b.subsystem_id,    ModelText{texts.name[rows[i].board]}, rows[i].flags};
  }
  out[R] = kEndRow;
  return out;
}

template <std::size_t M, std::size_t N>
constexpr std::array<AdapterModelEntry, N + 1> Select(const std::array<AdapterModelEntry, M>& main,
                                                      const std::uint16_t (&rows)[N]) {
  return Pick<AdapterModelEntry>(main, rows, [](const AdapterModelEntry& r) { return r; }, kEndRow);
}

// The rows of `rows` with their labels (the store's labels are these rows' labels).
template <std::size_t M, std::size_t N, std::size_t S, std::size_t B>
constexpr std::array<AdapterModelEntry, N + 1> Label(const std::array<AdapterModelEntry, M>& main,
                                                     const LabelledRow (&rows)[N], const TextStore<S, B, N>& texts) {
  std::array<AdapterModelEntry, N + 1> out{};
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].row + 1u >= M) throw std::out_of_range("row index");
    out[i] = main[rows[i].row];
    out[i].model_name = ModelText{texts.label[i]};
  }
  out[N] = kEndRow;
  return out;
}

constexpr std::uint16_t Narrow(std::uint32_t id) {
  if (id > 0xFFFFu) throw std::out_of_range("id wider than 16 bits");
  return static_cast<std::uint16_t>(id);
}

template <std::size_t M, std::size_t N>
constexpr std::array<TovoBoardEntry, N + 1> Tovo(const std::array<AdapterModelEntry, M>& main,
                                                 const TovoRow (&rows)[N]) {
  std::array<TovoBoardEntry, N + 1> out{};
  for (std::size_t i = 0; i < N; ++i) {
    if (rows[i].row + 1u >= M || rows[i].alt_row + 1u >= M) throw std::out_of_range("row index");
    const AdapterModelEntry& r = main[rows[i].row];
    const AdapterModelEntry& alt = main[rows[i].alt_row];
    if (alt.vendor_id != r.vendor_id || alt.subsystem_vendor_id != r.subsystem_vendor_id ||
        alt.subsystem_id != r.subsystem_id) {
      throw std::invalid_argument("second device id of another board");
    }
    out[i] = {Narrow(r.vendor_id),    Narrow(r.device_id), Narrow(r.subsystem_vendor_id),
              Narrow(r.subsystem_id), rows[i].flags,       Narrow(alt.device_id)};
  }
  out[N] = {kTovoBoardTableEnd, kTovoBoardTableEnd, kTovoBoardTableEnd, kTovoBoardTableEnd, 0, kTovoBoardTableEnd};
  return out;
}

template <std::size_t M, std::size_t N>
constexpr std::array<ModelTextBoard, N + 1> Names(const std::array<AdapterModelEntry, M>& main,
                                                  const std::uint16_t (&rows)[N]) {
  return Pick<ModelTextBoard>(main, rows, NamedOf, kEndNameRow);
}

// Ids alone, without an end row.
template <std::size_t M, std::size_t N>
constexpr std::array<BoardIds, N> Ids(const std::array<AdapterModelEntry, M>& main, const std::uint16_t (&rows)[N]) {
  const std::array<BoardIds, N + 1> picked = Pick<BoardIds>(main, rows, IdsOf, BoardIds{});
  std::array<BoardIds, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = picked[i];
  return out;
}

// The model texts: every row of a board that has a subsystem id, in row order.
template <std::size_t B, std::size_t R>
constexpr std::size_t ModelTextCount(const ModelBoard (&boards)[B], const ModelRow (&rows)[R]) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < R; ++i) {
    if (rows[i].board >= B) throw std::out_of_range("board index");
    if (boards[rows[i].board].subsystem_id != 0) ++n;
  }
  return n;
}

template <std::size_t N, std::size_t B, std::size_t R, std::size_t S, std::size_t L>
constexpr std::array<ModelTextBoard, N + 1> ModelTexts(const ModelBoard (&boards)[B], const ModelRow (&rows)[R],
                                                       const TextStore<S, B, L>& texts) {
  std::array<ModelTextBoard, N + 1> out{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < R; ++i) {
    const ModelBoard& b = boards[rows[i].board];
    if (b.subsystem_id == 0) continue;
    if (n == N) throw std::out_of_range("model text count");
    out[n++] = {{b.vendor_id, rows[i].device_id, b.subsystem_vendor_id, b.subsystem_id},
                ModelText{texts.text[rows[i].board]}};
  }
  if (n != N) throw std::out_of_range("model text count");
  out[N] = kEndNameRow;
  return out;
}

}  // namespace skelder::product::model_rows
