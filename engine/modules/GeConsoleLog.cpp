/*
 * Converts code page 936 text to UTF-8 and writes it to stdout, flushing after each write so that
 * it shows at once even when stdout is buffered.
 */
#include "engine/modules/GeConsoleLog.h"

#include <cstdio>

#include "engine/util/GeCodePage.h"

std::string FormatConsoleLogLine(const char* channel, int32_t level, const char* text) {
  std::string line = "[";
  // Null counts as empty: level 2 with both texts null gives "[] 2 ".
  line += CodePageToUtf8(channel ? channel : "", 936);
  line += "] ";
  line += std::to_string(level);
  line += ' ';
  line += CodePageToUtf8(text ? text : "", 936);
  return line;
}

void ConsoleLogHook(const char* channel, int32_t level, const char* text) {
  const std::string line = FormatConsoleLogLine(channel, level, text);
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

void WriteConsoleGbk(const char* text) {
  const std::string utf8 = CodePageToUtf8(text ? text : "", 936);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}
