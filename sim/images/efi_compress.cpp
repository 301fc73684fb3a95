#include "sim/images/efi_compress.h"

#include <algorithm>
#include <queue>

#include "sim/bytes.h"

namespace skelder::sim::images {
namespace {

constexpr unsigned kMaxCodeLength = 16;
constexpr unsigned kLiteralSymbols = 510;
constexpr unsigned kLengthCodeSymbols = 19;
constexpr unsigned kPositionSymbols = 14;  // an 8 KiB window
constexpr std::size_t kWindow = 8192;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 256;

class BitWriter {
 public:
  void Put(std::uint32_t value, unsigned bits) {
    for (unsigned i = bits; i-- > 0;) {
      if (used_ == 0) bytes_.push_back(0);
      if (((value >> i) & 1) != 0) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> used_);
      used_ = (used_ + 1) & 7;
    }
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  unsigned used_ = 0;
};

// Huffman code lengths of the used symbols, at most 16 bits (frequencies are halved until they
// fit); a table with fewer than two used symbols gets no lengths.
std::vector<std::uint8_t> CodeLengths(std::vector<std::uint32_t> freq) {
  std::vector<std::uint8_t> lengths(freq.size(), 0);
  for (;;) {
    struct Node {
      std::uint64_t weight;
      int left, right;
    };
    std::vector<Node> nodes;
    using Item = std::pair<std::uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (std::size_t s = 0; s < freq.size(); ++s) {
      if (freq[s] == 0) continue;
      nodes.push_back({freq[s], -1, static_cast<int>(s)});
      queue.push({freq[s], static_cast<int>(nodes.size() - 1)});
    }
    if (queue.size() < 2) return lengths;
    while (queue.size() > 1) {
      Item a = queue.top();
      queue.pop();
      Item b = queue.top();
      queue.pop();
      nodes.push_back({a.first + b.first, a.second, b.second});
      queue.push({a.first + b.first, static_cast<int>(nodes.size() - 1)});
    }
    unsigned deepest = 0;
    std::vector<std::pair<int, unsigned>> stack = {{queue.top().second, 0}};
    while (!stack.empty()) {
      auto [n, depth] = stack.back();
      stack.pop_back();
      if (nodes[n].left < 0) {
        lengths[nodes[n].right] = static_cast<std::uint8_t>(std::min(depth, 255u));
        deepest = std::max(deepest, depth);
      } else {
        stack.push_back({nodes[n].left, depth + 1});
        stack.push_back({nodes[n].right, depth + 1});
      }
    }
    if (deepest <= kMaxCodeLength) return lengths;
    for (std::uint32_t& f : freq) {
      if (f != 0) f = (f >> 1) | 1;
    }
  }
}

// Canonical codes of the lengths: shorter codes first, equal lengths in symbol order.
std::vector<std::uint32_t> Codes(const std::vector<std::uint8_t>& lengths) {
  std::uint32_t count[kMaxCodeLength + 2] = {};
  for (std::uint8_t l : lengths) ++count[l];
  count[0] = 0;
  std::uint32_t next[kMaxCodeLength + 2] = {};
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) next[len + 1] = (next[len] + count[len]) << 1;
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s] != 0) codes[s] = next[lengths[s] + 0]++;
  }
  return codes;
}

// One code table: the lengths and codes, or the single symbol written with no bits.
struct Table {
  std::vector<std::uint8_t> lengths;
  std::vector<std::uint32_t> codes;
  int single = -1;

  static Table Of(const std::vector<std::uint32_t>& freq) {
    Table t;
    t.lengths = CodeLengths(freq);
    std::size_t used = 0;
    int last = 0;
    for (std::size_t s = 0; s < freq.size(); ++s) {
      if (freq[s] != 0) {
        ++used;
        last = static_cast<int>(s);
      }
    }
    if (used < 2) t.single = used == 0 ? 0 : last;
    t.codes = Codes(t.lengths);
    return t;
  }
  void Put(BitWriter& w, unsigned symbol) const {
    if (single < 0) w.Put(codes[symbol], lengths[symbol]);
  }
  std::size_t Count() const {
    std::size_t n = lengths.size();
    while (n > 0 && lengths[n - 1] == 0) --n;
    return n;
  }
};

// The lengths of the length-code or position table (`special`: the index after which two bits
// of zeros follow).
void PutShortLengths(BitWriter& w, const Table& t, unsigned count_bits, std::size_t special) {
  if (t.single >= 0) {
    w.Put(0, count_bits);
    w.Put(static_cast<std::uint32_t>(t.single), count_bits);
    return;
  }
  const std::size_t n = t.Count();
  w.Put(static_cast<std::uint32_t>(n), count_bits);
  for (std::size_t i = 0; i < n;) {
    const unsigned len = t.lengths[i++];
    if (len < 7) {
      w.Put(len, 3);
    } else {
      w.Put(7, 3);
      for (unsigned k = 7; k < len; ++k) w.Put(1, 1);
      w.Put(0, 1);
    }
    if (i == special) {
      std::size_t zeros = 0;
      while (zeros < 3 && i + zeros < n && t.lengths[i + zeros] == 0) ++zeros;
      w.Put(static_cast<std::uint32_t>(zeros), 2);
      i += zeros;
    }
  }
}

struct LengthCode {
  unsigned symbol;
  unsigned extra_bits;
  std::uint32_t extra;
};

// The literal table's lengths as length codes: zero runs and lengths + 2.
std::vector<LengthCode> LiteralLengthCodes(const Table& literal) {
  std::vector<LengthCode> out;
  const std::size_t n = literal.Count();
  for (std::size_t i = 0; i < n;) {
    if (literal.lengths[i] != 0) {
      out.push_back({literal.lengths[i++] + 2u, 0, 0});
      continue;
    }
    std::size_t run = 0;
    while (i + run < n && literal.lengths[i + run] == 0) ++run;
    i += run;
    while (run > 0) {
      if (run <= 2) {
        out.push_back({0, 0, 0});
        --run;
      } else if (run <= 18) {
        out.push_back({1, 4, static_cast<std::uint32_t>(run - 3)});
        run = 0;
      } else if (run == 19) {
        out.push_back({1, 4, 15});
        run = 1;
      } else {
        const std::size_t r = std::min<std::size_t>(run, 531);
        out.push_back({2, 9, static_cast<std::uint32_t>(r - 20)});
        run -= r;
      }
    }
  }
  return out;
}

struct Symbol {
  std::uint16_t c;         // literal, or 256 + length - 3
  std::uint32_t position;  // distance - 1 of a copy
};

unsigned PositionSymbol(std::uint32_t p) {
  unsigned bits = 0;
  while ((p >> bits) != 0) ++bits;
  return bits;
}

std::vector<Symbol> Parse(std::span<const std::uint8_t> data, bool matches) {
  std::vector<Symbol> out;
  const std::size_t n = data.size();
  std::vector<int> head(1u << 15, -1), prev(n, -1);
  auto hash = [&](std::size_t i) { return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & 0x7FFF; };
  auto insert = [&](std::size_t i) {
    if (i + kMinMatch > n) return;
    prev[i] = head[hash(i)];
    head[hash(i)] = static_cast<int>(i);
  };
  for (std::size_t i = 0; i < n;) {
    std::size_t best = 0, from = 0;
    if (matches && i + kMinMatch <= n) {
      int tries = 128;
      for (int j = head[hash(i)]; j >= 0 && i - static_cast<std::size_t>(j) <= kWindow && tries-- > 0; j = prev[j]) {
        std::size_t len = 0;
        while (len < kMaxMatch && i + len < n && data[static_cast<std::size_t>(j) + len] == data[i + len]) ++len;
        if (len > best) {
          best = len;
          from = static_cast<std::size_t>(j);
        }
      }
    }
    if (best >= kMinMatch) {
      out.push_back({static_cast<std::uint16_t>(256 + best - kMinMatch), static_cast<std::uint32_t>(i - from - 1)});
      for (std::size_t k = 0; k < best; ++k) insert(i + k);
      i += best;
    } else {
      out.push_back({data[i], 0});
      insert(i);
      ++i;
    }
  }
  return out;
}

void PutBlock(BitWriter& w, std::span<const Symbol> block) {
  std::vector<std::uint32_t> cf(kLiteralSymbols, 0), pf(kPositionSymbols, 0);
  for (const Symbol& s : block) {
    ++cf[s.c];
    if (s.c >= 256) ++pf[PositionSymbol(s.position)];
  }
  const Table literal = Table::Of(cf);
  const Table position = Table::Of(pf);
  std::vector<LengthCode> length_codes;
  if (literal.single < 0) length_codes = LiteralLengthCodes(literal);
  std::vector<std::uint32_t> tf(kLengthCodeSymbols, 0);
  for (const LengthCode& l : length_codes) ++tf[l.symbol];
  const Table length_code = Table::Of(tf);

  w.Put(static_cast<std::uint32_t>(block.size()), 16);
  PutShortLengths(w, length_code, 5, 3);
  if (literal.single >= 0) {
    w.Put(0, 9);
    w.Put(static_cast<std::uint32_t>(literal.single), 9);
  } else {
    w.Put(static_cast<std::uint32_t>(literal.Count()), 9);
    for (const LengthCode& l : length_codes) {
      length_code.Put(w, l.symbol);
      w.Put(l.extra, l.extra_bits);
    }
  }
  PutShortLengths(w, position, 4, 0);
  for (const Symbol& s : block) {
    literal.Put(w, s.c);
    if (s.c < 256) continue;
    const unsigned p = PositionSymbol(s.position);
    position.Put(w, p);
    if (p > 1) w.Put(s.position - (1u << (p - 1)), p - 1);
  }
}

}  // namespace

std::vector<std::uint8_t> EfiCompress(std::span<const std::uint8_t> data, EfiCompressOptions options) {
  const std::vector<Symbol> symbols = Parse(data, options.matches);
  const std::size_t per_block = std::clamp<std::size_t>(options.block_symbols, 1, 0xFFFF);
  BitWriter w;
  for (std::size_t at = 0; at < symbols.size(); at += per_block) {
    PutBlock(w, std::span<const Symbol>(symbols).subspan(at, std::min(per_block, symbols.size() - at)));
  }
  std::vector<std::uint8_t> stream = w.Take();
  // Header and stream in one allocation of the final size.
  std::vector<std::uint8_t> out(8 + stream.size(), 0);
  PutU32(out.data(), 0, static_cast<std::uint32_t>(stream.size()));
  PutU32(out.data(), 4, static_cast<std::uint32_t>(data.size()));
  std::copy(stream.begin(), stream.end(), out.begin() + 8);
  return out;
}

}  // namespace skelder::sim::images
