// Log lines on the terminal: GBK text converted to UTF-8 at this boundary only.
#pragma once
#include <cstdint>
#include <string>

// "[channel] level text" in UTF-8.
std::string FormatConsoleLogLine(const char* channel, int32_t level, const char* text);
// Writes one line to stdout (the stream the scripts print on); the log hook the client runs with until the scripts take over.
void ConsoleLogHook(const char* channel, int32_t level, const char* text);
// Writes GBK text to stdout as UTF-8 (no newline added).
void WriteConsoleGbk(const char* text);
