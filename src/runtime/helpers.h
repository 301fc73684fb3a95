#pragma once
// Small shared helpers: CRC-32, the two append-only debug files, a levelled console print, IPv4
// and IPv6 texts, bounded string copies, hex and MAC-address texts, and allocation helpers.

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/trace.h"

// Table-driven CRC-32 (reflected polynomial 0xEDB88320): the register starts as NOT seed and
// the result is NOT register, so seed 0 gives the standard CRC-32 and object handles use seed
// 0xFFFFFFFF. Length 0 answers the seed. Every call appends "crc32() - crc = <register> \n" to
// the API debug file.
uint32_t crc32(uint32_t seed, const uint8_t* buffer, uint64_t length);
// Bit-by-bit CRC-32 without initial or final inversion.
uint32_t Crc32Bitwise(const uint8_t* buffer, uint32_t length, uint32_t crcRegister);

// Append "Debug:\"<text>\" \n" to "/tmp/APILog.txt" and "/tmp/HashLog.txt". When the file
// cannot be opened the reason goes to standard error. Always 0.
int APILog(const char* text);
int HashLog(const char* text);
// While one is alive (batches nest), a debug file opened for a record stays open for the records
// that follow, instead of being opened, checked and closed for each (the device tree's build and
// teardown write thousands), and the records reach it in few writes: they wait, whole and in
// their order, until the buffer is full, a record goes to another file, the outermost batch ends
// or the process exits. The records, their order and the messages are the same.
class DebugRecordBatch {
 public:
  DebugRecordBatch();
  ~DebugRecordBatch();
  DebugRecordBatch(const DebugRecordBatch&) = delete;
  DebugRecordBatch& operator=(const DebugRecordBatch&) = delete;
};
// For a signal handler about to end the process: writes the records that wait in an open batch.
// Safe in a handler; nothing writes them again after it, so only the process's end may follow.
void WriteDebugRecordsBeforeTheEnd();

// "<level name>: <message>\r\n" on standard output unless the console is quiet (it is, from
// the start). Always 0.
int LogToConsole(uint32_t level, const char* format, ...) SKELDER_PRINTF(2, 3);
void VYKDM_DebugPrint(const std::string& first, const std::string& second);
// 1 "Info", 2 "Warning", 3 "Error", 100 "Debug", else "Unknown".
const char* GetLogLevelString(int32_t level);
void SetConsoleQuiet(uint8_t value);

// Dotted or colon texts of addresses; 1 on success, 0 with `out` unchanged on failure. IPv4
// addresses are in network byte order.
int Ipv4ToString(uint32_t address, std::string& out);
int Ipv4ToString(const uint32_t* address, std::string& out);
int Ipv6ToString(const uint8_t address[16], std::string& out);
// True for a valid address text, with its bytes in `out` (unchanged otherwise).
bool StringToIpv4(const char* text, uint8_t out[4]);
bool StringToIpv6(const char* text, uint8_t out[16]);
bool IsValidIpv4String(const char* text);
bool IsValidIpv6String(const char* text);

// Copies at most `count` characters (kCopyWhatFits: as many as fit) and terminates. 0 on
// success; 22 for a null pointer or size 0 (dst untouched); 22 with dst emptied when the
// counted text does not fit.
inline constexpr uint64_t kCopyWhatFits = 0xFFFFFFFFFFFFFFFF;
int strncpy_s(char* dst, uint64_t dstSize, const char* src, uint64_t count);
// Appends src. 0 on success; 22 for a null pointer, size 0 or a dst without terminator within
// dstSize; 34 with dst unchanged when the result does not fit.
int strcat_s(char* dst, uint64_t dstSize, const char* src);

// '0'-'9', 'a'-'f', 'A'-'F' give their value; anything else 0.
int HexCharToValue(char c);
void RemoveColons(char* text);
// Decodes pairs of hex digits (a last single digit is dropped) into at most outSize bytes;
// answers how many bytes were written.
size_t HexStringToBytes(const char* text, uint8_t* out, size_t outSize);
// Upper-case hex pairs, each of the first five followed by ':' (six bytes: 0A:1B:2C:3D:4E:5F).
// 0 on success; 89 for count 0 or a null `out`; 85 when the text does not fit in outSize
// (out is then empty).
int ConvertByteArrayToMacAddressHexStr(const uint8_t* bytes, uint32_t count, char* out,
                                       size_t outSize);
// Traces the six bytes as twelve upper-case hex digits.
void PrintMacAddressHex(const uint8_t bytes[6]);

// Null for size 0.
void* MallocNonZero(uint64_t size);
void* MallocZeroed(uint64_t size);
void FreeIfSet(void* pointer);
double GetZeroValue();

// A new text of `length` characters drawn with rand() from letters, digits and ",.-#'?!";
// null for length 0 or when memory runs out. The caller frees it.
char* GenerateRandomString(uint32_t length);
