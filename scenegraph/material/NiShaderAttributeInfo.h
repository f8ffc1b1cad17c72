// A shader attribute: a named, typed value with an optional range (and a slot and texture name
// for textures), as shader libraries read it from shader files; and the value-type codes that
// attributes, constant maps and constant names share.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiNamedDescription.h"

enum class NiShaderAttributeType : uint32_t {
  Undefined = 0,
  Bool = 1,
  String = 2,
  UnsignedInt = 3,
  Float = 4,
  Float2 = 5,
  Float3 = 6,
  Float4 = 7,
  Matrix3 = 8,
  Matrix4 = 9,
  Color = 10,
  Texture = 11,
  // Three registers of four floats; used only by object constant shapes.
  Matrix3x4 = 13,
  Array = 14,
};

class NiShaderAttributeInfo : public NiNamedDescription {
public:
  enum Flags : uint32_t { FLAG_RANGED = 0x1, FLAG_PARSER = 0x2 };

  NiShaderAttributeInfo() = default;
  ~NiShaderAttributeInfo() override;

  // Takes the other's name, description, type, flags, value and range (the range whatever
  // the ranged flag says). Meant for a newly made attribute.
  virtual void CopyFrom(const NiShaderAttributeInfo& other);

  NiShaderAttributeType GetType() const { return m_eType; }
  // Leaving String frees the text; leaving Array frees the data and both range arrays.
  void SetType(NiShaderAttributeType type);
  uint32_t GetFlags() const { return m_uiFlags; }
  bool IsRanged() const { return (m_uiFlags & FLAG_RANGED) != 0; }
  void SetRanged(bool ranged);
  bool GetParserFlag() const { return (m_uiFlags & FLAG_PARSER) != 0; }
  void SetParserFlag(bool set);

  // Bytes of one value of the type (0 for String, Texture, Matrix3x4, Array and codes
  // without a size).
  static uint32_t GetValueSize(NiShaderAttributeType type);

  // Getters: false, writing nothing, unless the attribute has that type. Float2 .. Float4
  // and Color write 2, 3, 4 and 4 floats; Matrix3 nine floats row by row; Matrix4 copies 64
  // bytes into a buffer of at least that capacity.
  bool GetValue_Bool(bool& value) const;
  bool GetValue_String(const char*& value) const;
  bool GetValue_UnsignedInt(uint32_t& value) const;
  bool GetValue_Float(float& value) const;
  bool GetValue_Float2(float* value) const;
  bool GetValue_Float3(float* value) const;
  bool GetValue_Float4(float* value) const;
  bool GetValue_Color(float* rgba) const;
  bool GetValue_Matrix3(float* nine) const;
  bool GetValue_Matrix4(void* buffer, uint32_t capacity) const;
  bool GetValue_Texture(uint32_t& slot, const char*& name) const;
  bool GetArrayInfo(NiShaderAttributeType& elementType, uint32_t& elementSize, uint32_t& elementCount) const;
  // Copies element size x count bytes; false when the capacity is smaller or no data exists.
  bool GetArrayData(void* buffer, uint32_t capacity) const;
  // The held array buffer (null when none).
  const void* GetArrayBuffer() const { return m_eType == NiShaderAttributeType::Array ? m_pvArray : nullptr; }

  // Setters: each makes the attribute of that type.
  void SetValue_Bool(bool value);
  // Null or empty text: a String without text.
  void SetValue_String(const char* value);
  void SetValue_UnsignedInt(uint32_t value);
  void SetValue_Float(float value);
  void SetValue_Float2(const float* value);
  void SetValue_Float3(const float* value);
  void SetValue_Float4(const float* value);
  // Alpha 1.0.
  void SetValue_ColorRGB(const float* rgb);
  void SetValue_ColorRGBA(const float* rgba);
  void SetValue_Matrix3(const float* nine);
  void SetValue_Matrix4(const float* sixteen);
  // Null or empty name: no texture name.
  void SetValue_Texture(uint32_t slot, const char* name);
  // A copy of element size x count bytes (zeros for null data); the held buffer is kept when
  // large enough. False, the held array unchanged, when the size does not fit 32 bits or
  // memory runs out.
  bool SetValue_Array(const void* data, NiShaderAttributeType elementType, uint32_t elementSize,
                      uint32_t elementCount);

  // Range setters: false unless the attribute has the matching type; the ranged flag is
  // left as it is. The unsigned pair serves UnsignedInt and String.
  bool SetRange_UnsignedInt(uint32_t minimum, uint32_t maximum);
  bool SetRange_Float(float minimum, float maximum);
  bool SetRange_Float2(const float* minimum, const float* maximum);
  bool SetRange_Float3(const float* minimum, const float* maximum);
  bool SetRange_Float4(const float* minimum, const float* maximum);
  // Both alphas 1.0.
  bool SetRange_ColorRGB(const float* minimum, const float* maximum);
  bool SetRange_ColorRGBA(const float* minimum, const float* maximum);
  // Copies element size x count bytes of each; either missing: no range arrays. False unless
  // the attribute is an Array of that element size and count.
  bool SetArrayRange(uint32_t elementSize, uint32_t elementCount, const void* minimum, const void* maximum);

  // Range getters, false unless the type matches: the unsigned pair (UnsignedInt, String);
  // the floats of Float, Float2 .. Float4 and Color (as many as a value has); the arrays.
  bool GetRange_UnsignedInt(uint32_t& minimum, uint32_t& maximum) const;
  bool GetRange_Floats(float* minimum, float* maximum) const;
  bool GetArrayRange(const void*& minimum, const void*& maximum) const;

private:
  // Releases what the current type owns when the type changes, then takes the new type.
  void ChangeType(NiShaderAttributeType type);
  uint32_t FloatCount() const;
  bool SetFloatRange(NiShaderAttributeType type, const float* minimum, const float* maximum, uint32_t count);

  NiShaderAttributeType m_eType = NiShaderAttributeType::Undefined;
  uint32_t m_uiFlags = 0;
  // Float, vector, colour and matrix values (Matrix3 rows in four-float slots).
  float m_afValue[16] = {};
  bool m_bValue = false;
  // UnsignedInt, or the Texture slot.
  uint32_t m_uiValue = 0;
  char* m_pcText = nullptr;
  void* m_pvArray = nullptr;
  NiShaderAttributeType m_eArrayType = NiShaderAttributeType::Undefined;
  uint32_t m_uiArrayElementSize = 0;
  // Bytes the held array buffer has room for.
  uint32_t m_uiArrayCapacity = 0;
  // Capacity of the text (String) or element count (Array).
  uint32_t m_uiExtent = 0;
  float m_afMin[4] = {};
  float m_afMax[4] = {};
  uint32_t m_uiMin = 0;
  uint32_t m_uiMax = 0;
  void* m_pvMinArray = nullptr;
  void* m_pvMaxArray = nullptr;
  char* m_pcTextureName = nullptr;
  uint32_t m_uiTextureNameCapacity = 0;
};

using NiShaderAttributeInfoPtr = NiPointer<NiShaderAttributeInfo>;
