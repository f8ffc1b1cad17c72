// Text helpers of the game layer on GBK text. The Temp forms write into one shared buffer of
// 4096 chars and return it: each call overwrites the previous text. Formats may come from data
// and scripts: every form goes through the one checked formatter (a conversion whose argument
// is missing or of another kind stays literal text), bounded at 4095 bytes and cut on a
// character boundary. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/util/GeFormat.h"

inline constexpr size_t kTempTextSize = 4096;

// The shared buffer.
char* GetTempText();

// Empties the shared buffer, formats into it and returns it.
const char* FormatTempV(const char* format, const GeFormatArg* args, size_t count);
template <class... A>
const char* FormatTemp(const char* format, const A&... args) {
  const GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  return FormatTempV(format, list, sizeof...(A));
}

// Formats into a caller's buffer of 4096 chars; the count of bytes written.
int FormatIntoV(char* destination, const char* format, const GeFormatArg* args, size_t count);
template <class... A>
int FormatInto(char* destination, const char* format, const A&... args) {
  const GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  return FormatIntoV(destination, format, list, sizeof...(A));
}

std::string IntToString(int32_t value);
const char* IntToTemp(int32_t value);

// Entry index of the interface string table as the format ("(null)" for an index outside the
// table), formatted into the shared buffer.
const char* FormatUIStringV(int32_t index, const GeFormatArg* args, size_t count);
template <class... A>
const char* FormatUIString(int32_t index, const A&... args) {
  const GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  return FormatUIStringV(index, list, sizeof...(A));
}

// The entry as the format ("(null)" outside the table) through the checked formatter into an
// owned text of at most 4095 bytes, cut on a character boundary.
std::string FormatUIStringTableTextV(int32_t index, const GeFormatArg* args, size_t count);
template <class... A>
std::string FormatUIStringTableText(int32_t index, const A&... args) {
  const GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  return FormatUIStringTableTextV(index, list, sizeof...(A));
}

// Into a buffer of 4096 chars, cut to 4095 bytes on a character boundary; nothing when either
// is null.
void CopyIntoBuffer(char* destination, const char* source);
// The handlers' text copies into their fixed buffers (520, 2048 or 512 chars): at most size - 1
// bytes, and at most most bytes when given, cut on a character boundary; "" for a null text.
void CopyTextBounded(char* destination, size_t size, const char* source, size_t most);
template <size_t N>
void CopyTextField(char (&destination)[N], const char* source, size_t most = N - 1) {
  CopyTextBounded(destination, N, source, most);
}
// Two numbers as decimal texts into two buffers of 128 chars; "0" and "0" without them.
void WriteDecimalPair(const int32_t* values, char (&first)[128], char (&second)[128]);
// The text between the first open and the first close after it, in the shared buffer; "" when
// either is missing.
const char* ExtractBetween(const char* text, const char* open, const char* close);
// Removes every trailing copy of suffix.
void TrimRepeatedSuffix(std::string& text, const char* suffix);
// Whether every "<" of the text is closed by a ">" before the next "<", and no ">" stands alone.
bool HasBalancedTags(const char* text);
// Splits at any of the separator chars (GBK-aware; empty pieces kept).
std::vector<std::string> SplitString(const char* text, const char* separators);
// atan2(y, x) of the direction in degrees (by 57.29577791868205) plus 90.
float GetYawDegrees(const GePoint3& direction);

// The element, or null for a negative or too large index.
template <class T>
T* PointerVectorAt(const std::vector<T*>& vector, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < vector.size() ? vector[static_cast<size_t>(index)] : nullptr;
}

// The game texts' display by (category, key) without arguments, which the message handlers
// install at start-up; nothing is shown before.
using GameTextByKeyDisplay = void (*)(int32_t category, const char* key);
void SetGameTextByKeyDisplay(GameTextByKeyDisplay display);
void ShowGameTextByKey(int32_t category, const char* key);
