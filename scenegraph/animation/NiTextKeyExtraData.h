// Text keys of a clip and the string palette of older KF files. NIF blocks
// "NiTextKeyExtraData" (the extra-data name, a key count, then time and text per key) and
// "NiStringPalette" (a buffer of zero-terminated texts, addressed by offset).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiExtraData.h"

struct NiTextKey {
  float m_fTime = 0.0f;
  NiInternedString m_kText;
};

// Decides whether a key text is the one looked for.
class NiTextKeyMatcher : public NiRefObject {
public:
  virtual bool IsKeyMatch(const NiInternedString& text) = 0;
};

class NiTextKeyExtraData : public NiExtraData {
  NiDeclareRTTI
  NiDeclareCreate(NiTextKeyExtraData)
  NiDeclareClone(NiTextKeyExtraData)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiTextKeyExtraData() = default;
  // Keys in the order given; nothing sorts them.
  explicit NiTextKeyExtraData(std::vector<NiTextKey> keys) : m_kKeys(std::move(keys)) {}

  uint32_t GetNumKeys() const { return uint32_t(m_kKeys.size()); }
  const NiTextKey* GetKeys() const { return m_kKeys.empty() ? nullptr : m_kKeys.data(); }
  const std::vector<NiTextKey>& Keys() const { return m_kKeys; }
  void SetKeys(std::vector<NiTextKey> keys) { m_kKeys = std::move(keys); }

private:
  std::vector<NiTextKey> m_kKeys;
};

using NiTextKeyExtraDataPtr = NiPointer<NiTextKeyExtraData>;

class NiStringPalette : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiStringPalette)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiStringPalette() = default;
  // Cloning shares the palette.
  NiObject* CreateClone(NiCloningProcess& process) override;

  // Appends a text and its terminator; returns its offset.
  uint32_t AddText(const char* text);
  // False for an offset outside the buffer; a text without terminator ends at the buffer's end.
  bool GetText(uint32_t offset, std::string& text) const;
  uint32_t GetBufferSize() const { return uint32_t(m_kBuffer.size()); }
  uint32_t GetLength() const { return m_uiLength; }
  const char* GetBuffer() const { return m_kBuffer.empty() ? nullptr : m_kBuffer.data(); }

private:
  std::vector<char> m_kBuffer;
  uint32_t m_uiLength = 0;
};

using NiStringPalettePtr = NiPointer<NiStringPalette>;
