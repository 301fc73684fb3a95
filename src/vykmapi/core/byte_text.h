#pragma once
// Byte-order, CRC and text helpers of the chip layers.

#include <cstdint>

// Reflected CRC-32 (0xEDB88320) from `crc`, without inversion.
std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t crc);
std::uint32_t ByteSwap32(std::uint32_t value);
void ByteSwapDwords(std::uint32_t* words, std::uint32_t count);
// The n-th (from 1) string of a list of terminated strings ended by an empty one; null when
// absent.
const char* GetMultiStringEntry(const char* list, int n);
// 1 when every character is a decimal digit (also for an empty text), else 0.
int IsAllDigits(const char* text);
