// The value kinds of extra data: vector, strings, integers, floats, colour and byte blob.
// Arrays, strings and blobs are owned and allocated with the engine allocator; an empty
// array is always count 0 with a null pointer.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiExtraData.h"

#define NiDeclareExtraDataKind(classname) \
  NiDeclareRTTI                           \
  NiDeclareCreate(classname)              \
  NiDeclareClone(classname)               \
  NiDeclareStream                         \
  NiDeclareViewerStrings

class NiVectorExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiVectorExtraData)
public:
  NiVectorExtraData() = default;
  NiVectorExtraData(float x, float y, float z, float w) : m_afVector{x, y, z, w} {}
  const float* GetValue() const { return m_afVector; }
  void SetValue(float x, float y, float z, float w);

private:
  float m_afVector[4] = {0, 0, 0, 0};
};

// Owned array of owned texts (entries may be null), shared by the two strings kinds.
class NiExtraDataStringArray {
public:
  NiExtraDataStringArray() = default;
  NiExtraDataStringArray(const NiExtraDataStringArray&) = delete;
  NiExtraDataStringArray& operator=(const NiExtraDataStringArray&) = delete;
  ~NiExtraDataStringArray() { Free(); }

  uint32_t GetSize() const { return m_uiSize; }
  const char* GetAt(uint32_t index) const { return index < m_uiSize ? m_ppcValue[index] : nullptr; }
  // Copies the texts; false when memory runs out (the array is then empty).
  bool Set(uint32_t count, const char* const* texts);
  void Free();
  void Load(NiNifStream& stream);
  void Save(NiNifStream& stream) const;
  bool Equals(const NiExtraDataStringArray& other) const;
  bool IsNull() const { return m_ppcValue == nullptr; }
  void AddViewerStrings(NiViewerTextArray* strings) const;

private:
  uint32_t m_uiSize = 0;
  char** m_ppcValue = nullptr;
};

class NiStringsExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiStringsExtraData)
public:
  NiStringsExtraData() = default;
  uint32_t GetSize() const { return m_kStrings.GetSize(); }
  const char* GetValue(uint32_t index) const { return m_kStrings.GetAt(index); }
  void SetArray(uint32_t count, const char* const* texts) { m_kStrings.Set(count, texts); }

private:
  NiExtraDataStringArray m_kStrings;
};

class NiSwitchStringExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiSwitchStringExtraData)
public:
  NiSwitchStringExtraData() = default;
  uint32_t GetSize() const { return m_kStrings.GetSize(); }
  const char* GetValue(uint32_t index) const { return m_kStrings.GetAt(index); }
  void SetArray(uint32_t count, const char* const* texts) { m_kStrings.Set(count, texts); }
  int32_t GetIndex() const { return m_iIndex; }
  void SetIndex(int32_t index) { m_iIndex = index; }

private:
  NiExtraDataStringArray m_kStrings;
  int32_t m_iIndex = -1;
};

class NiStringExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiStringExtraData)
public:
  NiStringExtraData() = default;
  explicit NiStringExtraData(const NiInternedString& value) : m_kString(value) {}
  const NiInternedString& GetValue() const { return m_kString; }
  void SetValue(const NiInternedString& value) { m_kString = value; }

private:
  NiInternedString m_kString;
};

class NiIntegersExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiIntegersExtraData)
public:
  NiIntegersExtraData() = default;
  ~NiIntegersExtraData() override;
  uint32_t GetSize() const { return m_uiSize; }
  const int32_t* GetArray() const { return m_piValue; }
  void SetArray(uint32_t count, const int32_t* values);

private:
  uint32_t m_uiSize = 0;
  int32_t* m_piValue = nullptr;
};

class NiIntegerExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiIntegerExtraData)
public:
  NiIntegerExtraData() = default;
  explicit NiIntegerExtraData(int32_t value) : m_iValue(value) {}
  int32_t GetValue() const { return m_iValue; }
  void SetValue(int32_t value) { m_iValue = value; }

private:
  int32_t m_iValue = 0;
};

class NiFloatsExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiFloatsExtraData)
public:
  NiFloatsExtraData() = default;
  NiFloatsExtraData(uint32_t count, const float* values);
  ~NiFloatsExtraData() override;
  uint32_t GetSize() const { return m_uiSize; }
  const float* GetArray() const { return m_pfValue; }
  void SetArray(uint32_t count, const float* values);
  // False (nothing changed) for an index at or past the count.
  bool SetValue(uint32_t index, float value);
  // 0.0 for an index at or past the count.
  float GetValue(uint32_t index) const;

private:
  uint32_t m_uiSize = 0;
  float* m_pfValue = nullptr;
};

class NiFloatExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiFloatExtraData)
public:
  NiFloatExtraData() = default;
  explicit NiFloatExtraData(float value) : m_fValue(value) {}
  float GetValue() const { return m_fValue; }
  void SetValue(float value) { m_fValue = value; }

private:
  float m_fValue = 0.0f;
};

class NiColorExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiColorExtraData)
public:
  NiColorExtraData() = default;
  NiColorExtraData(float r, float g, float b) : m_afColor{r, g, b, 1.0f} {}
  const float* GetValue() const { return m_afColor; }
  void SetValue(float r, float g, float b, float a);

private:
  float m_afColor[4] = {0, 0, 0, 1};
};

class NiBinaryExtraData : public NiExtraData {
  NiDeclareExtraDataKind(NiBinaryExtraData)
public:
  NiBinaryExtraData() = default;
  ~NiBinaryExtraData() override;
  uint32_t GetSize() const { return m_uiSize; }
  const uint8_t* GetData() const { return m_pcBinaryData; }
  // Copies the bytes; size 0 or null data leaves an empty blob.
  void SetData(uint32_t size, const void* data);

private:
  uint8_t* m_pcBinaryData = nullptr;
  uint32_t m_uiSize = 0;
};

// Vertex weights of old files: carries nothing, reads no bytes (passing over any the file's
// block size shows) and is dropped by its owner after linking.
class NiVertWeightsExtraData : public NiExtraData {
  NiDeclareRTTI
  NiDeclareCreate(NiVertWeightsExtraData)
  NiDeclareStream
public:
  NiVertWeightsExtraData() = default;
};
