/*
 * Checks render properties as loaded from blocks of old and new versions and as created in memory.
 * A table pairs a function that writes a block's fields with one that checks the resulting object,
 * and the same check runs on the loaded object, its resaved copy and its clone. The other tests
 * cover saved sizes, equality, material revisions, default states and viewer texts. One test shuts
 * the engine down and starts it again, leaving it started at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

using namespace rendertest;

namespace {

class PropertyTest : public RenderTest {};

// The texts are copied into strings, so the result outlives the viewer array, which is destroyed
// on return.
std::vector<std::string> ViewerTexts(NiObject* object) {
  NiViewerTextArray texts;
  object->GetViewerStrings(&texts);
  std::vector<std::string> out;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) out.emplace_back(texts.GetAt(i));
  return out;
}

// Matches a whole line exactly, including case and spacing; part of a line is not enough.
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// A property block of a given version, its fields after the named-object part, and what
// the loaded object must show. Each one also saves newest, reloads equal and clones equal.
struct BlockCase {
  // Names the case in failure messages through SCOPED_TRACE.
  const char* what;
  uint32_t version;
  const char* type;
  // Writes only what follows the named-object part, in file order; the test has already written
  // that part.
  std::function<void(NifBlockWriter&)> fields;
  // Called three times on different objects, so it must not change what it is given or expect
  // something only the first load has.
  std::function<void(NiObject*)> check;
};

TEST_F(PropertyTest, BlocksLoadInEveryFormSaveNewestAndClone) {
  // kOld and kOldest stand for forms with separate fields where a property has them; kNew is the
  // form in which those fields are packed into the flag word.
  const uint32_t kOld = Version(20, 0, 0, 5);
  const uint32_t kOldest = Version(10, 1, 0, 0);
  const uint32_t kNew = Version(20, 3, 0, 9);
  const BlockCase cases[] = {
      {"alpha 0x2001", kNew, "NiAlphaProperty", [](NifBlockWriter& w) { w.U16(0x2001).U8(128); },
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiAlphaProperty>(o);
         ASSERT_NE(p, nullptr);
         // 0x2001 has bits 0 and 13 set: blending and no sorter. The source blend bits in between
         // are clear, which reads as ALPHA_ONE.
         EXPECT_TRUE(p->GetAlphaBlending());
         EXPECT_TRUE(p->GetNoSorter());
         EXPECT_FALSE(p->GetAlphaTesting());
         EXPECT_EQ(p->GetSrcBlendMode(), NiAlphaProperty::ALPHA_ONE);
         EXPECT_EQ(p->GetTestRef(), 128);
       }},
      {"alpha oldest", kOldest, "NiAlphaProperty", [](NifBlockWriter& w) { w.U16(0x12ED).U8(7); },
       [](NiObject* o) {
         auto* p = static_cast<NiAlphaProperty*>(o);
         // The test mode sits in bits 10 to 12: 0x12ED >> 10 is 4, TEST_GREATER.
         EXPECT_EQ(p->GetTestMode(), NiAlphaProperty::TEST_GREATER);
         // The destination blend sits in bits 5 to 8: (0x12ED >> 5) & 15 is 7.
         EXPECT_EQ(p->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
       }},
      {"stencil 20.0.0.5", kOld, "NiStencilProperty",
       [](NifBlockWriter& w) { w.U8(1).U32(7).U32(3).U32(0xFF).U32(1).U32(2).U32(5).U32(2); },
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiStencilProperty>(o);
         ASSERT_NE(p, nullptr);
         EXPECT_TRUE(p->GetStencilOn());
         // The old form stores on, function, reference, mask, fail, z-fail, pass and draw mode in
         // that order; distinct values show that no two are exchanged.
         EXPECT_EQ(p->GetStencilFunction(), 7u);
         EXPECT_EQ(p->GetStencilPassAction(), 5u);
         EXPECT_EQ(p->GetStencilFailAction(), 1u);
         EXPECT_EQ(p->GetStencilPassZFailAction(), 2u);
         EXPECT_EQ(p->GetDrawMode(), uint32_t(NiStencilProperty::DRAW_CW));
         EXPECT_EQ(p->GetStencilReference(), 3u);
         EXPECT_EQ(p->GetStencilMask(), 0xFFu);
         // The separate fields end up packed into one word: 0x7000 + 0x0800 + 0x0280 + 0x0020 +
         // 0x0002 + 1 = 0x7AA3. Reference and mask stay outside it.
         EXPECT_EQ(p->GetFlags(), (7 << 12) | (2 << 10) | (5 << 7) | (2 << 4) | (1 << 1) | 1);
       }},
      {"stencil old fields wider than their bits", kOld, "NiStencilProperty",
       [](NifBlockWriter& w) { w.U8(0).U32(0xFFFFFFF2).U32(0).U32(0).U32(0xFFFFFFF9).U32(0).U32(0xFFFF0000).U32(7); },
       [](NiObject* o) {
         auto* p = static_cast<NiStencilProperty*>(o);
         EXPECT_FALSE(p->GetStencilOn());
         // Each value is cut to its field's width: 0xFFFFFFF2 & 7 = 2, 0xFFFFFFF9 & 7 = 1, and 7 &
         // 3 = 3 for the draw mode. Uncut, the high bits would spill into the neighbouring fields
         // of the flag word.
         EXPECT_EQ(p->GetStencilFunction(), 2u);
         EXPECT_EQ(p->GetStencilFailAction(), 1u);
         EXPECT_EQ(p->GetStencilPassZFailAction(), 0u);
         EXPECT_EQ(p->GetStencilPassAction(), 0u);
         EXPECT_EQ(p->GetDrawMode(), 3u);
       }},
      {"stencil 20.3.0.9", kNew, "NiStencilProperty", [](NifBlockWriter& w) { w.U16(0x4181).U32(9).U32(0xF0); },
       [](NiObject* o) {
         auto* p = static_cast<NiStencilProperty*>(o);
         EXPECT_TRUE(p->GetStencilOn());
         // 0x4181 >> 12 is 4, TEST_GREATER; bit 0 turns the stencil on.
         EXPECT_EQ(p->GetStencilFunction(), uint32_t(NiStencilProperty::TEST_GREATER));
         EXPECT_EQ(p->GetStencilReference(), 9u);
       }},
      {"z-buffer 20.0.0.5", kOld, "NiZBufferProperty", [](NifBlockWriter& w) { w.U16(0x0003).U32(0xFFFFFFF7); },
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiZBufferProperty>(o);
         ASSERT_NE(p, nullptr);
         EXPECT_TRUE(p->GetZBufferTest());
         EXPECT_TRUE(p->GetZBufferWrite());
         // The separate function field is cut to three bits, 0xFFFFFFF7 & 7 = 7, and placed at bit
         // 2: 0x1C with the stored 0x03 makes 0x1F.
         EXPECT_EQ(p->GetTestFunction(), 7u);
         EXPECT_EQ(p->GetFlags(), 0x1F);  // nothing past bit 5
       }},
      {"z-buffer 20.3.0.9", kNew, "NiZBufferProperty", [](NifBlockWriter& w) { w.U16(0x0009); },
       [](NiObject* o) {
         auto* p = static_cast<NiZBufferProperty*>(o);
         EXPECT_TRUE(p->GetZBufferTest());
         EXPECT_FALSE(p->GetZBufferWrite());
         // In 0x0009 bit 0 is the test, bit 1 (clear) the write, and 9 >> 2 = 2 the function.
         EXPECT_EQ(p->GetTestFunction(), uint32_t(NiZBufferProperty::TEST_EQUAL));
       }},
      {"vertex colour 10.2.0.0", Version(10, 2, 0, 0), "NiVertexColorProperty",
       [](NifBlockWriter& w) { w.U16(0x0010).U32(2).U32(0xFFFFFFFE); },
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiVertexColorProperty>(o);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->GetSourceMode(), uint32_t(NiVertexColorProperty::SOURCE_AMB_DIFF));
         EXPECT_EQ(p->GetLightingMode(), uint32_t(NiVertexColorProperty::LIGHTING_E));
         // Source 2 at bit 4 gives 0x20, and lighting 0xFFFFFFFE & 1 = 0 adds nothing. The old
         // word's 0x10 is replaced, not merged; merging would give 0x30.
         EXPECT_EQ(p->GetFlags(), 0x20);
       }},
      {"vertex colour 20.3.0.9", kNew, "NiVertexColorProperty", [](NifBlockWriter& w) { w.U16(0x0018); },
       [](NiObject* o) {
         auto* p = static_cast<NiVertexColorProperty*>(o);
         // 0x18 splits into 1 at bit 4 for the source and 1 at bit 3 for the lighting.
         EXPECT_EQ(p->GetSourceMode(), uint32_t(NiVertexColorProperty::SOURCE_EMISSIVE));
         EXPECT_EQ(p->GetLightingMode(), uint32_t(NiVertexColorProperty::LIGHTING_E_A_D));
       }},
      {"material", kOldest, "NiMaterialProperty",
       [](NifBlockWriter& w) {
         // Fourteen floats: four colours of three, then shineness and alpha. Ambient is the first
         // colour and emittance the fourth, so the checks cover both ends of the run.
         for (float f : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 12.0f, 0.25f}) w.F32(f);
       },
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiMaterialProperty>(o);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(p->GetAmbientColor(), (NiColor{0.1f, 0.2f, 0.3f}));
         EXPECT_EQ(p->GetEmittance(), (NiColor{1.0f, 1.1f, 1.2f}));
         EXPECT_FLOAT_EQ(p->GetShineness(), 12.0f);
         EXPECT_FLOAT_EQ(p->GetAlpha(), 0.25f);
       }},
      {"shade flat", kNew, "NiShadeProperty", [](NifBlockWriter& w) { w.U16(0x0002); },
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiShadeProperty>(o);
         ASSERT_NE(p, nullptr);
         // Only bit 0 means smooth; bit 1 has no effect on it but is still kept in the flags.
         EXPECT_FALSE(p->GetSmooth());
         EXPECT_EQ(p->GetFlags(), 0x0002);
       }},
      {"dither", kOldest, "NiDitherProperty", [](NifBlockWriter& w) { w.U16(0x0001); },
       [](NiObject* o) { EXPECT_TRUE(static_cast<NiDitherProperty*>(o)->GetDithering()); }},
      {"specular", kOld, "NiSpecularProperty", [](NifBlockWriter& w) { w.U16(0x0001); },
       [](NiObject* o) { EXPECT_TRUE(static_cast<NiSpecularProperty*>(o)->GetSpecular()); }},
      {"wireframe", kNew, "NiWireframeProperty", [](NifBlockWriter& w) { w.U16(0x0001); },
       [](NiObject* o) { EXPECT_TRUE(static_cast<NiWireframeProperty*>(o)->GetWireframe()); }},
      {"fog 0x0005", kNew, "NiFogProperty", [](NifBlockWriter& w) { w.U16(0x0005).F32(250.0f).F32(0.5f).F32(0.25f).F32(1.0f); },
       [](NiObject* o) {
         auto* p = NiDynamicCast<NiFogProperty>(o);
         ASSERT_NE(p, nullptr);
         EXPECT_TRUE(p->GetFog());
         // 0x0005 is fog on in bit 0 and 5 >> 1 = 2 as the function.
         EXPECT_EQ(p->GetFogFunction(), uint32_t(NiFogProperty::FOG_VERTEX_ALPHA));
         EXPECT_FLOAT_EQ(p->GetDepth(), 250.0f);
         EXPECT_EQ(p->GetFogColor(), (NiColor{0.5f, 0.25f, 1.0f}));
       }},
      {"renderer specific", kOldest, "NiRendererSpecificProperty", [](NifBlockWriter&) {},
       [](NiObject* o) { EXPECT_NE(NiDynamicCast<NiRendererSpecificProperty>(o), nullptr); }},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    NifFileLayout f = OneBlockFile(c.version, c.type);
    f.strings = {"prop"};
    NifBlockWriter w(f);
    // The name is given as string 0, "prop", which GetName must return below.
    w.NamedPart(0, {});
    c.fields(w);
    f.blocks[0].bytes = w.Bytes();
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
    ASSERT_EQ(in.GetObjectCount(), 1u);
    NiObject* loaded = in.GetObjectAt(0);
    c.check(loaded);
    EXPECT_STREQ(static_cast<NiObjectNET*>(loaded)->GetName().c_str(), "prop");
    NiPointer<NiObject> again = Resave(loaded);
    ASSERT_NE(again, nullptr);
    // The old form and the newest form must compare equal, which proves that the conversion on
    // load loses nothing that equality looks at.
    EXPECT_TRUE(loaded->IsEqual(again));
    c.check(again);
    NiPointer<NiObject> clone = CloneExact(loaded);
    // Ruling out the same pointer matters, since an object is trivially equal to itself.
    ASSERT_NE(clone.Get(), loaded);
    EXPECT_TRUE(loaded->IsEqual(clone));
    c.check(clone);
  }
}

TEST_F(PropertyTest, NewestFormsAreTheOnlyOnesWritten) {
  // Old stencil, z-buffer and vertex-colour blocks come back in the flag-word form alone.
  NiStencilPropertyPtr stencil = new NiStencilProperty;
  NiZBufferPropertyPtr zbuffer = new NiZBufferProperty;
  NiVertexColorPropertyPtr color = new NiVertexColorProperty;
  // Sizes are found by subtraction: the empty file takes away the fixed header, and a property
  // with no fields of its own takes away the cost shared by every named object.
  const size_t empty = Save({}).size();
  const size_t bare = Save({new NiRendererSpecificProperty}).size() - empty;
  const auto size = [&](NiObject* o) { return Save({o}).size() - empty - bare; };
  // Each adds its type name to the header beside its own fields; compare the fields only.
  EXPECT_EQ(size(stencil), 2u + 4 + 4 + std::strlen("NiStencilProperty") - std::strlen("NiRendererSpecificProperty"));
  // The flag word is 2 bytes and the type names differ by 17 - 26 = -9, so the sum is below zero
  // and wraps in size_t. Both sides wrap alike, so the comparison still holds.
  EXPECT_EQ(size(zbuffer), 2u + std::strlen("NiZBufferProperty") - std::strlen("NiRendererSpecificProperty"));
  EXPECT_EQ(size(color), 2u + std::strlen("NiVertexColorProperty") - std::strlen("NiRendererSpecificProperty"));
}

TEST_F(PropertyTest, EqualityComparesOnlyTheMeaningfulBits) {
  NiShadePropertyPtr flat = new NiShadeProperty;
  flat->SetFlags(0x0002);
  NiShadePropertyPtr otherFlat = new NiShadeProperty;
  // Differs from 0x0002 in bit 1 alone, so the two flat properties are equal; the default has bit
  // 0 set and is not.
  otherFlat->SetFlags(0x0000);
  EXPECT_FALSE(flat->IsEqual(NiPropertyState::GetDefaultProperty(NiProperty::SHADE)));
  EXPECT_TRUE(flat->IsEqual(otherFlat));

  NiAlphaPropertyPtr a = new NiAlphaProperty;
  NiAlphaPropertyPtr b = new NiAlphaProperty;
  b->SetFlags(uint16_t(a->GetFlags() | 0x8000));  // bit 15 is not compared
  EXPECT_TRUE(a->IsEqual(b));
  b->SetNoSorter(true);
  EXPECT_FALSE(a->IsEqual(b));

  NiFogPropertyPtr fogA = new NiFogProperty;
  NiFogPropertyPtr fogB = new NiFogProperty;
  fogB->SetFogFunction(NiFogProperty::FOG_RANGE_SQ);
  EXPECT_FALSE(fogA->IsEqual(fogB));

  // Materials compare their colours only, not indices and revisions.
  NiMaterialPropertyPtr m1 = new NiMaterialProperty;
  NiMaterialPropertyPtr m2 = new NiMaterialProperty;
  // Moving alpha away and back leaves the values as they were but raises the revision twice,
  // giving equal materials with different revisions.
  m2->SetAlpha(0.5f);
  m2->SetAlpha(1.0f);
  EXPECT_NE(m1->GetRevisionID(), m2->GetRevisionID());
  EXPECT_NE(m1->GetIndex(), m2->GetIndex());
  EXPECT_TRUE(m1->IsEqual(m2));
}

TEST_F(PropertyTest, MaterialIndicesAndRevisions) {
  NiMaterialPropertyPtr a = new NiMaterialProperty;
  NiMaterialPropertyPtr b = new NiMaterialProperty;
  // The indices are consecutive because no other material is created between the two.
  EXPECT_EQ(b->GetIndex(), a->GetIndex() + 1);
  EXPECT_EQ(a->GetRevisionID(), 1u);
  a->SetDiffuseColor(NiColor{1, 0, 0});
  a->SetShineness(8.0f);
  // A new material starts at revision 1 and each setter call adds one: 1 + 2 = 3.
  EXPECT_EQ(a->GetRevisionID(), 3u);
  NiPointer<NiMaterialProperty> clone = static_cast<NiMaterialProperty*>(a->CloneDefault());
  // The clone copies the colours but counts as a new material, with its own revision and a fresh,
  // higher index.
  EXPECT_EQ(clone->GetRevisionID(), 1u);
  EXPECT_GT(clone->GetIndex(), b->GetIndex());
  EXPECT_EQ(clone->GetDiffuseColor(), (NiColor{1, 0, 0}));
}

TEST_F(PropertyTest, NewStatesHoldTheDefaults) {
  NiPropertyStatePtr state = new NiPropertyState;
  for (int32_t type = 0; type < NiProperty::MAX_TYPES; ++type) {
    NiProperty* p = state->GetProperty(type);
    ASSERT_NE(p, nullptr) << type;
    EXPECT_EQ(p->GetType(), type);
    // The same pointer, not an equal copy: a new state shares the default objects, so changing a
    // property obtained this way would change the default for every state that uses it.
    EXPECT_EQ(p, NiPropertyState::GetDefaultProperty(type));
  }
  // 0x00EC packs source blend 6 at bit 1 and destination blend 7 at bit 5, 0x0C + 0xE0, with
  // blending and testing off.
  EXPECT_EQ(static_cast<NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA))->GetFlags(), 0x00EC);
  auto* stencil = static_cast<NiStencilProperty*>(state->GetProperty(NiProperty::STENCIL));
  // Function 4 at bit 12 and pass action 3 at bit 7: 0x4000 + 0x0180, with the on bit clear.
  EXPECT_EQ(stencil->GetFlags(), 0x4180);
  EXPECT_EQ(stencil->GetStencilMask(), 0xFFFFFFFFu);
  // 1 for the test, 2 for the write and function 3 at bit 2, 12, add up to 15.
  EXPECT_EQ(static_cast<NiZBufferProperty*>(state->GetProperty(NiProperty::ZBUFFER))->GetFlags(), 15);
  EXPECT_EQ(static_cast<NiVertexColorProperty*>(state->GetProperty(NiProperty::VERTEX_COLOR))->GetFlags(), 8);
  EXPECT_TRUE(static_cast<NiShadeProperty*>(state->GetProperty(NiProperty::SHADE))->GetSmooth());
  EXPECT_FALSE(static_cast<NiSpecularProperty*>(state->GetProperty(NiProperty::SPECULAR))->GetSpecular());
  auto* fog = static_cast<NiFogProperty*>(state->GetProperty(NiProperty::FOG));
  EXPECT_FALSE(fog->GetFog());
  EXPECT_FLOAT_EQ(fog->GetDepth(), 1.0f);
  auto* material = static_cast<NiMaterialProperty*>(state->GetProperty(NiProperty::MATERIAL));
  EXPECT_EQ(material->GetAmbientColor(), (NiColor{0.5f, 0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(material->GetShineness(), 4.0f);
  auto* texturing = static_cast<NiTexturingProperty*>(state->GetProperty(NiProperty::TEXTURING));
  EXPECT_EQ(texturing->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_MODULATE));
  EXPECT_EQ(texturing->GetBaseMap(), nullptr);
}

TEST_F(PropertyTest, EngineStartRegistersTheRenderClassesEveryTime) {
  const char* names[] = {"NiAlphaProperty", "NiDitherProperty", "NiFogProperty", "NiMaterialProperty",
                         "NiPalette", "NiPersistentSrcTextureRendererData", "NiPixelData",
                         "NiRendererSpecificProperty", "NiShadeProperty", "NiSourceTexture", "NiSourceCubeMap",
                         "NiSpecularProperty", "NiStencilProperty", "NiTexturingProperty",
                         "NiVertexColorProperty", "NiWireframeProperty", "NiZBufferProperty"};
  // The second round shows that classes are registered again on a restart, not just on the first
  // start of the process.
  for (int round = 0; round < 2; ++round) {
    for (const char* name : names) {
      NiCreateFunction create = NiObjectFactory::GetCreateFunction(name);
      ASSERT_NE(create, nullptr) << name;
      // Held inside the loop body, so each object is released before the shutdown below.
      NiPointer<NiObject> object = create();
      EXPECT_STREQ(object->GetClassInfo()->GetName(), name);
    }
    EXPECT_NE(NiImageFileReader::GetInstance(), nullptr);
    // Shutdown has to empty the factory and drop the default properties and the image reader; the
    // null checks must come before the restart, which sets them up again.
    NiEngineShutdown();
    EXPECT_EQ(NiObjectFactory::GetCreateFunction("NiAlphaProperty"), nullptr);
    EXPECT_EQ(NiPropertyState::GetDefaultProperty(NiProperty::ALPHA), nullptr);
    EXPECT_EQ(NiImageFileReader::GetInstance(), nullptr);
    // Needed both for the next round and so that the engine is running when the test body ends.
    NiEngineStartup(nullptr);
  }
}

TEST_F(PropertyTest, ViewerTexts) {
  NiStencilPropertyPtr stencil = new NiStencilProperty;
  std::vector<std::string> texts = ViewerTexts(stencil);
  EXPECT_TRUE(Has(texts, "--- NiProperty ---"));
  EXPECT_TRUE(Has(texts, "--- NiStencilProperty ---"));
  // Lines are compared letter for letter, so the spelling "Funtion" is part of what is expected.
  EXPECT_TRUE(Has(texts, "Test Funtion = TEST_GREATER"));
  EXPECT_TRUE(Has(texts, "Test Pass Action = ACTION_INCREMENT"));
  EXPECT_TRUE(Has(texts, "Draw Mode = DRAW_CCW_OR_BOTH"));
  // 7 fits the three-bit field but has no named action, so the viewer falls back to the unknown
  // text instead of reading past its names.
  stencil->SetStencilFailAction(7);
  EXPECT_TRUE(Has(ViewerTexts(stencil), "Test Fail Action = UNKNOWN!!!"));

  EXPECT_TRUE(Has(ViewerTexts(new NiZBufferProperty), "Test Function = TEST_LESSEQUAL"));
  NiAlphaPropertyPtr alpha = new NiAlphaProperty;
  texts = ViewerTexts(alpha);
  // These three lines spell out the default flags 0x00EC checked in the defaults test.
  EXPECT_TRUE(Has(texts, "m_eSrcBlend = ALPHA_SRCALPHA"));
  EXPECT_TRUE(Has(texts, "m_eDestBlend = ALPHA_INVSRCALPHA"));
  EXPECT_TRUE(Has(texts, "m_eTestMode = TEST_ALWAYS"));
  EXPECT_TRUE(Has(ViewerTexts(new NiVertexColorProperty), "Lighting Mode = LIGHTING_E_A_D"));
  NiFogPropertyPtr fog = new NiFogProperty;
  // 3 fits the function field but lies past the last named fog function.
  fog->SetFogFunction(3);
  EXPECT_TRUE(Has(ViewerTexts(fog), "Function = UNKNOWN!!!"));
  EXPECT_TRUE(Has(ViewerTexts(new NiShadeProperty), "m_bSmooth = true"));
}

}  // namespace
