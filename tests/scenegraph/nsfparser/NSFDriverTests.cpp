// The NSF compile driver: answers, counted errors and their messages, the syntax-error text,
// the parser's stack limit, back-to-back compiles, a compiled shader against one built in code,
// and a corpus of cut and mutated sources (never a crash, an overread or an exit).
#include <cstring>
#include <random>

#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "tests/scenegraph/nsfparser/NSFTestSupport.h"

namespace {

// Drives the NSF compiler end to end and checks its answer, its printed output, its reports and
// the shaders it leaves behind. The tests hand source text to Compile, which gives the error count
// and fills out_ with the printed text. Reports gathered on the side are read through nsftest, and
// the finished shaders come from the parser's shared list, which each new compile replaces.
// Because that list and the reports outlive a single compile, the order of calls within a test
// matters.
class NSFDriverTest : public nsftest::NSFTest {};

struct DriverCase {
  const char* name;
  std::string text;
  // The expected result of Compile, which also has to appear as the number in the printed failure
  // line and in the report.
  int answer;
  const char* message;  // the counted error's text in the standard output ("" for none)
};

TEST_F(NSFDriverTest, AnswersAndSyntaxErrors) {
  // The two faulty shaders of "one error only" still answer 1, because parsing ends at the first
  // syntax error. The repeated attribute and the unknown render state of "only uncounted messages"
  // are no syntax errors, so that source answers 0.
  const DriverCase cases[] = {
      {"empty", "", 1, "at line 1 (syntax error, unexpected $end, expecting NSFSHADER)"},
      {"stray token", "NSFShader A { }\nNSFShader B { } Pass", 1,
       "Invalid identifier 'Pass' at line 2 (syntax error, unexpected PASS, expecting $end or NSFSHADER)"},
      {"float without point", "NSFShader A {\n Attributes { Attrib_Float F Artist 1 } }", 1,
       "Invalid identifier '1' at line 2 (syntax error, unexpected N_INT, expecting N_FLOAT)"},
      {"empty pass", "NSFShader A { Implementation I { Pass P { } } }", 1,
       "(syntax error, unexpected R_ACCOLADE)\n"},
      {"empty attributes", "NSFShader A { Attributes { } }", 1, "(syntax error, unexpected R_ACCOLADE)\n"},
      {"unused token", "NSFShader A { Attrib }", 1, "unexpected ATTRIB"},
      {"only uncounted messages",
       "NSFShader A { Attributes { Attrib_Bool B Artist true Attrib_Bool B Artist false }\n"
       " Implementation I { RenderStates { NoSuchState = 1 } } }",
       0, ""},
      {"unterminated comment", "NSFShader A { /* open", 1, "err: EOF in comment!\n"},
      {"one error only", "NSFShader A { Pass } NSFShader B { Pass }", 1, "unexpected PASS"},
  };
  for (const DriverCase& c : cases) {
    // Reports pile up across compiles. Without this, the count of exactly one failure report below
    // would also take in the earlier cases, most of which answer 1.
    nsftest::Reports().clear();
    EXPECT_EQ(Compile(c.text), c.answer) << c.name << "\n" << out_;
    if (c.answer > 0) {
      EXPECT_NE(out_.find(c.message), std::string::npos) << c.name << "\n" << out_;
      EXPECT_NE(out_.find("*FAILURE! " + std::to_string(c.answer) + " errors found.\n"), std::string::npos) << c.name;
      EXPECT_EQ(nsftest::CountReports("    FAILED - " + std::to_string(c.answer) + " errors found\n"), 1) << c.name;
    } else {
      EXPECT_EQ(out_.find("FAILURE"), std::string::npos) << c.name;
    }
  }
}

TEST_F(NSFDriverTest, ShadersBuiltBeforeAnErrorStayInTheList) {
  // Attrib_Float needs a value with a decimal point, so the plain 2 of G is the error. F has been
  // added to the shader by then and must survive it.
  EXPECT_EQ(Compile("NSFShader A {\n Attributes { Attrib_Float F Artist 1.0 Attrib_Float G Artist 2 } }"), 1);
  ASSERT_EQ(NSFParser::GetCompiledShaders().GetCount(), 1u);
  EXPECT_NE(Shader(0)->GetAttributeTable()->GetAttributeByName("F"), nullptr);
  std::string report = nsftest::AllReports();
  EXPECT_NE(report.find("* ERROR: test.nsf\nInvalid identifier '2' at line 2"), std::string::npos) << report;
}

TEST_F(NSFDriverTest, NullPathAndMissingFile) {
  ASSERT_EQ(Compile("NSFShader A { }"), 0);
  // A null path is turned down before the shader list is touched, whereas a path that can't be
  // opened clears the list first. Both answer -1, which keeps them apart from an error count.
  EXPECT_EQ(NSFParser::CompileFile(nullptr), -1);
  EXPECT_EQ(NSFParser::GetCompiledShaders().GetCount(), 1u);  // left as it was
  EXPECT_EQ(NSFParser::CompileFile("missing.nsf"), -1);
  EXPECT_EQ(NSFParser::GetCompiledShaders().GetCount(), 0u);  // emptied before the open
  EXPECT_TRUE(nsftest::Reports().empty());
}

TEST_F(NSFDriverTest, TwoCompilesInARowStartAfresh) {
  // The first stops at its error with input left; the second reads its own file from line 1.
  EXPECT_EQ(Compile("NSFShader A { Pass }\n\n\nNSFShader B { }", "a.nsf"), 1);
  // Input left over from a.nsf would bring in shader B, and a line counter that ran on would move
  // the reported line away from 2. The error comes after the shader has been opened, so C is in
  // the list all the same.
  EXPECT_EQ(Compile("NSFShader C {\n Attributes { Attrib_Float F Artist 1 } }", "b.nsf"), 1);
  EXPECT_NE(out_.find("at line 2"), std::string::npos) << out_;
  ASSERT_EQ(NSFParser::GetCompiledShaders().GetCount(), 1u);
  EXPECT_STREQ(Shader(0)->GetName(), "C");
  EXPECT_EQ(Compile("NSFShader D { }", "c.nsf"), 0);
  EXPECT_STREQ(Shader(0)->GetName(), "D");
}

TEST_F(NSFDriverTest, DeepListsExhaustTheStack) {
  std::string values;
  // The separator goes before every value but the first, giving "1.0, 1.0, 1.0" and so on. The
  // parser stacks up the list while reading it, so 5000 values run into its depth limit, which
  // ends the compile as one counted error.
  for (int i = 0; i < 5000; ++i) values += (i ? ", " : "") + std::string("1.0");
  EXPECT_EQ(Compile("NSFShader A { Attributes { Attrib_Float F [5000] Artist " + values + " } }"), 1);
  EXPECT_NE(out_.find("(memory exhausted)"), std::string::npos);
  // 2000 values fit.
  values.clear();
  // The lower bound of the limit: a list of this length has to compile cleanly, so a smaller
  // parser stack would fail here.
  for (int i = 0; i < 2000; ++i) values += (i ? ", " : "") + std::string("1.0");
  EXPECT_EQ(Compile("NSFShader A { Attributes { Attrib_Float F [2000] Artist " + values + " } }"), 0) << out_;
}

TEST_F(NSFDriverTest, CompiledShaderSavesLikeTheOneBuiltInCode) {
  const char* text = R"(
NSFShader Water { "Water surface"
  Attributes { Attrib_Point4 Tint Artist 0.25, 0.5, 0.75, 1.0 Attrib_Texture Foam Artist 2 "foam.dds" }
  PackingDef PosUV { PDP_Position 0 PDT_Float3 PDP_TexCoord0 1 PDT_Float2 }
  Implementation High { "DX9"
    PackingDef PosUV
    Requirements { VSVersion = v2.0 PSVersion = v2.0 Platform = DX9 }
    Pass P { VSProgram Water.vsh PSProgram Water.psh }
  }
}
)";
  ASSERT_EQ(Compile(text), 0) << out_;
  // The expected shader repeats the source statement by statement. The comparison covers the whole
  // saved form, so a change to the text above needs the same change here.
  NSBShaderPtr expected = new NSBShader;
  expected->SetName("Water");
  expected->SetDescription("Water surface");
  const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f}, zero[4] = {};
  expected->GetAttributeTable()->AddPoint4("Tint", false, tint, zero, zero);
  expected->GetAttributeTable()->AddTexture("Foam", false, 2, "foam.dds");
  NSBPackingDef* packing = expected->GetPackingDef("PosUV", true);
  // The arguments follow the text: PDP_Position 0 PDT_Float3 becomes register 0, input 0, type 2,
  // and PDP_TexCoord0 1 PDT_Float2 becomes register 1, input 5, type 1. The closing 0, 14, 0 are
  // the tessellator, usage and usage index of an entry that names none.
  packing->AddPackingEntry(0, 0, 0, 2, 0, 14, 0);
  packing->AddPackingEntry(0, 1, 5, 1, 0, 14, 0);
  NSBImplementation* impl = expected->GetImplementation("High", true, 0);
  impl->SetDescription("DX9");
  impl->SetPackingDef("PosUV");
  NSBRequirements* r = impl->GetRequirements();
  // Direct3D packs a shader version as a kind prefix, then major and minor bytes. So v2.0 is
  // 0x0200 under 0xFFFE for vertex shaders and under 0xFFFF for pixel shaders.
  r->m_uiVSVersion = 0xFFFE0200u;
  r->m_uiPSVersion = 0xFFFF0200u;
  r->m_uiPlatformFlags = 0x2;
  // The shader holds version ranges and platform flags of its own beside those of its
  // implementations, so the requirements have to be merged in by hand here.
  expected->WidenRanges(*r, true);
  NSBPass* pass = impl->GetPass(0, true);
  // The short form "VSProgram Water.vsh" names no platform, so the parser enters the path for all
  // four of them.
  for (auto file : {NSBPass::FILE_DX9, NSBPass::FILE_XENON, NSBPass::FILE_PS3, NSBPass::FILE_D3D10}) {
    pass->SetProgramText(NSBPass::VERTEX_PROGRAM, file, "Water.vsh");
    pass->SetProgramText(NSBPass::PIXEL_PROGRAM, file, "Water.psh");
  }
  NiMemoryStream a, b;
  ASSERT_TRUE(expected->SaveBinary(a));
  ASSERT_TRUE(Shader(0)->SaveBinary(b));
  // The sizes must agree first, or memcmp could read past the end of the shorter buffer.
  ASSERT_EQ(a.GetSize(), b.GetSize());
  EXPECT_EQ(std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetSize()), 0);
}

// A source with every kind of block, cut at every position and mutated byte by byte.
const char* kCorpusSource = R"(
// shader corpus
NSFShader Corpus { "desc" "more"
  Attributes {
    Attrib_Bool B Artist True
    Attrib_UInt U Hidden 3 [1 9]
    Attrib_Float F [2] Artist 1.0, 2.0 [0.0 4.0]
    Attrib_Point3 P Artist 1.0, 2.0, 3.0 [(0.0, 0.0, 0.0) (1.0, 1.0, 1.0)]
    Attrib_Matrix3 M Artist 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0
    Attrib_Color C Artist 1.0, 0.5, 0.25, 1.0
    Attrib_Texture T Artist 3 "t.dds"
  }
  Global_Attributes { Attrib_Point4 G Artist 1.0, 2.0, 3.0, 4.0 }
  Objects { Effect_SpotLight 1 Spot Effect_FogMap 2 Fog }
  PackingDef PD { PD_Stream 0 PD_FixedFunction false PDP_Position 0 PDT_Float3 PDP_ExtraData 1 2 PDT_Float4 PDTess_Default PDU_Color 0 }
  /* block
     comment */
  Implementation I { "impl"
    PackingDef PD
    ClassName = Custom
    Requirements { VSVersion = v2.0 PSVersion = v2.0 Platform = DX9 | D3D10 BonesPerPartition = 4 UsesNiLightState = false }
    RenderStates { ZEnable = true AlphaBlendEnable = false SrcBlend = SrcAlpha }
    VS_ConstantMap { CM_Defined WorldViewProj 0 0 CM_Attribute U 4 1 0 CM_Attribute P 7 1 0 CM_Constant K 5 1 1.0, 2.0, 3.0, 4.0
      CM_Operator Op 6 1 P * U Transpose }
    Pass P0 {
      VSProgram Shaders/c.vsh main vs_2_0
      PSProgram { Platform = DX9 Program = c.psh EntryPoint = PMain ShaderTarget = ps_2_0 }
      Stage 0 Base { TSS_Texture = NTM_Base TSS_ColorOp = TOP_Modulate TSS_ColorArg1 = TA_Texture | TA_Complement TSS_TexCoordIndex = 0 }
      Sampler 0 Base { TSAMP_AddressU = TADDR_Wrap TSAMP_MinFilter = TEXF_Linear }
      Texture 1 Extra { Source = <T> }
      PS_ConstantMap { CM_Object Spot LightDiffuse 2 { Platform = DX9 CM_Global G 3 1 } }
      UserDefinedData D { X = 1 Y = 1.0, 2.0 Z = "z" }
    }
  }
}
)";

TEST_F(NSFDriverTest, CutAndMutatedSourcesNeverCrash) {
  std::string source = kCorpusSource;
  // The untouched source has to compile without errors. Otherwise parsing would end at the same
  // early error in most of the variants below, and the later blocks would hardly be reached.
  ASSERT_EQ(Compile(source), 0) << out_;
  // Limits the run to at most 150 cuts, and the added 1 keeps the step above zero. A source of
  // 1500 characters gives 1500 / 150 + 1 = 11, hence 137 cuts, starting with the empty text.
  size_t step = source.size() / 150 + 1;
  for (size_t cut = 0; cut < source.size(); cut += step) {
    int answer = Compile(source.substr(0, cut));
    // A cut may fall where the text is still valid, so 0 is as good as an error count. Only a
    // negative answer, the one for a file that can't be opened, is wrong here.
    EXPECT_GE(answer, 0) << cut;
  }
  // The fixed seed repeats the same random sequence on each run, so the round number printed by a
  // failure leads back to the same source.
  std::mt19937 rng(246);
  // The array holds a zero byte in its middle, so its length must come from sizeof less the
  // closing terminator. strlen would stop early and leave out everything after it.
  const char noise[] = "{}()[]<>|=,_*/+-\"\n\xff\x00\x80.0x1v2.;#\\ a";
  for (int round = 0; round < 120; ++round) {
    std::string mutated = source;
    for (int k = 0; k < 4; ++k) {
      size_t at = rng() % mutated.size();
      switch (rng() % 3) {
        case 0: mutated[at] = noise[rng() % (sizeof noise - 1)]; break;
        // Removes 0 to 11 characters. erase stops at the end of the string by itself, so a
        // position near the end is fine.
        case 1: mutated.erase(at, rng() % 12); break;
        default: mutated.insert(at, std::string(rng() % 3 + 1, noise[rng() % (sizeof noise - 1)])); break;
      }
      // The next pass takes a remainder by the size, which must not be zero.
      if (mutated.empty()) mutated = "x";
    }
    EXPECT_GE(Compile(mutated), 0) << round;
  }
  for (int round = 0; round < 20; ++round) {
    std::string bytes(300, '\0');
    // Any byte value may turn up, zero included. The std::string carries such bytes along, and the
    // valid prefix brings the parser inside a shader body before it meets them.
    for (char& c : bytes) c = char(rng() & 0xFF);
    EXPECT_GE(Compile("NSFShader R { " + bytes), 0) << round;
  }
}

}  // namespace
