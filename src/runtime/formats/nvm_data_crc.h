#pragma once
// The CRC over NVM data that the current family's NVM directory carries, shared by the NVRAM
// tool and the management library (which is why it needs nothing else of either).

#include <cstdint>

// CRC-32 of NVM data taken as little-endian 32-bit words: each word's bytes are fed from the
// most significant to the least through the reflected table of 0xEDB88320, the register
// starting at all ones; the result is the complement with its bytes exchanged end for end. It
// equals the byte-exchanged standard CRC-32 of the data with every group of four bytes reversed.
// `length` is in bytes, a multiple of 4 (a shorter tail is not fed); length 0 gives 0.
void nvm_data_crc32(const void* data, std::uint32_t length, std::uint32_t* crc);
