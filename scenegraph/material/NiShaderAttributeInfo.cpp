/*
 * Stores one shader attribute as a type code plus whichever members that type uses. Setters go
 * through ChangeType first, which releases text or array memory held for the previous type, and
 * then write the new value; getters and range functions compare the type code before touching
 * anything. Float, vector, colour and matrix values share one block of sixteen floats, while text,
 * array data, array bounds and texture names live in heap buffers the object owns. The extent
 * member has two meanings, text capacity for String and element count for Array, so it is valid
 * only together with the current type.
 */
#include "scenegraph/material/NiShaderAttributeInfo.h"

#include <cstring>

namespace {

using Type = NiShaderAttributeType;

// Copies text into the held buffer, reusing it when the text fits below its capacity.
void StoreOwnedText(char*& held, uint32_t& capacity, const char* text) {
  // Null and empty text both end as a null buffer with capacity 0, so an empty string is never
  // stored as a one-byte allocation.
  if (!text || !*text) {
    NiMemFree(held);
    held = nullptr;
    capacity = 0;
    return;
  }
  const size_t length = std::strlen(text);
  // Capacity counts the terminator, hence >= rather than >. "hello" gives capacity 6; "hi" then
  // reuses the buffer, while a six-character text needs 7 bytes and forces a new one.
  if (!held || length >= capacity) {
    NiMemFree(held);
    held = nullptr;
    capacity = 0;
    // The capacity is kept in 32 bits, so the length plus terminator must fit. The old text is
    // already released here, so this return and a failed allocation both leave no text and
    // capacity 0.
    if (length + 1 > UINT32_MAX) return;
    held = NiAlloc<char>(length + 1);
    if (!held) return;
    capacity = uint32_t(length + 1);
  }
  // The extra byte copies the terminator along with the text.
  std::memcpy(held, text, length + 1);
}

// A copy of size bytes, or null for none.
void* CopyBytes(const void* source, size_t size) {
  // Null can mean nothing to copy or a failed allocation; a non-null result belongs to the caller,
  // who releases it with NiMemFree.
  if (!source || size == 0) return nullptr;
  void* copy = NiMemAlloc(size);
  if (copy) std::memcpy(copy, source, size);
  return copy;
}

// Computes an array's byte size in 64 bits and fails if it exceeds 32. 16 x 100 gives 1600; 65536
// x 65536 gives 4294967296, one more than fits, and returns false. On failure bytes is left
// untouched, which is why callers start it at 0.
bool ArrayBytes(uint32_t elementSize, uint32_t elementCount, uint32_t& bytes) {
  const uint64_t total = uint64_t(elementSize) * elementCount;
  if (total > UINT32_MAX) return false;
  bytes = uint32_t(total);
  return true;
}

}  // namespace

// Switching to Undefined reuses ChangeType's release of the text or of the array and its bounds.
NiShaderAttributeInfo::~NiShaderAttributeInfo() {
  ChangeType(Type::Undefined);
  // The texture name is not among the things ChangeType releases, so it is freed separately.
  NiMemFree(m_pcTextureName);
}

// These are tightly packed sizes, not the space used inside the object: Matrix3 counts nine
// floats, 36 bytes, although its rows are held four floats apart.
uint32_t NiShaderAttributeInfo::GetValueSize(NiShaderAttributeType type) {
  switch (type) {
    case Type::Bool: return 1;
    case Type::UnsignedInt: return 4;
    case Type::Float: return 4;
    case Type::Float2: return 8;
    case Type::Float3: return 12;
    case Type::Float4: return 16;
    case Type::Matrix3: return 36;
    case Type::Matrix4: return 64;
    case Type::Color: return 16;
    default: return 0;
  }
}

// Keeps the rule that text exists only under String and array buffers only under Array. The shared
// float block is not cleared, so going from Float4 to Float3 by type alone keeps the first three
// numbers.
void NiShaderAttributeInfo::ChangeType(NiShaderAttributeType type) {
  // Setting the same type again must keep the buffers, since the text and array setters reuse them
  // when the new value fits.
  if (type == m_eType) return;
  if (m_eType == Type::String) {
    NiMemFree(m_pcText);
    m_pcText = nullptr;
    m_uiExtent = 0;
  } else if (m_eType == Type::Array) {
    NiMemFree(m_pvArray);
    NiMemFree(m_pvMinArray);
    NiMemFree(m_pvMaxArray);
    m_pvArray = m_pvMinArray = m_pvMaxArray = nullptr;
    m_uiArrayCapacity = 0;
    m_uiExtent = 0;
  }
  // Text capacity and element count share this member, so either type has to start from 0; a stale
  // count read as a capacity would make StoreOwnedText trust room that does not exist.
  if (type == Type::String || type == Type::Array) m_uiExtent = 0;
  m_eType = type;
}

void NiShaderAttributeInfo::SetType(NiShaderAttributeType type) { ChangeType(type); }

void NiShaderAttributeInfo::SetRanged(bool ranged) {
  m_uiFlags = ranged ? (m_uiFlags | FLAG_RANGED) : (m_uiFlags & ~uint32_t(FLAG_RANGED));
}

void NiShaderAttributeInfo::SetParserFlag(bool set) {
  m_uiFlags = set ? (m_uiFlags | FLAG_PARSER) : (m_uiFlags & ~uint32_t(FLAG_PARSER));
}

// Number of floats in a value that can have a float range. Matrices give 0 because the bounds hold
// four floats at most, and that 0 makes GetRange_Floats refuse them.
uint32_t NiShaderAttributeInfo::FloatCount() const {
  switch (m_eType) {
    case Type::Float: return 1;
    case Type::Float2: return 2;
    case Type::Float3: return 3;
    case Type::Float4:
    case Type::Color: return 4;
    default: return 0;
  }
}

void NiShaderAttributeInfo::CopyFrom(const NiShaderAttributeInfo& other) {
  // Copying onto itself would release the text or array below before reading it.
  if (&other == this) return;
  SetName(other.GetName());
  SetDescription(other.GetDescription());
  // Must run before the type code is overwritten, because the old code decides which buffers are
  // released.
  ChangeType(Type::Undefined);
  m_eType = other.m_eType;
  m_uiFlags = other.m_uiFlags;
  // Dropped for every source type; only the Texture case below stores a name again.
  NiMemFree(m_pcTextureName);
  m_pcTextureName = nullptr;
  m_uiTextureNameCapacity = 0;
  switch (m_eType) {
    case Type::Bool: m_bValue = other.m_bValue; break;
    case Type::String:
      m_pcText = nullptr;
      m_uiExtent = 0;
      // Makes a separate copy of the text, so neither attribute depends on the other's lifetime.
      // The capacity becomes the text length plus one, whatever room the source had.
      StoreOwnedText(m_pcText, m_uiExtent, other.m_pcText);
      m_uiMin = other.m_uiMin;
      m_uiMax = other.m_uiMax;
      break;
    case Type::UnsignedInt:
      m_uiValue = other.m_uiValue;
      m_uiMin = other.m_uiMin;
      m_uiMax = other.m_uiMax;
      break;
    case Type::Float:
    case Type::Float2:
    case Type::Float3:
    case Type::Float4:
    case Type::Color:
      // Whole blocks are copied whatever the type, so for a Float the unused floats come along
      // too.
      std::memcpy(m_afValue, other.m_afValue, sizeof m_afValue);
      std::memcpy(m_afMin, other.m_afMin, sizeof m_afMin);
      std::memcpy(m_afMax, other.m_afMax, sizeof m_afMax);
      break;
    case Type::Matrix3:
    case Type::Matrix4: std::memcpy(m_afValue, other.m_afValue, sizeof m_afValue); break;
    case Type::Texture:
      m_uiValue = other.m_uiValue;
      StoreOwnedText(m_pcTextureName, m_uiTextureNameCapacity, other.m_pcTextureName);
      break;
    case Type::Array: {
      m_pvArray = m_pvMinArray = m_pvMaxArray = nullptr;
      m_uiArrayCapacity = 0;
      m_eArrayType = other.m_eArrayType;
      m_uiArrayElementSize = other.m_uiArrayElementSize;
      m_uiExtent = other.m_uiExtent;
      uint32_t bytes = 0;
      // Needs the element size and count taken just above. If the product did not fit, bytes would
      // stay 0 and no buffer would be copied.
      ArrayBytes(m_uiArrayElementSize, m_uiExtent, bytes);
      m_pvArray = CopyBytes(other.m_pvArray, bytes);
      // Room is recorded only for a buffer that was really allocated, and it is the exact data
      // size even if the source's buffer was larger.
      m_uiArrayCapacity = m_pvArray ? bytes : 0;
      m_pvMinArray = CopyBytes(other.m_pvMinArray, bytes);
      m_pvMaxArray = CopyBytes(other.m_pvMaxArray, bytes);
      break;
    }
    default: break;
  }
}

// ---- getters ------------------------------------------------------------------------------

bool NiShaderAttributeInfo::GetValue_Bool(bool& value) const {
  if (m_eType != Type::Bool) return false;
  value = m_bValue;
  return true;
}

bool NiShaderAttributeInfo::GetValue_String(const char*& value) const {
  if (m_eType != Type::String) return false;
  // Hands out the held pointer, not a copy: it stays owned by the attribute and lasts only until
  // the text is replaced or the type changes. A String without text succeeds with null.
  value = m_pcText;
  return true;
}

bool NiShaderAttributeInfo::GetValue_UnsignedInt(uint32_t& value) const {
  if (m_eType != Type::UnsignedInt) return false;
  value = m_uiValue;
  return true;
}

bool NiShaderAttributeInfo::GetValue_Float(float& value) const {
  if (m_eType != Type::Float) return false;
  value = m_afValue[0];
  return true;
}

bool NiShaderAttributeInfo::GetValue_Float2(float* value) const {
  if (m_eType != Type::Float2 || !value) return false;
  std::memcpy(value, m_afValue, 2 * sizeof(float));
  return true;
}

bool NiShaderAttributeInfo::GetValue_Float3(float* value) const {
  if (m_eType != Type::Float3 || !value) return false;
  std::memcpy(value, m_afValue, 3 * sizeof(float));
  return true;
}

bool NiShaderAttributeInfo::GetValue_Float4(float* value) const {
  if (m_eType != Type::Float4 || !value) return false;
  std::memcpy(value, m_afValue, 4 * sizeof(float));
  return true;
}

bool NiShaderAttributeInfo::GetValue_Color(float* rgba) const {
  if (m_eType != Type::Color || !rgba) return false;
  std::memcpy(rgba, m_afValue, 4 * sizeof(float));
  return true;
}

bool NiShaderAttributeInfo::GetValue_Matrix3(float* nine) const {
  if (m_eType != Type::Matrix3 || !nine) return false;
  // Drops the unused fourth float of each row: row 1 reads floats 4 to 6 of the block and writes 3
  // to 5 of the result.
  for (int row = 0; row < 3; ++row) std::memcpy(nine + 3 * row, m_afValue + 4 * row, 3 * sizeof(float));
  return true;
}

bool NiShaderAttributeInfo::GetValue_Matrix4(void* buffer, uint32_t capacity) const {
  // The capacity is in bytes, so a full 4x4 matrix needs 64.
  if (m_eType != Type::Matrix4 || !buffer || capacity < sizeof m_afValue) return false;
  std::memcpy(buffer, m_afValue, sizeof m_afValue);
  return true;
}

bool NiShaderAttributeInfo::GetValue_Texture(uint32_t& slot, const char*& name) const {
  if (m_eType != Type::Texture) return false;
  slot = m_uiValue;
  // May be null when the texture has no name; the buffer stays the attribute's own.
  name = m_pcTextureName;
  return true;
}

bool NiShaderAttributeInfo::GetArrayInfo(NiShaderAttributeType& elementType, uint32_t& elementSize,
                                         uint32_t& elementCount) const {
  if (m_eType != Type::Array) return false;
  elementType = m_eArrayType;
  elementSize = m_uiArrayElementSize;
  // For an Array the extent is a count of elements, not bytes.
  elementCount = m_uiExtent;
  return true;
}

bool NiShaderAttributeInfo::GetArrayData(void* buffer, uint32_t capacity) const {
  uint32_t bytes = 0;
  if (m_eType != Type::Array || !m_pvArray || !buffer) return false;
  // The size comes from the current element size and count rather than the buffer's capacity,
  // which can be larger after a shorter array reused it.
  if (!ArrayBytes(m_uiArrayElementSize, m_uiExtent, bytes) || capacity < bytes) return false;
  std::memcpy(buffer, m_pvArray, bytes);
  return true;
}

// ---- setters ------------------------------------------------------------------------------

void NiShaderAttributeInfo::SetValue_Bool(bool value) {
  ChangeType(Type::Bool);
  m_bValue = value;
}

void NiShaderAttributeInfo::SetValue_String(const char* value) {
  ChangeType(Type::String);
  if (!value || !*value) return;
  // Under String the extent is passed as the buffer's capacity, so a shorter text reuses the same
  // memory.
  StoreOwnedText(m_pcText, m_uiExtent, value);
}

void NiShaderAttributeInfo::SetValue_UnsignedInt(uint32_t value) {
  ChangeType(Type::UnsignedInt);
  m_uiValue = value;
}

void NiShaderAttributeInfo::SetValue_Float(float value) {
  ChangeType(Type::Float);
  m_afValue[0] = value;
}

void NiShaderAttributeInfo::SetValue_Float2(const float* value) {
  ChangeType(Type::Float2);
  // With null the attribute still becomes a Float2, showing whatever the first two floats of the
  // block already held; the other pointer setters for vectors, colours and matrices treat null
  // alike.
  if (value) std::memcpy(m_afValue, value, 2 * sizeof(float));
}

void NiShaderAttributeInfo::SetValue_Float3(const float* value) {
  ChangeType(Type::Float3);
  if (value) std::memcpy(m_afValue, value, 3 * sizeof(float));
}

void NiShaderAttributeInfo::SetValue_Float4(const float* value) {
  ChangeType(Type::Float4);
  if (value) std::memcpy(m_afValue, value, 4 * sizeof(float));
}

void NiShaderAttributeInfo::SetValue_ColorRGB(const float* rgb) {
  ChangeType(Type::Color);
  if (rgb) std::memcpy(m_afValue, rgb, 3 * sizeof(float));
  // Written even when rgb is null, so the colour is opaque either way.
  m_afValue[3] = 1.0f;
}

void NiShaderAttributeInfo::SetValue_ColorRGBA(const float* rgba) {
  ChangeType(Type::Color);
  if (rgba) std::memcpy(m_afValue, rgba, 4 * sizeof(float));
}

void NiShaderAttributeInfo::SetValue_Matrix3(const float* nine) {
  ChangeType(Type::Matrix3);
  if (!nine) return;
  // Spreads nine packed floats over rows four apart: input 3 to 5 land in floats 4 to 6. The
  // fourth float of each row is not written, so GetValue_Matrix3 has to skip it in the same way.
  for (int row = 0; row < 3; ++row) std::memcpy(m_afValue + 4 * row, nine + 3 * row, 3 * sizeof(float));
}

void NiShaderAttributeInfo::SetValue_Matrix4(const float* sixteen) {
  ChangeType(Type::Matrix4);
  if (sixteen) std::memcpy(m_afValue, sixteen, sizeof m_afValue);
}

void NiShaderAttributeInfo::SetValue_Texture(uint32_t slot, const char* name) {
  ChangeType(Type::Texture);
  m_uiValue = slot;
  StoreOwnedText(m_pcTextureName, m_uiTextureNameCapacity, name);
}

bool NiShaderAttributeInfo::SetValue_Array(const void* data, NiShaderAttributeType elementType, uint32_t elementSize,
                                           uint32_t elementCount) {
  // For an attribute that is already an Array this keeps the buffer, which makes the reuse below
  // possible. For another type it leaves an empty Array, and that stays so if a later step fails.
  ChangeType(Type::Array);
  uint32_t bytes = 0;
  if (!ArrayBytes(elementSize, elementCount, bytes)) return false;
  // Allocates only when the data outgrows the buffer. 100 elements of 16 bytes reserve 1600; a
  // following 50 need 800 and reuse it, with the capacity still 1600.
  if (bytes > m_uiArrayCapacity || !m_pvArray) {
    void* fresh = nullptr;
    if (bytes > 0) {
      fresh = NiMemAlloc(bytes);
      // Returning before the old buffer is freed and the element members are set keeps the
      // previous array intact.
      if (!fresh) return false;
    }
    NiMemFree(m_pvArray);
    m_pvArray = fresh;
    m_uiArrayCapacity = bytes;
  }
  m_eArrayType = elementType;
  m_uiArrayElementSize = elementSize;
  m_uiExtent = elementCount;
  if (bytes > 0) {
    if (data) {
      std::memcpy(m_pvArray, data, bytes);
    } else {
      std::memset(m_pvArray, 0, bytes);
    }
  }
  return true;
}

// ---- ranges -------------------------------------------------------------------------------

bool NiShaderAttributeInfo::SetRange_UnsignedInt(uint32_t minimum, uint32_t maximum) {
  // UnsignedInt and String use the same pair of bounds, and ChangeType does not reset it, so
  // switching between these two types keeps the range.
  if (m_eType != Type::UnsignedInt && m_eType != Type::String) return false;
  m_uiMin = minimum;
  m_uiMax = maximum;
  return true;
}

// Shared by the float range setters: type is the one the attribute must already have, and count
// must not exceed 4, the size of each bounds array. Bounds beyond count keep their earlier values.
bool NiShaderAttributeInfo::SetFloatRange(NiShaderAttributeType type, const float* minimum, const float* maximum,
                                          uint32_t count) {
  if (m_eType != type || !minimum || !maximum) return false;
  std::memcpy(m_afMin, minimum, count * sizeof(float));
  std::memcpy(m_afMax, maximum, count * sizeof(float));
  return true;
}

bool NiShaderAttributeInfo::SetRange_Float(float minimum, float maximum) {
  // The two parameters are passed by address as one-element arrays, so the null test cannot fail
  // here.
  return SetFloatRange(Type::Float, &minimum, &maximum, 1);
}

bool NiShaderAttributeInfo::SetRange_Float2(const float* minimum, const float* maximum) {
  return SetFloatRange(Type::Float2, minimum, maximum, 2);
}

bool NiShaderAttributeInfo::SetRange_Float3(const float* minimum, const float* maximum) {
  return SetFloatRange(Type::Float3, minimum, maximum, 3);
}

bool NiShaderAttributeInfo::SetRange_Float4(const float* minimum, const float* maximum) {
  return SetFloatRange(Type::Float4, minimum, maximum, 4);
}

bool NiShaderAttributeInfo::SetRange_ColorRGB(const float* minimum, const float* maximum) {
  if (!SetFloatRange(Type::Color, minimum, maximum, 3)) return false;
  // Only three floats were copied, so the alpha bounds are fixed here; they are touched only after
  // the type check has passed.
  m_afMin[3] = 1.0f;
  m_afMax[3] = 1.0f;
  return true;
}

bool NiShaderAttributeInfo::SetRange_ColorRGBA(const float* minimum, const float* maximum) {
  return SetFloatRange(Type::Color, minimum, maximum, 4);
}

bool NiShaderAttributeInfo::SetArrayRange(uint32_t elementSize, uint32_t elementCount, const void* minimum,
                                          const void* maximum) {
  // Size and count must match the stored array, because the bounds are copied with the byte size
  // computed from them.
  if (m_eType != Type::Array || elementSize != m_uiArrayElementSize || elementCount != m_uiExtent) return false;
  NiMemFree(m_pvMinArray);
  NiMemFree(m_pvMaxArray);
  m_pvMinArray = m_pvMaxArray = nullptr;
  uint32_t bytes = 0;
  // A missing bound clears the range and still counts as success, the old bounds having been freed
  // above.
  if (!minimum || !maximum || !ArrayBytes(elementSize, elementCount, bytes)) return true;
  m_pvMinArray = CopyBytes(minimum, bytes);
  m_pvMaxArray = CopyBytes(maximum, bytes);
  // Bounds are kept as a pair: if just one copy was made it is released, so this call never leaves
  // a minimum without a maximum.
  if (!m_pvMinArray || !m_pvMaxArray) {
    NiMemFree(m_pvMinArray);
    NiMemFree(m_pvMaxArray);
    m_pvMinArray = m_pvMaxArray = nullptr;
  }
  return true;
}

bool NiShaderAttributeInfo::GetRange_UnsignedInt(uint32_t& minimum, uint32_t& maximum) const {
  if (m_eType != Type::UnsignedInt && m_eType != Type::String) return false;
  minimum = m_uiMin;
  maximum = m_uiMax;
  return true;
}

bool NiShaderAttributeInfo::GetRange_Floats(float* minimum, float* maximum) const {
  // Sets how much is written: a Float2 fills two floats in each output, a Color four, so callers
  // need room for the type at hand.
  const uint32_t count = FloatCount();
  if (count == 0 || !minimum || !maximum) return false;
  std::memcpy(minimum, m_afMin, count * sizeof(float));
  std::memcpy(maximum, m_afMax, count * sizeof(float));
  return true;
}

bool NiShaderAttributeInfo::GetArrayRange(const void*& minimum, const void*& maximum) const {
  if (m_eType != Type::Array) return false;
  // These are the attribute's own buffers, null when no range is set, and they last until the
  // bounds are replaced or the type changes.
  minimum = m_pvMinArray;
  maximum = m_pvMaxArray;
  return true;
}
