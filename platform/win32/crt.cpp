// rand/srand and the formatting forms with Windows results that always terminate.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

#include "base/GeGbkRule.h"
#include "internal.h"


namespace {
// Each thread has its own sequence, and one that never seeds behaves as if seeded with 1.
thread_local uint32_t t_randState = 1;
// Atomic because one thread may swap the handler while another is reporting an error.
std::atomic<_invalid_parameter_handler> g_invalidParameter{nullptr};

void InvalidParameter() {
  if (auto h = g_invalidParameter.load()) h(nullptr, nullptr, nullptr, 0, 0);
}

// Formats into buffer[0..size); returns the full length, or -1 on a format error. Always terminated.
int FormatInto(char* buffer, size_t size, const char* format, va_list args) {
  // Uses up args: a caller that may format again has to make its va_copy before this call.
  int n = std::vsnprintf(buffer, size, format, args);
  if (n < 0 && size) buffer[0] = '\0';
  return n;
}

// Ends a formatted text of full length n, already in buffer up to its size, at limit bytes
// without splitting a character: the byte after the cut decides, so the text is formatted
// whole once more to see it.
void CutFormatted(char* buffer, size_t limit, int n, const char* format, va_list again) {
  // The extra byte takes the terminator vsnprintf writes; the resize below removes it so that it
  // is not counted as text.
  std::string full(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(full.data(), full.size(), format, again);
  full.resize(static_cast<size_t>(n));
  buffer[GbkCutLength(full, limit)] = '\0';
}
}  // namespace

extern "C" int ge_win_rand() noexcept {
  // The wrap at 32 bits is part of the sequence. From seed 1 the state becomes 2745024, and its
  // upper half gives 41 as the first number.
  t_randState = t_randState * 214013u + 2531011u;
  return static_cast<int>((t_randState >> 16) & 0x7FFF);
}

#undef srand
extern "C" void ge_win_srand(unsigned seed) noexcept {
  t_randState = seed;
  std::srand(seed);  // the C library's generator, used by code outside the client (Lua)
}

int _vsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  if (!buffer || !format || count == 0) return -1;
  va_list again;
  va_copy(again, args);
  int n = FormatInto(buffer, count, format, args);
  // count includes the terminator: "abcd" with count 4 leaves "abc" and returns -1, while "abc"
  // fits and returns 3.
  if (n >= 0 && static_cast<size_t>(n) >= count) {
    CutFormatted(buffer, count - 1, n, format, again);
    n = -1;
  }
  va_end(again);
  return n < 0 ? -1 : n;
}

int _snprintf(char* buffer, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int vsprintf_s(char* buffer, size_t size, const char* format, va_list args) {
  if (!buffer || !format || size == 0) {
    InvalidParameter();
    errno = EINVAL;
    return -1;
  }
  int n = FormatInto(buffer, size, format, args);
  if (n < 0 || static_cast<size_t>(n) >= size) {
    // Text that does not fit is thrown away whole, not cut as in _vsnprintf.
    buffer[0] = '\0';
    InvalidParameter();
    // Set after the handler has run, so whatever the handler does to errno does not reach the
    // caller.
    errno = ERANGE;
    return -1;
  }
  return n;
}

int sprintf_s(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(buffer, size, format, args);
  va_end(args);
  return n;
}

int _vsnprintf_s(char* buffer, size_t size, size_t count, const char* format, va_list args) {
  if (!buffer || !format || size == 0) {
    InvalidParameter();
    errno = EINVAL;
    return -1;
  }
  // _TRUNCATE or a count below the buffer size: cut quietly; otherwise overflow is an error
  bool soft = count == _TRUNCATE || count < size;
  // With size 4, "abcd" and count 2 leave "ab" and return -1 quietly; with count 10 the limit is
  // 3, and the same text is an error that empties the buffer.
  size_t limit = count == _TRUNCATE ? size - 1 : std::min(count, size - 1);
  va_list again;
  va_copy(again, args);
  int n = FormatInto(buffer, size, format, args);
  // FormatInto filled the buffer by its size, not by limit, so the cut is also what enforces a
  // smaller count.
  if (n >= 0 && static_cast<size_t>(n) > limit && soft) CutFormatted(buffer, limit, n, format, again);
  va_end(again);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  if (static_cast<size_t>(n) <= limit) return n;
  if (soft) return -1;
  buffer[0] = '\0';
  InvalidParameter();
  errno = ERANGE;
  return -1;
}

int _snprintf_s(char* buffer, size_t size, size_t count, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = _vsnprintf_s(buffer, size, count, format, args);
  va_end(args);
  return n;
}

errno_t strcpy_s(char* dest, size_t size, const char* src) {
  if (!dest || size == 0) {
    InvalidParameter();
    return EINVAL;
  }
  if (!src) {
    dest[0] = '\0';
    InvalidParameter();
    return EINVAL;
  }
  // Looks at no more than size bytes of src, enough to know whether the text and its terminator
  // fit.
  size_t len = strnlen(src, size);
  if (len >= size) {
    dest[0] = '\0';
    InvalidParameter();
    return ERANGE;
  }
  std::memcpy(dest, src, len + 1);
  return 0;
}

errno_t strcat_s(char* dest, size_t size, const char* src) {
  if (!dest || size == 0) {
    InvalidParameter();
    return EINVAL;
  }
  size_t used = strnlen(dest, size);
  // used equal to size means dest holds no terminator, so there is no end to append to.
  if (used >= size || !src) {
    dest[0] = '\0';
    InvalidParameter();
    return EINVAL;
  }
  size_t len = strnlen(src, size - used);
  // The terminator needs room too: "ab" in 5 bytes takes "cd" (4 < 5) but not "cde" (5), which
  // empties dest.
  if (used + len >= size) {
    dest[0] = '\0';
    InvalidParameter();
    return ERANGE;
  }
  std::memcpy(dest + used, src, len + 1);
  return 0;
}

errno_t strncpy_s(char* dest, size_t size, const char* src, size_t count) {
  if (!dest || size == 0) {
    InvalidParameter();
    return EINVAL;
  }
  if (!src) {
    dest[0] = '\0';
    if (count == 0) return 0;
    InvalidParameter();
    return EINVAL;
  }
  if (count == _TRUNCATE) {
    size_t len = strnlen(src, size);
    if (len < size) {
      std::memcpy(dest, src, len + 1);
      return 0;
    }
    // src has at least size bytes here, so the view is within it. The byte after the cut is
    // included to see whether a character would be split: "ab" plus a two-byte character into 4
    // bytes leaves "ab".
    size_t cut = GbkCutLength(std::string_view(src, size), size - 1);
    std::memcpy(dest, src, cut);
    dest[cut] = '\0';
    return STRUNCATE;
  }
  // Reads at most count bytes, so src needs no terminator within them.
  size_t len = strnlen(src, count);
  if (len >= size) {
    dest[0] = '\0';
    InvalidParameter();
    return ERANGE;
  }
  std::memcpy(dest, src, len);
  dest[len] = '\0';
  return 0;
}

_invalid_parameter_handler _set_invalid_parameter_handler(_invalid_parameter_handler handler) {
  return g_invalidParameter.exchange(handler);
}
_invalid_parameter_handler _get_invalid_parameter_handler() { return g_invalidParameter.load(); }

errno_t _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize, char* fname,
                     size_t fnameSize, char* ext, size_t extSize) {
  char* const outs[4] = {drive, dir, fname, ext};
  const size_t sizes[4] = {driveSize, dirSize, fnameSize, extSize};
  auto clear = [&] {
    for (int i = 0; i < 4; ++i) {
      if (outs[i] && sizes[i]) outs[i][0] = 0;
    }
  };
  for (int i = 0; i < 4; ++i) {
    // An output is either wanted, with a buffer and a size, or skipped, with null and 0; a mix of
    // the two is refused.
    if ((outs[i] == nullptr) != (sizes[i] == 0)) {
      clear();
      InvalidParameter();
      return EINVAL;
    }
  }
  if (!path) {
    clear();
    InvalidParameter();
    return EINVAL;
  }
  const char* p = path;
  const char* driveEnd = p;
  if (p[0] && GbkCharLength(p) == 1 && p[1] == ':') driveEnd = p + 2;
  const char* fileStart = driveEnd;
  const char* lastDot = nullptr;
  // Steps by whole characters, because the second byte of a GBK character can equal the backslash
  // and would otherwise split the path.
  for (const char* q = driveEnd; *q; q += GbkCharLength(q)) {
    if (*q == '\\' || *q == '/') {
      fileStart = q + 1;
      // A dot in a directory name is no extension: "a.b\file" has none.
      lastDot = nullptr;
    } else if (*q == '.') {
      lastDot = q;
    }
  }
  const char* end = path + std::strlen(path);
  const char* extStart = lastDot ? lastDot : end;
  // The four pieces adjoin and together give the path back: "C:\dir\a.tar.gz" splits into "C:",
  // "\dir\", "a.tar" and ".gz".
  const char* begins[4] = {path, driveEnd, fileStart, extStart};
  const char* ends[4] = {driveEnd, fileStart, extStart, end};
  for (int i = 0; i < 4; ++i) {
    // All sizes are checked before the first copy, so a failure leaves every given output empty
    // rather than some filled.
    if (outs[i] && size_t(ends[i] - begins[i]) >= sizes[i]) {
      clear();
      InvalidParameter();
      return ERANGE;
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (!outs[i]) continue;
    std::memcpy(outs[i], begins[i], size_t(ends[i] - begins[i]));
    outs[i][ends[i] - begins[i]] = 0;
  }
  return 0;
}
