// A binary shader's attribute: a named, typed value with an optional range that artists and the
// application may set, its record (NSBFormat.h), and its published form in the shader
// description. The attribute table holds a shader's attributes in order.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"

class NiBinaryStream;
class NiShaderAttributeInfo;

class NSBAttributeDesc : public NiMemObject {
public:
  enum Type : uint32_t {
    TYPE_UNDEFINED = 0,
    TYPE_BOOL = 1,
    TYPE_STRING = 2,
    TYPE_UNSIGNEDINT = 3,
    TYPE_FLOAT = 4,
    TYPE_POINT2 = 5,
    TYPE_POINT3 = 6,
    TYPE_POINT4 = 7,
    TYPE_MATRIX3 = 8,
    TYPE_MATRIX4 = 9,
    TYPE_COLOR = 10,
    TYPE_TEXTURE = 11,
    TYPE_ARRAY = 14,
  };
  enum Flags : uint32_t { FLAG_RANGE = 0x1, FLAG_HIDDEN = 0x2 };

  NSBAttributeDesc() = default;
  ~NSBAttributeDesc();
  NSBAttributeDesc(const NSBAttributeDesc&) = delete;
  NSBAttributeDesc& operator=(const NSBAttributeDesc&) = delete;

  // Null when none; an empty text clears.
  const char* GetName() const { return m_pcName; }
  void SetName(const char* name);
  const char* GetDescription() const { return m_pcDescription; }
  void SetDescription(const char* description);

  uint32_t GetType() const { return m_uiType; }
  // Another type releases what the old one owned (a string's text, an array's three buffers).
  void SetType(uint32_t type);
  uint32_t GetFlags() const { return m_uiFlags; }
  bool IsHidden() const { return (m_uiFlags & FLAG_HIDDEN) != 0; }
  void SetHidden(bool hidden);
  bool HasRange() const { return (m_uiFlags & FLAG_RANGE) != 0; }
  void SetRanged(bool ranged);

  // Setters: each makes the attribute of that type first.
  void SetValue_Bool(bool value);
  void SetValue_String(const char* value);
  void SetValue_UnsignedInt(uint32_t value);
  void SetValue_Float(float value);
  void SetValue_Point2(const float* value);
  void SetValue_Point3(const float* value);
  void SetValue_Point4(const float* value);
  void SetValue_ColorRGB(const float* rgb);  // alpha 1.0
  void SetValue_ColorRGBA(const float* rgba);
  void SetValue_Matrix3(const float* nine);     // row after row
  void SetValue_Matrix4(const float* sixteen);
  // The path buffer is kept while the new path fits it; an empty path frees it.
  void SetValue_Texture(uint32_t mapIndex, const char* defaultPath);
  // A copy of elementSize x elementCount bytes (zeros without data); the old range buffers
  // go. False, the attribute emptied, when the size does not fit 32 bits.
  bool SetValue_Array(const void* data, uint32_t elementType, uint32_t elementSize, uint32_t elementCount);

  // Getters: false, nothing written, unless the attribute has that type.
  bool GetValue_Bool(bool& value) const;
  bool GetValue_String(const char*& value) const;
  bool GetValue_UnsignedInt(uint32_t& value) const;
  bool GetValue_Float(float& value) const;
  bool GetValue_Point2(float* value) const;
  bool GetValue_Point3(float* value) const;
  bool GetValue_Point4(float* value) const;
  bool GetValue_Color(float* rgba) const;
  bool GetValue_Matrix3(float* nine) const;
  bool GetValue_Matrix4(float* sixteen) const;
  bool GetValue_Texture(uint32_t& mapIndex, const char*& defaultPath) const;
  bool GetArrayInfo(uint32_t& elementType, uint32_t& elementSize, uint32_t& elementCount) const;
  // Copies elementSize x elementCount bytes; false also for a smaller capacity or no buffer.
  bool GetValue_Array(void* buffer, uint32_t capacity) const;

  // Range setters: false unless the type matches (the unsigned pair also serves strings).
  // They leave the range flag as it is.
  bool SetRange_UnsignedInt(uint32_t minimum, uint32_t maximum);
  bool SetRange_Float(float minimum, float maximum);
  bool SetRange_Point2(const float* minimum, const float* maximum);
  bool SetRange_Point3(const float* minimum, const float* maximum);
  bool SetRange_Point4(const float* minimum, const float* maximum);
  bool SetRange_ColorRGB(const float* minimum, const float* maximum);  // both alphas 1.0
  bool SetRange_ColorRGBA(const float* minimum, const float* maximum);

  bool SaveBinary(NiBinaryStream& stream) const;
  // Fills this attribute from its record; false when the record cannot be read.
  bool LoadBinary(NiBinaryStream& stream);

  // The attribute as the shader description publishes it; null for types without that form.
  NiShaderAttributeInfo* CreateShaderAttributeInfo() const;

  // Bytes of one element of an array element type (4 -> 4 ... 13 -> 48; 0 for others).
  static uint32_t GetElementSize(uint32_t elementType);

private:
  // Words of a value of the type that keeps its value in words (0 for others).
  static uint32_t WordCount(uint32_t type);
  void SetWords(uint32_t type, const void* value, uint32_t words);
  bool GetWords(uint32_t type, void* value) const;
  bool SetRangeWords(uint32_t type, const void* minimum, const void* maximum, uint32_t words);
  void FreeArray();

  char* m_pcName = nullptr;
  char* m_pcDescription = nullptr;
  uint32_t m_uiType = TYPE_UNDEFINED;
  uint32_t m_uiFlags = 0;
  // Bool, numbers, points, colours and matrices as 32-bit words; the texture's map index.
  uint32_t m_auiValue[16] = {};
  uint32_t m_auiMin[16] = {};
  uint32_t m_auiMax[16] = {};
  // A string's text and buffer size.
  char* m_pcText = nullptr;
  uint32_t m_uiTextSize = 0;
  // An array's elements and range buffers, each elementSize x count bytes.
  void* m_pvArray = nullptr;
  void* m_pvArrayMin = nullptr;
  void* m_pvArrayMax = nullptr;
  uint32_t m_uiArrayType = 0;
  uint32_t m_uiArrayElementSize = 0;
  uint32_t m_uiArrayCount = 0;
  // A texture's default path and its buffer size.
  char* m_pcTexturePath = nullptr;
  uint32_t m_uiTexturePathSize = 0;
};

class NSBAttributeTable : public NiMemObject {
public:
  NSBAttributeTable() = default;
  ~NSBAttributeTable();
  NSBAttributeTable(const NSBAttributeTable&) = delete;
  NSBAttributeTable& operator=(const NSBAttributeTable&) = delete;

  uint32_t GetAttributeCount() const { return uint32_t(m_kAttributes.size()); }
  // Walks the attributes in order with the table's one cursor.
  NSBAttributeDesc* GetFirstAttribute();
  NSBAttributeDesc* GetNextAttribute();
  // The first attribute of the name, ignoring case; null when none.
  NSBAttributeDesc* GetAttributeByName(const char* name) const;

  // Each add fails, creating nothing, when an attribute of the name exists (ignoring case).
  // A range is kept, with the range flag, when the maximum is not zero (any component), and
  // for colours when a maximum is given.
  bool AddBool(const char* name, bool hidden, bool value);
  bool AddUnsignedInt(const char* name, bool hidden, uint32_t value, uint32_t minimum, uint32_t maximum);
  bool AddFloat(const char* name, bool hidden, float value, float minimum, float maximum);
  bool AddPoint2(const char* name, bool hidden, const float* value, const float* minimum, const float* maximum);
  bool AddPoint3(const char* name, bool hidden, const float* value, const float* minimum, const float* maximum);
  bool AddPoint4(const char* name, bool hidden, const float* value, const float* minimum, const float* maximum);
  bool AddMatrix3(const char* name, bool hidden, const float* nine);
  bool AddMatrix4(const char* name, bool hidden, const float* sixteen);
  bool AddColorRGB(const char* name, bool hidden, const float* rgb, const float* minimum = nullptr,
                   const float* maximum = nullptr);
  bool AddColorRGBA(const char* name, bool hidden, const float* rgba, const float* minimum = nullptr,
                    const float* maximum = nullptr);
  bool AddTexture(const char* name, bool hidden, uint32_t mapIndex, const char* defaultPath);
  // The element size follows from the element type.
  bool AddArray(const char* name, bool hidden, uint32_t elementType, uint32_t elementCount, const void* data);

  // Every attribute is written (or read and appended) even after one fails; false then.
  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);

private:
  // A new attribute of the name and hidden flag, appended; null when the name is taken.
  NSBAttributeDesc* Append(const char* name, bool hidden);

  std::vector<std::unique_ptr<NSBAttributeDesc>> m_kAttributes;
  uint32_t m_uiCursor = 0;
};
