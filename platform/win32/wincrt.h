// C runtime forms with Windows behaviour: rand/srand and formatting that always terminates.
#pragma once
#include <cstdarg>
#include <cstdlib>
#include "wintypes.h"

// Windows generator: state = state * 214013 + 2531011, result bits 16-30 (0..32767), per thread,
// seed 1 until srand. Code that includes this header gets it for rand/srand/std::rand; code that
// does not (the Lua library) keeps the C library's, which srand seeds with the same value.
extern "C" int ge_win_rand() noexcept;
extern "C" void ge_win_srand(unsigned seed) noexcept;
namespace std {
using ::ge_win_rand;
using ::ge_win_srand;
}  // namespace std
#undef RAND_MAX
#define RAND_MAX 32767
#define rand ge_win_rand
#define srand ge_win_srand

#define _TRUNCATE (static_cast<size_t>(-1))

// Windows _vsnprintf, but always terminated (when count > 0): returns the length written, or -1
// when the text did not fit (then cut to count - 1 bytes, never inside a double-byte character).
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int _snprintf(char* buffer, size_t count, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Safe forms: when the text does not fit, the buffer becomes empty, the invalid-parameter handler
// is called and -1 is returned.
int vsprintf_s(char* buffer, size_t size, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
int sprintf_s(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// count == _TRUNCATE: cut to fit (GBK-safe) and return -1; otherwise at most count bytes.
int _vsnprintf_s(char* buffer, size_t size, size_t count, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));
int _snprintf_s(char* buffer, size_t size, size_t count, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
template <size_t N>
int sprintf_s(char (&buffer)[N], const char* format, ...) __attribute__((format(printf, 2, 3)));
template <size_t N>
int sprintf_s(char (&buffer)[N], const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(buffer, N, format, args);
  va_end(args);
  return n;
}

using errno_t = int;
// 0 on success; on a short buffer the destination becomes empty, the invalid-parameter handler runs
// and ERANGE is returned (count == _TRUNCATE: cut GBK-safe and return STRUNCATE).
errno_t strcpy_s(char* dest, size_t size, const char* src);
errno_t strcat_s(char* dest, size_t size, const char* src);
errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count);
// Splits a path into drive ("X:"), directory (up to and with the last separator, "\\" or "/"),
// file name and extension (from the last dot of the file part). Double-byte characters are
// never split. A null path or a part that does not fit its buffer empties every buffer, runs
// the invalid-parameter handler and returns EINVAL or ERANGE; null buffers with size 0 skip a part.
errno_t _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize, char* fname,
                     size_t fnameSize, char* ext, size_t extSize);
#ifndef STRUNCATE
#define STRUNCATE 80
#endif

using _invalid_parameter_handler = void (*)(const WCHAR* expression, const WCHAR* function, const WCHAR* file,
                                            unsigned line, uintptr_t reserved);
// Installs the handler the safe forms call; returns the previous one. Without one, nothing is called.
_invalid_parameter_handler _set_invalid_parameter_handler(_invalid_parameter_handler handler);
_invalid_parameter_handler _get_invalid_parameter_handler();
