// Render-state, stage, sampler, texture and constant-map statements: the states, flags and
// entries they store, the messages they report and the errors they count.
#include <cstring>

#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "tests/scenegraph/nsfparser/NSFTestSupport.h"

namespace {

// The tests here hand CompilePass a pass body that can use the attributes Tex, F, P3, T, P4, M3, U
// and B, the global G and the objects Fog, Lamp and Spot. They then read the stored states back
// from the pass and look for messages in two places: Reports() holds what the error callback
// received, out_ holds the compiler's stdout, where the counted errors appear.
class NSFStatementTest : public nsftest::NSFTest {
protected:
  // Compiles a pass body inside one shader with attributes and objects; the pass.
  NSBPass* CompilePass(const std::string& body, int expected = 0) {
    std::string text =
        "NSFShader S {\n"
        " Attributes { Attrib_Texture Tex Artist 3 Attrib_Float F Artist 1.0 Attrib_Point3 P3 Artist 1.0, 2.0, 3.0\n"
        "   Attrib_Transform T Artist 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0\n"
        "   Attrib_Point4 P4 Artist 1.0, 2.0, 3.0, 4.0 Attrib_Matrix3 M3 Artist 1.0 Attrib_UInt U Artist 2\n"
        "   Attrib_Bool B Artist true }\n"
        " Global_Attributes { Attrib_Point4 G Artist 4.0, 3.0, 2.0, 1.0 }\n"
        " Objects { Effect_FogMap 2 Fog Effect_PointLight 0 Lamp Effect_SpotLight 1 Spot }\n"
        " Implementation I {\n Pass P {\n" +
        body + "\n}\n}\n}\n";
    int answer = Compile(text);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void. A
    // wrong error count is therefore recorded and the caller still gets the pass to examine.
    EXPECT_EQ(answer, expected) << out_;
    NSBShader* shader = Shader(0);
    NSBImplementation* impl = shader ? shader->GetImplementation("I") : nullptr;
    // Null when the shader or the implementation is missing, so callers assert on the result
    // before they use it. Shader(0) is read after each compile, so a test that compiles several
    // bodies relies on the newest shader being at index 0.
    return impl ? impl->GetPass(0, false) : nullptr;
  }
  // The stage must exist, since its pointer is used unchecked. A null result means that the stage
  // holds no entry for that state number.
  static NSBStateGroupEntry* StageState(NSBPass* pass, uint32_t stage, uint32_t state) {
    return pass->GetStage(stage, false)->GetTextureStageGroup()->FindState(state);
  }
};

struct StageCase {
  const char* statement;
  // The state number under which the entry is stored, the 32 bits it stores, and the flags
  // expected on the stage itself instead of in the entry.
  uint32_t state, value, stageFlags;
};

// Options are merged into one value, and the bar between them is optional: TTFF_Count3 with
// TTFF_Projected gives 0x103 either way. A coordinate index sits in the low bits below the
// generation mode, so TCI_CameraSpacePosition 2 gives 0x20000002. UseMapIndex leaves the entry's
// index at 0 and sets 0x10000000 on the stage. A float is stored as its bit pattern, 0.5 as
// 0x3F000000.
TEST_F(NSFStatementTest, StageEntriesStoreTheirStatesAndFlags) {
  const StageCase cases[] = {
      {"TSS_ColorArg1 = TA_Texture | TA_Complement | TA_AlphaReplicate", 2, 0xC0000005u, 0},
      {"TSS_AlphaArg2 = TA_Diffuse | TA_AlphaReplicate", 7, 0x40000001u, 0},
      {"TSS_ColorOp = TOP_BlendFactorAlAlpha", 0, 13, 0},
      {"TSS_TexCoordIndex = TCI_CameraSpaceReflect | 1", 15, 0x30000001u, 0},
      {"TSS_TexCoordIndex = TCI_CameraSpaceReflectionVector UseMapIndex", 15, 0x30000000u, 0x10000000u},
      {"TSS_TextureTransformFlags = TTFF_Count3 | TTFF_Projected", 16, 0x103, 0},
      {"TSS_TextureTransformFlags = TTFF_Count3 TTFF_Projected", 16, 0x103, 0},
      {"TSS_TexCoordIndex = TCI_CameraSpacePosition 2", 15, 0x20000002u, 0},
      {"TSS_TexTransFlags = TTFF_Disable", 16, 0, 0},
      {"TSS_BumpEnvLScale = 0.5", 13, 0x3F000000u, 0},
  };
  for (const StageCase& c : cases) {
    // SAVE is appended to every statement, so the table also shows that the marker is accepted
    // after each form of value.
    NSBPass* pass = CompilePass(std::string("Stage 0 S0 { ") + c.statement + " SAVE }");
    ASSERT_NE(pass, nullptr) << c.statement;
    NSBStateGroupEntry* entry = StageState(pass, 0, c.state);
    ASSERT_NE(entry, nullptr) << c.statement;
    EXPECT_EQ(entry->GetValue(), c.value) << c.statement;
    EXPECT_TRUE(entry->IsSaved()) << c.statement;
    EXPECT_EQ(pass->GetStage(0, false)->GetTextureFlags(), c.stageFlags) << c.statement;
  }
}

// Texture sources end up in three places: map and attribute textures in the texture flags, object
// textures in the object flags, and transforms in flags of their own. The bad names and the
// deprecated state in stage 6 are reported but not counted as errors, as the compile is still
// expected to return 0.
TEST_F(NSFStatementTest, StageTexturesAndTransforms) {
  NSBPass* pass = CompilePass(
      "Stage 0 { TSS_Texture = <Tex> }\n"
      "Stage 1 { TSS_Texture = Fog TSS_TextureTransformFlags = TTFF_Count2 }\n"
      "Stage 2 { TSS_Texture = <Fog> }\n"
      "Stage 3 { TSS_Texture = <Lamp> TSS_Texture = NTM_Decal 4 }\n"
      "Stage 4 { TSS_Texture = NTM_Glow TSS_TexTransMatrix = TTSRC_Global TT_WorldParallel WorldMatrix }\n"
      "Stage 5 { TSS_TextureTransformMatrix = TTSRC_Constant | TT_CameraSphereMap\n"
      "  1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0 }\n"
      "Stage 6 { TSS_Texture = <Missing> TSS_Texture = Missing TSS_Constant = 0x1 }");
  ASSERT_NE(pass, nullptr);
  // Tex is declared with the value 3, which lands in the low bits; the high bit marks where the
  // texture comes from.
  EXPECT_EQ(pass->GetStage(0, false)->GetTextureFlags(), 0x2000003u);
  // The low byte is Fog's index 2 and the next byte its object type. Stage 2 must give the same
  // result, because the name is accepted with or without angle brackets.
  EXPECT_EQ(pass->GetStage(1, false)->GetObjectTextureFlags(), 0x0B02u);
  EXPECT_TRUE(pass->GetStage(1, false)->GetUseTextureTransform());
  EXPECT_EQ(pass->GetStage(2, false)->GetObjectTextureFlags(), 0x0B02u);
  // Lamp is a point light and supplies no texture, so nothing is stored for it. The second
  // assignment in the stage still takes effect and leaves index 4 in the texture flags.
  EXPECT_EQ(pass->GetStage(3, false)->GetObjectTextureFlags(), 0u);
  EXPECT_EQ(pass->GetStage(3, false)->GetTextureFlags(), 0x1000004u);
  EXPECT_EQ(nsftest::CountReports("InvalidObjectType at line 13\n    Object name = Lamp"), 1) << nsftest::AllReports();
  NSBTextureStage* s4 = pass->GetStage(4, false);
  EXPECT_EQ(s4->GetTextureFlags(), 0x600000u);
  // The source of the matrix sits in the high bits and the kind of transform in the low ones.
  // Stage 5 shows the same layout for a constant matrix.
  EXPECT_EQ(s4->GetTextureTransformFlags(), 0x10000001u);
  EXPECT_STREQ(s4->GetGlobalName(), "WorldMatrix");
  EXPECT_TRUE(s4->GetUseTextureTransform());
  NSBTextureStage* s5 = pass->GetStage(5, false);
  EXPECT_EQ(s5->GetTextureTransformFlags(), 0x20000004u);
  // The sixteen numbers fill the matrix row by row, so the fifth one starts the second row.
  EXPECT_EQ(s5->GetTextureTransform().m[1][0], 5.0f);
  EXPECT_EQ(s5->GetTextureTransform().m[3][3], 16.0f);
  EXPECT_EQ(nsftest::CountReports("TextureNotFound"), 1);
  EXPECT_EQ(nsftest::CountReports("GetObjectByName at line 17"), 1);
  EXPECT_EQ(nsftest::CountReports("DeprecatedTextureStageState (TSS_CONSTANT)"), 1);
  EXPECT_EQ(pass->GetStage(6, false)->GetTextureStageGroup()->GetStateCount(), 0u);
}

// Two compiles are needed. The first body ends in a syntax error, which shows that the entries
// before it are kept; the second holds the samplers that the first parse did not reach.
TEST_F(NSFStatementTest, SamplersUseMapValuesAndDeprecatedValues) {
  NSBPass* pass = CompilePass(
      "Stage 0 { } Stage 1 { }\n"
      "Sampler 0 Base { TSAMP_AddressU = UseMapValue TSAMP_AddressV = TADDR_Clamp\n"
      "  TSAMP_AddressW = UseMapValue TSAMP_MagFilter = TEXF_Point\n"
      "  TSAMP_MinFilter = TEXF_FlatCubic TSAMP_MipFilter = TADDR_Wrap }\n"
      "Sampler First { TSAMP_BorderColor = 0xFF00FF00 TSAMP_AlphaKill = TAK_Enable TSAMP_MaxMipLevel = <U> }\n"
      "Sampler Second { TSAMP_MaxAnisotropy = 8 SAVE }",
      1);
  // TADDR_Wrap is no filter: the last entry of the first sampler is a syntax error.
  ASSERT_NE(pass, nullptr);
  NSBStateGroup* group = pass->GetStage(0, false)->GetSamplerStageGroup();
  EXPECT_STREQ(pass->GetStage(0, false)->GetName(), "Base");
  NSBStateGroupEntry* u = group->FindState(0);
  ASSERT_NE(u, nullptr);
  // UseMapValue stores this placeholder and marks the entry, so a reader has to ask UsesMapValue
  // before it takes the number as an address mode.
  EXPECT_EQ(u->GetValue(), 0x7FFFFFFFu);
  EXPECT_TRUE(u->UsesMapValue());
  EXPECT_FALSE(group->FindState(1)->UsesMapValue());
  // Refused for the W address, so no entry is stored, unlike the same value for U. The deprecated
  // filter value further down is dropped in the same way.
  EXPECT_EQ(group->FindState(2), nullptr);
  EXPECT_FALSE(group->FindState(4)->UsesMapValue());
  EXPECT_EQ(group->FindState(5), nullptr);
  bool wError = false;
  // CountReports looks at the text alone; this loop also checks the second code that came with the
  // report.
  for (const nsftest::Report& r : nsftest::Reports())
    if (r.text.find("UseMapValue not allowed for TSAMP_ADDRESSW SamplerState") != std::string::npos) wError = r.code2 == 0;
  EXPECT_TRUE(wError);
  EXPECT_EQ(nsftest::CountReports("Overwriting State"), 0) << nsftest::AllReports();
  EXPECT_EQ(nsftest::CountReports("Deprecated value for TSAMP_MINFILTER SamplerState"), 1);
  EXPECT_EQ(pass->GetStageCount(), 2u);  // the syntax error ended the parse before the next sampler

  pass = CompilePass(
      "Stage 0 { } Stage 1 { }\n"
      "Sampler First { TSAMP_BorderColor = 0xFF00FF00 TSAMP_AlphaKill = TAK_Enable TSAMP_MaxMipLevel = <U> }\n"
      "Sampler Second { TSAMP_MaxAnisotropy = 8 SAVE }");
  ASSERT_NE(pass, nullptr);
  // Samplers without an index are appended after the last stage: with stages 0 and 1 declared,
  // First becomes stage 2 and Second stage 3.
  ASSERT_EQ(pass->GetStageCount(), 4u);
  EXPECT_STREQ(pass->GetStage(2, false)->GetName(), "First");
  EXPECT_EQ(pass->GetStage(2, false)->GetSamplerStageGroup()->FindState(3)->GetValue(), 0xFF00FF00u);
  // Just the border colour remains: the deprecated state and the one bound to an attribute store
  // nothing.
  EXPECT_EQ(pass->GetStage(2, false)->GetSamplerStageGroup()->GetStateCount(), 1u);
  // Reports are cleared in SetUp, not between compiles, so this count covers both bodies. It is 1
  // because the first parse stopped before it reached this sampler.
  EXPECT_EQ(nsftest::CountReports("DeprecatedSamplerState (TSAMP_ALPHAKILL)"), 1);
  EXPECT_TRUE(pass->GetStage(3, false)->GetSamplerStageGroup()->FindState(9)->IsSaved());
}

// Valid and rejected states are mixed so that a rejected one would show if it disturbed its
// neighbours. AlphaRef, NoSuchState, DestBlend and ZBias store nothing, which leaves ZEnable,
// SrcBlend, FogStart and StencilMask, the four entries counted below.
TEST_F(NSFStatementTest, RenderStatesAndTextures) {
  NSBPass* pass = CompilePass(
      "RenderStates { ZEnable = true AlphaRef = <F> NoSuchState = 1 SrcBlend = SrcAlpha SAVE\n"
      "  DestBlend = NoSuchValue ZBias = 1 FogStart = 0.5 StencilMask = 0xFF }\n"
      "Texture 1 Named { Source = NTM_Detail } Texture Next { Source = <Tex> }");
  ASSERT_NE(pass, nullptr);
  NSBStateGroup* group = pass->PeekRenderStateGroup();
  ASSERT_NE(group, nullptr);
  // Entries that store nothing leave the mark cleared: nothing is stored twice.
  EXPECT_EQ(group->GetStateCount(), 4u);
  EXPECT_EQ(nsftest::CountReports("Overwriting State"), 0) << nsftest::AllReports();
  EXPECT_EQ(group->FindState(0)->GetValue(), 1u);
  EXPECT_EQ(group->FindState(6)->GetValue(), 4u);
  EXPECT_TRUE(group->FindState(6)->IsSaved());
  EXPECT_EQ(group->FindState(18)->GetValue(), 0x3F000000u);
  EXPECT_EQ(group->FindState(28)->GetValue(), 0xFFu);
  EXPECT_EQ(nsftest::CountReports("InvalidRenderState (NoSuchState)"), 1);
  EXPECT_EQ(nsftest::CountReports("Invalid RenderStateValue (NoSuchValue)"), 1);
  EXPECT_EQ(nsftest::CountReports("DeprecatedRenderState (ZBias)"), 1);
  // A texture without an index goes after the last one.
  ASSERT_EQ(pass->GetTextureCount(), 3u);
  EXPECT_EQ(pass->GetTexture(1, false)->GetTextureFlags(), 0x400000u);
  EXPECT_STREQ(pass->GetTexture(1, false)->GetName(), "Named");
  EXPECT_EQ(pass->GetTexture(2, false)->GetTextureFlags(), 0x2000003u);
  EXPECT_STREQ(pass->GetTexture(2, false)->GetName(), "Next");
}

// A map can belong to the implementation or to a pass, and each further VS_ConstantMap block in a
// pass opens another map. That is why P3 is looked up in vertex map 0 of pass A and F in vertex
// map 1.
TEST_F(NSFStatementTest, ConstantMapsFillPassAndImplementationSlots) {
  std::string text = R"(
NSFShader S {
  Attributes { Attrib_Point3 P3 Artist 1.0, 2.0, 3.0 Attrib_Float F [2] Artist 1.0, 2.0 }
  Objects { Effect_SpotLight 1 Spot }
  Implementation I {
    VS_ConstantMap { CM_Defined BoneMatrix4 20 0 30 }
    Pass A { VS_ConstantMap { CM_Attribute P3 1 1 0 } VS_ConstantMap { CM_Attribute F 2 2 0 } PS_ConstantMap { CM_Object Spot Diffuse 3 } }
    Pass B { VS_ConstantMap { CM_Defined WorldViewProj 0 0 CM_Defined Named Var 5 } }
  }
}
)";
  ASSERT_EQ(Compile(text), 0) << out_;
  NSBImplementation* impl = Shader(0)->GetImplementation("I");
  NSBConstantMapEntry* bone = impl->GetVertexShaderConstantMap(0)->GetEntry("BoneMatrix4");
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(bone->GetExtra(), 30u << 16);
  EXPECT_EQ(bone->GetShaderRegister(), 20);
  // The register count is worked out from the bones: 30 bones at 4 registers each make 120. The
  // bone count itself is kept in the upper half of the extra value.
  EXPECT_EQ(bone->GetRegisterCount(), 120u);
  EXPECT_EQ(impl->PeekRequirements()->m_uiBoneMatrixRegisters, 4u);
  EXPECT_EQ(impl->PeekRequirements()->m_uiBoneCalcMethod, 1u);
  NSBPass* a = impl->GetPass(0, false);
  NSBConstantMapEntry* p3 = a->GetVertexConstantMap(0)->GetEntry("P3");
  ASSERT_NE(p3, nullptr);
  EXPECT_EQ(p3->GetFlags(), 0x30000006u);
  // Sizes are in bytes: a three-float point takes 12. For the array F, two floats give a size of 8
  // with a stride of 4 from one element to the next.
  EXPECT_EQ(p3->GetDataSize(), 12u);
  EXPECT_EQ(p3->GetDataStride(), 12u);
  NSBConstantMapEntry* arr = a->GetVertexConstantMap(1)->GetEntry("F");
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(arr->GetFlags(), 0x3000000Eu);
  EXPECT_EQ(arr->GetDataSize(), 8u);
  EXPECT_EQ(arr->GetDataStride(), 4u);
  // An object's entry is keyed by its property and its name joined with "@@", so several objects
  // can map the same property without a clash. The object's index goes into the extra value.
  NSBConstantMapEntry* spot = a->GetPixelConstantMap(0)->GetEntry("Diffuse@@Spot");
  ASSERT_NE(spot, nullptr) << nsftest::AllReports();
  EXPECT_EQ(spot->GetFlags(), 0x60000000u + (4u << 8));
  EXPECT_EQ(spot->GetExtra(), 1u);
  NSBPass* b = impl->GetPass(1, false);
  EXPECT_NE(b->GetVertexConstantMap(0)->GetEntry("WorldViewProj"), nullptr);
  EXPECT_EQ(b->GetConstantMaps(NSBPass::VERTEX_PROGRAM).GetCount(), 1u);
  NSBConstantMapEntry* named = b->GetVertexConstantMap(0)->GetEntry("Named");
  ASSERT_NE(named, nullptr);
  // The 5 after the variable name is not taken as a register; the entry keeps -1.
  EXPECT_EQ(named->GetShaderRegister(), -1);
  EXPECT_STREQ(named->GetVariableName().c_str(), "Var");
}

struct OperatorCase {
  const char* first;
  const char* op;
  const char* second;
  uint32_t flags;       // 0: the entry fails
  const char* reason;   // the counted reason when it fails
};

// The low bits of the flags give the result type: a transform times a four-float point is again
// such a point, 7, and an unsigned integer minus a float is a float, 4. The operands are mapped
// first, because an operator refers to entries that are already in its map. The constant K is in
// the map too, yet it is refused as an operand.
TEST_F(NSFStatementTest, OperatorEntriesGetTheirResultTypes) {
  const OperatorCase cases[] = {
      {"T", "*", "P4", 0x50000007u, ""},
      {"M3", "*", "U", 0x50000008u, ""},
      {"P3", "+", "P3", 0x50000006u, ""},
      {"U", "-", "F", 0x50000004u, ""},
      {"T", "/", "F", 0, "Invalid Operator - Result was invalid"},
      {"B", "*", "F", 0, "Invalid Operator Type"},
      {"K", "*", "F", 0, "Invalid Operator Type"},
  };
  for (const OperatorCase& c : cases) {
    nsftest::Reports().clear();
    std::string body = std::string("VS_ConstantMap { CM_Attribute T 0 4 0 CM_Attribute P4 4 1 0 CM_Attribute M3 5 3 0\n"
                                   " CM_Attribute U 8 1 0 CM_Attribute F 9 1 0 CM_Attribute P3 10 1 0 CM_Attribute B 11 1 0\n"
                                   " CM_Constant K 12 1 1.0\n CM_Operator Op 20 4 ") +
                       c.first + " " + c.op + " " + c.second + " Inverse Transpose }";
    // A failing operator counts two errors: one for the reason and one for the entry that could
    // not be set up.
    NSBPass* pass = CompilePass(body, c.flags ? 0 : 2);
    ASSERT_NE(pass, nullptr) << c.first << c.op << c.second;
    NSBConstantMapEntry* op = pass->GetVertexConstantMap(0)->GetEntry("Op");
    if (c.flags) {
      ASSERT_NE(op, nullptr) << c.first << c.op << c.second << out_;
      EXPECT_EQ(op->GetFlags(), c.flags) << c.first << c.op << c.second;
      int32_t ia = pass->GetVertexConstantMap(0)->GetEntryIndex(c.first);
      int32_t ib = pass->GetVertexConstantMap(0)->GetEntryIndex(c.second);
      // The minus sign is what remains for the last branch, since the division row expects a
      // failure and does not get here.
      uint32_t opBits = c.op[0] == '*' ? 0x10000000u : c.op[0] == '+' ? 0x30000000u : 0x40000000u;
      // The extra value packs the first operand's index into the low 12 bits, the second's above
      // it, then the operation and the Inverse and Transpose marks. With T at index 0 and P4 at
      // index 1, T * P4 gives 0x13001000.
      EXPECT_EQ(op->GetExtra(), uint32_t(ia) | (uint32_t(ib) << 12) | opBits | 0x3000000u);
    } else {
      EXPECT_EQ(op, nullptr);
      EXPECT_NE(out_.find(c.reason), std::string::npos) << out_;
      EXPECT_NE(out_.find("Syntax Error: SetupOperatorEntry!"), std::string::npos);
    }
  }
}

TEST_F(NSFStatementTest, CountedConstantMapErrors) {
  // A missing operand counts two errors; the look-ahead CM_Constant is dropped, so its key is a
  // syntax error: three in all.
  NSBPass* pass = CompilePass("VS_ConstantMap { CM_Attribute F 0 1 0 CM_Operator Op 1 1 F * Nope CM_Constant K 2 1 1.0 }", 3);
  ASSERT_NE(pass, nullptr);
  EXPECT_NE(out_.find("(CM_Operator operand not found\n)"), std::string::npos) << out_;
  EXPECT_NE(out_.find("(syntax error, unexpected N_STRING)"), std::string::npos) << out_;
  // A string attribute cannot be mapped; nor can a missing one.
  CompilePass("VS_ConstantMap { CM_Attribute Tex 0 1 0 }", 1);
  EXPECT_NE(out_.find("(Syntax Error: AddAttributeToConstantMap!)"), std::string::npos) << out_;
  // One error for the unknown name; the next compile expects none, as G is declared under
  // Global_Attributes.
  CompilePass("VS_ConstantMap { CM_Global NoSuch 0 1 }", 1);
  // A global attribute maps from the global table.
  pass = CompilePass("VS_ConstantMap { CM_Global G 0 1 }");
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->GetVertexConstantMap(0)->GetEntry("G")->GetFlags(), 0x40000007u);
}

// The inner block counts one error but does not end the parse, so the entries after it can be
// checked as well. An entry from a platform block is found through GetPlatformEntry with one of
// its platform bits, while GetEntry finds those without a platform.
TEST_F(NSFStatementTest, PlatformBlocks) {
  NSBPass* pass = CompilePass(
      "VS_ConstantMap { { Platform = DX9 | D3D10 CM_Defined A 0 0 { Platform = PS3 CM_Defined B 1 0 }\n"
      "  CM_Defined C 2 0 } CM_Defined D 3 0 }",
      1);
  ASSERT_NE(pass, nullptr);
  EXPECT_NE(out_.find("(Syntax Error: Embedded ConstantMap Platform-block)"), std::string::npos) << out_;
  NSBConstantMap* map = pass->GetVertexConstantMap(0);
  EXPECT_NE(map->GetPlatformEntry(0x2, "A"), nullptr);
  EXPECT_NE(map->GetPlatformEntry(0x20, "A"), nullptr);
  // A platform that the block did not name must not see the entry.
  EXPECT_EQ(map->GetPlatformEntry(0x8, "A"), nullptr);
  EXPECT_EQ(map->GetEntry("A"), nullptr);
  EXPECT_NE(map->GetPlatformEntry(0x10, "B"), nullptr);
  // After the inner block the rest of the outer block is no longer platform-specific.
  EXPECT_NE(map->GetEntry("C"), nullptr);
  EXPECT_NE(map->GetEntry("D"), nullptr);
}

}  // namespace
