/*
 * Follows the standard material from scene state to shader descriptors without a renderer. A Scene
 * gathers geometry, properties and effects; GenerateDescriptor condenses them into a material
 * descriptor, and GeneratePassDescriptors turns that into a vertex and a pixel descriptor for a
 * pass. The first tests cover the scene step from a table of cases, while the pass tests fill the
 * material descriptor by hand, so the two steps fail independently. The last tests check that the
 * descriptors' packed setters keep oversized values inside their own bits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/material/NiMaterialNode.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "scenegraph/material/NiStandardMaterialDescriptor.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"

namespace {

using MD = NiStandardMaterialDescriptor;
using VD = NiStandardVertexProgramDescriptor;
using PD = NiStandardPixelProgramDescriptor;
using Map = NiTexturingProperty::Map;

// The smallest concrete texture the maps can point at. Its size is arbitrary here; the descriptor
// tests depend on a map having a texture, not on what it holds.
class PlainTexture : public NiTexture {
public:
  uint32_t GetWidth() const override { return 4; }
  uint32_t GetHeight() const override { return 4; }
};

// A geometry, its property and effect states, and the effects the state points at.
struct Scene {
  // The defaults describe a geometry with normals and one texture set, but no tangent frame and no
  // vertex colours. A case changes these before Geometry() reads them.
  bool normals = true;
  // Handed on to the geometry data unchanged. Any nonzero value also makes Geometry() allocate
  // three vectors per vertex in place of one.
  uint16_t nbt = 0;
  bool colors = false;
  uint16_t sets = 1;
  // A new state already holds default properties: the table expects APPLYMODE 1 from it, and 0
  // once Clear() has emptied it.
  NiPropertyStatePtr properties = new NiPropertyState;
  NiDynamicEffectStatePtr effects = new NiDynamicEffectState;
  // Holds a reference to each effect for the life of the scene, so the raw pointers returned by
  // Add stay valid for the cases that go on to configure them.
  std::vector<NiPointer<NiDynamicEffect>> held;
  NiPointer<NiTexture> texture = new PlainTexture;
  // Borrowed from the property state, which is given the property when it is made. It stays null
  // until Texturing() is first called.
  NiTexturingProperty* texturing = nullptr;

  // Creates the texturing property on first use and installs it in the state; later calls return
  // the same one, so several maps added by a case end up together. Merely calling it is enough to
  // replace the state's own texturing property.
  NiTexturingProperty& Texturing() {
    if (!texturing) {
      texturing = new NiTexturingProperty;
      properties->SetProperty(texturing);
    }
    return *texturing;
  }
  // Index is the map's place in the texturing property and set is the texture set it reads. The
  // transform is left as constructed, because the descriptor records that there is one, not its
  // values.
  Map* AddMap(uint32_t index, uint32_t set = 0, bool transformed = false) {
    auto* map = new Map(texture, set);
    if (transformed) map->SetTextureTransform(new NiTextureTransform);
    Texturing().SetMap(index, map);
    return map;
  }
  // Takes a reference before the effect state sees the raw pointer, so the new object already has
  // an owner. Returning the concrete type lets the caller go on setting it up.
  template <class T>
  T* Add(T* effect) {
    held.emplace_back(effect);
    effects->AddEffect(effect);
    return effect;
  }
  void AddLights(uint32_t points, uint32_t directionals, uint32_t spots) {
    // Listed spots first: the descriptor still counts points, then directionals, then spots.
    for (uint32_t i = 0; i < spots; ++i) Add(new NiSpotLight);
    for (uint32_t i = 0; i < directionals; ++i) Add(new NiDirectionalLight);
    for (uint32_t i = 0; i < points; ++i) Add(new NiPointLight);
  }
  // Coords is one of the NiTextureEffect coordinate modes. Effects are appended in call order,
  // which matters where the descriptor takes only the first few.
  NiTextureEffect* AddTextureEffect(int32_t type, uint32_t coords, bool on = true, bool clipped = false) {
    auto* effect = Add(new NiTextureEffect(NiTextureEffect::TextureType(type)));
    effect->SetTextureCoordGen(coords);
    effect->SetSwitch(on);
    effect->SetClippingPlaneEnable(clipped);
    return effect;
  }

  // Builds a new one-triangle shape from the current settings on each call, so changes made to the
  // scene afterwards don't reach a shape already built.
  NiPointer<NiTriShape> Geometry() const {
    const uint16_t n = 3;
    std::vector<GePoint3> points(n);
    // With a tangent frame the array carries normals, binormals and tangents: 3 * 3 = 9 vectors
    // for the three vertices, against 3 without.
    std::vector<GePoint3> normalArray(nbt ? 3 * n : n);
    std::vector<NiColorA> colorArray(n);
    // The sets lie in one array, so two sets need 3 * 2 = 6 entries. With no sets the vector still
    // gets three, but a null pointer is passed below in its place.
    std::vector<NiTexCoord> uv(size_t(n) * (sets ? sets : 1));
    auto* data = new NiTriShapeData(n, geomtest::EngineArray(points),
                                    normals ? geomtest::EngineArray(normalArray) : nullptr,
                                    colors ? geomtest::EngineArray(colorArray) : nullptr,
                                    sets ? geomtest::EngineArray(uv) : nullptr, sets, nbt, 1,
                                    geomtest::EngineArray<uint16_t>({0, 1, 2}));
    return new NiTriShape(data);
  }
};

// Gives each test a material with its own fragment library, and a helper that runs a scene through
// it.
class StandardMaterialTest : public rendertest::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    material_ = new NiStandardMaterial(NiStandardMaterial::CreateFragmentLibrary(), false);
  }
  // The material is released before the base class tears down what was set up ahead of it.
  void TearDown() override {
    material_ = nullptr;
    RenderTest::TearDown();
  }

  // Returns what GenerateDescriptor returned, and copies the record out in either case. With
  // withEffects false the effect state is passed as null, however many effects the scene holds.
  bool Describe(Scene& scene, MD& descriptor, bool withEffects = true) {
    NiPointer<NiTriShape> geometry = scene.Geometry();
    NiDescriptorRecord record;
    const bool made = material_->GenerateDescriptor(geometry, nullptr, scene.properties,
                                                    withEffects ? scene.effects.Get() : nullptr, record);
    // GenerateDescriptor fills a plain record. Assigning through the base reference copies that
    // record into the typed descriptor, whose Get can then read the fields by name.
    static_cast<NiDescriptorRecord&>(descriptor) = record;
    return made;
  }

  NiPointer<NiStandardMaterial> material_;
};

// Each case starts from a default scene, changes it, and lists the fields that matter to it.
// Fields left out of a row are not checked.
TEST_F(StandardMaterialTest, DescriptorFieldsFromPropertiesAndEffects) {
  using Fields = std::vector<std::pair<MD::Field, uint32_t>>;
  // The build function receives a fresh Scene, so a case can't see what an earlier one set.
  struct Case {
    const char* name;
    std::function<void(Scene&)> build;
    Fields fields;
  };
  const Case cases[] = {
      {"the default properties",
       [](Scene&) {},
       {{MD::NORMAL, 1}, {MD::INPUTUVCOUNT, 1}, {MD::APPLYMODE, 1}, {MD::BASEMAPCOUNT, 0}, {MD::PERVERTEXLIGHTING, 1},
        {MD::VERTEXCOLORS, 0}, {MD::TRANSFORM, 0}, {MD::FOGTYPE, 0}, {MD::ALPHATEST, 0}}},
      {"an empty property state",
       [](Scene& s) { s.properties->Clear(); },
       {{MD::NORMAL, 1}, {MD::INPUTUVCOUNT, 0}, {MD::APPLYMODE, 0}, {MD::SPECULAR, 0}}},
      {"no normals", [](Scene& s) { s.normals = false; }, {{MD::NORMAL, 0}}},
      {"binormals and tangents", [](Scene& s) { s.nbt = 0x1000; }, {{MD::NORMAL, 2}}},
      {"a normal map forces NORMAL 2",
       [](Scene& s) {
         s.AddMap(NiTexturingProperty::BASE_INDEX);
         s.AddMap(NiTexturingProperty::NORMAL_INDEX);
       },
       {{MD::NORMAL, 2}, {MD::NORMALMAPCOUNT, 1}, {MD::BASEMAPCOUNT, 1}, {MD::NORMALMAPTYPE, 0}, {MD::INPUTUVCOUNT, 1},
        {MD::APPLYMODE, 1}}},
      {"maps need texture sets",
       [](Scene& s) {
         // The base map and its texture are present; only the geometry has no coordinates to
         // sample them with.
         s.sets = 0;
         s.AddMap(NiTexturingProperty::BASE_INDEX);
       },
       {{MD::BASEMAPCOUNT, 0}, {MD::INPUTUVCOUNT, 0}}},
      {"a map without a texture is not used",
       [](Scene& s) { s.Texturing().SetMap(NiTexturingProperty::BASE_INDEX, new Map(nullptr, 0)); },
       {{MD::BASEMAPCOUNT, 0}}},
      {"five point and three spot lights, a ninth ignored",
       [](Scene& s) {
         // Nine lights compete for eight places. Points are counted first and take 5, which leaves
         // 3 of the 4 spots, even though the spots were added to the state first.
         s.Texturing();
         s.AddLights(5, 0, 4);
       },
       {{MD::POINTLIGHTCOUNT, 5}, {MD::SPOTLIGHTCOUNT, 3}, {MD::DIRLIGHTCOUNT, 0}, {MD::PERVERTEXLIGHTING, 1}}},
      {"directional lights come between points and spots",
       [](Scene& s) {
         // The 4 points and 3 directionals use seven of the eight places, so just one of the two
         // spots fits.
         s.Texturing();
         s.AddLights(4, 3, 2);
       },
       {{MD::POINTLIGHTCOUNT, 4}, {MD::DIRLIGHTCOUNT, 3}, {MD::SPOTLIGHTCOUNT, 1}}},
      {"apply mode 0 counts no lights",
       [](Scene& s) {
         // The replace mode is stored as 0, and four lights in the state still give zero in each
         // count.
         s.Texturing().SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
         s.AddLights(2, 1, 1);
       },
       {{MD::APPLYMODE, 0}, {MD::POINTLIGHTCOUNT, 0}, {MD::DIRLIGHTCOUNT, 0}, {MD::SPOTLIGHTCOUNT, 0}}},
      {"lights without normals are dropped",
       [](Scene& s) {
         s.normals = false;
         s.Texturing();
         s.AddLights(2, 1, 0);
       },
       {{MD::POINTLIGHTCOUNT, 0}, {MD::DIRLIGHTCOUNT, 0}}},
      {"lights with a normal map light per pixel",
       [](Scene& s) {
         // The map makes the difference here: the case with five point lights and no normal map
         // keeps PERVERTEXLIGHTING at 1.
         s.AddMap(NiTexturingProperty::NORMAL_INDEX);
         s.AddLights(1, 0, 0);
       },
       {{MD::POINTLIGHTCOUNT, 1}, {MD::PERVERTEXLIGHTING, 0}}},
      {"sphere map without normals dropped",
       [](Scene& s) {
         // A sphere map is looked up by reflection, which needs a normal. The next case shows that
         // world-parallel projection does not.
         s.normals = false;
         s.AddTextureEffect(NiTextureEffect::ENVIRONMENT_MAP, NiTextureEffect::SPHERE_MAP);
       },
       {{MD::ENVMAPTYPE, 0}}},
      {"world-parallel environment kept without normals",
       [](Scene& s) {
         s.normals = false;
         s.AddTextureEffect(NiTextureEffect::ENVIRONMENT_MAP, NiTextureEffect::WORLD_PARALLEL);
       },
       {{MD::ENVMAPTYPE, 1}}},
      {"specular cube map with normals",
       [](Scene& s) { s.AddTextureEffect(NiTextureEffect::ENVIRONMENT_MAP, NiTextureEffect::SPECULAR_CUBE_MAP); },
       {{MD::ENVMAPTYPE, 5}}},
      {"switched-off environment",
       [](Scene& s) { s.AddTextureEffect(NiTextureEffect::ENVIRONMENT_MAP, NiTextureEffect::SPHERE_MAP, false); },
       {{MD::ENVMAPTYPE, 0}}},
      {"bump without environment and gloss without specular dropped",
       [](Scene& s) {
         // Both maps are set and have textures, yet neither has anything to act on: there is no
         // environment map to distort and no specular to mask.
         s.AddMap(NiTexturingProperty::BUMP_INDEX);
         s.AddMap(NiTexturingProperty::GLOSS_INDEX);
       },
       {{MD::BUMPMAPCOUNT, 0}, {MD::GLOSSMAPCOUNT, 0}}},
      {"bump and gloss with an environment map",
       [](Scene& s) {
         // One environment effect is enough to bring both maps back, the gloss map included,
         // although specular is not switched on here.
         s.AddMap(NiTexturingProperty::BUMP_INDEX);
         s.AddMap(NiTexturingProperty::GLOSS_INDEX);
         s.AddTextureEffect(NiTextureEffect::ENVIRONMENT_MAP, NiTextureEffect::SPHERE_MAP);
       },
       {{MD::BUMPMAPCOUNT, 1}, {MD::GLOSSMAPCOUNT, 1}, {MD::ENVMAPTYPE, 3}}},
      {"gloss with specular on",
       [](Scene& s) {
         s.AddMap(NiTexturingProperty::GLOSS_INDEX);
         auto* specular = new NiSpecularProperty;
         specular->SetSpecular(true);
         s.properties->SetProperty(specular);
       },
       {{MD::GLOSSMAPCOUNT, 1}, {MD::SPECULAR, 1}}},
      {"five decals give three",
       [](Scene& s) {
         // Five decal maps are installed and the property's count says five, but the descriptor
         // stops at three.
         for (uint32_t i = 0; i < 5; ++i) s.AddMap(NiTexturingProperty::DECAL_BASE + i);
         s.Texturing().SetDecalMapCount(5);
       },
       {{MD::DECALMAPCOUNT, 3}}},
      {"shader maps set the custom counts",
       [](Scene& s) {
         // The shader map index selects the matching count field directly. Using 0 and 4 shows
         // that the gap between them stays at zero and the maps are not packed together.
         s.Texturing().SetShaderMap(0, new NiTexturingProperty::ShaderMap(s.texture));
         s.Texturing().SetShaderMap(4, new NiTexturingProperty::ShaderMap(s.texture));
       },
       {{MD::CUSTOMMAP00COUNT, 1}, {MD::CUSTOMMAP01COUNT, 0}, {MD::CUSTOMMAP04COUNT, 1}}},
      {"eight sets stored as seven, parallax untouched",
       [](Scene& s) {
         // Eight would need a fourth bit, so the count is limited to 7 before it is stored. The
         // map itself can still name the eighth set, because sets are numbered from 0 and 7 fits.
         s.sets = 8;
         s.AddMap(NiTexturingProperty::BASE_INDEX, 7);
       },
       {{MD::INPUTUVCOUNT, 7}, {MD::PARALLAXMAPCOUNT, 0}, {MD::MAPUVSET00, 7}, {MD::MAPTRANSFORM00, 0}}},
      {"a set the geometry lacks reads its last set",
       [](Scene& s) {
         // With two sets the last is number 1, so requests for 5 and for 200 both become 1. The
         // limit comes from the geometry, not from the width of the field.
         s.sets = 2;
         s.AddMap(NiTexturingProperty::BASE_INDEX, 5);
         s.AddMap(NiTexturingProperty::DARK_INDEX, 200);
       },
       {{MD::MAPUVSET00, 1}, {MD::MAPUVSET01, 1}, {MD::MAPTRANSFORM00, 0}, {MD::INPUTUVCOUNT, 2}}},
      {"slots in map order with their transforms",
       [](Scene& s) {
         // Slots follow a fixed order of maps and not the order of these calls. Parallax takes
         // slot 0 with set 1, base takes slot 1 with set 0, and glow takes slot 2 with set 2; the
         // transform flag travels with its map.
         s.sets = 3;
         s.AddMap(NiTexturingProperty::GLOW_INDEX, 2, true);
         s.AddMap(NiTexturingProperty::PARALLAX_INDEX, 1);
         s.AddMap(NiTexturingProperty::BASE_INDEX, 0, true);
       },
       {{MD::MAPUVSET00, 1}, {MD::MAPTRANSFORM00, 0}, {MD::MAPUVSET01, 0}, {MD::MAPTRANSFORM01, 1},
        {MD::MAPUVSET02, 2}, {MD::MAPTRANSFORM02, 1}}},
      {"vertex colours with their property",
       [](Scene& s) {
         // Colours in the geometry and a source mode that uses them are both needed for
         // AMBDIFFEMISSIVE to become 2.
         s.colors = true;
         auto* property = new NiVertexColorProperty;
         property->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
         property->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
         s.properties->SetProperty(property);
       },
       {{MD::VERTEXCOLORS, 1}, {MD::AMBDIFFEMISSIVE, 2}, {MD::LIGHTINGMODE, 1}}},
      {"a vertex colour property without colours",
       [](Scene& s) {
         // The source mode falls back to 0 because there are no colours to read, while the
         // lighting mode doesn't depend on them and is kept.
         auto* property = new NiVertexColorProperty;
         property->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
         property->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
         s.properties->SetProperty(property);
       },
       {{MD::VERTEXCOLORS, 0}, {MD::AMBDIFFEMISSIVE, 0}, {MD::LIGHTINGMODE, 1}}},
      {"range fog and alpha test",
       [](Scene& s) {
         // Squared range fog has its own type, 2, and any fog type other than 0 means the shader
         // computes fog.
         auto* fog = new NiFogProperty;
         fog->SetFog(true);
         fog->SetFogFunction(NiFogProperty::FOG_RANGE_SQ);
         s.properties->SetProperty(fog);
         auto* alpha = new NiAlphaProperty;
         alpha->SetAlphaTesting(true);
         alpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
         s.properties->SetProperty(alpha);
       },
       {{MD::FOGTYPE, 2}, {MD::ALPHATEST, 1}}},
      {"vertex-alpha fog and an always-passing alpha test",
       [](Scene& s) {
         // Both features are switched on but recorded as absent: this fog function adds no fog
         // type, and a test that passes every pixel needs no shader code.
         auto* fog = new NiFogProperty;
         fog->SetFog(true);
         fog->SetFogFunction(NiFogProperty::FOG_VERTEX_ALPHA);
         s.properties->SetProperty(fog);
         auto* alpha = new NiAlphaProperty;
         alpha->SetAlphaTesting(true);
         alpha->SetTestMode(NiAlphaProperty::TEST_ALWAYS);
         s.properties->SetProperty(alpha);
       },
       {{MD::FOGTYPE, 0}, {MD::ALPHATEST, 0}}},
      {"projected lights: the first three switched on, parallel or perspective",
       [](Scene& s) {
         // The switched-off light and the sphere-mapped one are skipped without using a place. The
         // parallel clipped light becomes bit 0, the perspective one bit 1 and the perspective
         // clipped one bit 2. Perspective sets a type bit, giving 0b110, and clipping gives 0b101.
         // The last light would be the fourth and is ignored.
         s.AddTextureEffect(NiTextureEffect::PROJECTED_LIGHT, NiTextureEffect::WORLD_PERSPECTIVE, false);
         s.AddTextureEffect(NiTextureEffect::PROJECTED_LIGHT, NiTextureEffect::WORLD_PARALLEL, true, true);
         s.AddTextureEffect(NiTextureEffect::PROJECTED_LIGHT, NiTextureEffect::SPHERE_MAP);
         s.AddTextureEffect(NiTextureEffect::PROJECTED_LIGHT, NiTextureEffect::WORLD_PERSPECTIVE);
         s.AddTextureEffect(NiTextureEffect::PROJECTED_LIGHT, NiTextureEffect::WORLD_PERSPECTIVE, true, true);
         s.AddTextureEffect(NiTextureEffect::PROJECTED_LIGHT, NiTextureEffect::WORLD_PARALLEL);
         // Shadows are counted apart from lights, so this one gets bit 0 of its own masks although
         // the three light places are full.
         s.AddTextureEffect(NiTextureEffect::PROJECTED_SHADOW, NiTextureEffect::WORLD_PERSPECTIVE, true, true);
       },
       {{MD::PROJLIGHTMAPCOUNT, 3}, {MD::PROJLIGHTMAPTYPES, 0b110}, {MD::PROJLIGHTMAPCLIPPED, 0b101},
        {MD::PROJSHADOWMAPCOUNT, 1}, {MD::PROJSHADOWMAPTYPES, 1}, {MD::PROJSHADOWMAPCLIPPED, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    c.build(scene);
    MD descriptor;
    // A failure here ends the whole test, since the fields of a descriptor that was not made mean
    // nothing; the trace names the case.
    ASSERT_TRUE(Describe(scene, descriptor));
    EXPECT_STREQ(descriptor.GetTypeName().c_str(), MD::TYPE_NAME);
    for (const auto& [field, value] : c.fields) {
      EXPECT_EQ(descriptor.Get(field), value) << MD::FIELDS[field].name;
    }
  }
}

// A missing property state is an error, while a missing effect state simply means an unlit scene.
TEST_F(StandardMaterialTest, NoPropertyStateNoDescriptorAndNoEffectStateNoLights) {
  Scene scene;
  NiPointer<NiTriShape> geometry = scene.Geometry();
  NiDescriptorRecord record;
  EXPECT_FALSE(material_->GenerateDescriptor(geometry, nullptr, nullptr, scene.effects, record));
  EXPECT_EQ(material_->GetShaderForGeometry(geometry, nullptr, nullptr, scene.effects, 0), nullptr);

  // The two lights are in the scene, so the zero count below comes from withholding the effect
  // state and not from an empty one.
  scene.Texturing();
  scene.AddLights(2, 0, 0);
  MD descriptor;
  ASSERT_TRUE(Describe(scene, descriptor, false));
  EXPECT_EQ(descriptor.Get(MD::POINTLIGHTCOUNT), 0u);
  EXPECT_EQ(descriptor.Get(MD::PERVERTEXLIGHTING), 1u);
}

// Untransformed maps that read the same set share one vertex output, whereas a transformed map
// gets its own, even when another transformed map reads the same set.
TEST_F(StandardMaterialTest, UVSetsFeedSharedAndSeparateOutputs) {
  MD m;
  // GeneratePassDescriptors refuses a record whose type name is not the material's own, so a
  // descriptor filled by hand has to be given the name first.
  m.SetTypeName(NiInternedString(MD::TYPE_NAME));
  m.Set(MD::BASEMAPCOUNT, 1);
  m.Set(MD::DARKMAPCOUNT, 1);
  m.Set(MD::DETAILMAPCOUNT, 1);
  m.Set(MD::GLOWMAPCOUNT, 1);
  m.Set(MD::DECALMAPCOUNT, 1);
  m.SetMapUVSet(0, 2, false);  // base
  m.SetMapUVSet(1, 2, false);  // dark shares the base's output
  m.SetMapUVSet(2, 1, true);   // detail, transformed
  m.SetMapUVSet(3, 1, true);   // glow, transformed: an output of its own
  m.SetMapUVSet(4, 0, false);  // decal

  NiRenderPassRecord passes[2];
  uint32_t count = 0;
  // Zero is the result on success; the number of passes written comes back through count. Two
  // records are offered and one is used.
  ASSERT_EQ(material_->GeneratePassDescriptors(m, passes, 2, count), 0u);
  ASSERT_EQ(count, 1u);
  VD v;
  PD p;
  static_cast<NiDescriptorRecord&>(v) = passes[0].vertexDescriptor;
  static_cast<NiDescriptorRecord&>(p) = passes[0].pixelDescriptor;
  EXPECT_STREQ(v.GetTypeName().c_str(), VD::TYPE_NAME);
  EXPECT_STREQ(p.GetTypeName().c_str(), PD::TYPE_NAME);
  // An unnamed geometry descriptor means the pass has no geometry program.
  EXPECT_FALSE(passes[0].geometryDescriptor.GetTypeName().Exists());

  // Untransformed sets 0 and 2 take outputs 0 and 1; the transformed maps 2 and 3.
  EXPECT_EQ(v.Get(VD::OUTPUTUVCOUNT), 4u);
  // Indexed by map slot. Base and dark read set 2 and share output 1, decal reads set 0 from
  // output 0, and detail and glow have outputs 2 and 3. Shared outputs are ordered by set number,
  // not by the map that uses them.
  const int expectedOutputs[5] = {1, 1, 2, 3, 0};
  for (uint32_t map = 0; map < 5; ++map) EXPECT_EQ(p.GetUVSetForMap(map), expectedOutputs[map]) << map;
  // Indexed by vertex output, as set number and transform flag. The last two rows are equal
  // because detail and glow both read set 1 but may transform it differently.
  const uint32_t expectedSets[4][2] = {{0, 0}, {2, 0}, {1, 1}, {1, 1}};
  for (uint32_t output = 0; output < 4; ++output) {
    // Starts at a value that matches no row, so a GetUVSet that left its argument alone would be
    // noticed.
    uint32_t set = 9;
    bool transformed = false;
    v.GetUVSet(output, set, transformed);
    EXPECT_EQ(set, expectedSets[output][0]) << output;
    EXPECT_EQ(transformed, expectedSets[output][1] != 0) << output;
  }
  EXPECT_TRUE(passes[0].appliesPropertyRenderState);
  EXPECT_TRUE(passes[0].startsPassGroup);
}

// Checks that lighting work lands in exactly one of the two programs, or in neither, and that the
// data passed between them agrees on both sides.
TEST_F(StandardMaterialTest, PassDescriptorsByLightingCase) {
  // The first row of numbers is written into the material descriptor; the second is expected back
  // from the vertex and pixel descriptors.
  struct Case {
    const char* name;
    uint32_t apply, perVertex, points, specular;
    uint32_t vertexPoints, pixelPoints, lightsOnly, worldPos, applyAmbient, worldView;
  };
  // Two point lights go to the vertex program or the pixel program depending on perVertex, and to
  // neither when apply is 0. Without lights the per-pixel case still applies ambient and emissive
  // in the pixel program, but needs no world position or view vector.
  const Case cases[] = {
      {"unlit", 0, 1, 2, 1, 0, 0, 1, 0, 0, 0},
      {"per vertex", 1, 1, 2, 1, 2, 0, 1, 0, 0, 0},
      {"per pixel with lights", 1, 0, 2, 1, 0, 2, 0, 1, 1, 1},
      {"per pixel without lights", 1, 0, 0, 0, 0, 0, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MD m;
    m.SetTypeName(NiInternedString(MD::TYPE_NAME));
    m.Set(MD::APPLYMODE, c.apply);
    m.Set(MD::PERVERTEXLIGHTING, c.perVertex);
    m.Set(MD::POINTLIGHTCOUNT, c.points);
    m.Set(MD::SPECULAR, c.specular);
    // The same fog type is used in all cases. The vertex descriptor keeps the type, while the
    // pixel descriptor only learns that there is fog.
    m.Set(MD::FOGTYPE, 2);
    NiRenderPassRecord pass;
    uint32_t count = 0;
    ASSERT_EQ(material_->GeneratePassDescriptors(m, &pass, 1, count), 0u);
    VD v;
    PD p;
    static_cast<NiDescriptorRecord&>(v) = pass.vertexDescriptor;
    static_cast<NiDescriptorRecord&>(p) = pass.pixelDescriptor;
    EXPECT_EQ(v.Get(VD::POINTLIGHTCOUNT), c.vertexPoints);
    EXPECT_EQ(p.Get(PD::POINTLIGHTCOUNT), c.pixelPoints);
    EXPECT_EQ(v.Get(VD::VERTEXLIGHTSONLY), c.lightsOnly);
    EXPECT_EQ(v.Get(VD::OUTPUTWORLDPOS), c.worldPos);
    // Compared with the same column as the vertex output above: a pixel program that reads a world
    // position the vertex program doesn't write could not be linked to it.
    EXPECT_EQ(p.Get(PD::WORLDPOSITION), c.worldPos);
    EXPECT_EQ(p.Get(PD::APPLYAMBIENT), c.applyAmbient);
    EXPECT_EQ(p.Get(PD::APPLYEMISSIVE), c.applyAmbient);
    EXPECT_EQ(p.Get(PD::WORLDVIEW), c.worldView);
    EXPECT_EQ(p.Get(PD::FOGENABLED), 1u);
    EXPECT_EQ(v.Get(VD::FOGTYPE), 2u);
    EXPECT_EQ(v.Get(VD::APPLYMODE), c.apply);
  }
}

// A normal map changes the normal at each pixel, so the reflection can no longer be worked out at
// the vertices. The vertex program then passes on the view vector and the pixel program does the
// work.
TEST_F(StandardMaterialTest, EnvironmentGoesPerPixelWithANormalMap) {
  for (uint32_t normalMap : {0u, 1u}) {
    SCOPED_TRACE(normalMap);
    MD m;
    m.SetTypeName(NiInternedString(MD::TYPE_NAME));
    m.Set(MD::NORMALMAPCOUNT, normalMap);
    m.Set(MD::ENVMAPTYPE, 3);
    // Bit 1 marks the second projected shadow as clipped. The mask alone is enough to make the
    // vertex program output the world position, as the shadow count is left at 0 here.
    m.Set(MD::PROJSHADOWMAPCLIPPED, 2);
    NiRenderPassRecord pass;
    uint32_t count = 0;
    ASSERT_EQ(material_->GeneratePassDescriptors(m, &pass, 1, count), 0u);
    VD v;
    PD p;
    static_cast<NiDescriptorRecord&>(v) = pass.vertexDescriptor;
    static_cast<NiDescriptorRecord&>(p) = pass.pixelDescriptor;
    EXPECT_EQ(v.Get(VD::ENVMAPTYPE), normalMap ? 0u : 3u);
    // The pixel program samples the map in both cases, so its type is kept there whichever program
    // computes the coordinates.
    EXPECT_EQ(p.Get(PD::ENVMAPTYPE), 3u);
    EXPECT_EQ(p.Get(PD::WORLDNBT), normalMap);
    EXPECT_EQ(v.Get(VD::OUTPUTWORLDVIEW), normalMap);
    EXPECT_EQ(v.Get(VD::OUTPUTWORLDPOS), 1u);  // a clipped projected shadow
  }
}

TEST_F(StandardMaterialTest, ForeignDescriptorsAreRefused) {
  NiRenderPassRecord passes[8];
  // Starts at a nonzero value to show that a refusal resets it.
  uint32_t count = 5;
  NiDescriptorRecord foreign;
  foreign.SetTypeName(NiInternedString("NiOtherDescriptor"));
  // On refusal the result equals the number of records offered, 8, where success gives 0.
  EXPECT_EQ(material_->GeneratePassDescriptors(foreign, passes, 8, count), 8u);
  EXPECT_EQ(count, 0u);
  // Without a renderer no shader is made, and nothing is remembered before the caches exist.
  MD m;
  m.SetTypeName(NiInternedString(MD::TYPE_NAME));
  EXPECT_EQ(material_->GetOrCreateShader(m), nullptr);
  EXPECT_EQ(material_->GetFailedDescriptorCount(), 0u);
}

// The variable name is "g_" plus the predefined name, followed by the index unless that is 0.
// Without the suffix, two instances of one constant would collide in a shader.
TEST_F(StandardMaterialTest, PredefinedResourcesCarryTheirSuffix) {
  NiPointer<NiMaterialNode> node = new NiMaterialNode;
  NiInternedString name;
  // The expected strings are built from the name found here, so the test doesn't depend on which
  // constant has this number.
  ASSERT_TRUE(NiShaderConstantNames::GetPredefinedName(5, name));
  NiMaterialResource* plain = material_->AddPredefinedResource(node, 5, 4, 1, 0);
  NiMaterialResource* second = material_->AddPredefinedResource(node, 5, 4, 1, 2);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(plain->GetVariable().c_str()), std::string("g_") + name.c_str());
  EXPECT_EQ(std::string(second->GetVariable().c_str()), std::string("g_") + name.c_str() + "2");
  EXPECT_EQ(second->GetIndex(), 2u);
}

}  // namespace

namespace {

// Set numbers come from NIF files: a value past a field never spills into its neighbour.
TEST(StandardDescriptorSetters, OversizedSetsStayInsideTheirFields) {
  // A new descriptor reads as zero throughout, so any nonzero bit found below was put there by the
  // two setter calls.
  MD m;
  // 8 is 0b1000 and the field has three bits, so what remains is 0. Its fourth bit must be dropped
  // and not turn up as a transform flag.
  m.SetMapUVSet(0, 8, false);
  // 15 is 0b1111, which leaves 0b111, or 7, in the field, again without setting the flag.
  m.SetMapUVSet(5, 15, false);
  EXPECT_EQ(m.Get(MD::MAPTRANSFORM00), 0u);
  EXPECT_EQ(m.Get(MD::MAPUVSET00), 0u);
  EXPECT_EQ(m.Get(MD::MAPTRANSFORM05), 0u);
  EXPECT_EQ(m.Get(MD::MAPUVSET05), 7u);
  EXPECT_EQ(m.GetWord(3), 0u);  // slot 6 untouched

  VD v;
  // The vertex descriptor's sets are limited to three bits as well, so 8 leaves 0 and nothing
  // reaches the following word.
  v.SetUVSet(0, 8, false);
  EXPECT_EQ(v.Get(VD::UVSET00TEXOUTPUT), 0u);
  EXPECT_EQ(v.GetWord(1), 0u);

  PD p;
  // These fields hold output numbers and are four bits wide: 16, or 0b10000, leaves 0 without
  // touching map 1.
  p.SetUVSetForMap(0, 16);
  // 31 is 0b11111 and leaves 15 in its field; the fifth bit must not carry over into word 2.
  p.SetUVSetForMap(4, 31);
  EXPECT_EQ(p.Get(PD::UVSETFORMAP00), 0u);
  EXPECT_EQ(p.Get(PD::UVSETFORMAP01), 0u);
  EXPECT_EQ(p.Get(PD::UVSETFORMAP04), 15u);
  EXPECT_EQ(p.GetWord(2), 0u);
}

}  // namespace
