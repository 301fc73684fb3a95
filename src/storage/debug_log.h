#pragma once
// The library's debug log: off unless the library's environment variable sets a level (read as
// hexadecimal). Lines go to standard error and, with level bit 1, also to the library's log file
// under /var/tmp with a time stamp; the log semaphore keeps the lines of several processes apart.
// Every writer tests its kind (trace or error) before it writes; LogLine does that.

#include <cstdio>
#include <string>

#include "storage/types.h"

namespace skelder::storage {

// Level bits.
inline constexpr u32 kDbgFile = 1;   // also append to the log file, with a time stamp
inline constexpr u32 kDbgTrace = 2;  // entry, exit, values found, record dumps
inline constexpr u32 kDbgError = 4;  // errors and warnings

// The level (0 until the environment sets it) and the log semaphore (-1 until obtained).
u32 dbg_level();
int dbg_sem_id();
// Tests: forget the level, the semaphore and the log path, as at process start.
void reset_debug_state();

// Reads the environment variable; a non-zero level obtains the log semaphore once.
void set_debug_level();

// Writes func_name (when not null), string, number in radix (when radix is not 0) and a line end
// (when newline is 1) under the log semaphore.
void dbg_print(const char* func_name, const char* string, u64 number, u8 radix, u8 newline);
// The open log file, opening it when needed; null when it cannot be opened.
std::FILE* dbg_get_fptr();
void dbg_putc(char c);
void dbg_output_number(u64 n, u8 base);
// A hexadecimal dump of `count` values of `wd_size` bits (8, 16, 32 or 64) with a caption.
void dbg_dump(const char* string, const u8* buffer, u8 wd_size, u64 count);

// The log's number form: digits in base 10 or 16, upper case, no leading zeros; in base 16 a
// number above 9 gets the suffix "h" (255 is "FFh").
std::string number_text(u64 n, u8 base);

// One line of the log, built from pieces and ended when the object goes: the function's name
// (the library prefix and `name`, or `prefix` and `name`), then texts and numbers. Nothing is
// written unless the level has the line's kind.
class LogLine {
 public:
  LogLine(u32 kind, const char* name);
  LogLine(u32 kind, const char* prefix, const char* name);
  ~LogLine();
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;

  LogLine& text(const char* s);
  LogLine& dec(u64 n);
  LogLine& hex(u64 n);
  // "(" n "): " ... : the form of lines about one adapter or driver index.
  LogLine& at(u64 n);

 private:
  bool on_;
};

}  // namespace skelder::storage
