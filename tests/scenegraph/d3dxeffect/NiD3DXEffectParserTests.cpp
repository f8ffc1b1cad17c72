/*
 * Compiles effect sources and checks the records the parser builds for parameters and techniques,
 * then what a binding's Initialize makes of them: map codes, shader attributes and global
 * constants. The parser numbers shader maps and objects with counters that run on from one call to
 * the next until ResetIndices, so the order in which parameters are parsed is part of the result.
 * Problems go to a shared list of reports, which the tests compare as whole messages. A replaced
 * file access hook decides which texture files exist.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParameterBinding.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParser.h"
#include "tests/scenegraph/d3dxeffect/EffectTestSupport.h"

namespace effect_parser_test {

using effecttest::CompileEffect;
using effecttest::Reports;
using Parser = NiD3DXEffectParser;
using Info = NiD3DXEffectParameterInfo;
using Effect = std::unique_ptr<ID3DXEffectCompiler, effecttest::ReleaseCom>;

// Texture files the game's file system holds, for the access hook.
bool GameFileExists(const char* path, uint32_t mode) {
  // Holds exactly one file, compared by exact text and for reading only. A null path counts as
  // missing.
  return mode == NiFile::READ_ONLY && path && std::string(path) == "Texture\\Water.dds";
}

// The access hook is shared by the whole process, so the fixture saves the old one, installs its
// own for each test and puts the old one back afterwards.
class EffectParserTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedAccess_ = NiFile::GetAccessHook();
    NiFile::SetAccessHook(&GameFileExists);
  }
  void TearDown() override { NiFile::SetAccessHook(savedAccess_); }

  // The record of the named parameter of a new effect file (counters reset).
  Info* Parse(const std::string& source, const char* name) {
    // Replaces the effect of the previous call. Returns null both when the source does not compile
    // and when the parser makes no record, so only the first case leaves effect_ empty.
    effect_.reset(CompileEffect(source));
    if (!effect_) return nullptr;
    Parser::ResetIndices();
    D3DXHANDLE h = effect_->GetParameterByName(nullptr, name);
    EXPECT_NE(h, nullptr) << name;
    return Parser::GetParameterInfo(effect_.get(), h);
  }

  // Declared before the effect: members are destroyed in reverse order, so the effect is released
  // while the engine is still up.
  effecttest::EngineScope engine_;
  NiFile::AccessFunction savedAccess_ = nullptr;
  Effect effect_;
};

// Checks the kind tag before the cast, since a record carries its type only there. A null record
// or another kind gives null, which the callers assert on.
template <class T>
const T* As(const Info* info, Info::Kind kind) {
  return info && info->m_eKind == kind ? static_cast<const T*>(info) : nullptr;
}

TEST_F(EffectParserTest, ParametersAreClassifiedByTheirSemanticsAndAnnotations) {
  // One source declaring a parameter P, the kind expected for it, and a further check that runs
  // only when a record is made.
  struct Case {
    const char* source;
    Info::Kind kind;  // KIND_NONE: ignored
    std::function<void(const Info*)> check;
  };
  // Builds a check for a predefined value. The inner lambda copies the numbers, because it runs
  // long after this call has returned.
  const auto predefined = [](uint32_t mapping, uint32_t count = 1, uint32_t index = 0) {
    return [=](const Info* info) {
      auto* p = As<NiD3DXEffectParameterPredefinedInfo>(info, Info::KIND_PREDEFINED);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->m_uiMapping, mapping);
      EXPECT_EQ(p->m_uiArrayCount, count);
      EXPECT_EQ(p->m_uiMapIndex, index);
    };
  };
  // For rows where the kind alone matters, or where no record is expected.
  const auto none = [](const Info*) {};
  const Case cases[] = {
      {"float4x4 P : WorldViewProjection;", Info::KIND_PREDEFINED, predefined(11)},
      {"float4x4 P : WorldViewProjection < string VarType = \"ATTRIBUTE\"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, "
       "0, 5, 6, 7, 1};",
       Info::KIND_MATRIX,
       [](const Info* info) {
         // The VarType annotation wins over the semantic: the same WorldViewProjection that gives
         // mapping 11 in the row above is here a plain matrix with its default value.
         auto* m = As<NiD3DXEffectParameterMatrixInfo>(info, Info::KIND_MATRIX);
         ASSERT_NE(m, nullptr);
         EXPECT_EQ(m->m_uiRows, 4u);
         EXPECT_EQ(m->m_uiColumns, 4u);
         EXPECT_FALSE(m->m_bGlobal);
         EXPECT_EQ(m->m_afValue[0], 1.0f);
         // Values are stored by rows: index 13 is row 3, column 1, the 6 in the last row 5, 6, 7,
         // 1.
         EXPECT_EQ(m->m_afValue[13], 6.0f);
       }},
      {"float4x4 P : worldviewprojit;", Info::KIND_PREDEFINED, predefined(24)},
      {"float4x4 P : invworldviewprojtrans;", Info::KIND_PREDEFINED, predefined(24)},
      {"float4x4 P : InvWorldViewProjTranspose;", Info::KIND_PREDEFINED, predefined(24)},
      {"float4x4 P : WorldViewProjInverseTranspose;", Info::KIND_PREDEFINED, predefined(24)},
      {"float4x4 P : WORLDVIEWI;", Info::KIND_PREDEFINED, predefined(8)},
      {"float4x4 P < string VarType = \"PREDEFINED\"; string DefinedMapping = \"View\"; >;", Info::KIND_PREDEFINED,
       predefined(3)},
      {"float4x3 P[20] : BoneMatrix3;", Info::KIND_PREDEFINED, predefined(33, 20)},
      {"float4x4 P : TexTransformDecal < int NTMIndex = 2; >;", Info::KIND_PREDEFINED, predefined(61, 1, 2)},
      {"float4 P : Position < string Object = \"PointLight\"; >;", Info::KIND_OBJECT,
       [](const Info* info) {
         // No ObjectProperty is given, so the semantic Position names the property.
         auto* o = As<NiD3DXEffectParameterObjectInfo>(info, Info::KIND_OBJECT);
         ASSERT_NE(o, nullptr);
         EXPECT_EQ(o->m_uiProperty, 8u);
         EXPECT_EQ(o->m_uiObjectType, 2u);
       }},
      {"float4 P < string Object = \"pointlight\"; string ObjectProperty = \"Ambient\"; string Usage = "
       "\"Undimmed\"; >;",
       Info::KIND_OBJECT,
       [](const Info* info) {
         // The object kind is matched without regard to case: "pointlight" works like
         // "PointLight".
         auto* o = As<NiD3DXEffectParameterObjectInfo>(info, Info::KIND_OBJECT);
         ASSERT_NE(o, nullptr);
         EXPECT_EQ(o->m_uiProperty, 2u);
       }},
      {"float4 P < string Object = \"SpotLight\"; string ObjectProperty = \"Direction\"; string Space = \"Model\"; "
       "int ObjectIndex = 3; >;",
       Info::KIND_OBJECT,
       [](const Info* info) {
         auto* o = As<NiD3DXEffectParameterObjectInfo>(info, Info::KIND_OBJECT);
         ASSERT_NE(o, nullptr);
         EXPECT_EQ(o->m_uiProperty, 11u);
         EXPECT_EQ(o->m_uiObjectType, 4u);
         // An explicit ObjectIndex is taken as given; the counter, just reset, would have given 0.
         EXPECT_EQ(o->m_uiObjectIndex, 3u);
       }},
      // An unknown object kind falls through to the semantic.
      {"float4x4 P : View < string Object = \"Sun\"; >;", Info::KIND_PREDEFINED, predefined(3)},
      {"float4 P : GLOBAL = {1, 2, 3, 4};", Info::KIND_VECTOR,
       [](const Info* info) {
         // GLOBAL does not change the kind. The record is an ordinary vector with the global flag
         // set and its default kept.
         auto* v = As<NiD3DXEffectParameterVectorInfo>(info, Info::KIND_VECTOR);
         ASSERT_NE(v, nullptr);
         EXPECT_TRUE(v->m_bGlobal);
         EXPECT_EQ(v->m_afValue[3], 4.0f);
       }},
      // The semantic markers are case-sensitive: "global" is a semantic like any other.
      {"float P : global;", Info::KIND_FLOAT, [](const Info* info) { EXPECT_FALSE(info->m_bGlobal); }},
      {"float4 P < string UIWidget = \"ColorSwatch\"; float4 uimin = {0, 0, 0, 0}; float4 uimax = {1, 1, 1, 1}; "
       "string desc = \"tint\"; > = {1, 0.5, 0.25, 1};",
       Info::KIND_VECTOR,
       [](const Info* info) {
         auto* v = As<NiD3DXEffectParameterVectorInfo>(info, Info::KIND_VECTOR);
         ASSERT_NE(v, nullptr);
         // The ColorSwatch widget is what marks the vector as a colour; four floats alone would
         // not.
         EXPECT_TRUE(v->m_bColor);
         EXPECT_EQ(v->m_kDescription, "tint");
         EXPECT_EQ(v->m_afMax[2], 1.0f);
         EXPECT_EQ(v->m_afValue[1], 0.5f);
       }},
      {"float P < float min = 5; float max = 5; bool hidden = true; > = 2;", Info::KIND_FLOAT,
       [](const Info* info) {
         auto* f = As<NiD3DXEffectParameterFloatInfo>(info, Info::KIND_FLOAT);
         ASSERT_NE(f, nullptr);
         EXPECT_EQ(f->m_fValue, 2.0f);
         // Equal limits are still recorded here. They are judged later, when the attribute is made
         // from the record.
         EXPECT_EQ(f->m_fMin, 5.0f);
         EXPECT_TRUE(f->m_bHidden);
       }},
      {"int P < int min = 1; int max = 8; string UIWidget = \"none\"; > = 3;", Info::KIND_INTEGER,
       [](const Info* info) {
         auto* i = As<NiD3DXEffectParameterIntegerInfo>(info, Info::KIND_INTEGER);
         ASSERT_NE(i, nullptr);
         EXPECT_EQ(i->m_uiValue, 3u);
         EXPECT_EQ(i->m_uiMax, 8u);
         // A widget of "none" hides the parameter, just as the hidden annotation does in the row
         // above.
         EXPECT_TRUE(i->m_bHidden);
       }},
      {"bool P = true;", Info::KIND_BOOL,
       [](const Info* info) { EXPECT_TRUE(As<NiD3DXEffectParameterBoolInfo>(info, Info::KIND_BOOL)->m_bValue); }},
      {"float1 P = 7;", Info::KIND_FLOAT, none},
      {"float P[256];", Info::KIND_ARRAY,
       [](const Info* info) {
         // 256 floats still make an array record, while the 300 of the next row make none.
         EXPECT_EQ(As<NiD3DXEffectParameterArrayInfo>(info, Info::KIND_ARRAY)->m_uiElements, 256u);
       }},
      {"float P[300];", Info::KIND_NONE, none},
      {"float3 P[2] < float3 min[2] = {{0, 0, 0}, {0, 0, 0}}; float3 max[2] = {{1, 1, 1}, {2, 2, 2}}; > = {{1, 2, "
       "3}, {4, 5, 6}};",
       Info::KIND_ARRAY,
       [](const Info* info) {
         auto* a = As<NiD3DXEffectParameterArrayInfo>(info, Info::KIND_ARRAY);
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->m_uiColumns, 3u);
         const float values[] = {1, 2, 3, 4, 5, 6};
         // Elements lie one after the other: element 1, column 2 is index 1 x 3 + 2 = 5, which
         // holds 6 here and 2 in the maximum.
         for (int i = 0; i < 6; ++i) EXPECT_EQ(a->m_afValue[i], values[i]) << i;
         EXPECT_EQ(a->m_afMax[5], 2.0f);
       }},
      {"float4 P : StandardsGlobal;", Info::KIND_NONE, none},
      {"int4x4 P;", Info::KIND_NONE, none},
      {"string P = \"text\";", Info::KIND_NONE, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const Info* info = Parse(std::string(c.source) + "\n", "P");
    // An ignored parameter has no record at all, so there is nothing more to check.
    if (c.kind == Info::KIND_NONE) {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_eKind, c.kind);
    EXPECT_EQ(info->m_kName, "P");
    c.check(info);
  }
  // Ignored parameters are dropped silently: a type or semantic the parser has no use for is not
  // an error.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(EffectParserTest, ObjectIndicesCountPerKindWithinOneFile) {
  const std::string source =
      "float3 A < string Object = \"PointLight\"; string ObjectProperty = \"Position\"; >;\n"
      "float3 B < string Object = \"PointLight\"; string ObjectProperty = \"Position\"; >;\n"
      "float3 C < string Object = \"SpotLight\"; string ObjectProperty = \"Position\"; >;\n"
      "float3 D < string Object = \"EnvironmentMap\"; string ObjectProperty = \"Position\"; >;\n"
      "float4 E < string Object = \"PointLight\"; string ObjectProperty = \"TexCoordGen\"; >;\n";
  Effect effect(CompileEffect(source));
  ASSERT_TRUE(effect);
  // The same effect is read twice, as if it were two files; equal results show that ResetIndices
  // restarts all the counters used here.
  for (int file = 0; file < 2; ++file) {
    Parser::ResetIndices();
    Reports().clear();
    // Pairs of object type and index. The second point light gets 1, while the spot light and the
    // environment map start at 0, as each kind has its own counter.
    const uint32_t expected[][2] = {{2, 0}, {2, 1}, {4, 0}, {8, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
      // Parsing a parameter without ObjectIndex moves its kind's counter on, so the four must be
      // read once each and in this order.
      auto* o = As<NiD3DXEffectParameterObjectInfo>(Parser::GetParameterInfo(effect.get(), i), Info::KIND_OBJECT);
      ASSERT_NE(o, nullptr) << i;
      EXPECT_EQ(o->m_uiObjectType, expected[i][0]) << i;
      EXPECT_EQ(o->m_uiObjectIndex, expected[i][1]) << i;
    }
    // A property the kind does not have: reported, and no object record (the parameter is an
    // attribute instead).
    const Info* e = Parser::GetParameterInfo(effect.get(), 4u);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_eKind, Info::KIND_VECTOR);
    // One report per round, which is why the list is cleared at the top of the loop.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0],
              "NiD3DXEffectParser Error: Semantic specified for incompatible object type on \"E\" parameter\n");
  }
}

TEST_F(EffectParserTest, TexturesTakeMapsObjectsFilesAndSuccessiveShaderMaps) {
  const std::string source =
      "texture A;\n"
      "texture B < string desc = \"second\"; >;\n"
      "texture Dark < string NTM = \"dark\"; >;\n"
      "texture Decal < string NTM = \"decal\"; int NTMIndex = 1; >;\n"
      "texture Env < string Object = \"EnvironmentMap\"; string NTM = \"base\"; >;\n"
      "textureCUBE Sky < string name = \"Texture\\\\Water.dds\"; string type = \"cube\"; >;\n"
      "texture Gone < string name = \"Texture\\\\Missing.dds\"; >;\n"
      "texture Noise < string function = \"GenNoise\"; int width = 64; >;\n";
  Effect effect(CompileEffect(source));
  ASSERT_TRUE(effect);
  // Reset once for the whole file and not per texture, because A, B and Gone share one run of
  // shader map numbers.
  Parser::ResetIndices();
  // The first fields are the parser's record, with -1 for an index that was not given; the last is
  // the code the binding derives from them.
  struct Expected {
    const char* name;
    const char* map;
    int32_t index;
    uint32_t object;
    const char* file;
    uint32_t code;  // after Initialize
  };
  // Listed in source order, so that the shader maps count 0, 1, 2. A code is a base for the map
  // plus its index: Gone is 0x2000000 + 2, Decal 0x1000000 + 1. Textures without a map name have
  // code 0. In Env the Object annotation wins, and its "base" map name is dropped.
  const Expected expected[] = {
      {"A", "shader", 0, 0, "", 0x2000000},
      {"B", "shader", 1, 0, "", 0x2000001},
      {"Dark", "dark", -1, 0, "", 0x300000},
      {"Decal", "decal", 1, 0, "", 0x1000001},
      {"Env", "", -1, 8, "", 0},
      {"Sky", "", -1, 0, "Texture\\Water.dds", 0},
      // A file the game's file system does not hold is dropped: the texture becomes a shader map.
      {"Gone", "shader", 2, 0, "", 0x2000002},
      {"Noise", "", -1, 0, "", 0},
  };
  NiD3DXEffectAttributeList attributes;
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    auto* t = As<NiD3DXEffectParameterTextureInfo>(
        Parser::GetParameterInfo(effect.get(), effect->GetParameterByName(nullptr, e.name)), Info::KIND_TEXTURE);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_kMapName, e.map);
    EXPECT_EQ(t->m_iMapIndex, e.index);
    EXPECT_EQ(t->m_uiObjectType, e.object);
    EXPECT_EQ(t->m_kFileName, e.file);
    // The binding lasts for one round only, while the attributes it adds stay in the list outside
    // the loop.
    NiD3DXEffectParameterBinding binding;
    ASSERT_TRUE(binding.Initialize(t, attributes));
    EXPECT_EQ(binding.GetMapCode(), e.code);
  }
  // Parsing this one again is harmless to the numbering, as a texture with a file takes no shader
  // map index.
  auto* sky = As<NiD3DXEffectParameterTextureInfo>(Parser::GetParameterInfo(effect.get(), 5u), Info::KIND_TEXTURE);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->m_uiTextureType, NiD3DXEffectParameterTextureInfo::TYPE_CUBE);
  auto* noise = As<NiD3DXEffectParameterTextureInfo>(Parser::GetParameterInfo(effect.get(), 7u), Info::KIND_TEXTURE);
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->m_kFunction, "GenNoise");
  EXPECT_EQ(noise->m_iWidth, 64);
  // No height annotation was given, so the field stays at -1 instead of copying the width.
  EXPECT_EQ(noise->m_iHeight, -1);
  // Shader maps are attributes of the file (map index and file name), each name once.
  ASSERT_EQ(attributes.size(), 3u);
  // Starts at 9 so that reading 1 proves the call wrote it.
  uint32_t slot = 9;
  const char* file = nullptr;
  EXPECT_TRUE(attributes[1]->GetValue_Texture(slot, file));
  EXPECT_EQ(slot, 1u);
  // Third in the list although it stands seventh in the source: the textures between B and Gone
  // add no attribute.
  EXPECT_STREQ(attributes[2]->GetName(), "Gone");
}

TEST_F(EffectParserTest, TechniquesReadTheirAnnotationsAndProgramVersions) {
  const std::string source =
      "float4 VS(float4 p : POSITION) : POSITION { return p; }\n"
      "float4 PS() : COLOR0 { return 1; }\n"
      "technique Water < string shadername = \"WaterShader\"; int implementation = 2; string desc = \"waves\";\n"
      "  int userversion = 7; int bonesperpartition = 20; string NBTMethod = \"MAX\"; int nbtsourceuv = 1;\n"
      "  bool usesnirenderstate = true; bool SoftwareVPFallback = true; int Unknown = 3; >\n"
      "{\n"
      "  pass P0 { VertexShader = compile vs_1_1 VS(); }\n"
      "  pass P1 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }\n"
      "}\n"
      "technique Plain < string nbtmethod = \"ati\"; string nbtsourceuv = \"nbtuvdefault\"; string implementation "
      "= \"3\"; > { pass { } }\n"
      "technique Odd < string nbtmethod = \"Other\"; string uihelp = \"help\"; > { pass { } }\n";
  Effect effect(CompileEffect(source));
  ASSERT_TRUE(effect);
  // Annotation names are matched without regard to case, as the mixed spellings in these three
  // techniques show.
  NiD3DXEffectTechniqueInfo* t = Parser::GetTechniqueInfo(effect.get(), 0u);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_kShaderName, "WaterShader");
  EXPECT_EQ(t->m_kTechniqueName, "Water");
  EXPECT_EQ(t->m_kDescription, "waves");
  EXPECT_EQ(t->m_uiImplementation, 2u);
  EXPECT_EQ(t->m_uiUserVersion, 7u);
  EXPECT_EQ(t->m_uiBonesPerPartition, 20u);
  // The deprecated "MAX" is still accepted and gives the same method as NDL, at the cost of the
  // warning checked below.
  EXPECT_EQ(t->m_uiNBTMethod, Parser::NBT_METHOD_NDL);
  EXPECT_EQ(t->m_uiNBTSourceUV, 1u);
  EXPECT_TRUE(t->m_bUsesNiRenderState);
  // Not mentioned in the source, so this shows the default.
  EXPECT_FALSE(t->m_bUsesNiLightState);
  EXPECT_TRUE(t->m_bSoftwareVPFallback);
  // The version is the highest over all passes: P0 has only a 1.1 vertex shader, P1 raises it to
  // 2.0 and brings the only pixel shader.
  EXPECT_EQ(t->m_uiVSVersion, D3DVS_VERSION(2, 0));
  EXPECT_EQ(t->m_uiPSVersion, D3DPS_VERSION(2, 0));
  // Just the one warning: the annotation called Unknown is skipped without a report.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0],
            "NiD3DXEffectParser Warning: deprecated \"MAX\" value assigned to the \"NBTMethod\" annotation "
            "specified on \"Water\" technique");

  t = Parser::GetTechniqueInfo(effect.get(), 1u);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_kShaderName, "Plain");  // no "shadername": filed under its own name
  EXPECT_EQ(t->m_uiNBTMethod, Parser::NBT_METHOD_ATI);
  EXPECT_EQ(t->m_uiNBTSourceUV, Parser::NBT_SOURCE_UV_DEFAULT);
  EXPECT_EQ(t->m_uiImplementation, 0u);  // a string where a number belongs keeps the default
  EXPECT_EQ(t->m_uiVSVersion, 0u);
  EXPECT_EQ(t->m_kDescription, "");

  t = Parser::GetTechniqueInfo(effect.get(), 2u);
  ASSERT_NE(t, nullptr);
  // A method name the parser does not know gives none, and no report either, as the count below is
  // still 1.
  EXPECT_EQ(t->m_uiNBTMethod, Parser::NBT_METHOD_NONE);
  // Without a "desc" annotation, "uihelp" supplies the description.
  EXPECT_EQ(t->m_kDescription, "help");
  EXPECT_EQ(Reports().size(), 1u);
  // An index past the last technique gives null.
  EXPECT_EQ(Parser::GetTechniqueInfo(effect.get(), 3u), nullptr);
}

TEST_F(EffectParserTest, LongAnnotationTextsAreKeptWhole) {
  const std::string text(20000, 'x');
  // The same long text is used as an object kind. It matches no known kind, so the parameter falls
  // through to a plain float instead of failing.
  const Info* info = Parse("float P < string desc = \"" + text + "\"; string Object = \"" + text + "\"; >;\n", "P");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_eKind, Info::KIND_FLOAT);
  EXPECT_EQ(info->m_kDescription, text);
}

TEST_F(EffectParserTest, ValueDescriptionsBecomeAttributesOrGlobalsWithTheirRanges) {
  const std::string source =
      "float Flat < float min = 5; float max = 5; > = 2;\n"
      "float Ranged < float uimin = 1; float uimax = 4; > = 2;\n"
      "float4 Tint < string UIType = \"color\"; float4 min = {0, 0, 0, 0}; float4 max = {1, 1, 1, 1}; > = {1, 0, 0, "
      "1};\n"
      "float3 Reversed < float3 min = {1, 1, 1}; float3 max = {0, 2, 2}; >;\n"
      "float3x3 Rot : ATTRIBUTE = {1, 2, 3, 4, 5, 6, 7, 8, 9};\n"
      "float Fade < string VarType = \"GLOBAL\"; > = 0.5;\n"
      "float Flat2 : Glossiness;\n";
  Effect effect(CompileEffect(source));
  ASSERT_TRUE(effect);
  // Initialize is run on the parameters in source order below, and that order fixes the positions
  // checked afterwards.
  Parser::ResetIndices();
  NiD3DXEffectAttributeList attributes;
  D3DXEFFECT_DESC desc{};
  ASSERT_EQ(effect->GetDesc(&desc), D3D_OK);
  // Kept until the end, because the array count of one binding is read after the loop.
  std::vector<std::unique_ptr<NiD3DXEffectParameterBinding>> bindings;
  for (uint32_t i = 0; i < desc.Parameters; ++i) {
    auto binding = std::make_unique<NiD3DXEffectParameterBinding>();
    ASSERT_TRUE(binding->Initialize(Parser::GetParameterInfo(effect.get(), i), attributes)) << i;
    bindings.push_back(std::move(binding));
  }
  // Every value description but the global one; a second parameter of a known name is not added.
  ASSERT_EQ(attributes.size(), 6u);
  EXPECT_FALSE(attributes[0]->IsRanged());  // min = max: no range
  EXPECT_TRUE(attributes[1]->IsRanged());
  // A float attribute uses only the first entry; the four places are enough for the widest vector.
  float minimum[4] = {}, maximum[4] = {};
  ASSERT_TRUE(attributes[1]->GetRange_Floats(minimum, maximum));
  EXPECT_EQ(minimum[0], 1.0f);
  EXPECT_EQ(maximum[0], 4.0f);
  // A float4 with the "color" UIType becomes a colour and not a plain four-float attribute.
  EXPECT_EQ(attributes[2]->GetType(), NiShaderAttributeType::Color);
  EXPECT_TRUE(attributes[2]->IsRanged());
  EXPECT_EQ(attributes[3]->GetType(), NiShaderAttributeType::Float3);
  // Only the first component is reversed, 1 against 0, but that is enough to drop the range for
  // all three.
  EXPECT_FALSE(attributes[3]->IsRanged());  // a maximum below its minimum
  EXPECT_EQ(attributes[4]->GetType(), NiShaderAttributeType::Matrix3);
  float nine[9] = {};
  ASSERT_TRUE(attributes[4]->GetValue_Matrix3(nine));
  // Row 1, column 2 of the matrix is index 1 x 3 + 2 = 5.
  EXPECT_EQ(nine[5], 6.0f);
  // Flat2 stands seventh in the source but is at index 5, since Fade was left out. Its semantic is
  // not a known one, so it counts as a plain value.
  EXPECT_STREQ(attributes[5]->GetName(), "Flat2");
  EXPECT_EQ(bindings[4]->GetArrayCount(), 9u);  // rows x columns
  uint32_t size = 0;
  const void* data = nullptr;
  // Fade went to the factory instead: Initialize registered it with its default, one float of 4
  // bytes.
  ASSERT_TRUE(NiShaderFactory::GetGlobalConstant("Fade", size, data));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(*static_cast<const float*>(data), 0.5f);
  // Gives back the one registration made by Initialize, so that the constant does not stay behind
  // for other tests.
  NiShaderFactory::ReleaseGlobalConstant("Fade");
}

}  // namespace effect_parser_test
