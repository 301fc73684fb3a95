#pragma once
// Byte-order, CRC and text helpers of the chip layers and the parameter readers.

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
// The last step of every advanced-parameter reader: `text` goes into the caller's buffer when it fits with its
// terminator (else -2, nothing copied), and *len becomes its length with the terminator. With a
// null buffer only the length is given (0).
int CopyValueText(const char* text, char* value, std::uint32_t* len);
