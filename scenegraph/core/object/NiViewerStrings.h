// Debug texts of engine objects: "label = value" lines, each allocated with NiMemAlloc.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Growable array of texts; it owns them and frees them with NiMemFree.
class NiViewerTextArray {
public:
  NiViewerTextArray() = default;
  NiViewerTextArray(const NiViewerTextArray&) = delete;
  NiViewerTextArray& operator=(const NiViewerTextArray&) = delete;
  ~NiViewerTextArray();

  // Takes ownership of the text (null is ignored).
  void Add(char* text);
  uint32_t GetSize() const { return uint32_t(m_texts.size()); }
  const char* GetAt(uint32_t i) const { return i < m_texts.size() ? m_texts[i] : nullptr; }
  void RemoveAll();

private:
  std::vector<char*> m_texts;
};

// A new engine-allocated text of at most `size` bytes (terminator included), cut to fit;
// null for size 0. Formats are the code's own literals, never data.
char* NiViewerFormat(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
char* NiGetViewerTitle(const char* name);
char* NiGetViewerBoolString(const char* label, bool value);
char* NiGetViewerByteString(const char* label, uint8_t value);
char* NiGetViewerShortString(const char* label, int16_t value);
char* NiGetViewerUShortString(const char* label, uint16_t value);
char* NiGetViewerIntString(const char* label, int32_t value);
char* NiGetViewerUIntString(const char* label, uint32_t value);
char* NiGetViewerValueString(const char* label, float value);
char* NiGetViewerPointerString(const char* label, const void* value);
char* NiGetViewerTextString(const char* label, const char* text);
