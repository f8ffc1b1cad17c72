/*
 * Checks the texture effect: its file block in two versions, viewer texts, equality, cloning, type
 * names and the world values derived from its model values. The fixture writes a one-block file
 * with known numbers, loads it and compares the fields, so the file tests share one set of
 * expected values. World projection and clipping plane are derived in the update call, so tests
 * set the model values and the transform first, then update, then read the world side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/scenegraph/core/effects/EffectsTestSupport.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

namespace {

using namespace effectstest;

class TextureEffectTest : public rendertest::RenderTest {
protected:
  // One texture effect block of that version: the model projection (diagonal 2, 3, 4), its
  // translation (5, 6, 7), filter 2, clamp 1, the texture type and coordinate mode, no
  // texture, the plane flag set and the plane (0, 1, 0), 8; two legacy values when asked.
  static std::vector<uint8_t> EffectFile(uint32_t version, bool legacyValues, uint32_t type = 3, uint32_t mode = 1) {
    // A file with one type and one block, which is also the only root.
    NifFileLayout f;
    f.version = version;
    f.types = {"NiTextureEffect"};
    f.blocks.resize(1);
    f.roots = {0};
    NifBlockWriter w(f);
    EffectPart(w, f, true, {});
    for (int r = 0; r < 3; ++r) {
      // Diagonal entries are 2 + r, so 2, 3 and 4; distinct values expose a matrix read in the
      // wrong place.
      for (int c = 0; c < 3; ++c) w.F32(r == c ? float(2 + r) : 0.0f);
    }
    w.F32(5).F32(6).F32(7);
    // The defaults, type 3 and mode 1, come back as the fog map and world perspective.
    w.U32(2).U32(1).U32(type).U32(mode);
    // A link of -1 stands for no texture.
    w.I32(-1);
    w.U8(1);
    w.F32(0).F32(1).F32(0).F32(8);
    // Two 16-bit values, four bytes in all, placed at the very end of the block.
    if (legacyValues) w.U16(0xAAAA).U16(0x5555);
    f.blocks[0].bytes = w.Bytes();
    return BuildNif(f);
  }

  // Null when the load fails, when the file does not hold exactly one object or when that object
  // is not a texture effect. The smart pointer keeps the effect alive once the stream is gone.
  static NiPointer<NiTextureEffect> LoadEffect(const std::vector<uint8_t>& bytes) {
    NiNifStream in;
    if (!Load(in, bytes) || in.GetObjectCount() != 1) return nullptr;
    return NiDynamicCast<NiTextureEffect>(in.GetObjectAt(0));
  }

  // Mirrors the numbers written by the file helper with its default type and mode; a file made
  // with other arguments would not pass.
  static void ExpectFileFields(const NiTextureEffect& e) {
    EXPECT_EQ(e.GetModelProjectionMatrix().Get(1, 1), 3.0f);
    EXPECT_EQ(e.GetModelProjectionMatrix().Get(2, 2), 4.0f);
    EXPECT_EQ(e.GetModelProjectionTranslation(), (GePoint3{5, 6, 7}));
    EXPECT_EQ(e.GetTextureFilter(), 2u);
    EXPECT_EQ(e.GetTextureClamp(), 1u);
    EXPECT_EQ(e.GetTextureType(), NiTextureEffect::FOG_MAP);
    EXPECT_EQ(e.GetTextureCoordGen(), NiTextureEffect::WORLD_PERSPECTIVE);
    EXPECT_EQ(e.GetEffectTexture(), nullptr);
    EXPECT_TRUE(e.GetClippingPlaneEnable());
    EXPECT_EQ(e.GetModelClippingPlane(), (NiPlane{{0, 1, 0}, 8}));
  }

  static std::vector<std::string> Texts(NiObject* object) {
    NiViewerTextArray texts;
    object->GetViewerStrings(&texts);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < texts.GetSize(); ++i) out.push_back(texts.GetAt(i));
    return out;
  }
};

TEST_F(TextureEffectTest, NewEffectDefaults) {
  NiPointer<NiTextureEffect> e = new NiTextureEffect;
  EXPECT_EQ(e->GetEffectType(), NiDynamicEffect::TEXTURE_EFFECT);
  EXPECT_EQ(e->GetTextureClamp(), 3u);
  EXPECT_EQ(e->GetTextureFilter(), 0u);
  EXPECT_EQ(e->GetTextureType(), NiTextureEffect::PROJECTED_LIGHT);
  EXPECT_FALSE(e->GetClippingPlaneEnable());
  EXPECT_EQ(e->GetModelClippingPlane(), (NiPlane{{1, 0, 0}, 0}));
  // The world projection keeps its initial value until the first update.
  EXPECT_EQ(e->GetWorldProjectionMatrix(), GeMatrix3());
}

// Versions below 10.3.0.4 carry two discarded 16-bit values; later ones do not, and a saved
// file never does. Both load to the same effect and survive a save.
TEST_F(TextureEffectTest, FilesOldAndNewLoadTheSameFieldsAndSaveWithoutTheLegacyValues) {
  const std::vector<uint8_t> old = EffectFile(Version(10, 3, 0, 3), true);
  const std::vector<uint8_t> current = EffectFile(Version(20, 0, 0, 5), false);
  NiPointer<NiTextureEffect> fromOld = LoadEffect(old);
  NiPointer<NiTextureEffect> fromCurrent = LoadEffect(current);
  ASSERT_TRUE(fromOld);
  ASSERT_TRUE(fromCurrent);
  ExpectFileFields(*fromOld);
  ExpectFileFields(*fromCurrent);
  EXPECT_TRUE(fromOld->IsEqual(fromCurrent));

  // Without the legacy values the old file is short by four bytes: its load fails; with them
  // the new file has four bytes the block does not take.
  EXPECT_FALSE(LoadEffect(EffectFile(Version(10, 3, 0, 3), false)));

  // Saves what came from the old file and loads it again, so the fields must also survive being
  // written in the newer form.
  NiPointer<NiTextureEffect> again = LoadEffect(Save({fromOld}));
  ASSERT_TRUE(again);
  ExpectFileFields(*again);
  EXPECT_TRUE(again->IsEqual(fromOld));
}

TEST_F(TextureEffectTest, EveryTruncationOfAnEffectFileFails) {
  // Both layouts are cut at each length below the full one, so cuts inside the old trailing values
  // are covered too.
  for (const auto& bytes : {EffectFile(Version(10, 3, 0, 3), true), EffectFile(Version(20, 0, 0, 5), false)}) {
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream in;
      ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
    }
  }
}

TEST_F(TextureEffectTest, AnOutOfRangeTypeLoadsAndPrintsUnknown) {
  // Type 9 and mode 7 have no names, yet the load must accept them and keep the number as it is.
  NiPointer<NiTextureEffect> e = LoadEffect(EffectFile(Version(20, 0, 0, 5), false, 9, 7));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetTextureType(), 9);
  const std::vector<std::string> texts = Texts(e);
  // Compares whole lines, so the exact spacing and number format of the viewer texts count.
  auto has = [&](const std::string& line) { return std::find(texts.begin(), texts.end(), line) != texts.end(); };
  EXPECT_TRUE(has("--- NiTextureEffect ---"));
  EXPECT_TRUE(has("m_eTextureMode = UNKNOWN!!!"));
  EXPECT_TRUE(has("m_eCoordMode = UNKNOWN!!!"));
  // Names for the filter value 2 and the clamp value 1 from the file.
  EXPECT_TRUE(has("m_eFilter = FILTER_TRILERP"));
  EXPECT_TRUE(has("m_eClamp = CLAMP_S_WRAP_T"));
  EXPECT_TRUE(has("m_bPlaneEnable = true"));
  EXPECT_TRUE(has("m_kModelProjMat = ((2,0,0),(0,3,0),(0,0,4))"));
  EXPECT_TRUE(has("m_kModelPlane = (0,1,0), 8"));
}

TEST_F(TextureEffectTest, EqualityIgnoresTheTextureButNotThePlaneFlag) {
  NiPointer<NiTextureEffect> a = new NiTextureEffect;
  NiPointer<NiTextureEffect> b = new NiTextureEffect;
  // Only one of the two effects has a texture, and they still count as equal; the plane flag set
  // below is enough to make them differ.
  b->SetEffectTexture(NiSourceTexture::Create(new NiPixelData(2, 2, NiPixelFormatDesc::RGBA32)));
  EXPECT_TRUE(a->IsEqual(b));
  b->SetClippingPlaneEnable(true);
  EXPECT_FALSE(a->IsEqual(b));
}

TEST_F(TextureEffectTest, CloneSharesTheTextureAndRecomputesTheWorldProjection) {
  NiPointer<NiTextureEffect> e = new NiTextureEffect;
  NiSourceTexturePtr texture = NiSourceTexture::Create(new NiPixelData(2, 2, NiPixelFormatDesc::RGBA32));
  e->SetEffectTexture(texture);
  GeMatrix3 p;
  // One entry off the diagonal is enough to move the projection away from its initial value. The
  // assertion after the update confirms this, as otherwise the later check for an initial matrix
  // would prove nothing.
  p.Set(0, 1, 5.0f);
  e->SetModelProjectionMatrix(p);
  e->SetModelClippingPlane(NiPlane{{0, 0, 1}, 3});
  e->SetTranslate(GePoint3{1, 2, 3});
  e->Update(0.0f);
  ASSERT_NE(e->GetWorldProjectionMatrix(), GeMatrix3());
  NiCloningProcess process;
  NiPointer<NiTextureEffect> clone = NiDynamicCast<NiTextureEffect>(e->Clone(process));
  ASSERT_TRUE(clone);
  // The same texture object, not a copy.
  EXPECT_EQ(clone->GetEffectTexture(), texture.Get());
  // The clone starts with the source's world plane but not with its world projection, which stays
  // at the initial matrix until the clone is updated.
  EXPECT_EQ(clone->GetWorldClippingPlane(), e->GetWorldClippingPlane());
  EXPECT_EQ(clone->GetWorldProjectionMatrix(), GeMatrix3());
  clone->Update(0.0f);
  EXPECT_EQ(clone->GetWorldProjectionMatrix(), e->GetWorldProjectionMatrix());
}

// World projection by coordinate mode, for a rotated, scaled and moved effect.
TEST_F(TextureEffectTest, WorldProjectionFollowsTheCoordinateMode) {
  GeMatrix3 rotation;
  rotation.MakeZRotation(0.5f);
  GeMatrix3 p;
  p.Set(0, 0, 2.0f);
  p.Set(1, 2, -1.0f);
  const GePoint3 t{0.25f, -0.5f, 1.0f};
  // Builds an effect with the shared model values and one fixed placement, varying only mode and
  // scale, and returns it already updated.
  auto make = [&](uint32_t mode, float scale) {
    NiPointer<NiTextureEffect> e = new NiTextureEffect;
    e->SetTextureCoordGen(mode);
    e->SetModelProjectionMatrix(p);
    e->SetModelProjectionTranslation(t);
    e->SetModelClippingPlane(NiPlane{{1, 0, 0}, 2});
    e->SetRotate(rotation);
    e->SetTranslate(GePoint3{3, 4, 5});
    e->SetScale(scale);
    // Read after all setters, so the rise checked below can come only from the update.
    const uint32_t revision = e->GetRevisionID();
    e->Update(0.0f);
    EXPECT_GT(e->GetRevisionID(), revision);
    return e;
  };

  // Sphere map: the model projection is ignored.
  NiPointer<NiTextureEffect> sphere = make(NiTextureEffect::SPHERE_MAP, 1.0f);
  // Half scale and an offset of a half take the range -1 to 1 to 0 to 1: -1 gives 0 and 1 gives 1.
  EXPECT_EQ(sphere->GetWorldProjectionTranslation(), (GePoint3{0.5f, 0.5f, 0.0f}));
  // A turn about Z leaves entry (0, 2) at 0, so this expects 0; the next check has a magnitude of
  // 0.5 times sin 0.5, about 0.24. The negative factor there flips the second texture axis.
  EXPECT_EQ(sphere->GetWorldProjectionMatrix().Get(0, 0), 0.5f * rotation.Get(0, 2));
  EXPECT_EQ(sphere->GetWorldProjectionMatrix().Get(1, 0), -0.5f * rotation.Get(0, 1));
  EXPECT_EQ(sphere->GetWorldProjectionMatrix().Get(2, 2), 0.0f);

  // Scale 2 halves parallel and perspective projections, not cube maps.
  for (uint32_t mode : {0u, 1u, 3u, 4u}) {
    NiPointer<NiTextureEffect> one = make(mode, 1.0f);
    NiPointer<NiTextureEffect> two = make(mode, 2.0f);
    const bool cube = mode >= 3;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const float expected = cube ? one->GetWorldProjectionMatrix().Get(r, c)
                                    : one->GetWorldProjectionMatrix().Get(r, c) * 0.5f;
        EXPECT_FLOAT_EQ(two->GetWorldProjectionMatrix().Get(r, c), expected) << mode << r << c;
      }
    }
    if (cube) {
      EXPECT_EQ(one->GetWorldProjectionTranslation(), (GePoint3{0, 0, 0}));
    } else {
      // The world translation takes the effect's origin to the model translation.
      const GePoint3 at = one->GetWorldProjectionMatrix().Transform(GePoint3{3, 4, 5});
      const GePoint3& wt = one->GetWorldProjectionTranslation();
      EXPECT_NEAR(at.x + wt.x, t.x, 1e-5);
      EXPECT_NEAR(at.y + wt.y, t.y, 1e-5);
      EXPECT_NEAR(at.z + wt.z, t.z, 1e-5);
    }
  }

  // The plane moves with the effect: n' = R n, d' = n'.T + s d.
  NiPointer<NiTextureEffect> scaled = make(0, 2.0f);
  const GePoint3 n = rotation.Transform(GePoint3{1, 0, 0});
  EXPECT_EQ(scaled->GetWorldClippingPlane().m_kNormal, n);
  // The model constant 2 is scaled by 2 to 4, and the distance of the position along the rotated
  // normal is added to it.
  EXPECT_FLOAT_EQ(scaled->GetWorldClippingPlane().m_fConstant, n.x * 3 + n.y * 4 + n.z * 5 + 2.0f * 2.0f);
}

TEST_F(TextureEffectTest, TypeNames) {
  struct Row {
    const char* name;
    bool found;
    int32_t type;
  };
  // Lookup ignores case but needs the whole name: "FOGMAP" is found, "Fog" is not.
  for (const Row& row : {Row{"ProjectedLight", true, 0}, Row{"ProjectedShadow", true, 1}, Row{"EnvironmentMap", true, 2},
                         Row{"fogmap", true, 3}, Row{"FOGMAP", true, 3}, Row{"Fog", false, -1}, Row{"", false, -1}}) {
    // Starts at -1, so the failing rows also check that a failed lookup leaves the caller's value
    // alone.
    int32_t type = -1;
    EXPECT_EQ(NiTextureEffect::GetTypeFromName(NiInternedString(row.name), type), row.found) << row.name;
    EXPECT_EQ(type, row.type) << row.name;
  }
  EXPECT_STREQ(NiTextureEffect::GetTypeName(1).c_str(), "ProjectedShadow");
  // Outside the table: an empty name.
  EXPECT_FALSE(NiTextureEffect::GetTypeName(4).Exists());
  EXPECT_FALSE(NiTextureEffect::GetTypeName(-1).Exists());
  int32_t type = -1;
  // A default-built string handle must be refused as well, not only names missing from the table.
  EXPECT_FALSE(NiTextureEffect::GetTypeFromName(NiInternedString(), type));
}

}  // namespace
