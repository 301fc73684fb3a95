#pragma once
// The diagnostics key: the MD5 digest (RFC 1321) of a byte image folded to 32 bits, so that
// every process finds an adapter's diagnostic lock under the same System V key.

#include <cstdint>

// w0 XOR w1 XOR w2 of the digest read as four little-endian words (w3 does not take part).
std::uint32_t md5_fold32(const void* data, std::uint32_t length);

// The 16-byte MD5 digest of `length` bytes.
void Md5Digest(const void* data, std::uint32_t length, std::uint8_t digest[16]);
