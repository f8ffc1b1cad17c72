// The NSF grammar: what shader, attribute, object, packing, implementation, requirement, pass,
// program and user-data statements build, with the warnings they report.
#include <cstring>

#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "tests/scenegraph/nsfparser/NSFTestSupport.h"

namespace {

// Compiles small NSF sources and inspects the shader objects that the grammar builds from them.
// Each test passes its text to Compile, fetches the results with Shader, and reads them back
// through the tables for attributes, objects, packing, implementations and passes. Oddities that
// don't stop a compile are looked up among the collected reports, so an answer of 0 doesn't mean
// that nothing was reported. Several checks depend on line numbers in the source text or on the
// order of its statements.
class NSFGrammarTest : public nsftest::NSFTest {};

TEST_F(NSFGrammarTest, TwoShadersStartWithCleanContexts) {
  const char* text = R"(
NSFShader First { "one " "two"
  Attributes { Attrib_Texture TexA Artist Attrib_Texture TexB Artist }
  PackingDef PD1 { PD_Stream 1 PDP_Position 0 PDT_Float3 }
  Implementation I0 { } Implementation I1 { }
}
NSFShader Second {
  Attributes { Attrib_Texture TexC Hidden }
  PackingDef PD2 { PDP_Position 0 PDT_Float3 }
  Implementation J0 { }
}
)";
  ASSERT_EQ(Compile(text), 0) << out_;
  ASSERT_EQ(NSFParser::GetCompiledShaders().GetCount(), 2u);
  NSBShader* first = Shader(0);
  NSBShader* second = Shader(1);
  EXPECT_STREQ(first->GetName(), "First");
  EXPECT_STREQ(first->GetDescription(), "one two");
  EXPECT_STREQ(second->GetName(), "Second");
  EXPECT_EQ(second->GetDescription(), nullptr);
  // The odd starting value makes the check fail if the call returns without setting the slot.
  uint32_t slot = 99;
  const char* path = nullptr;
  ASSERT_TRUE(second->GetAttributeTable()->GetAttributeByName("TexC")->GetValue_Texture(slot, path));
  // First used up slots 0 and 1 for its two textures. TexC gets 0 again because the counter
  // restarts with each shader, and the same holds for the packing stream and the implementation
  // index below.
  EXPECT_EQ(slot, 0u);
  EXPECT_TRUE(second->GetAttributeTable()->GetAttributeByName("TexC")->IsHidden());
  EXPECT_EQ(second->GetPackingDef("PD2", false)->GetFirstEntry()->m_uiStream, 0u);
  EXPECT_EQ(first->GetPackingDef("PD1", false)->GetFirstEntry()->m_uiStream, 1u);
  EXPECT_EQ(second->GetImplementation("J0")->GetIndex(), 0u);
  EXPECT_EQ(first->GetImplementation("I1")->GetIndex(), 1u);
}

TEST_F(NSFGrammarTest, VectorAttributesArePaddedOrCutAndRangesKeptLocally) {
  const char* text = R"(
NSFShader S {
  Attributes {
    Attrib_Float Arr [2] Artist 1.0
    Attrib_Point2 P2 Artist 1.0, 2.0, 3.0
    Attrib_UInt U Artist 5 [0 10]
    Attrib_Color C2 Artist 0.5, 0.25
    Attrib_Color C6 Artist 0.1, 0.2, 0.3, 0.4, 0.5, 0.6
    Attrib_Point3 P3 Artist 1.0, 2.0, 3.0 [(0.0, 0.0, 0.0) (4.0, 5.0, 6.0)]
    Attrib_Bool B Hidden True
    Attrib_Bool B Hidden False
  }
  Global_Attributes { Attrib_UInt GU Artist 5 [0 10] }
}
)";
  ASSERT_EQ(Compile(text), 0) << out_;
  NSBAttributeTable* local = Shader(0)->GetAttributeTable();
  uint32_t type = 0, size = 0, count = 0;
  ASSERT_TRUE(local->GetAttributeByName("Arr")->GetArrayInfo(type, size, count));
  EXPECT_EQ(type, 4u);
  EXPECT_EQ(count, 2u);
  // Filled with 9 so that the 0 in the second element proves it was padded, not left untouched.
  // The source gives one value for an array of two.
  float arr[2] = {9, 9};
  ASSERT_TRUE(local->GetAttributeByName("Arr")->GetValue_Array(arr, sizeof arr));
  EXPECT_EQ(arr[0], 1.0f);
  EXPECT_EQ(arr[1], 0.0f);
  float p2[2] = {};
  ASSERT_TRUE(local->GetAttributeByName("P2")->GetValue_Point2(p2));
  // Of the three values given, the first two are kept and the surplus is reported.
  EXPECT_EQ(p2[0], 1.0f);
  EXPECT_EQ(p2[1], 2.0f);
  EXPECT_EQ(nsftest::CountReports("Expected 2 float values but found 3"), 1) << nsftest::AllReports();
  // Both attributes carry the same [0 10] in the source, but the global one loses its range.
  EXPECT_TRUE(local->GetAttributeByName("U")->HasRange());
  EXPECT_FALSE(Shader(0)->GetGlobalAttributeTable()->GetAttributeByName("GU")->HasRange());
  // A colour with too few values is filled up unevenly: 0.5, 0.25 becomes 0.5, 0.25, 0, 1, so a
  // missing alpha means opaque. With six values the first four are kept.
  float c[4] = {};
  ASSERT_TRUE(local->GetAttributeByName("C2")->GetValue_Color(c));
  EXPECT_EQ(c[0], 0.5f);
  EXPECT_EQ(c[2], 0.0f);
  EXPECT_EQ(c[3], 1.0f);
  ASSERT_TRUE(local->GetAttributeByName("C6")->GetValue_Color(c));
  EXPECT_EQ(c[3], 0.4f);
  EXPECT_EQ(nsftest::CountReports("Expected 3 or 4 float values but found 6"), 1);
  EXPECT_TRUE(local->GetAttributeByName("P3")->HasRange());
  // A duplicate name is reported, not counted.
  EXPECT_EQ(nsftest::CountReports("AddAttribDesc_Bool at line 11"), 1) << nsftest::AllReports();
  // Warnings from ordinary statements carry the code pair 1, 1. The unsupported user data size in
  // a later test has 0 as its second code.
  for (const nsftest::Report& r : nsftest::Reports()) {
    EXPECT_EQ(r.code1, 1u);
    EXPECT_EQ(r.code2, 1u) << r.text;
  }
}

TEST_F(NSFGrammarTest, TextureSlotsCountOnlyUnnumberedTextures) {
  ASSERT_EQ(Compile(R"(NSFShader S { Attributes {
      Attrib_Texture A Artist
      Attrib_Texture B Artist 7 "B.dds"
      Attrib_Texture C Artist Textures/c.dds } })"),
            0)
      << out_;
  // B names slot 7 itself and doesn't move the counter, so A gets 0 and C gets 1, not 8 or 2.
  const char* names[] = {"A", "B", "C"};
  const uint32_t slots[] = {0, 7, 1};
  for (int i = 0; i < 3; ++i) {
    uint32_t slot = 99;
    const char* path = nullptr;
    ASSERT_TRUE(Shader(0)->GetAttributeTable()->GetAttributeByName(names[i])->GetValue_Texture(slot, path));
    EXPECT_EQ(slot, slots[i]) << names[i];
  }
}

TEST_F(NSFGrammarTest, ImplementationsRequirementsPassesAndPrograms) {
  const char* text = R"(
NSFShader S {
  PackingDef PD { PD_Stream 1 PDP_TexCoord1 3 PDT_Float2 PDP_ExtraData 2 4 PDT_Float4 PDTess_UV PDU_Color 1 }
  Implementation Hi { "high"
    ClassName = "MyShader"
    PackingDef PD
    PackingDef Missing
    Requirements {
      VSVersion = v1.1 PSVersion = v2.0 UserVersion = v0.1
      Platform = dx9 | Unknown
      BonesPerPartition = 20
      BinormalTangentMethod = NBTMethod_Max
      UsesNiRenderState = true SoftwareVPFallback = true Other = true
    }
    Pass P0 { VSProgram Shaders/w.vsh main vs_1_1 PSProgram "w.psh" }
    Pass P1 {
      VSProgram { Platform = DX9 | D3D10 Program = v.hlsl EntryPoint = VMain ShaderTarget = vs_2_0 SoftwareVP = true }
    }
  }
  Implementation Lo { Requirements { PSVersion = v1.4 Platform = PS3 | XENON } }
  Implementation Hi { Pass Again { PSProgram again.psh } }
}
)";
  ASSERT_EQ(Compile(text), 0) << out_;
  NSBShader* shader = Shader(0);
  NSBPackingDefEntry* e = shader->GetPackingDef("PD", false)->GetFirstEntry();
  ASSERT_NE(e, nullptr);
  // PD_Stream 1 applies to the entries that follow it. This first entry names neither tessellator
  // nor usage, so it shows the defaults 0, 14 and 0.
  EXPECT_EQ(e->m_uiStream, 1u);
  EXPECT_EQ(e->m_uiRegister, 3u);
  EXPECT_EQ(e->m_uiInput, 6u);
  EXPECT_EQ(e->m_uiType, 1u);
  EXPECT_EQ(e->m_uiTessellator, 0u);
  EXPECT_EQ(e->m_uiUsage, 14u);
  EXPECT_EQ(e->m_uiUsageIndex, 0u);
  // Continues the walk begun by GetFirstEntry. The position is kept in the packing definition, so
  // the two calls must come in this order.
  e = shader->GetPackingDef("PD", false)->GetNextEntry();
  // Extra data sets the top bit and keeps its own number below it: PDP_ExtraData 2 gives
  // 0x80000002, which can't clash with the small fixed inputs such as 6.
  EXPECT_EQ(e->m_uiInput, 0x80000002u);
  EXPECT_EQ(e->m_uiTessellator, 4u);
  EXPECT_EQ(e->m_uiUsage, 10u);
  EXPECT_EQ(e->m_uiUsageIndex, 1u);

  NSBImplementation* hi = shader->GetImplementation("Hi");
  ASSERT_NE(hi, nullptr);
  EXPECT_EQ(hi->GetIndex(), 0u);
  EXPECT_EQ(shader->GetImplementation("Lo")->GetIndex(), 1u);
  // Reopening without a description leaves it empty.
  EXPECT_EQ(hi->GetDescription(), nullptr);
  // Reopening Hi clears the description but keeps the class name and the packing definition. The
  // unknown name "Missing" is reported and leaves PD in place.
  EXPECT_STREQ(hi->GetClassName(), "MyShader");
  EXPECT_STREQ(hi->GetPackingDef(), "PD");
  EXPECT_EQ(nsftest::CountReports("PackingDefinition Missing"), 1);
  const NSBRequirements* r = hi->PeekRequirements();
  // v1.1 becomes 0x0101 under the vertex prefix. The user version shares that prefix, so v0.1
  // becomes 0xFFFE0001.
  EXPECT_EQ(r->m_uiVSVersion, 0xFFFE0101u);
  EXPECT_EQ(r->m_uiPSVersion, 0xFFFF0200u);
  EXPECT_EQ(r->m_uiUserVersion, 0xFFFE0001u);
  // Platform names match in any letter case, so "dx9" sets 0x2, and the name Unknown adds no bit.
  EXPECT_EQ(r->m_uiPlatformFlags, 0x2u);
  EXPECT_EQ(r->m_uiBonesPerPartition, 20u);
  EXPECT_EQ(r->m_uiBinormalTangentMethod, 0x1000u);
  EXPECT_TRUE(r->m_bUsesNiRenderState);
  EXPECT_FALSE(r->m_bUsesNiLightState);
  EXPECT_TRUE(r->m_bSoftwareVPFallback);
  EXPECT_EQ(nsftest::CountReports("Deprecated value for BinormalTangentMethod"), 1);
  EXPECT_EQ(shader->GetImplementation("Lo")->PeekRequirements()->m_uiPlatformFlags, 0x18u);
  // The shader joins the platforms of its implementations: 0x2 from Hi and 0x18 from Lo make 0x1A.
  // In the same way its pixel shader range runs from Lo's 1.4 to Hi's 2.0.
  EXPECT_EQ(shader->GetPlatformFlags(), 0x1Au);
  EXPECT_EQ(shader->GetMinPixelShaderVersion(), 0xFFFF0104u);
  EXPECT_EQ(shader->GetMaxPixelShaderVersion(), 0xFFFF0200u);

  // The reopened implementation starts again at pass 0: its pass replaces nothing but adds.
  EXPECT_EQ(hi->GetPassCount(), 2u);
  NSBPass* p0 = hi->GetPass(0, false);
  EXPECT_STREQ(p0->GetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_PS3), "Shaders/w.vsh");
  EXPECT_STREQ(p0->GetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::ENTRY_POINT), "main");
  EXPECT_STREQ(p0->GetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::SHADER_TARGET), "vs_1_1");
  // Pass Again lands on pass 0. P0's vertex program stays, again.psh takes the place of w.psh, and
  // the pass count remains 2.
  EXPECT_STREQ(p0->GetProgramText(NSBPass::PIXEL_PROGRAM, NSBPass::FILE_DX9), "again.psh");
  NSBPass* p1 = hi->GetPass(1, false);
  // The block form fills in the path only for the platforms it lists, so the Xenon path stays
  // null. The short form in P0 gave even PS3 a path.
  EXPECT_STREQ(p1->GetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_DX9), "v.hlsl");
  EXPECT_STREQ(p1->GetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_D3D10), "v.hlsl");
  EXPECT_EQ(p1->GetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_XENON), nullptr);
  EXPECT_STREQ(p1->GetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::ENTRY_POINT), "VMain");
  EXPECT_TRUE(p1->GetSoftwareVertexProcessing());
}

TEST_F(NSFGrammarTest, ObjectsAndUserData) {
  const char* text = R"(
NSFShader S {
  Objects { Effect_SpotLight 1 Spot Effect_FogMap 2 Fog Effect_PointLight 0 Spot }
  UserDefinedData Top { Count = 7 On = true Five = 1.0, 2.0, 3.0, 4.0, 5.0 Two = 1.0, 2.0 Name = "abc" Word = xyz }
  Implementation I {
    UserDefinedData Impl { A = 1 }
    Pass P { UserDefinedData PassData { B = 2 } UserDefinedData PassData { C = 3 } }
  }
}
)";
  ASSERT_EQ(Compile(text), 0) << out_;
  NSBShader* shader = Shader(0);
  // The second Spot is reported and dropped. The first keeps its name and its type, 4 for a spot
  // light, so two of the three objects remain.
  EXPECT_EQ(shader->GetObjectTable()->GetObjectCount(), 2u);
  EXPECT_EQ(shader->GetObjectTable()->GetObjectByName("Spot")->GetType(), 4u);
  EXPECT_EQ(nsftest::CountReports("AddObject at line 3"), 1);

  NSBUserDefinedDataBlock* top = shader->GetUserDefinedDataSet()->GetBlock("Top", false);
  ASSERT_NE(top, nullptr);
  struct Expect {
    const char* key;
    // The low digits of the flags tell the value's type and size its bytes: 7 is type 3 with 4
    // bytes, and two floats are type 5 with 2 * 4 = 8. Five floats fit no type, so they are stored
    // as type 0 with all 20 bytes and a report.
    uint32_t flags, size;
  } expects[] = {{"Count", 0x30000003, 4}, {"On", 0x30000001, 1}, {"Five", 0x30000000, 20},
                 {"Two", 0x30000005, 8},   {"Name", 0x30000002, 3}, {"Word", 0x30000002, 3}};
  for (const Expect& x : expects) {
    NSBConstantMapEntry* entry = top->GetEntry(x.key);
    ASSERT_NE(entry, nullptr) << x.key;
    EXPECT_EQ(entry->GetFlags(), x.flags) << x.key;
    EXPECT_EQ(entry->GetDataSize(), x.size) << x.key;
  }
  // Text is stored without a terminator, hence the size of 3 and a comparison by length, not
  // strcmp. A bare word is stored just like a quoted one.
  EXPECT_EQ(std::memcmp(top->GetEntry("Name")->GetDataSource(), "abc", 3), 0);
  bool unsupported = false;
  for (const nsftest::Report& r : nsftest::Reports())
    if (r.text.find("Unsupported or unexpected attribute size") != std::string::npos) unsupported = r.code2 == 0;
  EXPECT_TRUE(unsupported);

  NSBImplementation* impl = shader->GetImplementation("I");
  ASSERT_NE(impl->GetUserDefinedDataSet(), nullptr);
  NSBUserDefinedDataSet* passSet = impl->GetPass(0, false)->GetUserDefinedDataSet();
  ASSERT_NE(passSet, nullptr);
  // Using the name PassData twice in one pass reports the repeat and leaves a single block, in
  // which the later entry C can be found.
  EXPECT_EQ(passSet->GetBlockCount(), 1u);
  EXPECT_NE(passSet->GetBlock("PassData", false)->GetEntry("C"), nullptr);
  EXPECT_EQ(nsftest::CountReports("ALREADY EXISTS!"), 1);
}

TEST_F(NSFGrammarTest, OverlongQuotesAndPlatformNamesAreCut) {
  std::string big(5000, 'q');
  std::string text = "NSFShader S { \"" + big + "\" \"" + big + "\" Implementation I { Requirements { Platform = " +
                     std::string(100, 'P') + " | DX9 } } }";
  ASSERT_EQ(Compile(text), 0);
  // Each quote is shorter than the limit, but joined they make 10000 characters. The limit
  // therefore applies to the joined text, which is cut once and reported once, without becoming a
  // counted error.
  EXPECT_EQ(strlen(Shader(0)->GetDescription()), 6143u);
  EXPECT_EQ(nsftest::CountReports("Text longer than 6143 characters cut"), 1);
  EXPECT_EQ(nsftest::CountReports("Platform name longer than 63 characters cut"), 1);
  // The cut name still matches no platform and adds nothing. The DX9 after it is read as usual, so
  // an overlong name doesn't spoil the rest of the list.
  EXPECT_EQ(Shader(0)->GetImplementation("I")->PeekRequirements()->m_uiPlatformFlags, 0x2u);
}

}  // namespace
