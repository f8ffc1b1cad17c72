/*
 * Formats, copies, searches and splits game text, much of it through one shared buffer of
 * kTempTextSize bytes. A pointer returned from that buffer holds its text until the next call that
 * writes there, so callers copy what they want to keep; the functions returning a string have done
 * so already. Since arguments may point into the buffer, results are built aside and copied in
 * last.
 */
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "base/GeGbk.h"
#include "engine/util/GeCodePage.h"
#include "ui/hypertext/GuiTextSeparator.h"

namespace {
// One buffer without a lock, so its users must not run on several threads at once.
char g_tempText[kTempTextSize];
}  // namespace

char* GetTempText() { return g_tempText; }

const char* FormatTempV(const char* format, const GeFormatArg* args, size_t count) {
  // Formatted aside first: an argument (or the format) may be the shared buffer's own text.
  char text[kTempTextSize];
  text[0] = '\0';
  if (format) GeFormatToBuffer(text, kTempTextSize, format, args, count);
  // The extra byte carries the terminator. A null format arrives here as empty text.
  std::memcpy(g_tempText, text, std::strlen(text) + 1);
  return g_tempText;
}

// The destination must hold kTempTextSize bytes, as that is the limit passed on. It is emptied and
// written directly, so unlike in FormatTempV no argument may point into it.
int FormatIntoV(char* destination, const char* format, const GeFormatArg* args, size_t count) {
  if (!destination) return 0;
  destination[0] = '\0';
  if (!format) return 0;
  GeFormatToBuffer(destination, kTempTextSize, format, args, count);
  return static_cast<int>(std::strlen(destination));
}

std::string IntToString(int32_t value) { return FormatTemp("%d", value); }

const char* IntToTemp(int32_t value) { return FormatTemp("%d", value); }

// A missing table, a negative index or one at or past the table's size formats the text "(null)"
// instead.
const char* FormatUIStringV(int32_t index, const GeFormatArg* args, size_t count) {
  const std::vector<std::string>* table = GetUIStringTable();
  const bool inside = table && index >= 0 && static_cast<size_t>(index) < table->size();
  // The entry is copied first: an argument may be the shared buffer itself.
  const std::string format = inside ? (*table)[static_cast<size_t>(index)] : std::string("(null)");
  return FormatTempV(format.c_str(), args, count);
}

// Leaves the shared buffer alone, yet cuts the result to the length that buffer could hold.
std::string FormatUIStringTableTextV(int32_t index, const GeFormatArg* args, size_t count) {
  const std::vector<std::string>* table = GetUIStringTable();
  const bool inside = table && index >= 0 && static_cast<size_t>(index) < table->size();
  std::string out;
  GeFormatToString(out, inside ? std::string_view((*table)[static_cast<size_t>(index)]) : std::string_view("(null)"), args,
                   count);
  if (out.size() >= kTempTextSize) out.assign(GbkCut(out, kTempTextSize - 1));
  return out;
}

// A null source leaves the destination as it was, whereas CopyTextBounded empties it.
void CopyIntoBuffer(char* destination, const char* source) {
  if (!destination || !source) return;
  CopyStringTruncated(destination, kTempTextSize, source);
}

void CopyTextBounded(char* destination, size_t size, const char* source, size_t most) {
  if (!destination || size == 0) return;
  // size counts the terminator, most does not: size 64 with most 20 passes a limit of 21, size 16
  // with most 20 passes 16. Adding 1 after the minimum keeps a huge most from overflowing.
  CopyStringTruncated(destination, std::min(size - 1, most) + 1, source ? source : "");
}

// values must point to at least two numbers; null writes "0" into both texts.
void WriteDecimalPair(const int32_t* values, char (&first)[128], char (&second)[128]) {
  std::snprintf(first, sizeof first, "%d", values ? values[0] : 0);
  std::snprintf(second, sizeof second, "%d", values ? values[1] : 0);
}

// The closing mark is searched from just behind the opening one: "a[b]c" with "[" and "]" gives
// "b". If either mark is not found or an argument is null, the buffer becomes empty.
const char* ExtractBetween(const char* text, const char* open, const char* close) {
  // Found before the buffer is written: the text may be the shared buffer's own.
  std::string between;
  if (text && open && close) {
    const std::string_view all(text);
    const size_t start = GbkFind(all, open);
    if (start != std::string_view::npos) {
      const size_t from = start + std::strlen(open);
      const size_t end = GbkFind(all, close, from);
      if (end != std::string_view::npos) between.assign(all.substr(from, end - from));
    }
  }
  CopyStringTruncated(g_tempText, kTempTextSize, between.c_str());
  return g_tempText;
}

void TrimRepeatedSuffix(std::string& text, const char* suffix) {
  // An empty suffix would match forever in the loop below without shortening the text.
  if (!suffix || !*suffix) return;
  const size_t n = std::strlen(suffix);
  while (text.size() >= n && text.compare(text.size() - n, n, suffix) == 0) text.resize(text.size() - n);
}

// Keeps one flag, not a depth: "<a>b<c>" passes, while "<a<b>>" fails at the second "<" and "a>b"
// at the ">". Null or empty text counts as balanced.
bool HasBalancedTags(const char* text) {
  if (!text) return true;
  const std::u16string wide = ToWide(text, 936);
  bool open = false;
  for (char16_t c : wide) {
    if (c == u'<') {
      if (open) return false;
      open = true;
    } else if (c == u'>') {
      if (!open) return false;
      open = false;
    }
  }
  return !open;
}

std::vector<std::string> SplitString(const char* text, const char* separators) {
  std::vector<std::string> out;
  if (!text) return out;
  SplitAnyOf(text, separators ? separators : "", out);
  return out;
}

// Ignores z and turns the angle by 90 degrees: (1, 0) gives 90, (0, 1) gives 180 and (0, -1) gives
// 0. Results lie between -90 and 270 and are not wrapped to 0..360; a zero direction gives 90.
float GetYawDegrees(const GePoint3& direction) {
  const double radians = std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x));
  return static_cast<float>(radians * 57.29577791868205 + 90.0);
}

namespace {
GameTextByKeyDisplay g_textByKey = nullptr;
}  // namespace

void SetGameTextByKeyDisplay(GameTextByKeyDisplay display) { g_textByKey = display; }

// Without a registered display the request is dropped, not kept for later.
void ShowGameTextByKey(int32_t category, const char* key) {
  if (g_textByKey) g_textByKey(category, key);
}
