/*
 * Checks that a shader attribute holds one typed value at a time and keeps its own copies of
 * texts, arrays and ranges, then checks the float form of NiTPrimitiveArray. AllGetters puts the
 * getters behind one signature and SetOf stores a sample for a given type, so two tests can loop
 * over the same twelve types; a type added to one helper needs its counterpart in the other. The
 * remaining tests mostly reuse a single object through several setters, so their statements depend
 * on the order in which they stand. The attribute tests run under a fixture that has the engine
 * started.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/material/NiShaderAttributeInfo.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

namespace {

using Type = NiShaderAttributeType;

// Each getter, run into a buffer filled with a marker; true when it answered true.
struct Getter {
  // The type this getter should answer for; the tests compare it with the type the attribute
  // holds.
  Type type;
  // Writes its result into the caller's buffer whatever the value's real type is. The buffer must
  // be aligned for a pointer and have room for 64 bytes, the largest value stored here.
  std::function<bool(const NiShaderAttributeInfo&, float*)> get;
};

std::vector<Getter> AllGetters() {
  return {
      {Type::Bool, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Bool(*reinterpret_cast<bool*>(b)); }},
      {Type::String,
       [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_String(*reinterpret_cast<const char**>(b)); }},
      {Type::UnsignedInt,
       [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_UnsignedInt(*reinterpret_cast<uint32_t*>(b)); }},
      {Type::Float, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Float(*b); }},
      {Type::Float2, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Float2(b); }},
      {Type::Float3, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Float3(b); }},
      {Type::Float4, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Float4(b); }},
      {Type::Matrix3, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Matrix3(b); }},
      {Type::Matrix4, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Matrix4(b, 64); }},
      {Type::Color, [](const NiShaderAttributeInfo& a, float* b) { return a.GetValue_Color(b); }},
      {Type::Texture,
       [](const NiShaderAttributeInfo& a, float* b) {
         // The name goes into a local, so only the slot number reaches the buffer. The copy test
         // compares buffers byte by byte, and a name pointer in there would make the result depend
         // on an address.
         const char* name = nullptr;
         return a.GetValue_Texture(*reinterpret_cast<uint32_t*>(b), name);
       }},
      {Type::Array,
       [](const NiShaderAttributeInfo& a, float* b) {
         Type t;
         uint32_t size, count;
         // The data is only asked for once the info call has confirmed an array. 64 is the room in
         // bytes, which the sample array of four 16-byte elements fills exactly.
         return a.GetArrayInfo(t, size, count) && a.GetArrayData(b, 64);
       }},
  };
}

// Each setter changes the held type along with the value, so no SetType is needed first. Types
// without a case are only marked with SetType and get no value.
void SetOf(NiShaderAttributeInfo& a, Type type) {
  const float f[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  switch (type) {
    case Type::Bool: a.SetValue_Bool(true); break;
    case Type::String: a.SetValue_String("text"); break;
    case Type::UnsignedInt: a.SetValue_UnsignedInt(7); break;
    case Type::Float: a.SetValue_Float(1.5f); break;
    case Type::Float2: a.SetValue_Float2(f); break;
    case Type::Float3: a.SetValue_Float3(f); break;
    case Type::Float4: a.SetValue_Float4(f); break;
    case Type::Matrix3: a.SetValue_Matrix3(f); break;
    case Type::Matrix4: a.SetValue_Matrix4(f); break;
    case Type::Color: a.SetValue_ColorRGBA(f); break;
    case Type::Texture: a.SetValue_Texture(3, "stone.dds"); break;
    // Four elements of 16 bytes take 64 bytes, which is all of the 16 floats in f.
    case Type::Array: a.SetValue_Array(f, Type::Float4, 16, 4); break;
    default: a.SetType(type); break;
  }
}

// Engine objects need the engine started.
class ShaderAttributeInfoTest : public rendertest::RenderTest {};

// Every held type is asked through every getter, 12 x 12 pairs. A getter of another type must
// return false and must not write even a part of its result.
TEST_F(ShaderAttributeInfoTest, OnlyTheGetterOfTheTypeAnswersAndOthersLeaveTheBufferAlone) {
  for (const Getter& held : AllGetters()) {
    NiPointer<NiShaderAttributeInfo> a = new NiShaderAttributeInfo;
    SetOf(*a, held.type);
    ASSERT_EQ(a->GetType(), held.type);
    for (const Getter& asked : AllGetters()) {
      // 80 bytes leave 16 beyond the largest value, and the alignment of 8 suits the text pointer
      // that the String getter stores here.
      alignas(8) float buffer[20];
      std::memset(buffer, 0xAB, sizeof buffer);
      const bool answered = asked.get(*a, buffer);
      EXPECT_EQ(answered, asked.type == held.type) << int(held.type) << " asked " << int(asked.type);
      if (!answered) {
        // The explicit length keeps zero bytes in the string. Reading each byte as unsigned char
        // matters too: as a signed char 0xAB would be negative and never equal the int 0xAB.
        for (unsigned char byte : std::string(reinterpret_cast<const char*>(buffer), sizeof buffer))
          ASSERT_EQ(byte, 0xAB) << int(held.type) << " asked " << int(asked.type);
      }
    }
  }
}

// One object goes from matrix to colour to string. The range and flag checks rely on the type that
// the setter before them left behind.
TEST_F(ShaderAttributeInfoTest, ValuesReadBackAsStored) {
  NiPointer<NiShaderAttributeInfo> a = new NiShaderAttributeInfo;
  const float nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  a->SetValue_Matrix3(nine);
  float out[9] = {};
  ASSERT_TRUE(a->GetValue_Matrix3(out));
  EXPECT_EQ(std::vector<float>(out, out + 9), std::vector<float>(nine, nine + 9));

  const float sixteen[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  a->SetValue_Matrix4(sixteen);
  float m[16] = {};
  // 16 floats need 64 bytes, so a room of 63 is one short and must be refused.
  EXPECT_FALSE(a->GetValue_Matrix4(m, 63));
  ASSERT_TRUE(a->GetValue_Matrix4(m, 64));
  EXPECT_EQ(0, std::memcmp(m, sixteen, sizeof m));

  // Three-float colours and colour ranges get alpha 1.0.
  const float rgb[3] = {0.25f, 0.5f, 0.75f};
  const float low[3] = {0, 0, 0};
  const float high[3] = {0.5f, 0.5f, 0.5f};
  a->SetValue_ColorRGB(rgb);
  float rgba[4] = {};
  ASSERT_TRUE(a->GetValue_Color(rgba));
  EXPECT_EQ(std::vector<float>(rgba, rgba + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  ASSERT_TRUE(a->SetRange_ColorRGB(low, high));
  float lo[4] = {}, hi[4] = {};
  ASSERT_TRUE(a->GetRange_Floats(lo, hi));
  EXPECT_EQ(lo[3], 1.0f);
  EXPECT_EQ(hi[3], 1.0f);
  EXPECT_EQ(hi[0], 0.5f);
  // Storing a range does not mark the attribute as ranged; that flag is changed by SetRanged alone
  // in this test.
  EXPECT_FALSE(a->IsRanged());

  // Range setters of another type refuse.
  EXPECT_FALSE(a->SetRange_Float(0, 1));
  EXPECT_FALSE(a->SetRange_UnsignedInt(0, 1));
  a->SetValue_String("abc");
  // A string attribute accepts an unsigned range, so this range is not tied to the UnsignedInt
  // type.
  EXPECT_TRUE(a->SetRange_UnsignedInt(2, 9));

  a->SetRanged(true);
  a->SetParserFlag(true);
  // The two flags together make 3, and clearing one must leave the other's bit standing.
  EXPECT_EQ(a->GetFlags(), 3u);
  a->SetRanged(false);
  EXPECT_EQ(a->GetFlags(), uint32_t(NiShaderAttributeInfo::FLAG_PARSER));
}

// Pointers are compared as well as contents, because equal text alone would not show who owns the
// buffer.
TEST_F(ShaderAttributeInfoTest, TextsAreOwnedAndFreedWhenTheTypeChanges) {
  NiPointer<NiShaderAttributeInfo> a = new NiShaderAttributeInfo;
  const std::string source = "a rather long default text";
  a->SetValue_String(source.c_str());
  const char* text = nullptr;
  ASSERT_TRUE(a->GetValue_String(text));
  EXPECT_NE(text, source.c_str());
  EXPECT_STREQ(text, source.c_str());
  const char* first = text;
  a->SetValue_String("short");  // fits: same buffer
  a->GetValue_String(text);
  // The pointer read earlier now shows the new text. What the getter hands out is the attribute's
  // own buffer, so a caller who needs the old text must copy it before the next set.
  EXPECT_EQ(text, first);
  EXPECT_STREQ(text, "short");

  a->SetValue_Float(2.0f);  // the text is freed (the sanitizer build sees a leak otherwise)
  a->SetType(Type::String);
  ASSERT_TRUE(a->GetValue_String(text));
  // True means only that the type matches. A string attribute without a text answers true with a
  // null pointer, so callers have to check both.
  EXPECT_EQ(text, nullptr);
  a->SetValue_String("");
  EXPECT_EQ(a->GetType(), Type::String);

  a->SetValue_Texture(2, "rock.dds");
  // An empty name replaces "rock.dds" and reads back as null, not as an empty string.
  a->SetValue_Texture(5, "");
  uint32_t slot = 0;
  // Starts non-null, so the null expected below can only come from the getter.
  const char* name = "x";
  ASSERT_TRUE(a->GetValue_Texture(slot, name));
  EXPECT_EQ(slot, 5u);
  EXPECT_EQ(name, nullptr);

  a->SetName("gloss");
  a->SetDescription("");
  EXPECT_STREQ(a->GetName(), "gloss");
  EXPECT_EQ(a->GetDescription(), nullptr);
}

TEST_F(ShaderAttributeInfoTest, ArraysCopyTheirDataAndRanges) {
  NiPointer<NiShaderAttributeInfo> a = new NiShaderAttributeInfo;
  const float data[6] = {1, 2, 3, 4, 5, 6};
  // The size is that of one element in bytes: 12 x 2 = 24 bytes for two Float3 values.
  ASSERT_TRUE(a->SetValue_Array(data, Type::Float3, 12, 2));
  Type type;
  uint32_t size = 0, count = 0;
  ASSERT_TRUE(a->GetArrayInfo(type, size, count));
  EXPECT_EQ(type, Type::Float3);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(count, 2u);
  float out[6] = {};
  // One byte less than the 24 held is refused.
  EXPECT_FALSE(a->GetArrayData(out, 23));
  ASSERT_TRUE(a->GetArrayData(out, 24));
  EXPECT_EQ(0, std::memcmp(out, data, sizeof out));

  // The same size keeps the buffer; a larger one replaces it.
  const void* buffer = a->GetArrayBuffer();
  const float other[6] = {6, 5, 4, 3, 2, 1};
  ASSERT_TRUE(a->SetValue_Array(other, Type::Float3, 12, 2));
  EXPECT_EQ(a->GetArrayBuffer(), buffer);
  ASSERT_TRUE(a->GetArrayData(out, 24));
  EXPECT_EQ(out[0], 6.0f);

  // Ranges are arrays of element size x count bytes (the sanitizer build catches an overread);
  // setting them again frees the old ones, a missing bound clears both.
  const float low[6] = {0, 0, 0, 0, 0, 0};
  const float high[6] = {9, 9, 9, 9, 9, 9};
  // The element size and the count both have to match the held array of 12 x 2; here the count
  // differs, in the next call the size.
  EXPECT_FALSE(a->SetArrayRange(12, 3, low, high));
  EXPECT_FALSE(a->SetArrayRange(4, 2, low, high));
  ASSERT_TRUE(a->SetArrayRange(12, 2, low, high));
  // The bounds are swapped on the second call, so the later comparison of min with high shows that
  // the new pair replaced the first.
  ASSERT_TRUE(a->SetArrayRange(12, 2, high, low));
  const void* min = nullptr;
  const void* max = nullptr;
  ASSERT_TRUE(a->GetArrayRange(min, max));
  ASSERT_TRUE(min && max);
  EXPECT_EQ(0, std::memcmp(min, high, sizeof high));
  EXPECT_EQ(0, std::memcmp(max, low, sizeof low));
  ASSERT_TRUE(a->SetArrayRange(12, 2, low, nullptr));
  a->GetArrayRange(min, max);
  EXPECT_EQ(min, nullptr);
  EXPECT_EQ(max, nullptr);

  // A size that does not fit 32 bits is refused and the held array stays.
  EXPECT_FALSE(a->SetValue_Array(data, Type::Float, 0x10000, 0x10000));
  // 0x10000 x 0x10000 is 2^32, which wraps to 0 in 32 bits. The product therefore has to be
  // checked before the old array is let go, or it would be replaced by an empty one.
  ASSERT_TRUE(a->GetArrayInfo(type, size, count));
  EXPECT_EQ(count, 2u);
  ASSERT_TRUE(a->GetArrayData(out, 24));
  EXPECT_EQ(out[0], 6.0f);
}

// The copy must match its source in value, flags, texts and ranges, and yet share no buffer with
// it.
TEST_F(ShaderAttributeInfoTest, CopyTakesValueAndRangeOfEveryType) {
  const float f[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const float lo[4] = {-1, -2, -3, -4};
  const float hi[4] = {8, 9, 10, 11};
  for (const Getter& g : AllGetters()) {
    NiPointer<NiShaderAttributeInfo> source = new NiShaderAttributeInfo;
    source->SetName("name");
    source->SetDescription("what it is");
    SetOf(*source, g.type);
    source->SetParserFlag(true);
    // All range setters are tried and their results ignored, since those that do not suit the held
    // type decline. The checks below ask the source first and skip a range it does not have.
    source->SetRange_Float4(lo, hi);
    source->SetRange_ColorRGBA(lo, hi);
    source->SetRange_UnsignedInt(2, 5);
    source->SetArrayRange(16, 4, f, f);
    NiPointer<NiShaderAttributeInfo> copy = new NiShaderAttributeInfo;
    // The target already holds a value of another type with a text of its own, so CopyFrom has to
    // replace it and not just fill an empty object.
    copy->SetValue_Texture(1, "old.dds");
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->GetType(), g.type);
    EXPECT_EQ(copy->GetFlags(), source->GetFlags());
    EXPECT_STREQ(copy->GetName(), "name");
    EXPECT_STREQ(copy->GetDescription(), "what it is");
    alignas(8) float a[20];
    alignas(8) float b[20];
    // A getter writes only as many bytes as its type has. Zeroing both buffers makes the rest
    // equal for the comparison over all 80 bytes.
    std::memset(a, 0, sizeof a);
    std::memset(b, 0, sizeof b);
    ASSERT_TRUE(g.get(*source, a));
    ASSERT_TRUE(g.get(*copy, b));
    if (g.type == Type::String) {
      EXPECT_STREQ(*reinterpret_cast<const char**>(b), "text");
      // Equal text at a different address: the copy has its own string.
      EXPECT_NE(*reinterpret_cast<const char**>(b), *reinterpret_cast<const char**>(a));
    } else {
      EXPECT_EQ(0, std::memcmp(a, b, sizeof a)) << int(g.type);
    }
    float sl[4] = {}, sh[4] = {}, cl[4] = {}, ch[4] = {};
    if (source->GetRange_Floats(sl, sh)) {
      ASSERT_TRUE(copy->GetRange_Floats(cl, ch));
      EXPECT_EQ(0, std::memcmp(sl, cl, sizeof sl));
      EXPECT_EQ(0, std::memcmp(sh, ch, sizeof sh));
    }
    uint32_t umin = 0, umax = 0;
    if (source->GetRange_UnsignedInt(umin, umax)) {
      ASSERT_TRUE(copy->GetRange_UnsignedInt(umin, umax));
      EXPECT_EQ(umin, 2u);
      EXPECT_EQ(umax, 5u);
    }
    if (g.type == Type::Array) {
      EXPECT_NE(copy->GetArrayBuffer(), source->GetArrayBuffer());
      const void* min = nullptr;
      const void* max = nullptr;
      ASSERT_TRUE(copy->GetArrayRange(min, max));
      ASSERT_TRUE(min && max);
      EXPECT_EQ(0, std::memcmp(min, f, 64));
    }
    if (g.type == Type::Texture) {
      uint32_t slot = 0;
      const char* name = nullptr;
      copy->GetValue_Texture(slot, name);
      EXPECT_STREQ(name, "stone.dds");
    }
  }
}

// Sizes are in bytes, for example nine floats give 36 for Matrix3. Texts, textures and arrays have
// no fixed size and report 0, as do Matrix3x4 and the values 12 and 15.
TEST_F(ShaderAttributeInfoTest, ValueSizes) {
  const std::pair<Type, uint32_t> sizes[] = {
      {Type::Undefined, 0}, {Type::Bool, 1},     {Type::String, 0},   {Type::UnsignedInt, 4}, {Type::Float, 4},
      {Type::Float2, 8},    {Type::Float3, 12},  {Type::Float4, 16},  {Type::Matrix3, 36},    {Type::Matrix4, 64},
      {Type::Color, 16},    {Type::Texture, 0},  {Type(12), 0},       {Type::Matrix3x4, 0},   {Type::Array, 0},
      {Type(15), 0},
  };
  for (const auto& [type, size] : sizes) EXPECT_EQ(NiShaderAttributeInfo::GetValueSize(type), size) << int(type);
}

TEST_F(ShaderAttributeInfoTest, FloatArrayCountsNonZeroValues) {
  NiTPrimitiveArray<float> a(4);
  ASSERT_TRUE(a.SetAt(2, 0.0f));
  // The size is the highest index written plus one, even for a zero value, while the effective
  // size counts only the entries that are not zero.
  EXPECT_EQ(a.GetSize(), 3u);
  EXPECT_EQ(a.GetEffectiveSize(), 0u);
  a.SetAt(1, 2.0f);
  a.SetAt(2, 2.0f);
  EXPECT_EQ(a.GetEffectiveSize(), 2u);
  a.SetAt(1, 0.0f);
  // Overwriting 2.0 with zero takes one off the count, so SetAt has to look at the old value as
  // well as the new one.
  EXPECT_EQ(a.GetEffectiveSize(), 1u);
  EXPECT_FALSE(a.SetAt(4, 1.0f));  // the capacity does not grow here

  // Shrinking below the used size drops the entries beyond; the kept ones stay.
  a.SetAt(0, 5.0f);
  // The entries are 5, 0 and 2 here. Cutting to two drops the 2, so the effective size falls from
  // 2 to 1.
  ASSERT_TRUE(a.SetSize(2));
  EXPECT_EQ(a.GetSize(), 2u);
  EXPECT_EQ(a.GetEffectiveSize(), 1u);
  EXPECT_EQ(a.GetAt(0), 5.0f);
  ASSERT_TRUE(a.SetSize(6));
  EXPECT_EQ(a.GetAllocatedSize(), 6u);
  // Index 5 was never written, so this reads the base pointer directly to show that grown room is
  // zeroed.
  EXPECT_EQ(a.GetBase()[5], 0.0f);
  ASSERT_TRUE(a.SetSize(0));
  EXPECT_EQ(a.GetBase(), nullptr);
  EXPECT_EQ(a.GetSize(), 0u);
  EXPECT_EQ(a.GetEffectiveSize(), 0u);
}

}  // namespace
