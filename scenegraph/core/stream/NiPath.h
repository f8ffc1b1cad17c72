// Path utilities on zero-terminated 8-bit (GBK) paths with '\' separators. Double-byte
// characters are stepped over whole, so a trail byte 0x5C is never taken for a separator.
#pragma once
#include <cstddef>
#include <cstdint>

class NiPath {
public:
  static constexpr size_t MAX_PATH_LENGTH = 260;

  static bool IsRelative(const char* path);
  // '/' becomes '\'; doubled separators collapse (except a leading "\\"). True when changed.
  static bool StandardizeSeparators(char* path);
  static void CollapseCurrentDirs(char* path);
  static const char* SkipRoot(const char* path);
  static char* SkipRoot(char* path);
  static void RemoveDotDots(char* path);
  // Results are lengths; 0 (and an emptied output) when the result does not fit.
  static size_t ConvertToAbsolute(char* out, size_t capacity, const char* relative,
                                  const char* base);
  static size_t ConvertToAbsoluteInPlace(char* path, size_t capacity, const char* base);
  static size_t ConvertToAbsoluteFromCwd(char* path, size_t capacity);
  static bool GetCurrentDirectory(char* buffer, size_t size);
};
