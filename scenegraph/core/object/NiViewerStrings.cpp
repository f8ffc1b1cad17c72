/*
 * Builds the debug lines through NiViewerFormat, which allocates and prints each one, and collects
 * them in an array that frees them. Each helper sizes its buffer as the label length plus the
 * longest value, separators and terminator, so a changed format needs a changed number.
 */
#include "scenegraph/core/object/NiViewerStrings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"

char* NiViewerFormat(size_t size, const char* format, ...) {
  // vsnprintf cuts to the size and terminates the text, but only when there is room for at least
  // the terminator.
  if (size == 0) return nullptr;
  char* text = static_cast<char*>(NiMemAlloc(size));
  if (!text) return nullptr;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, size, format, args);
  va_end(args);
  return text;
}

namespace {

// Len and Safe agree on null: length 0 and an empty text.
size_t Len(const char* text) { return text ? std::strlen(text) : 0; }
const char* Safe(const char* text) { return text ? text : ""; }

}  // namespace

NiViewerTextArray::~NiViewerTextArray() { RemoveAll(); }

void NiViewerTextArray::Add(char* text) {
  if (text) m_texts.push_back(text);
}

void NiViewerTextArray::RemoveAll() {
  for (char* text : m_texts) NiMemFree(text);
  m_texts.clear();
}

char* NiGetViewerTitle(const char* name) {
  // Two marks of 4 characters with their spaces, plus the terminator, make 9.
  return NiViewerFormat(Len(name) + 9, "--- %s ---", Safe(name));
}

char* NiGetViewerBoolString(const char* label, bool value) {
  // Sized for the longer " = false": 8 characters and the terminator.
  return NiViewerFormat(Len(label) + 9, value ? "%s = true" : "%s = false", Safe(label));
}

char* NiGetViewerByteString(const char* label, uint8_t value) {
  return NiViewerFormat(Len(label) + 7, "%s = %u", Safe(label), unsigned(value));
}

char* NiGetViewerShortString(const char* label, int16_t value) {
  // " = -32768" takes 9 characters, plus the terminator.
  return NiViewerFormat(Len(label) + 10, "%s = %hd", Safe(label), value);
}

char* NiGetViewerUShortString(const char* label, uint16_t value) {
  return NiViewerFormat(Len(label) + 9, "%s = %hu", Safe(label), value);
}

char* NiGetViewerIntString(const char* label, int32_t value) {
  // 3 for " = ", 11 for -2147483648 and 1 for the terminator.
  return NiViewerFormat(Len(label) + 15, "%s = %d", Safe(label), value);
}

char* NiGetViewerUIntString(const char* label, uint32_t value) {
  return NiViewerFormat(Len(label) + 14, "%s = %u", Safe(label), value);
}

char* NiGetViewerValueString(const char* label, float value) {
  // %g prints at most six significant digits, so even -3.40282e+38 needs only 12 characters.
  return NiViewerFormat(Len(label) + 20, "%s = %g", Safe(label), double(value));
}

char* NiGetViewerPointerString(const char* label, const void* value) {
  // Room for " = 0x" and 16 hex digits: a 64-bit address is never cut.
  return NiViewerFormat(Len(label) + 24, "%s = %p", Safe(label), value);
}

char* NiGetViewerTextString(const char* label, const char* text) {
  if (!text) return NiViewerFormat(Len(label) + 8, "%s = NULL", Safe(label));
  return NiViewerFormat(Len(label) + Len(text) + 4, "%s = %s", Safe(label), text);
}
