#pragma once
// Formatting into the records' fixed text fields: cut to fit and always terminated. Names and
// texts of outside origin are longer than some fields; the cut is intended.

#include <cstddef>

void FormatText(char* dst, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
