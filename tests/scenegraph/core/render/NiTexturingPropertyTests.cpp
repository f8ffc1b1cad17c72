/*
 * Exercises the texturing property: its block format across versions, its map slots and the matrix
 * of a texture transform. The fixture builds a file with one property and its textures, while each
 * test writes the property's own fields through a callback, so it controls the version, the slots
 * and the counts. After loading, the tests check where each map landed and, in some cases, that
 * saving or cloning gives an equal property. Slots 0 to 7 have fixed uses and decals follow from
 * slot 8; older files started decals at slot 6.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "scenegraph/core/render/NiTexturingProperty.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

using namespace rendertest;

namespace {

class TexturingTest : public RenderTest {
protected:
  // A file of one texturing property (block 0) and `textures` embedded source textures
  // (blocks 1..), each with its own name.
  static NifFileLayout TexturingFile(uint32_t version, uint32_t textures,
                                     const std::function<void(NifBlockWriter&)>& fields) {
    NifFileLayout f;
    f.version = version;
    f.types = {"NiTexturingProperty", "NiSourceTexture"};
    // String 0 names the property, so texture i uses string i + 1, which is also its block number.
    // A link of n therefore leads to the texture "t(n-1).dds".
    f.strings = {"tex"};
    for (uint32_t i = 0; i < textures; ++i) f.strings.push_back("t" + std::to_string(i) + ".dds");
    f.blocks.resize(1 + textures);
    f.roots = {0};
    NifBlockWriter w(f);
    w.NamedPart(0, {});
    // The callback writes everything after the name part. Its layout must suit the version, since
    // nothing here checks it.
    fields(w);
    f.blocks[0].bytes = w.Bytes();
    for (uint32_t i = 0; i < textures; ++i) {
      NifBlockWriter t(f);
      t.NamedPart(-1, {});
      t.U8(1);  // external
      if (version >= Version(20, 1, 0, 1)) {
        t.I32(int32_t(i + 1));
      } else {
        t.Text(f.strings[i + 1]);
      }
      t.I32(-1).U32(6).U32(2).U32(3).U8(1);
      if (version >= Version(10, 1, 0, 103)) t.U8(0);
      if (version >= Version(20, 2, 0, 4)) t.U8(0);
      f.blocks[1 + i].type = 1;
      f.blocks[1 + i].bytes = t.Bytes();
    }
    return f;
  }
  // A plain map record of the version's form linking block `link`.
  static void PlainMap(NifBlockWriter& w, uint32_t version, int32_t link, uint8_t hasTransform = 0) {
    w.I32(link);
    // The packed word holds the same three values as the older words: clamp mode 3 in the top four
    // bits, filter mode 1 in the next four, and texture index 0 in the low byte.
    if (version >= Version(20, 1, 0, 2)) {
      w.U16(0x3100);
    } else {
      w.U32(3).U32(1).U32(0);
      if (version < Version(10, 3, 0, 4)) w.U16(0).U16(0);
    }
    // Passing 1 obliges the caller to write the transform's fields straight after this record.
    w.U8(hasTransform);
  }
  static const char* TextureName(NiTexturingProperty::Map* map) {
    // An absent map or texture reads as empty text, so that string checks fail cleanly instead of
    // following a null pointer.
    if (!map || !map->GetTexture()) return "";
    return static_cast<NiSourceTexture*>(map->GetTexture())->GetFilename().c_str();
  }
};

TEST_F(TexturingTest, OldDecalInSlotSixMovesToSlotEight) {
  const uint32_t v = Version(20, 0, 0, 5);
  NifFileLayout f = TexturingFile(v, 2, [&](NifBlockWriter& w) {
    w.U32(4);  // apply mode 4 is read as 2
    // Seven slots, 0 to 6: the base map first, five empty ones, then the first decal of the old
    // numbering.
    w.U32(7);
    w.U8(1);
    PlainMap(w, v, 1);
    for (int i = 1; i < 6; ++i) w.U8(0);
    w.U8(1);
    PlainMap(w, v, 2);
    w.U32(0);
  });
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* p = NiDynamicCast<NiTexturingProperty>(in.GetObjectAt(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_MODULATE));
  EXPECT_STREQ(TextureName(p->GetBaseMap()), "t0.dds");
  EXPECT_EQ(p->GetMap(6), nullptr);
  EXPECT_STREQ(TextureName(p->GetMap(8)), "t1.dds");
  EXPECT_EQ(p->GetDecalMapCount(), 1u);
  // One map besides the base is enough to set this.
  EXPECT_TRUE(p->GetMultiTexture());
  NiPointer<NiObject> again = Resave(p);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(p->IsEqual(again));
}

TEST_F(TexturingTest, OldDecalsNeverOverwriteLaterOnes) {
  // Slots 7 (the second old decal) and 8 both hold decals: both survive the move.
  const uint32_t v = Version(10, 2, 0, 0);
  NifFileLayout f = TexturingFile(v, 2, [&](NifBlockWriter& w) {
    w.U32(2);
    // Nine slots, with only 7 and 8 filled. Old decals move up by two, so 7 goes to 9 and 8 goes
    // to 10, and slot 8 stays empty because old slot 6 was.
    w.U32(9);
    for (int i = 0; i < 7; ++i) w.U8(0);
    w.U8(1);
    PlainMap(w, v, 1);
    w.U8(1);
    PlainMap(w, v, 2);
    w.U32(0);
  });
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* p = static_cast<NiTexturingProperty*>(in.GetObjectAt(0));
  EXPECT_EQ(p->GetMap(7), nullptr);
  EXPECT_EQ(p->GetMap(8), nullptr);  // no first old decal
  EXPECT_STREQ(TextureName(p->GetMap(9)), "t0.dds");
  EXPECT_STREQ(TextureName(p->GetMap(10)), "t1.dds");
  // The count covers filled decal slots only; the empty slot 8 in front of them is not included.
  EXPECT_EQ(p->GetDecalMapCount(), 2u);
}

TEST_F(TexturingTest, NewBlockWithTwoDecalsTransformsAndShaderMaps) {
  const uint32_t v = Version(20, 3, 0, 9);
  NifFileLayout f = TexturingFile(v, 4, [&](NifBlockWriter& w) {
    // The low four bits, 4, are mode 2 shifted left by one. The eight bits above them hold the
    // count, 255 here, while the block really has two decals.
    w.U16(0x0FF4);  // apply mode 2; a stale decal count that linking recounts
    w.U32(10);
    w.U8(1);
    PlainMap(w, v, 1, 1);
    // Translation, scale and rotation come first, then the method word 1, then the centre.
    w.F32(0.25f).F32(0.5f).F32(2.0f).F32(3.0f).F32(0.0f).U32(1).F32(0.5f).F32(0.5f);
    for (int i = 1; i < 5; ++i) w.U8(0);
    w.U8(1);  // bump
    PlainMap(w, v, -1);
    // A bump map adds six floats after the common part, and the luma scale is the first of them.
    w.F32(2.0f).F32(0.1f).F32(0.5f).F32(0.0f).F32(0.0f).F32(0.5f);
    w.U8(0);
    w.U8(1);  // parallax
    PlainMap(w, v, -1, 2);  // has-transform 2: no transform follows
    w.F32(0.75f);
    w.U8(1);
    PlainMap(w, v, 2);
    w.U8(1);
    PlainMap(w, v, 3);
    // Shader maps come after the ordinary ones with a count of their own. A filled slot ends with
    // the map's ID, here 77.
    w.U32(2);  // shader maps
    w.U8(0);
    w.U8(1);
    PlainMap(w, v, 4);
    w.U32(77);
  });
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* p = static_cast<NiTexturingProperty*>(in.GetObjectAt(0));
  EXPECT_EQ(p->GetDecalMapCount(), 2u);
  EXPECT_EQ(p->GetApplyMode(), 2u);
  ASSERT_NE(p->GetBaseMap()->GetTextureTransform(), nullptr);
  EXPECT_EQ(p->GetBaseMap()->GetTextureTransform()->GetMethod(), 1u);
  auto* bump = static_cast<NiTexturingProperty::BumpMap*>(p->GetMap(5));
  // The map type must be confirmed before fields of the derived type are read, because the cast
  // above checks nothing.
  ASSERT_EQ(bump->GetMapType(), uint32_t(NiTexturingProperty::MAP_BUMP));
  EXPECT_FLOAT_EQ(bump->m_fLumaScale, 2.0f);
  auto* parallax = static_cast<NiTexturingProperty::ParallaxMap*>(p->GetMap(7));
  ASSERT_EQ(parallax->GetMapType(), uint32_t(NiTexturingProperty::MAP_PARALLAX));
  EXPECT_EQ(parallax->GetTextureTransform(), nullptr);
  EXPECT_FLOAT_EQ(parallax->m_fParallaxOffset, 0.75f);
  // Decal 1 is slot 9, which links block 3 and so names "t2.dds".
  EXPECT_STREQ(TextureName(p->GetDecalMap(1)), "t2.dds");
  EXPECT_EQ(p->GetShaderArraySize(), 2u);
  EXPECT_EQ(p->GetShaderMap(0), nullptr);
  ASSERT_NE(p->GetShaderMap(1), nullptr);
  EXPECT_EQ(p->GetShaderMap(1)->m_uiID, 77u);
  EXPECT_STREQ(TextureName(p->GetShaderMap(1)), "t3.dds");

  NiPointer<NiObject> again = Resave(p);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(p->IsEqual(again));
  NiPointer<NiObject> clone = CloneExact(p);
  EXPECT_TRUE(p->IsEqual(clone));
  auto* c = static_cast<NiTexturingProperty*>(clone.Get());
  EXPECT_NE(c->GetBaseMap(), p->GetBaseMap());
  EXPECT_EQ(c->GetBaseMap()->GetTexture(), p->GetBaseMap()->GetTexture());  // textures are shared
  // A clone gets its own maps and transforms, so changing one property does not alter the other.
  // Its matrix starts out dirty and is worked out when first asked for.
  EXPECT_NE(c->GetBaseMap()->GetTextureTransform(), p->GetBaseMap()->GetTextureTransform());
  EXPECT_TRUE(c->GetBaseMap()->GetTextureTransform()->IsMatrixDirty());
  EXPECT_EQ(c->GetShaderMap(1)->m_uiID, 77u);
}

TEST_F(TexturingTest, OldMapFieldsStayInTheirBits) {
  const uint32_t v = Version(10, 1, 0, 0);
  NifFileLayout f = TexturingFile(v, 0, [&](NifBlockWriter& w) {
    w.U32(2).U32(1).U8(1);
    // Each value is wider than its field and is cut to it: 0xFFFFFFF6 keeps its low two bits, 2,
    // 0x1FF keeps 0xF, and 0x12345 keeps 0x45. Unmasked bits would spill into the neighbouring
    // field. The two 16-bit values belong to versions before 10.3.0.4.
    w.I32(-1).U32(0xFFFFFFF6).U32(0x1FF).U32(0x12345).U16(9).U16(9).U8(0);
    w.U32(0);
  });
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* map = static_cast<NiTexturingProperty*>(in.GetObjectAt(0))->GetBaseMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetClampMode(), 2u);
  EXPECT_EQ(map->GetFilterMode(), 0xFu);
  EXPECT_EQ(map->GetTextureIndex(), 0x45u);
}

TEST_F(TexturingTest, CountsPastTheLimitsOrTheBytesAreRefused) {
  const uint32_t v = Version(20, 3, 0, 9);
  struct Case {
    const char* what;
    uint32_t version;
    std::function<void(NifBlockWriter&)> fields;
  };
  // The limit is 263 slots, 8 fixed ones plus the 255 decals that an eight-bit count can hold.
  // Shader maps are refused at 264 as well, and a count larger than the remaining bytes allow is
  // refused too.
  const Case cases[] = {
      {"264 maps", v, [](NifBlockWriter& w) { w.U16(4).U32(264); for (int i = 0; i < 264; ++i) w.U8(0); w.U32(0); }},
      {"maps beyond the bytes", v, [](NifBlockWriter& w) { w.U16(4).U32(200).U8(0).U8(0); }},
      {"shader maps beyond the bytes", v, [](NifBlockWriter& w) { w.U16(4).U32(0).U32(50).U8(0); }},
      {"264 shader maps", v, [](NifBlockWriter& w) { w.U16(4).U32(0).U32(264); for (int i = 0; i < 264; ++i) w.U8(0); }},
      {"an old file of 257 decals", Version(20, 0, 0, 5),
       [](NifBlockWriter& w) {
         w.U32(2).U32(263);
         for (int i = 0; i < 263; ++i) {
           // Old decals start at slot 6, so 263 slots hold 263 - 6 = 257 of them, too many
           // although the slot count itself would pass in a new file.
           w.U8(i >= 6 ? 1 : 0);
           if (i >= 6) w.I32(-1).U32(3).U32(1).U32(0).U8(0);
         }
         w.U32(0);
       }},
  };
  for (const Case& c : cases) {
    NifFileLayout f = TexturingFile(c.version, 0, c.fields);
    NiNifStream in;
    EXPECT_FALSE(Load(in, BuildNif(f))) << c.what;
    EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << c.what;
  }
  // 255 decals are fine.
  NifFileLayout f = TexturingFile(v, 0, [](NifBlockWriter& w) {
    w.U16(4).U32(263);
    for (int i = 0; i < 263; ++i) {
      // The decals run from slot 8 to 262, which is exactly 255.
      w.U8(i >= 8 ? 1 : 0);
      if (i >= 8) w.I32(-1).U16(0x3100).U8(0);
    }
    w.U32(0);
  });
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  EXPECT_EQ(static_cast<NiTexturingProperty*>(in.GetObjectAt(0))->GetDecalMapCount(), 255u);
}

TEST_F(TexturingTest, EveryTruncationIsRefused) {
  NiTexturingPropertyPtr p = new NiTexturingProperty;
  NiTexturingProperty::Map* base = new NiTexturingProperty::Map(NiSourceTexture::CreateFromFile("a.dds"), 1);
  // The transform, the bump map and the shader map bring the optional parts into the file, so cuts
  // fall inside those as well.
  base->SetTextureTransform(new NiTextureTransform);
  p->SetMap(0, base);
  p->SetMap(5, new NiTexturingProperty::BumpMap);
  p->SetShaderMap(2, new NiTexturingProperty::ShaderMap(nullptr, 5));
  const std::vector<uint8_t> bytes = Save({p});
  NiNifStream full;
  // The complete bytes must load first; otherwise the failures below would prove nothing about the
  // cuts.
  ASSERT_TRUE(Load(full, bytes));
  // Runs from an empty file to one that lacks just its last byte.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    NiNifStream in;
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
    EXPECT_FALSE(Load(in, part)) << cut;
  }
}

TEST_F(TexturingTest, MapNamesAndShaderMapSlots) {
  struct Case {
    const char* name;
    bool found;
    uint32_t index;
  };
  const Case cases[] = {{"PARALLAX", true, 7}, {"base", true, 0},   {"Decal", true, 8},
                        {"shader", true, 9},   {"Decal1", false, 0}, {"Bumpy", false, 0}};
  // Names match in any case but only as a whole, so "Decal1" and "Bumpy" are unknown. The index is
  // checked only for names that are found.
  for (const Case& c : cases) {
    uint32_t index = 99;
    EXPECT_EQ(NiTexturingProperty::GetMapIndex(c.name, index), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(index, c.index) << c.name;
    }
  }
  EXPECT_STREQ(NiTexturingProperty::GetMapName(5).c_str(), "Bump");

  NiTexturingPropertyPtr p = new NiTexturingProperty;
  p->SetShaderMap(3, new NiTexturingProperty::ShaderMap(nullptr, 3));
  // Setting slot 3 grows the array to 3 + 1 entries, the ones before it empty.
  EXPECT_EQ(p->GetShaderArraySize(), 4u);
  p->SetShaderMap(9, nullptr);  // a null past the end is ignored
  EXPECT_EQ(p->GetShaderArraySize(), 4u);
  p->SetShaderMap(3, nullptr);
  EXPECT_EQ(p->GetShaderMap(3), nullptr);

  EXPECT_FALSE(p->GetMultiTexture());
  p->SetMap(2, new NiTexturingProperty::Map);
  // The flag follows the maps in both directions: a map outside the base slot sets it, and
  // removing that map clears it again.
  EXPECT_TRUE(p->GetMultiTexture());
  p->SetMap(2, nullptr);
  EXPECT_FALSE(p->GetMultiTexture());
}

TEST_F(TexturingTest, TransformMatrixMethods) {
  const float tu = 0.25f, tv = 0.125f, su = 2.0f, sv = 0.5f, r = 0.3f, cu = 0.5f, cv = 0.5f;
  const float c = std::cos(r), s = std::sin(r);
  struct Case {
    uint32_t method;
    float m00, m01, m10, m11, m02, m12;
  };
  // Method 0 scales, translates, then rotates about the centre: m02 is 0.9553 * -0.25 - 0.2955 *
  // -0.375 + 0.5, about 0.372. Method 1 translates with u negated, rotates the other way about the
  // centre and scales last. Method 2 scales and translates, flips v to 1 - v, then rotates the
  // other way about the centre.
  const Case cases[] = {
      {0, c * su, -s * sv, s * su, c * sv, c * (tu - cu) - s * (tv - cv) + cu, c * (tv - cv) + s * (tu - cu) + cv},
      {1, c * su, s * su, -s * sv, c * sv, su * (c * (-tu - cu) + s * (tv - cv)) + cu,
       sv * (c * (tv - cv) - s * (-tu - cu)) + cv},
      {2, c * su, -s * sv, -s * su, -c * sv, c * (tu - cu) + s * (1 - tv - cv) + cu,
       s * (cu - tu) + c * (1 - tv - cv) + cv},
  };
  for (const Case& k : cases) {
    NiTextureTransform t;
    t.SetTranslate(tu, tv);
    t.SetScale(su, sv);
    t.SetRotate(r);
    t.SetCenter(cu, cv);
    t.SetMethod(k.method);
    // The matrix is worked out here, on demand, and that clears the dirty flag; the check below
    // would not hold before this call.
    const auto& m = t.GetMatrix();
    EXPECT_FALSE(t.IsMatrixDirty());
    EXPECT_FLOAT_EQ(m[0][0], k.m00) << k.method;
    EXPECT_FLOAT_EQ(m[0][1], k.m01) << k.method;
    EXPECT_FLOAT_EQ(m[1][0], k.m10) << k.method;
    EXPECT_FLOAT_EQ(m[1][1], k.m11) << k.method;
    EXPECT_FLOAT_EQ(m[0][2], k.m02) << k.method;
    EXPECT_FLOAT_EQ(m[1][2], k.m12) << k.method;
    EXPECT_FLOAT_EQ(m[2][2], 1.0f);
  }
  // An unknown method keeps the matrix and clears the flag.
  NiTextureTransform t;
  t.SetMethod(7);
  // The matrix is still the identity it started as. Clearing the flag also means the unknown
  // method is not tried again on each call.
  EXPECT_FLOAT_EQ(t.GetMatrix()[0][0], 1.0f);
  EXPECT_FALSE(t.IsMatrixDirty());
}

}  // namespace
