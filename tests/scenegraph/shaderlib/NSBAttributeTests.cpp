// Attributes: typed values and ranges, their records, their published form; the attribute and
// object tables.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/material/NiShaderAttributeInfo.h"
#include "scenegraph/shaderlib/NSBAttributeDesc.h"
#include "scenegraph/shaderlib/NSBObjectTable.h"
#include "tests/scenegraph/shaderlib/ShaderLibTestSupport.h"

namespace nsbattributetest {

using namespace nsbtest;
using Desc = NSBAttributeDesc;

// Exercises attribute descriptors and the table that holds them, then the object table. Values go
// in through the Add and SetValue operations and are read back by the typed getters, through a
// binary record, and through the NiShaderAttributeInfo that a descriptor publishes. Array records
// are also laid out by hand, so that the reader is tested without help from the writer.
// GetNextAttribute takes no position and continues a walk that GetFirstAttribute must have begun.
class NSBAttributeTest : public ShaderLibTest {};

TEST_F(NSBAttributeTest, AddOperationsKeepNamesUniqueAndRangesByTheirRule) {
  NSBAttributeTable table;
  EXPECT_TRUE(table.AddFloat("Gloss", false, 0.5f, 0.0f, 1.0f));
  // The refused name differs only in case and carries another type. The count of 1 and the type
  // still being float show that the refusal neither adds a slot nor overwrites the first entry.
  EXPECT_FALSE(table.AddBool("GLOSS", false, true));
  EXPECT_EQ(table.GetAttributeCount(), 1u);
  EXPECT_EQ(table.GetAttributeByName("gloss")->GetType(), uint32_t(Desc::TYPE_FLOAT));

  const float zero[3] = {0, 0, 0};
  const float low[3] = {1, 2, 3};
  const float high[3] = {0, 0, 5};
  const float rgb[3] = {0.1f, 0.2f, 0.3f};
  // The expectations fit one rule: a range is kept when some component of the maximum is non-zero.
  // Count (5 to 0), Flat (-1 to 0) and Offset (maximum 0, 0) have none, while Scale keeps its
  // range through the 5 alone, though its x and y minima lie above their maxima.
  EXPECT_TRUE(table.AddUnsignedInt("Count", true, 3, 5, 0));
  EXPECT_TRUE(table.AddUnsignedInt("Level", false, 3, 1, 9));
  EXPECT_TRUE(table.AddFloat("Flat", false, 1.0f, -1.0f, 0.0f));
  EXPECT_TRUE(table.AddPoint2("Offset", false, low, low, zero));
  EXPECT_TRUE(table.AddPoint3("Scale", false, low, low, high));
  EXPECT_TRUE(table.AddColorRGB("Tint", false, rgb, low, high));
  EXPECT_TRUE(table.AddColorRGB("Plain", false, rgb));
  struct Case {
    const char* name;
    bool range, hidden;
  };
  const Case cases[] = {{"Gloss", true, false}, {"Count", false, true}, {"Level", true, false},
                        {"Flat", false, false}, {"Offset", false, false}, {"Scale", true, false},
                        {"Tint", true, false},  {"Plain", false, false}};
  for (const Case& c : cases) {
    const Desc* d = table.GetAttributeByName(c.name);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->HasRange(), c.range) << c.name;
    EXPECT_EQ(d->IsHidden(), c.hidden) << c.name;
  }
  // A colour from three floats has alpha 1.0, and so have its bounds.
  float color[4] = {};
  ASSERT_TRUE(table.GetAttributeByName("Tint")->GetValue_Color(color));
  EXPECT_EQ(color[3], 1.0f);
  // The published bounds come out as given, without sorting: red has minimum 1 and maximum 0. The
  // fourth component is filled in because only three floats were supplied.
  NiShaderAttributeInfoPtr info = table.GetAttributeByName("Tint")->CreateShaderAttributeInfo();
  float minimum[4] = {}, maximum[4] = {};
  ASSERT_TRUE(info->GetRange_Floats(minimum, maximum));
  EXPECT_EQ(minimum[0], 1.0f);
  EXPECT_EQ(minimum[3], 1.0f);
  EXPECT_EQ(maximum[2], 5.0f);
  EXPECT_EQ(maximum[3], 1.0f);

  NSBAttributeDesc* first = table.GetFirstAttribute();
  EXPECT_STREQ(first->GetName(), "Gloss");
  EXPECT_STREQ(table.GetNextAttribute()->GetName(), "Count");
}

TEST_F(NSBAttributeTest, TypeChangesReleaseWhatTheOldTypeOwned) {
  Desc d;
  const float data[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(d.SetValue_Array(data, Desc::TYPE_POINT3, 12, 2));
  float out[6] = {};
  EXPECT_FALSE(d.GetValue_Array(out, 20));  // smaller than 24 bytes
  ASSERT_TRUE(d.GetValue_Array(out, sizeof out));
  EXPECT_EQ(out[5], 6.0f);
  float f = 0;
  EXPECT_FALSE(d.GetValue_Float(f));
  d.SetValue_Float(2.0f);  // frees the array's buffers (ASan would report a leak)
  ASSERT_TRUE(d.GetValue_Float(f));
  EXPECT_EQ(f, 2.0f);
  // Setting the type alone gives an array without elements. The count starts at 9 so that the 0
  // must have been written by GetArrayInfo, and reading the value then fails however large the
  // buffer is.
  d.SetType(Desc::TYPE_ARRAY);
  uint32_t type = 0, size = 0, count = 9;
  ASSERT_TRUE(d.GetArrayInfo(type, size, count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(d.GetValue_Array(out, sizeof out));

  d.SetValue_String("long default text");
  d.SetValue_Texture(3, "textures/wave.dds");
  const char* path = nullptr;
  uint32_t index = 0;
  ASSERT_TRUE(d.GetValue_Texture(index, path));
  EXPECT_EQ(index, 3u);
  EXPECT_STREQ(path, "textures/wave.dds");
  // A getter for the wrong type returns false and leaves its output as it was, which is why text
  // is given a value beforehand.
  const char* text = "x";
  EXPECT_FALSE(d.GetValue_String(text));
  EXPECT_STREQ(text, "x");
  d.SetValue_Texture(4, "");
  ASSERT_TRUE(d.GetValue_Texture(index, path));
  EXPECT_EQ(path, nullptr);

  EXPECT_FALSE(d.SetRange_Float(0, 1));  // a texture has no float range
  d.SetValue_String("abc");
  EXPECT_TRUE(d.SetRange_UnsignedInt(1, 8));
  EXPECT_EQ(Desc::GetElementSize(4), 4u);
  EXPECT_EQ(Desc::GetElementSize(9), 64u);
  EXPECT_EQ(Desc::GetElementSize(13), 48u);
  EXPECT_EQ(Desc::GetElementSize(3), 0u);
}

// Every type through its record and back, byte for byte, and into its published form.
TEST_F(NSBAttributeTest, EveryTypeRoundTripsItsRecord) {
  const float nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  float sixteen[16];
  for (int i = 0; i < 16; ++i) sixteen[i] = float(i) * 0.5f;
  const float lo[4] = {-1, -2, -3, -4};
  const float hi[4] = {1, 2, 3, 4};
  const float elements[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  NSBAttributeTable table;
  table.AddBool("B", true, true);
  table.AddUnsignedInt("U", false, 7, 2, 9);
  table.AddFloat("F", false, 0.5f, 0.0f, 2.0f);
  table.AddPoint2("P2", false, hi, lo, hi);
  table.AddPoint3("P3", false, hi, lo, hi);
  table.AddPoint4("P4", false, hi, lo, hi);
  table.AddMatrix3("M3", false, nine);
  table.AddMatrix4("M4", false, sixteen);
  table.AddColorRGBA("C", false, hi, lo, hi);
  table.AddTexture("T", false, 2, "base.dds");
  table.AddArray("A", false, Desc::TYPE_POINT2, 2, elements);
  table.AddBool("S", false, false);
  table.GetAttributeByName("S")->SetValue_String("text");
  table.GetAttributeByName("S")->SetRanged(true);
  table.GetAttributeByName("S")->SetRange_UnsignedInt(0, 12);
  table.AddBool("Z", false, false);
  table.GetAttributeByName("Z")->SetType(12);  // kept with its header only
  table.GetAttributeByName("Z")->SetDescription("no value");

  // The offset check shows that the reader consumes exactly what the writer produced. The second
  // save shows that nothing was lost or reordered on the way, the header-only entry Z included.
  const Bytes record = Written([&](NiMemoryStream& s) { return table.SaveBinary(s); });
  NiMemoryStream in(record.data(), uint32_t(record.size()));
  NSBAttributeTable loaded;
  ASSERT_TRUE(loaded.LoadBinary(in));
  EXPECT_EQ(in.GetOffset(), record.size());
  EXPECT_EQ(Written([&](NiMemoryStream& s) { return loaded.SaveBinary(s); }), record);

  float m[16] = {};
  ASSERT_TRUE(loaded.GetAttributeByName("M3")->GetValue_Matrix3(m));
  EXPECT_EQ(std::memcmp(m, nine, sizeof nine), 0);
  NiShaderAttributeInfoPtr m3 = loaded.GetAttributeByName("M3")->CreateShaderAttributeInfo();
  float rows[9] = {};
  ASSERT_TRUE(m3->GetValue_Matrix3(rows));
  EXPECT_EQ(std::memcmp(rows, nine, sizeof nine), 0);

  NiShaderAttributeInfoPtr array = loaded.GetAttributeByName("A")->CreateShaderAttributeInfo();
  // Publishing translates the element type from the descriptor's numbering to
  // NiShaderAttributeType. Two Float2 elements of 8 bytes account for the 16 bytes of the elements
  // array.
  NiShaderAttributeType elementType{};
  uint32_t size = 0, count = 0;
  ASSERT_TRUE(array->GetArrayInfo(elementType, size, count));
  EXPECT_EQ(elementType, NiShaderAttributeType::Float2);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(count, 2u);
  NiShaderAttributeInfoPtr texture = loaded.GetAttributeByName("T")->CreateShaderAttributeInfo();
  uint32_t slot = 0;
  const char* name = nullptr;
  ASSERT_TRUE(texture->GetValue_Texture(slot, name));
  EXPECT_EQ(slot, 2u);
  EXPECT_STREQ(name, "base.dds");
  NiShaderAttributeInfoPtr hidden = loaded.GetAttributeByName("B")->CreateShaderAttributeInfo();
  EXPECT_TRUE(hidden->GetParserFlag());
  NiShaderAttributeInfoPtr text = loaded.GetAttributeByName("S")->CreateShaderAttributeInfo();
  uint32_t low = 1, high = 0;
  ASSERT_TRUE(text->GetRange_UnsignedInt(low, high));
  EXPECT_EQ(high, 12u);
  // An entry with no value to publish gives a null info, so callers must test the pointer. Its
  // description still survives the record.
  EXPECT_EQ(loaded.GetAttributeByName("Z")->CreateShaderAttributeInfo(), nullptr);
  EXPECT_STREQ(loaded.GetAttributeByName("Z")->GetDescription(), "no value");

  // Every truncation fails (the attributes read so far stay in the table).
  for (size_t n = 0; n < record.size(); ++n) {
    // Lengths run from 0 to one byte short of the whole, so the last field is cut as well as the
    // first.
    NiMemoryStream cut(record.data(), uint32_t(n));
    NSBAttributeTable partial;
    EXPECT_FALSE(partial.LoadBinary(cut)) << n;
  }
}

TEST_F(NSBAttributeTest, ArrayRecordsByHand) {
  const auto array = [](uint32_t type, uint32_t size, uint32_t flags, uint32_t count) {
    RecordBuilder b;
    // A record holds the number of attributes, then name, description, flags and type, then the
    // array's element count, element type and element size. Two elements of 16 bytes are followed
    // by 8 floats of data and, when ranged, by 8 maxima and 8 minima.
    b.U32(1).Text("A").Text("").U32(flags).U32(Desc::TYPE_ARRAY).U32(count).U32(type).U32(size);
    for (uint32_t i = 0; i < count * size / 4; ++i) b.F32(float(i));
    if (flags & Desc::FLAG_RANGE) {
      for (uint32_t i = 0; i < count * size / 4; ++i) b.F32(10.0f + i);  // maxima
      for (uint32_t i = 0; i < count * size / 4; ++i) b.F32(-10.0f - i);  // minima
    }
    return b.Bytes();
  };
  struct Case {
    Bytes record;
    bool ok;
  };
  // A Matrix4 element is refused although 64 is its proper size, so the type itself is excluded.
  // In the last record 0x40000000 elements of 4 bytes make 2^32 bytes, which is 0 in 32-bit
  // arithmetic; the record holds no data and must still fail.
  const Case cases[] = {
      {array(Desc::TYPE_FLOAT, 4, 0, 3), true},
      {array(Desc::TYPE_POINT4, 16, Desc::FLAG_RANGE, 2), true},
      {array(Desc::TYPE_MATRIX4, 64, 0, 1), false},  // element type 9
      {array(Desc::TYPE_POINT2, 12, 0, 2), false},   // a size that is not the type's
      {RecordBuilder().U32(1).Text("A").Text("").U32(0).U32(14).U32(0x40000000u).U32(4).U32(4).Bytes(), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    NiMemoryStream in(cases[i].record.data(), uint32_t(cases[i].record.size()));
    NSBAttributeTable table;
    EXPECT_EQ(table.LoadBinary(in), cases[i].ok) << i;
    if (!cases[i].ok) continue;
    EXPECT_EQ(Written([&](NiMemoryStream& s) { return table.SaveBinary(s); }), cases[i].record) << i;
  }
  // The ranged one publishes its maxima and minima from the right buffers.
  NiMemoryStream in(cases[1].record.data(), uint32_t(cases[1].record.size()));
  NSBAttributeTable table;
  ASSERT_TRUE(table.LoadBinary(in));
  NiShaderAttributeInfoPtr info = table.GetFirstAttribute()->CreateShaderAttributeInfo();
  const void* minimum = nullptr;
  const void* maximum = nullptr;
  // GetArrayRange hands out the minimum first, while the record stores the maxima first. Float 1
  // tells them apart: 10 + 1 gives the maximum 11, and -10 - 1 gives the minimum -11.
  ASSERT_TRUE(info->GetArrayRange(minimum, maximum));
  EXPECT_EQ(static_cast<const float*>(minimum)[1], -11.0f);
  EXPECT_EQ(static_cast<const float*>(maximum)[1], 11.0f);
}

TEST_F(NSBAttributeTest, ObjectNamesAreUniqueIgnoringCase) {
  NSBObjectTable table;
  EXPECT_TRUE(table.AddObject("Sun", NSBObjectTable::TYPE_DIRECTIONAL_LIGHT, 0));
  EXPECT_FALSE(table.AddObject("SUN", NSBObjectTable::TYPE_POINT_LIGHT, 1));
  EXPECT_TRUE(table.AddObject("Fog", NSBObjectTable::TYPE_FOG_MAP, 0));
  EXPECT_EQ(table.GetObjectCount(), 2u);
  ASSERT_NE(table.GetObjectByName("sun"), nullptr);
  EXPECT_EQ(table.GetObjectByName("sun")->GetType(), 3u);
  EXPECT_EQ(table.GetObjectByName("Rain"), nullptr);
  // Type names are matched whole, ignoring case: Effect_Fog is a prefix of Effect_FogMap and still
  // gives 0, the answer for an unknown name.
  EXPECT_EQ(NSBObjectTable::LookupTypeName("effect_generallight"), 1u);
  EXPECT_EQ(NSBObjectTable::LookupTypeName("Effect_FogMap"), 11u);
  EXPECT_EQ(NSBObjectTable::LookupTypeName("Effect_Fog"), 0u);
  EXPECT_EQ(NSBObjectTable::GetTypeNames().size(), 11u);
}

}  // namespace nsbattributetest
