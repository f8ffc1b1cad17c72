/*
 * Holds the typed attributes of a shader description, reads and writes them as binary records, and
 * turns them into the attribute objects the material side uses. An attribute carries one type at a
 * time: plain values sit as raw 32-bit words, while texts and arrays are separate buffers it owns.
 * Setting a value sets the type, and a range is accepted only for a matching type, so the value
 * must come first. The table owns its attributes, refuses to add a name twice, and builds each new
 * one through Append and Fill. Saving and loading must agree field by field, since the records
 * carry no field tags.
 */
#include "scenegraph/shaderlib/NSBAttributeDesc.h"

#include <cstring>
#include <string_view>

#include "base/GeGbk.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"
#include "scenegraph/material/NiShaderAttributeInfo.h"
#include "scenegraph/shaderlib/NSBFormat.h"

namespace {

constexpr float kOne = 1.0f;

// Negative zero counts as zero here, and a NaN counts as non-zero.
bool AnyNonZero(const float* values, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    if (values[i] != 0.0f) return true;
  }
  return false;
}

// A missing minimum is zeros.
const float* OrZeros(const float* values) {
  // Static, so the pointer stays valid after the return; callers read at most four of the floats.
  static const float zeros[16] = {};
  return values ? values : zeros;
}

}  // namespace

// ---- attributes ---------------------------------------------------------------------------

NSBAttributeDesc::~NSBAttributeDesc() {
  NiMemFree(m_pcName);
  NiMemFree(m_pcDescription);
  NiMemFree(m_pcText);
  FreeArray();
  NiMemFree(m_pcTexturePath);
}

void NSBAttributeDesc::SetName(const char* name) { NiSetOwnedText(m_pcName, 0, name); }
void NSBAttributeDesc::SetDescription(const char* description) { NiSetOwnedText(m_pcDescription, 0, description); }

// Resets pointers and count together, so that the attribute reads as an empty array and can be
// freed again without harm.
void NSBAttributeDesc::FreeArray() {
  NiMemFree(m_pvArray);
  NiMemFree(m_pvArrayMin);
  NiMemFree(m_pvArrayMax);
  m_pvArray = m_pvArrayMin = m_pvArrayMax = nullptr;
  m_uiArrayCount = 0;
}

// Changes the type and releases the text or array of the old one. The flags and the value words
// are left as they are.
void NSBAttributeDesc::SetType(uint32_t type) {
  // Setting the same type again keeps the buffers, which lets a string attribute hand its old
  // buffer to NiSetOwnedText for the new text.
  if (type == m_uiType) return;
  if (m_uiType == TYPE_STRING) {
    NiMemFree(m_pcText);
    m_pcText = nullptr;
    // The size goes with the buffer, or the next text would be measured against memory that is
    // gone.
    m_uiTextSize = 0;
  } else if (m_uiType == TYPE_ARRAY) {
    FreeArray();
  }
  m_uiType = type;
}

void NSBAttributeDesc::SetHidden(bool hidden) { m_uiFlags = hidden ? m_uiFlags | FLAG_HIDDEN : m_uiFlags & ~FLAG_HIDDEN; }
void NSBAttributeDesc::SetRanged(bool ranged) { m_uiFlags = ranged ? m_uiFlags | FLAG_RANGE : m_uiFlags & ~FLAG_RANGE; }

// Number of 32-bit words a plain value takes: a 3x3 matrix is 9 words, or 36 bytes. Zero marks
// types whose value is not kept in the word array, such as strings and arrays, as well as unknown
// types.
uint32_t NSBAttributeDesc::WordCount(uint32_t type) {
  switch (type) {
    case TYPE_BOOL:
    case TYPE_UNSIGNEDINT:
    case TYPE_FLOAT:
    case TYPE_TEXTURE: return 1;
    case TYPE_POINT2: return 2;
    case TYPE_POINT3: return 3;
    case TYPE_POINT4:
    case TYPE_COLOR: return 4;
    case TYPE_MATRIX3: return 9;
    case TYPE_MATRIX4: return 16;
    default: return 0;
  }
}

// Copies the bits without converting them, so a float is held as its bit pattern. The value must
// point to at least the given number of words; the largest caller passes 16, which fills 64 bytes.
void NSBAttributeDesc::SetWords(uint32_t type, const void* value, uint32_t words) {
  SetType(type);
  std::memcpy(m_auiValue, value, words * 4);
}

// The type must match exactly: an unsigned integer can't be read as a float. On failure the
// caller's buffer is left untouched.
bool NSBAttributeDesc::GetWords(uint32_t type, void* value) const {
  if (m_uiType != type || !value) return false;
  std::memcpy(value, m_auiValue, WordCount(type) * 4);
  return true;
}

void NSBAttributeDesc::SetValue_Bool(bool value) {
  // Stored as exactly 0 or 1 in a full word.
  const uint32_t word = value ? 1 : 0;
  SetWords(TYPE_BOOL, &word, 1);
}

void NSBAttributeDesc::SetValue_String(const char* value) {
  SetType(TYPE_STRING);
  m_uiTextSize = NiSetOwnedText(m_pcText, m_uiTextSize, value);
}

void NSBAttributeDesc::SetValue_UnsignedInt(uint32_t value) { SetWords(TYPE_UNSIGNEDINT, &value, 1); }
void NSBAttributeDesc::SetValue_Float(float value) { SetWords(TYPE_FLOAT, &value, 1); }
void NSBAttributeDesc::SetValue_Point2(const float* value) { SetWords(TYPE_POINT2, value, 2); }
void NSBAttributeDesc::SetValue_Point3(const float* value) { SetWords(TYPE_POINT3, value, 3); }
void NSBAttributeDesc::SetValue_Point4(const float* value) { SetWords(TYPE_POINT4, value, 4); }
void NSBAttributeDesc::SetValue_ColorRGB(const float* rgb) {
  // A colour without alpha is stored as opaque RGBA, so both setters share one type and one record
  // form.
  const float rgba[4] = {rgb[0], rgb[1], rgb[2], kOne};
  SetWords(TYPE_COLOR, rgba, 4);
}
void NSBAttributeDesc::SetValue_ColorRGBA(const float* rgba) { SetWords(TYPE_COLOR, rgba, 4); }
void NSBAttributeDesc::SetValue_Matrix3(const float* nine) { SetWords(TYPE_MATRIX3, nine, 9); }
void NSBAttributeDesc::SetValue_Matrix4(const float* sixteen) { SetWords(TYPE_MATRIX4, sixteen, 16); }

void NSBAttributeDesc::SetValue_Texture(uint32_t mapIndex, const char* defaultPath) {
  // The map index takes the first value word; the default path lives in its own buffer beside it.
  SetWords(TYPE_TEXTURE, &mapIndex, 1);
  m_uiTexturePathSize = NiSetOwnedText(m_pcTexturePath, m_uiTexturePathSize, defaultPath);
}

// Copies the elements into a buffer the attribute owns; null data gives zeroed elements.
bool NSBAttributeDesc::SetValue_Array(const void* data, uint32_t elementType, uint32_t elementSize,
                                      uint32_t elementCount) {
  SetType(TYPE_ARRAY);
  // SetType frees nothing when the attribute is an array already, so the old elements are released
  // here.
  FreeArray();
  // Multiplied in 64 bits, since the product can pass 32 bits: 64 bytes times 67108864 elements is
  // 4294967296, one more than the limit, and is refused.
  const uint64_t bytes = uint64_t(elementSize) * elementCount;
  if (bytes > 0xFFFFFFFFu) return false;
  m_uiArrayType = elementType;
  m_uiArrayElementSize = elementSize;
  if (bytes) {
    m_pvArray = NiMemAllocZeroed(size_t(bytes));
    if (data) std::memcpy(m_pvArray, data, size_t(bytes));
  }
  // Reached with no buffer when the byte size is zero; the count is still recorded and the call
  // succeeds.
  m_uiArrayCount = elementCount;
  return true;
}

bool NSBAttributeDesc::GetValue_Bool(bool& value) const {
  if (m_uiType != TYPE_BOOL) return false;
  value = m_auiValue[0] != 0;
  return true;
}

bool NSBAttributeDesc::GetValue_String(const char*& value) const {
  if (m_uiType != TYPE_STRING) return false;
  // Lends the attribute's own buffer, which a later set, a type change or the destructor may
  // release. It can be null.
  value = m_pcText;
  return true;
}

bool NSBAttributeDesc::GetValue_UnsignedInt(uint32_t& value) const { return GetWords(TYPE_UNSIGNEDINT, &value); }
bool NSBAttributeDesc::GetValue_Float(float& value) const { return GetWords(TYPE_FLOAT, &value); }
bool NSBAttributeDesc::GetValue_Point2(float* value) const { return GetWords(TYPE_POINT2, value); }
bool NSBAttributeDesc::GetValue_Point3(float* value) const { return GetWords(TYPE_POINT3, value); }
bool NSBAttributeDesc::GetValue_Point4(float* value) const { return GetWords(TYPE_POINT4, value); }
bool NSBAttributeDesc::GetValue_Color(float* rgba) const { return GetWords(TYPE_COLOR, rgba); }
bool NSBAttributeDesc::GetValue_Matrix3(float* nine) const { return GetWords(TYPE_MATRIX3, nine); }
bool NSBAttributeDesc::GetValue_Matrix4(float* sixteen) const { return GetWords(TYPE_MATRIX4, sixteen); }

bool NSBAttributeDesc::GetValue_Texture(uint32_t& mapIndex, const char*& defaultPath) const {
  if (m_uiType != TYPE_TEXTURE) return false;
  mapIndex = m_auiValue[0];
  defaultPath = m_pcTexturePath;
  return true;
}

bool NSBAttributeDesc::GetArrayInfo(uint32_t& elementType, uint32_t& elementSize, uint32_t& elementCount) const {
  if (m_uiType != TYPE_ARRAY) return false;
  elementType = m_uiArrayType;
  elementSize = m_uiArrayElementSize;
  elementCount = m_uiArrayCount;
  return true;
}

// The capacity is in bytes and must hold the whole array: ten elements of 12 bytes need 120, and
// 119 copies nothing. An array without a buffer also returns false.
bool NSBAttributeDesc::GetValue_Array(void* buffer, uint32_t capacity) const {
  const uint64_t bytes = uint64_t(m_uiArrayElementSize) * m_uiArrayCount;
  if (m_uiType != TYPE_ARRAY || !m_pvArray || !buffer || capacity < bytes) return false;
  std::memcpy(buffer, m_pvArray, size_t(bytes));
  return true;
}

// The bounds are stored only if the attribute already has this type, so set the value before the
// range. The range flag is not touched here; SetRanged does that.
bool NSBAttributeDesc::SetRangeWords(uint32_t type, const void* minimum, const void* maximum, uint32_t words) {
  if (m_uiType != type || !minimum || !maximum) return false;
  std::memcpy(m_auiMin, minimum, words * 4);
  std::memcpy(m_auiMax, maximum, words * 4);
  return true;
}

bool NSBAttributeDesc::SetRange_UnsignedInt(uint32_t minimum, uint32_t maximum) {
  // Strings take an integer range as well; their record then carries the maximum word.
  if (m_uiType != TYPE_STRING && m_uiType != TYPE_UNSIGNEDINT) return false;
  m_auiMin[0] = minimum;
  m_auiMax[0] = maximum;
  return true;
}

bool NSBAttributeDesc::SetRange_Float(float minimum, float maximum) {
  return SetRangeWords(TYPE_FLOAT, &minimum, &maximum, 1);
}
bool NSBAttributeDesc::SetRange_Point2(const float* minimum, const float* maximum) {
  return SetRangeWords(TYPE_POINT2, minimum, maximum, 2);
}
bool NSBAttributeDesc::SetRange_Point3(const float* minimum, const float* maximum) {
  return SetRangeWords(TYPE_POINT3, minimum, maximum, 3);
}
bool NSBAttributeDesc::SetRange_Point4(const float* minimum, const float* maximum) {
  return SetRangeWords(TYPE_POINT4, minimum, maximum, 4);
}
bool NSBAttributeDesc::SetRange_ColorRGB(const float* minimum, const float* maximum) {
  if (!minimum || !maximum) return false;
  // Both alpha bounds are 1, matching the alpha that SetValue_ColorRGB stores.
  const float low[4] = {minimum[0], minimum[1], minimum[2], kOne};
  const float high[4] = {maximum[0], maximum[1], maximum[2], kOne};
  return SetRangeWords(TYPE_COLOR, low, high, 4);
}
bool NSBAttributeDesc::SetRange_ColorRGBA(const float* minimum, const float* maximum) {
  return SetRangeWords(TYPE_COLOR, minimum, maximum, 4);
}

// Bytes per array element. An unlisted type gives 0, which makes AddArray build an array without a
// buffer.
uint32_t NSBAttributeDesc::GetElementSize(uint32_t elementType) {
  switch (elementType) {
    case TYPE_FLOAT: return 4;
    case TYPE_POINT2: return 8;
    case TYPE_POINT3: return 12;
    case TYPE_POINT4: return 16;
    case TYPE_MATRIX3: return 36;
    case TYPE_MATRIX4: return 64;
    case 12: return 32;
    case 13: return 48;
    default: return 0;
  }
}

// ---- records ------------------------------------------------------------------------------

namespace {

// The words of an array's bytes, each swapped on its own.
bool SaveArrayBytes(NiBinaryStream& stream, const void* data, uint32_t bytes) {
  // A missing buffer is written as zeros of the same length, so the loader still finds as many
  // bytes as the count promises.
  if (!data) {
    const uint32_t zero = 0;
    for (uint32_t i = 0; i < bytes / 4; ++i) {
      if (!stream.WriteValue(zero)) return false;
    }
    return true;
  }
  return stream.WriteValues(static_cast<const uint32_t*>(data), bytes / 4);
}

void* LoadArrayBytes(NiBinaryStream& stream, uint32_t bytes) {
  // At least one byte is allocated, so an empty array gives a non-null pointer and null can mean
  // failure. The caller owns the buffer.
  void* data = NiMemAlloc(bytes ? bytes : 1);
  if (!stream.ReadValues(static_cast<uint32_t*>(data), bytes / 4)) {
    NiMemFree(data);
    return nullptr;
  }
  return data;
}

}  // namespace

// Writes name, description, flags and type, then a value part whose form depends on the type. Any
// change here needs the same change in LoadBinary.
bool NSBAttributeDesc::SaveBinary(NiBinaryStream& stream) const {
  if (!NiStreamSaveText(stream, m_pcName) || !NiStreamSaveText(stream, m_pcDescription) ||
      !stream.WriteValue(m_uiFlags) || !stream.WriteValue(m_uiType)) {
    return false;
  }
  const bool range = HasRange();
  switch (m_uiType) {
    case TYPE_BOOL:
      // Booleans, textures and matrices write no range, even when the flag is set.
      return stream.WriteValue(m_auiValue[0] ? 1u : 0u);
    case TYPE_STRING:
      // A ranged string adds one word, the maximum, after its text.
      return NiStreamSaveText(stream, m_pcText) && (!range || stream.WriteValue(m_auiMax[0]));
    case TYPE_TEXTURE:
      return stream.WriteValue(m_auiValue[0]) && NiStreamSaveText(stream, m_pcTexturePath);
    case TYPE_MATRIX3:
    case TYPE_MATRIX4:
      return stream.WriteValues(m_auiValue, WordCount(m_uiType));
    case TYPE_UNSIGNEDINT:
    case TYPE_FLOAT:
    case TYPE_POINT2:
    case TYPE_POINT3:
    case TYPE_POINT4:
    case TYPE_COLOR: {
      const uint32_t words = WordCount(m_uiType);
      // Plain values go out as value, minimum, maximum. A ranged Point3 is 3 + 3 + 3 words, 36
      // bytes.
      return stream.WriteValues(m_auiValue, words) &&
             (!range || (stream.WriteValues(m_auiMin, words) && stream.WriteValues(m_auiMax, words)));
    }
    case TYPE_ARRAY: {
      if (!stream.WriteValue(m_uiArrayCount) || !stream.WriteValue(m_uiArrayType) ||
          !stream.WriteValue(m_uiArrayElementSize)) {
        return false;
      }
      if (m_uiArrayType < TYPE_FLOAT || m_uiArrayType > TYPE_POINT4) return false;
      const uint64_t bytes = uint64_t(m_uiArrayElementSize) * m_uiArrayCount;
      // The element size must be the one its type implies, because the loader refuses any other.
      if (bytes > 0xFFFFFFFFu || m_uiArrayElementSize != GetElementSize(m_uiArrayType)) return false;
      // Array bounds go out with the maximum first, the reverse of the plain values above.
      return SaveArrayBytes(stream, m_pvArray, uint32_t(bytes)) &&
             (!range || (SaveArrayBytes(stream, m_pvArrayMax, uint32_t(bytes)) &&
                         SaveArrayBytes(stream, m_pvArrayMin, uint32_t(bytes))));
    }
    default:
      return true;
  }
}

bool NSBAttributeDesc::LoadBinary(NiBinaryStream& stream) {
  uint32_t capacity = 0;
  // The type is read into a local so that SetType can still see the old one and release what it
  // held.
  uint32_t type = 0;
  if (!NiStreamLoadText(stream, m_pcName, capacity) || !NiStreamLoadText(stream, m_pcDescription, capacity) ||
      !stream.ReadValue(m_uiFlags) || !stream.ReadValue(type)) {
    return false;
  }
  SetType(type);
  // Asked after the flags have been read; SetType has left them as loaded.
  const bool range = HasRange();
  switch (type) {
    case TYPE_BOOL: {
      uint32_t word = 0;
      if (!stream.ReadValue(word)) return false;
      // Any non-zero word becomes 1.
      m_auiValue[0] = word != 0;
      return true;
    }
    case TYPE_STRING:
      return NiStreamLoadText(stream, m_pcText, m_uiTextSize) && (!range || stream.ReadValue(m_auiMax[0]));
    case TYPE_TEXTURE:
      return stream.ReadValue(m_auiValue[0]) && NiStreamLoadText(stream, m_pcTexturePath, m_uiTexturePathSize);
    case TYPE_MATRIX3:
    case TYPE_MATRIX4:
      return stream.ReadValues(m_auiValue, WordCount(type));
    case TYPE_UNSIGNEDINT:
    case TYPE_FLOAT:
    case TYPE_POINT2:
    case TYPE_POINT3:
    case TYPE_POINT4:
    case TYPE_COLOR: {
      const uint32_t words = WordCount(type);
      return stream.ReadValues(m_auiValue, words) &&
             (!range || (stream.ReadValues(m_auiMin, words) && stream.ReadValues(m_auiMax, words)));
    }
    case TYPE_ARRAY: {
      // Needed when the attribute was an array before the load too, as SetType then returns early.
      // It also leaves the count at 0 until the elements have arrived.
      FreeArray();
      uint32_t count = 0, elementType = 0, elementSize = 0;
      if (!stream.ReadValue(count) || !stream.ReadValue(elementType) || !stream.ReadValue(elementSize)) return false;
      m_uiArrayType = elementType;
      m_uiArrayElementSize = elementSize;
      // Elements are floats and points only, of their own size; and they must be in the stream.
      if (elementType < TYPE_FLOAT || elementType > TYPE_POINT4 || elementSize != GetElementSize(elementType)) {
        return false;
      }
      const uint64_t bytes = uint64_t(elementSize) * count;
      // Checked before anything is allocated, so a huge count can't ask for memory the stream
      // couldn't fill. A ranged array needs three blocks: 10 elements of 12 bytes take 360 bytes.
      if (bytes > 0xFFFFFFFFu || !NSBRecordsFit(stream, range ? 3 : 1, uint32_t(bytes))) return false;
      m_pvArray = LoadArrayBytes(stream, uint32_t(bytes));
      if (!m_pvArray) return false;
      m_uiArrayCount = count;
      if (!range) return true;
      // Maximum before minimum, as SaveBinary writes them.
      m_pvArrayMax = LoadArrayBytes(stream, uint32_t(bytes));
      if (!m_pvArrayMax) return false;
      m_pvArrayMin = LoadArrayBytes(stream, uint32_t(bytes));
      return m_pvArrayMin != nullptr;
    }
    default:
      // A type without a case has no value part, so nothing more is read.
      return true;
  }
}

// ---- the published form -------------------------------------------------------------------

NiShaderAttributeInfo* NSBAttributeDesc::CreateShaderAttributeInfo() const {
  // Types with no value to publish give null. Past this test, arrays are the sole type left for
  // the default case below.
  if (m_uiType != TYPE_ARRAY && WordCount(m_uiType) == 0 && m_uiType != TYPE_STRING) return nullptr;
  // The caller owns the result.
  auto* info = new NiShaderAttributeInfo;
  info->SetName(m_pcName);
  info->SetDescription(m_pcDescription);
  info->SetRanged(HasRange());
  info->SetParserFlag(IsHidden());
  const bool range = HasRange();
  float value[16];
  float low[16];
  float high[16];
  // Copying the words into floats keeps their bits: the word 0x3F800000 becomes 1.0. All 16 words
  // are copied, and the type decides how many count.
  std::memcpy(value, m_auiValue, sizeof value);
  std::memcpy(low, m_auiMin, sizeof low);
  std::memcpy(high, m_auiMax, sizeof high);
  switch (m_uiType) {
    case TYPE_BOOL:
      info->SetValue_Bool(m_auiValue[0] != 0);
      break;
    case TYPE_STRING:
      info->SetValue_String(m_pcText);
      if (range) info->SetRange_UnsignedInt(m_auiMin[0], m_auiMax[0]);
      break;
    case TYPE_UNSIGNEDINT:
      info->SetValue_UnsignedInt(m_auiValue[0]);
      if (range) info->SetRange_UnsignedInt(m_auiMin[0], m_auiMax[0]);
      break;
    case TYPE_FLOAT:
      info->SetValue_Float(value[0]);
      if (range) info->SetRange_Float(low[0], high[0]);
      break;
    case TYPE_POINT2:
      info->SetValue_Float2(value);
      if (range) info->SetRange_Float2(low, high);
      break;
    case TYPE_POINT3:
      info->SetValue_Float3(value);
      if (range) info->SetRange_Float3(low, high);
      break;
    case TYPE_POINT4:
      info->SetValue_Float4(value);
      if (range) info->SetRange_Float4(low, high);
      break;
    case TYPE_MATRIX3:
      info->SetValue_Matrix3(value);
      break;
    case TYPE_MATRIX4:
      info->SetValue_Matrix4(value);
      break;
    case TYPE_COLOR:
      info->SetValue_ColorRGBA(value);
      if (range) info->SetRange_ColorRGBA(low, high);
      break;
    case TYPE_TEXTURE:
      info->SetValue_Texture(m_auiValue[0], m_pcTexturePath);
      break;
    default:  // TYPE_ARRAY
      if (!info->SetValue_Array(m_pvArray, NiShaderAttributeType(m_uiArrayType), m_uiArrayElementSize,
                                m_uiArrayCount)) {
        // The half-built object is deleted here, since the caller gets just null.
        delete info;
        return nullptr;
      }
      if (range) info->SetArrayRange(m_uiArrayElementSize, m_uiArrayCount, m_pvArrayMin, m_pvArrayMax);
      break;
  }
  return info;
}

// ---- the table ----------------------------------------------------------------------------

NSBAttributeTable::~NSBAttributeTable() = default;

// Rewinds the cursor and returns the first attribute. The table has one cursor, so a walk started
// inside another walk disturbs the outer one.
NSBAttributeDesc* NSBAttributeTable::GetFirstAttribute() {
  m_uiCursor = 0;
  return GetNextAttribute();
}

NSBAttributeDesc* NSBAttributeTable::GetNextAttribute() {
  // At the end the cursor stays put, so further calls go on returning null until GetFirstAttribute
  // rewinds it.
  if (m_uiCursor >= m_kAttributes.size()) return nullptr;
  return m_kAttributes[m_uiCursor++].get();
}

// Compares without regard to case, by the GBK rules of GbkEqualNoCase, and returns the first
// match. Null names are replaced on both sides, so the comparison gets no null pointer.
NSBAttributeDesc* NSBAttributeTable::GetAttributeByName(const char* name) const {
  const std::string_view wanted(name ? name : "");
  for (const auto& attribute : m_kAttributes) {
    const char* own = attribute->GetName();
    if (GbkEqualNoCase(own ? own : "", wanted)) return attribute.get();
  }
  return nullptr;
}

NSBAttributeDesc* NSBAttributeTable::Append(const char* name, bool hidden) {
  // A taken name gives null, which Fill and AddArray turn into false. As case is ignored, "Glow"
  // blocks "glow".
  if (GetAttributeByName(name)) return nullptr;
  auto attribute = std::make_unique<NSBAttributeDesc>();
  attribute->SetName(name);
  attribute->SetHidden(hidden);
  m_kAttributes.push_back(std::move(attribute));
  // The vector holds owning pointers, so this address stays good when later additions make the
  // vector grow.
  return m_kAttributes.back().get();
}

namespace {

// Fills a new attribute (none: the name was taken) with its value, and its range when asked.
template <class SetValue, class SetRange>
bool Fill(NSBAttributeDesc* attribute, SetValue setValue, bool ranged, SetRange setRange) {
  if (!attribute) return false;
  // The value goes first because it sets the type, which the range setters check.
  setValue(*attribute);
  if (ranged) {
    attribute->SetRanged(true);
    setRange(*attribute);
  }
  return true;
}

// For types added without a range; Fill takes it but does not call it.
constexpr auto kNoRange = [](NSBAttributeDesc&) {};

}  // namespace

bool NSBAttributeTable::AddBool(const char* name, bool hidden, bool value) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Bool(value); }, false, kNoRange);
}

bool NSBAttributeTable::AddUnsignedInt(const char* name, bool hidden, uint32_t value, uint32_t minimum,
                                       uint32_t maximum) {
  // A maximum of 0 means no range, whatever the minimum: 0 to 10 is recorded, while 5 to 0 leaves
  // the attribute unranged.
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_UnsignedInt(value); }, maximum != 0,
              [&](NSBAttributeDesc& d) { d.SetRange_UnsignedInt(minimum, maximum); });
}

bool NSBAttributeTable::AddFloat(const char* name, bool hidden, float value, float minimum, float maximum) {
  // The same rule holds for floats, so a range of -1 to 0 is not recorded.
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Float(value); }, maximum != 0.0f,
              [&](NSBAttributeDesc& d) { d.SetRange_Float(minimum, maximum); });
}

bool NSBAttributeTable::AddPoint2(const char* name, bool hidden, const float* value, const float* minimum,
                                  const float* maximum) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Point2(value); },
              maximum && AnyNonZero(maximum, 2),
              [&](NSBAttributeDesc& d) { d.SetRange_Point2(OrZeros(minimum), maximum); });
}

bool NSBAttributeTable::AddPoint3(const char* name, bool hidden, const float* value, const float* minimum,
                                  const float* maximum) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Point3(value); },
              maximum && AnyNonZero(maximum, 3),
              [&](NSBAttributeDesc& d) { d.SetRange_Point3(OrZeros(minimum), maximum); });
}

bool NSBAttributeTable::AddPoint4(const char* name, bool hidden, const float* value, const float* minimum,
                                  const float* maximum) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Point4(value); },
              maximum && AnyNonZero(maximum, 4),
              [&](NSBAttributeDesc& d) { d.SetRange_Point4(OrZeros(minimum), maximum); });
}

bool NSBAttributeTable::AddMatrix3(const char* name, bool hidden, const float* nine) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Matrix3(nine); }, false, kNoRange);
}

bool NSBAttributeTable::AddMatrix4(const char* name, bool hidden, const float* sixteen) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Matrix4(sixteen); }, false, kNoRange);
}

bool NSBAttributeTable::AddColorRGB(const char* name, bool hidden, const float* rgb, const float* minimum,
                                    const float* maximum) {
  // Colours differ from points: any maximum that is given makes a range, even black.
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_ColorRGB(rgb); }, maximum != nullptr,
              [&](NSBAttributeDesc& d) { d.SetRange_ColorRGB(OrZeros(minimum), maximum); });
}

bool NSBAttributeTable::AddColorRGBA(const char* name, bool hidden, const float* rgba, const float* minimum,
                                     const float* maximum) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_ColorRGBA(rgba); }, maximum != nullptr,
              [&](NSBAttributeDesc& d) { d.SetRange_ColorRGBA(OrZeros(minimum), maximum); });
}

bool NSBAttributeTable::AddTexture(const char* name, bool hidden, uint32_t mapIndex, const char* defaultPath) {
  return Fill(Append(name, hidden), [&](NSBAttributeDesc& d) { d.SetValue_Texture(mapIndex, defaultPath); }, false,
              kNoRange);
}

bool NSBAttributeTable::AddArray(const char* name, bool hidden, uint32_t elementType, uint32_t elementCount,
                                 const void* data) {
  const uint32_t size = NSBAttributeDesc::GetElementSize(elementType);
  // Tested before Append, so that an array too large to hold leaves no empty attribute behind
  // under its name.
  if (uint64_t(size) * elementCount > 0xFFFFFFFFu) return false;
  NSBAttributeDesc* attribute = Append(name, hidden);
  return attribute && attribute->SetValue_Array(data, elementType, size, elementCount);
}

bool NSBAttributeTable::SaveBinary(NiBinaryStream& stream) const {
  if (!stream.WriteValue(GetAttributeCount())) return false;
  uint32_t written = 0;
  // A failed attribute does not stop the others from being written; the count of successes decides
  // the result.
  for (const auto& attribute : m_kAttributes) written += attribute->SaveBinary(stream) ? 1 : 0;
  return written == GetAttributeCount();
}

bool NSBAttributeTable::LoadBinary(NiBinaryStream& stream) {
  uint32_t count = 0;
  // The count is checked against the stream, at the smallest record size, before the loop creates
  // anything.
  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, NSB_ATTRIBUTE_MIN_BYTES)) return false;
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    auto attribute = std::make_unique<NSBAttributeDesc>();
    // LoadBinary stands on the left of the && so that it still runs after an earlier failure.
    // Attributes that failed stay in the table, and the result is false.
    ok = attribute->LoadBinary(stream) && ok;
    m_kAttributes.push_back(std::move(attribute));
  }
  return ok;
}
