#include "vykmapi/core/md5_key.h"

#include <cstring>

#include "runtime/byte_order.h"

namespace {

struct Md5Context {
  std::uint32_t state[4];
  std::uint64_t bits;
  std::uint8_t buffer[64];
};

// The block MD5 appends at the end of a message.
constexpr std::uint8_t kPadding[64] = {0x80};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

std::uint32_t Rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

using skelder::runtime::Le32;

void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = Le32(block + 4 * i);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    std::uint32_t next = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kSine[i] + m[g], kShift[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void Update(Md5Context* ctx, const std::uint8_t* data, std::size_t length) {
  std::size_t used = static_cast<std::size_t>((ctx->bits / 8) % 64);
  ctx->bits += static_cast<std::uint64_t>(length) * 8;
  std::size_t i = 0;
  if (used != 0) {
    std::size_t take = length < 64 - used ? length : 64 - used;
    std::memcpy(ctx->buffer + used, data, take);
    i = take;
    if (used + take < 64) return;
    Transform(ctx->state, ctx->buffer);
  }
  for (; i + 64 <= length; i += 64) Transform(ctx->state, data + i);
  if (i < length) std::memcpy(ctx->buffer, data + i, length - i);
}

}  // namespace

void Md5Digest(const void* data, std::uint32_t length, std::uint8_t digest[16]) {
  Md5Context ctx{{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, 0, {}};
  Update(&ctx, static_cast<const std::uint8_t*>(data), length);
  std::uint8_t count[8];
  for (int i = 0; i < 8; ++i) count[i] = static_cast<std::uint8_t>(ctx.bits >> (8 * i));
  std::size_t used = static_cast<std::size_t>((ctx.bits / 8) % 64);
  Update(&ctx, kPadding, used < 56 ? 56 - used : 120 - used);
  Update(&ctx, count, sizeof count);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(ctx.state[i] >> (8 * j));
  }
}

std::uint32_t md5_fold32(const void* data, std::uint32_t length) {
  std::uint8_t digest[16];
  Md5Digest(length == 0 ? "" : data, length, digest);
  return Le32(digest) ^ Le32(digest + 4) ^ Le32(digest + 8);
}
