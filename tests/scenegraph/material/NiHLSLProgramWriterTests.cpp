/*
 * Builds small graphs of material nodes, has the program writer turn them into HLSL and checks the
 * text, the compile result and the list of uniforms. Fragments are cloned from the standard
 * library, added to the writer beside producer and consumer nodes, and joined by links before
 * Write is called. The compiling cache passed to the writer keeps the text and errors that the
 * assertions read. Three tests compare a whole program with a literal, others cover refused links
 * and graphs that cannot be written, and the last two push every library fragment through a
 * minimal graph, the final one with an external tool as a second reader.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "scenegraph/material/NiHLSLProgramWriter.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/scenegraph/material/ProgramWriterSupport.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using writertest::CompilingCache;

// One rule line of 77 characters. It also closes each function definition in the expected texts,
// so a change here affects banners and functions alike.
const std::string kLine = "//" + std::string(75, '-') + "\n";

// A title between two rules followed by a blank line, exactly as the writer is expected to open
// each section.
std::string Banner(const char* title) { return kLine + "// " + title + "\n" + kLine + "\n"; }

// Fills the four parts these tests care about; the other fields of the description keep their
// defaults. A count above 1 makes an array, as with Bones[30].
NiMaterialResource::Description Socket(const char* variable, const char* type, const char* semantic,
                                       uint32_t count = 1) {
  NiMaterialResource::Description d;
  d.type = type;
  d.semantic = semantic;
  d.variable = variable;
  d.count = count;
  return d;
}

// The text `glslangValidator` makes of an HLSL program; skipped when the tool is missing.
class GlslangCheck {
public:
  static bool Available() {
    // The static local runs the shell command once per process, and later calls reuse the answer.
    static const bool found = std::system("command -v glslangValidator >/dev/null 2>&1") == 0;
    return found;
  }
  // Hands the program to the tool through files in the given folder and reports whether it exited
  // with 0. The same file names are used on each call, so calls sharing a folder must not overlap.
  static bool Accepts(const std::string& text, bool vertex, const std::string& folder, std::string& log) {
    const std::string source = folder + "/program.hlsl";
    const std::string output = folder + "/glslang.txt";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the tool opens the file.
    std::ofstream(source) << text;
    // -D reads the input as HLSL, -V produces SPIR-V, -e names the entry point and -S the stage.
    // The paths are quoted in case the folder contains blanks, and both output streams go to one
    // file.
    const std::string command = std::string("glslangValidator -D -V -e Main -S ") + (vertex ? "vert" : "frag") +
                                " -o \"" + folder + "/program.spv\" \"" + source + "\" >\"" + output + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(output);
    // Replaces the caller's text even when the tool succeeds, so the log always belongs to the
    // latest program.
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return status == 0;
  }
};

// Holds a freshly created fragment library for each test, together with helpers to clone, read and
// link its fragments.
class ProgramWriterTest : public rendertest::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    library = NiStandardMaterial::CreateFragmentLibrary();
  }
  void TearDown() override {
    // Let go before the base fixture is torn down, while the environment the library was created
    // in still exists.
    library = nullptr;
    RenderTest::TearDown();
  }

  // Passing true to GetFragment asks for a clone, so setting a description on it does not touch
  // the library or other clones. A null description keeps the fragment's own text.
  NiMaterialFragmentNode* Clone(const char* name, const char* description = nullptr) {
    auto* node = static_cast<NiMaterialFragmentNode*>(library->GetFragment(NiInternedString(name), true));
    // A helper that returns a value cannot use the ASSERT form, so a missing fragment is reported
    // here and the next line guards against the null.
    EXPECT_NE(node, nullptr) << name;
    if (node && description) node->SetDescription(description);
    return node;
  }
  // Reads a code block from the library, so the expected programs need not repeat HLSL bodies and
  // keep matching when a body is edited. The name must exist, as the node is used without a check.
  std::string Body(const char* name, uint32_t block = 0) {
    auto* node = static_cast<NiMaterialFragmentNode*>(library->GetFragment(NiInternedString(name), false));
    return node->GetCodeBlocks().GetAt(block)->GetCode().c_str();
  }
  static bool Link(NiHLSLProgramWriter& w, NiMaterialNode* from, const char* output, NiMaterialNode* to,
                   const char* input) {
    // Reorders the arguments: the helper reads as node and output to node and input, while the
    // writer wants each name ahead of its node.
    return w.ConnectByName(NiInternedString(output), from, NiInternedString(input), to);
  }

  NiMaterialFragmentLibraryPtr library;
};

// (1) uniforms and a vertex input through TransformPosition and ProjectPositionWorldToProj.
TEST_F(ProgramWriterTest, GoldenTransformAndProject) {
  // The cache's target list has to suit the program type given to Write: vertex targets go with 0
  // here, pixel targets with 1 in the next two tests.
  NiPointer<CompilingCache> cache = new CompilingCache(writertest::kVertexTargets);
  NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
  EXPECT_EQ(w->GetPlatformName(), "DX9");
  w->SetDescription("Golden one");
  NiPointer<NiMaterialResourceProducerNode> in = new NiMaterialResourceProducerNode("VertexIn", "Vertex");
  in->AddOutputResource(Socket("Position", "float3", "Position"));
  in->AddOutputResource(Socket("UV", "float2", "TexCoord"));
  NiPointer<NiMaterialResourceProducerNode> uniforms = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
  uniforms->AddOutputResource(Socket("g_World", "float4x4", "WorldMatrix"));
  uniforms->AddOutputResource(Socket("g_ViewProj", "float4x4", "ViewProjMatrix"));
  NiMaterialNodePtr transform = Clone("TransformPosition", "World position.");
  NiMaterialNodePtr project = Clone("ProjectPositionWorldToProj", "");
  NiPointer<NiMaterialResourceConsumerNode> out = new NiMaterialResourceConsumerNode("VertexOut", "Vertex");
  out->AddInputResource(Socket("PosProjected", "float4", "Position"));
  out->AddInputResource(Socket("UVOut", "float2", "TexCoord"));
  // The nodes are held in pointers of different types, and a braced list in a range loop needs one
  // common type, hence the casts and Get calls.
  for (NiMaterialNode* node : {(NiMaterialNode*)in, (NiMaterialNode*)uniforms, transform.Get(), project.Get(),
                               (NiMaterialNode*)out}) {
    w->AddNode(node);
  }
  // The chain runs from the vertex position through world space to the projected position. The
  // last link bypasses the fragments and becomes a plain assignment in Main.
  ASSERT_TRUE(Link(*w, in, "Position", transform, "Position"));
  ASSERT_TRUE(Link(*w, uniforms, "g_World", transform, "World"));
  ASSERT_TRUE(Link(*w, transform, "WorldPos", project, "WorldPosition"));
  ASSERT_TRUE(Link(*w, uniforms, "g_ViewProj", project, "ViewProjection"));
  ASSERT_TRUE(Link(*w, project, "ProjPos", out, "PosProjected"));
  ASSERT_TRUE(Link(*w, in, "UV", out, "UVOut"));

  NiMaterialResourceArray list;
  NiGPUProgramPtr program = w->Write("Golden1", 0, list);
  // Shows the naming rules for arguments: vertex inputs read as In.Position, uniforms by their
  // bare name, and a value passed between fragments through a local named after the output and the
  // call, WorldPos_CallOut0. An output linked to the consumer is written straight to Out.
  const std::string expected =
      "/*\nShader description:\nGolden one\n*/\n\n" + Banner("Constant variables:") +
      "float4x4 g_World;\n"
      "float4x4 g_ViewProj;\n" +
      Banner("Functions:") +
      "/*\nWorld position.\n*/\n"
      "\nvoid TransformPosition(float3 Position,\n"
      "    float4x4 World,\n"
      "    out float4 WorldPos)\n"
      "{\n" +
      Body("TransformPosition") + "\n}\n" + kLine +
      "\nvoid ProjectPositionWorldToProj(float4 WorldPosition,\n"
      "    float4x4 ViewProjection,\n"
      "    out float4 ProjPos)\n"
      "{\n" +
      Body("ProjectPositionWorldToProj") + "\n}\n" + kLine + Banner("Input:") +
      "struct Input\n{\n"
      "    float3 Position : POSITION0;\n"
      "    float2 UV : TEXCOORD0;\n"
      "\n};\n\n" +
      Banner("Output:") +
      "struct Output\n{\n"
      "    float4 PosProjected : POSITION0;\n"
      "    float2 UVOut : TEXCOORD0;\n"
      "\n};\n\n" +
      Banner("Main():") +
      "Output Main(Input In)\n{\n"
      "    Output Out;\n"
      "\t// Function call #0\n"
      "    float4 WorldPos_CallOut0;\n"
      "    TransformPosition(In.Position, g_World, WorldPos_CallOut0);\n"
      "\t// Function call #1\n"
      "    ProjectPositionWorldToProj(WorldPos_CallOut0, g_ViewProj, Out.PosProjected);\n"
      "    Out.UVOut = In.UV;\n"
      "    return Out;\n"
      "}\n\n";
  // An exact comparison, so even a changed blank or line break in the writer fails the test.
  EXPECT_EQ(cache->text, expected);
  EXPECT_NE(program, nullptr) << cache->errors;
  // The uniforms come back in the order they were declared in the text.
  ASSERT_EQ(list.GetSize(), 2u);
  EXPECT_EQ(list.GetAt(0)->GetVariable(), "g_World");
  EXPECT_EQ(list.GetAt(1)->GetVariable(), "g_ViewProj");
  EXPECT_EQ(cache->GetProgramCount(), 1u);
}

// (2) one fragment used twice, an output going nowhere, and the pass-wise order.
TEST_F(ProgramWriterTest, GoldenSharedFragmentAndLocals) {
  NiPointer<CompilingCache> cache = new CompilingCache(writertest::kPixel20Targets);
  NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
  w->SetDescription("Golden two");
  NiPointer<NiMaterialResourceProducerNode> uniforms = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
  uniforms->AddOutputResource(Socket("A", "float4", "Color"));
  uniforms->AddOutputResource(Socket("B", "float4", "Color"));
  NiMaterialNodePtr add1 = Clone("AddFloat4", "Adds two values.");
  // A second clone of the same fragment. Its differing description would show up in the text if
  // the definition were written twice.
  NiMaterialNodePtr add2 = Clone("AddFloat4", "Not written: the first use wrote the definition.");
  NiMaterialNodePtr split = Clone("SplitColorAndOpacity", "");
  NiPointer<NiMaterialResourceConsumerNode> out = new NiMaterialResourceConsumerNode("PixelOut", "Pixel");
  out->AddInputResource(Socket("Color", "float4", "Color"));
  out->AddInputResource(Socket("Opacity", "float", "Color"));
  for (NiMaterialNode* node : {(NiMaterialNode*)uniforms, add1.Get(), add2.Get(), split.Get(), (NiMaterialNode*)out}) {
    w->AddNode(node);
  }
  // The number counts nodes of equal name from 0 in the order they were added, so 1 is the second
  // clone and 2 is past the end.
  EXPECT_EQ(w->FindNodeByName("AddFloat4", 1), add2);
  EXPECT_EQ(w->FindNodeByName("AddFloat4", 2), nullptr);
  ASSERT_TRUE(Link(*w, uniforms, "A", add1, "V1"));
  ASSERT_TRUE(Link(*w, uniforms, "B", add1, "V2"));
  // The first sum feeds the second, so both calls share one definition but need their own call
  // number, and the value between them needs the local Output_CallOut1.
  ASSERT_TRUE(Link(*w, add1, "Output", add2, "V1"));
  ASSERT_TRUE(Link(*w, uniforms, "A", add2, "V2"));
  ASSERT_TRUE(Link(*w, add2, "Output", out, "Color"));
  ASSERT_TRUE(Link(*w, uniforms, "B", split, "ColorAndOpacity"));
  // The Color output of the split is left without a link on purpose. The function still needs
  // somewhere to write it, which is the unused local Color_CallOut0.
  ASSERT_TRUE(Link(*w, split, "Opacity", out, "Opacity"));

  NiMaterialResourceArray list;
  NiGPUProgramPtr program = w->Write("Golden2", 1, list);
  // Sorted: Uniforms, SplitColorAndOpacity (moved up within the first pass), AddFloat4,
  // AddFloat4, PixelOut.
  const std::string expected =
      "/*\nShader description:\nGolden two\n*/\n\n" + Banner("Constant variables:") +
      "float4 A;\n"
      "float4 B;\n" +
      Banner("Functions:") +
      "\nvoid SplitColorAndOpacity(float4 ColorAndOpacity,\n"
      "    out float3 Color,\n"
      "    out float Opacity)\n"
      "{\n" +
      Body("SplitColorAndOpacity") + "\n}\n" + kLine +
      "/*\nAdds two values.\n*/\n"
      "\nvoid AddFloat4(float4 V1,\n"
      "    float4 V2,\n"
      "    out float4 Output)\n"
      "{\n" +
      Body("AddFloat4") + "\n}\n" + kLine + Banner("Input:") + "struct Input\n{\n\n};\n\n" + Banner("Output:") +
      "struct Output\n{\n"
      "    float4 Color : COLOR0;\n"
      "    float Opacity : COLOR1;\n"
      "\n};\n\n" +
      Banner("Main():") +
      "Output Main(Input In)\n{\n"
      "    Output Out;\n"
      "\t// Function call #0\n"
      "    float3 Color_CallOut0;\n"
      "    SplitColorAndOpacity(B, Color_CallOut0, Out.Opacity);\n"
      "\t// Function call #1\n"
      "    float4 Output_CallOut1;\n"
      "    AddFloat4(A, B, Output_CallOut1);\n"
      "\t// Function call #2\n"
      "    AddFloat4(Output_CallOut1, A, Out.Color);\n"
      "    return Out;\n"
      "}\n\n";
  EXPECT_EQ(cache->text, expected);
  EXPECT_NE(program, nullptr) << cache->errors;
}

// (3) defaults, an empty argument, an array uniform, numbered members and a wrapped call.
TEST_F(ProgramWriterTest, GoldenDefaultsArraysMembersAndWrapping) {
  NiPointer<CompilingCache> cache = new CompilingCache(writertest::kPixel20Targets);
  NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
  w->SetDescription("Golden three");
  NiPointer<NiMaterialResourceProducerNode> in = new NiMaterialResourceProducerNode("VertexOut", "Vertex");
  // Added as colour, view vector and two texture coordinates, while the expected Input struct
  // lists the coordinates first. The view vector takes the next free number, TEXCOORD2, after UV0
  // and UV1.
  in->AddOutputResource(Socket("Diffuse", "float4", "Color"));
  in->AddOutputResource(Socket("ViewVec", "float3", "ViewVector"));
  in->AddOutputResource(Socket("UV0", "float2", "TexCoord"));
  in->AddOutputResource(Socket("UV1", "float2", "TexCoord"));
  NiPointer<NiMaterialResourceProducerNode> uniforms = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
  // Not linked to anything, yet still declared in the text and returned in the list, which the
  // checks at the end confirm along with its count of 30.
  uniforms->AddOutputResource(Socket("Bones", "float4x3", "SkinBoneMatrix", 30));
  uniforms->AddOutputResource(Socket("BaseSampler", "sampler2D", "Texture"));
  NiMaterialNodePtr sample = Clone("TextureRGBSample", "");
  NiMaterialNodePtr light = Clone("Light", "One light.");
  NiPointer<NiMaterialResourceConsumerNode> out = new NiMaterialResourceConsumerNode("PixelOut", "Pixel");
  out->AddInputResource(Socket("Color", "float4", "Color"));
  for (NiMaterialNode* node : {(NiMaterialNode*)in, (NiMaterialNode*)uniforms, sample.Get(), light.Get(),
                               (NiMaterialNode*)out}) {
    w->AddNode(node);
  }
  ASSERT_TRUE(Link(*w, in, "UV0", sample, "TexCoord"));
  ASSERT_TRUE(Link(*w, uniforms, "BaseSampler", sample, "Sampler"));
  // Light receives two of its many inputs through links; most of the others fall back on the
  // default values written in the fragment.
  ASSERT_TRUE(Link(*w, sample, "ColorOut", light, "DiffuseAccum"));
  ASSERT_TRUE(Link(*w, in, "ViewVec", light, "WorldViewVector"));
  // The pixel output depends on the vertex data alone, and its assignment is expected ahead of
  // both function calls.
  ASSERT_TRUE(Link(*w, in, "Diffuse", out, "Color"));

  NiMaterialResourceArray list;
  NiGPUProgramPtr program = w->Write("Golden3", 1, list);
  // Defaults are written as type and value, such as int(0) or float(1.0). The long call is broken
  // after a comma, leaving a trailing blank, and continues with eight spaces of indent.
  const std::string expected =
      "/*\nShader description:\nGolden three\n*/\n\n" + Banner("Constant variables:") +
      "float4x3 Bones[30];\n"
      "sampler2D BaseSampler;\n" +
      Banner("Functions:") +
      "\nvoid TextureRGBSample(float2 TexCoord,\n"
      "    sampler2D Sampler,\n"
      "    bool Saturate,\n"
      "    out float3 ColorOut)\n"
      "{\n" +
      Body("TextureRGBSample") + "\n}\n" + kLine +
      "/*\nOne light.\n*/\n"
      "\nvoid Light(float4 WorldPos,\n"
      "    float3 WorldNrm,\n"
      "    int LightType,\n"
      "    bool SpecularEnable,\n"
      "    float Shadow,\n"
      "    float3 WorldViewVector,\n"
      "    float4 LightPos,\n"
      "    float3 LightAmbient,\n"
      "    float3 LightDiffuse,\n"
      "    float3 LightSpecular,\n"
      "    float3 LightAttenuation,\n"
      "    float3 LightSpotAttenuation,\n"
      "    float3 LightDirection,\n"
      "    float4 SpecularPower,\n"
      "    float3 AmbientAccum,\n"
      "    float3 DiffuseAccum,\n"
      "    float3 SpecularAccum,\n"
      "    out float3 AmbientAccumOut,\n"
      "    out float3 DiffuseAccumOut,\n"
      "    out float3 SpecularAccumOut)\n"
      "{\n" +
      Body("Light") + "\n}\n" + kLine + Banner("Input:") +
      "struct Input\n{\n"
      "    float2 UV0 : TEXCOORD0;\n"
      "    float2 UV1 : TEXCOORD1;\n"
      "    float3 ViewVec : TEXCOORD2;\n"
      "    float4 Diffuse : COLOR0;\n"
      "\n};\n\n" +
      Banner("Output:") +
      "struct Output\n{\n"
      "    float4 Color : COLOR0;\n"
      "\n};\n\n" +
      Banner("Main():") +
      "Output Main(Input In)\n{\n"
      "    Output Out;\n"
      "    Out.Color = In.Diffuse;\n"
      "\t// Function call #0\n"
      "    float3 ColorOut_CallOut0;\n"
      "    TextureRGBSample(In.UV0, BaseSampler, bool(true), ColorOut_CallOut0);\n"
      "\t// Function call #1\n"
      "    float3 AmbientAccumOut_CallOut1;\n"
      "    float3 DiffuseAccumOut_CallOut1;\n"
      "    float3 SpecularAccumOut_CallOut1;\n"
      "    Light(, , int(0), bool(false), float(1.0), In.ViewVec, \n"
      "        float4(0.0, 0.0, 0.0, 0.0), float3(1.0, 1.0, 1.0), \n"
      "        float3(1.0, 1.0, 1.0), float3(1.0, 1.0, 1.0), float3(0.0, 1.0, 0.0), \n"
      "        float3(-1.0, -1.0, 0.0), float3(1.0, 0.0, 0.0), \n"
      "        float4(1.0, 1.0, 1.0, 1.0), float3(0.0, 0.0, 0.0), ColorOut_CallOut0, \n"
      "        float3(0.0, 0.0, 0.0), AmbientAccumOut_CallOut1, \n"
      "        DiffuseAccumOut_CallOut1, SpecularAccumOut_CallOut1);\n"
      "    return Out;\n"
      "}\n\n";
  EXPECT_EQ(cache->text, expected);
  EXPECT_NE(program, nullptr) << cache->errors;
  ASSERT_EQ(list.GetSize(), 2u);
  EXPECT_EQ(list.GetAt(0)->GetCount(), 30u);
}

// Float vectors may lose components but not gain them, so float4 fits float3 and not the reverse.
// For matrices, integers and bool the table accepts identical types alone.
TEST_F(ProgramWriterTest, TypeCompatibility) {
  NiPointer<CompilingCache> cache = new CompilingCache(writertest::kPixel20Targets);
  NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
  struct Case {
    const char* from;
    const char* to;
    bool fits;
  };
  const Case cases[] = {
      {"float4", "float3", true},  {"float4", "float2", true},   {"float4", "float", true},
      {"float3", "float2", true},  {"float3", "float", true},    {"float2", "float", true},
      {"float3", "float4", false}, {"float", "float2", false},   {"float2", "float4", false},
      {"int", "int", true},        {"float4x4", "float4x4", true}, {"float4x4", "float4x3", false},
      {"int4", "float4", false},   {"float", "int", false},      {"bool", "float", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(w->AreTypesCompatible(c.from, c.to), c.fits) << c.from << " -> " << c.to;
  }
}

// A refused connection must leave no trace, so the link count is read after all refusals together;
// the accepted links then start from 0.
TEST_F(ProgramWriterTest, RefusedConnectionsLeaveTheGraph) {
  NiPointer<CompilingCache> cache = new CompilingCache(writertest::kPixel20Targets);
  NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
  NiPointer<NiMaterialResourceProducerNode> uniforms = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
  NiMaterialResource* wide = uniforms->AddOutputResource(Socket("Wide", "float4", "Color"));
  NiMaterialResource* narrow = uniforms->AddOutputResource(Socket("Narrow", "float3", "Color"));
  NiMaterialNodePtr add = Clone("AddFloat4");
  NiMaterialNodePtr add3 = Clone("AddFloat3");
  w->AddNode(uniforms);
  w->AddNode(add);
  w->AddNode(add3);
  // Ownership is found from the resource itself, for inputs and outputs alike. Connect needs such
  // an owner on both ends, which the stray resource below lacks.
  EXPECT_EQ(w->FindNodeOwning(add->GetInputAt(1)), add);
  EXPECT_EQ(w->FindNodeOwning(narrow), uniforms);

  NiMaterialResourcePtr stray = new NiMaterialResource;  // no node owns it
  stray->SetType("float4");
  EXPECT_FALSE(w->Connect(stray, add->GetInputAt(0)));
  EXPECT_FALSE(w->Connect(wide, stray));
  EXPECT_FALSE(w->Connect(nullptr, add->GetInputAt(0)));
  EXPECT_FALSE(w->ConnectToInput(stray, "V1", add));
  // Both ends have owners here, so it is the type rule that refuses: three components cannot fill
  // four.
  EXPECT_FALSE(w->Connect(narrow, add->GetInputAt(0)));  // float3 into float4
  EXPECT_FALSE(w->ConnectByName("Missing", uniforms, "V1", add));
  EXPECT_FALSE(w->ConnectFromOutput("Wide", uniforms, nullptr));
  EXPECT_EQ(w->GetLinkCount(), 0u);

  // No links: no program, the caller's list as it was, nothing asked of the cache.
  NiMaterialResourceArray list;
  // A list that already has an entry shows that Write returns before it touches the list when
  // there are no links.
  NiMaterialResourcePtr kept = new NiMaterialResource;
  list.Add(kept);
  EXPECT_EQ(w->Write("Empty", 1, list), nullptr);
  EXPECT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list.GetAt(0), kept);
  // The counter would rise if the writer had asked the cache for a program, even one that failed.
  EXPECT_EQ(cache->generated, 0u);

  EXPECT_TRUE(w->Connect(wide, add->GetInputAt(0)));
  EXPECT_TRUE(w->ConnectToInput(wide, "V1", add3));  // float4 into float3
  EXPECT_TRUE(w->ConnectFromOutput("Narrow", uniforms, add3->GetInputAt(1)));
  EXPECT_EQ(w->GetLinkCount(), 3u);
  // Links keep the order in which they were accepted, so index 1 is the one into AddFloat3.
  EXPECT_EQ(w->GetLinkAt(1)->GetDestinationNode(), add3);
  // Takes out links and nodes together, leaving the writer as empty as at the start.
  w->RemoveAll();
  EXPECT_EQ(w->GetLinkCount(), 0u);
  EXPECT_EQ(w->GetNodeCount(), 0u);
}

// A cycle, or a fragment without a block for the cache: no program, the list emptied and the
// cache untouched.
TEST_F(ProgramWriterTest, CycleOrMissingBlockWritesNothing) {
  struct Case {
    const char* what;
    const std::vector<const char*>* targets;
    bool cycle;
  };
  // The cycle uses pixel targets, for which AddFloat3 has a code block, so the loop is the sole
  // obstacle. The other case uses a graph without a loop and a fragment that has no block for
  // vertex targets.
  const Case cases[] = {
      {"cycle", &writertest::kPixel20Targets, true},
      {"no vertex block", &writertest::kVertexTargets, false},
  };
  for (const Case& c : cases) {
    NiPointer<CompilingCache> cache = new CompilingCache(*c.targets);
    NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
    NiPointer<NiMaterialResourceProducerNode> uniforms = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
    uniforms->AddOutputResource(Socket("A", "float3", "Color"));
    NiPointer<NiMaterialResourceConsumerNode> out = new NiMaterialResourceConsumerNode("Out", "Vertex");
    out->AddInputResource(Socket("Pos", "float4", "Position"));
    out->AddInputResource(Socket("Color", "float3", "Color"));
    w->AddNode(uniforms);
    w->AddNode(out);
    if (c.cycle) {
      NiMaterialNodePtr a = Clone("AddFloat3");
      NiMaterialNodePtr b = Clone("AddFloat3");
      w->AddNode(a);
      w->AddNode(b);
      // The uniform enters the loop at one node and the consumer hangs on the other, so both nodes
      // of the cycle are tied to the rest of the graph and cannot be ignored as loose parts.
      ASSERT_TRUE(Link(*w, uniforms, "A", a, "V2"));
      ASSERT_TRUE(Link(*w, a, "Output", b, "V1"));
      ASSERT_TRUE(Link(*w, b, "Output", a, "V1"));
      ASSERT_TRUE(Link(*w, b, "Output", out, "Color"));
    } else {
      NiMaterialNodePtr madd = Clone("MultiplyAddFloat3");
      w->AddNode(madd);
      ASSERT_TRUE(Link(*w, uniforms, "A", madd, "V1"));
      ASSERT_TRUE(Link(*w, madd, "Output", out, "Color"));
    }
    NiMaterialResourceArray list;
    // One entry goes in so that emptying can be seen. This differs from a graph without links,
    // where the caller's list is kept.
    list.Add(NiMaterialResourcePtr(new NiMaterialResource));
    EXPECT_EQ(w->Write("Refused", 0, list), nullptr) << c.what;
    EXPECT_EQ(list.GetSize(), 0u) << c.what;
    // The writer has to detect both problems before it turns to the cache. Otherwise the cache
    // might also record a failure, which the last check of the round rules out.
    EXPECT_EQ(cache->generated, 0u) << c.what;
    EXPECT_EQ(cache->GetProgramCount(), 0u) << c.what;
    EXPECT_EQ(cache->GetFailedCount(), 0u) << c.what;
  }
}

TEST_F(ProgramWriterTest, StaticsAndLongDescriptions) {
  NiPointer<CompilingCache> cache = new CompilingCache(writertest::kPixel20Targets);
  NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
  // 5000 characters, long enough to show that the description is written out whole and not cut to
  // a fixed size.
  const std::string description(5000, 'd');
  w->SetDescription(description.c_str());
  NiPointer<NiMaterialResourceProducerNode> statics = new NiMaterialResourceProducerNode("Statics", "Static");
  // The value carries its own parentheses, so that type and value put together form a constructor:
  // float(0.5).
  NiMaterialResource* half = statics->AddStaticOutput("float", "(0.5)");
  NiMaterialResource* color = statics->AddStaticOutput("float4", "(1.0, 0.0, 0.0, 1.0)");
  NiMaterialNodePtr lerp = Clone("LerpFloat4");
  NiPointer<NiMaterialResourceConsumerNode> out = new NiMaterialResourceConsumerNode("PixelOut", "Pixel");
  out->AddInputResource(Socket("Color", "float4", "Color"));
  out->AddInputResource(Socket("Tint", "float4", "Color"));
  w->AddNode(statics);
  w->AddNode(lerp);
  w->AddNode(out);
  // One static output may feed several inputs, here two arguments of the same call and later a
  // consumer input; its text is simply repeated at each place.
  ASSERT_TRUE(w->Connect(color, lerp->GetInputAt(0)));
  ASSERT_TRUE(w->Connect(color, lerp->GetInputAt(1)));
  ASSERT_TRUE(w->Connect(half, lerp->GetInputAt(2)));
  ASSERT_TRUE(w->Connect(lerp->GetOutputAt(0), out->GetInputAt(0)));
  ASSERT_TRUE(w->Connect(color, out->GetInputAt(1)));
  NiMaterialResourceArray list;
  EXPECT_NE(w->Write("Statics", 1, list), nullptr) << cache->errors;
  // Statics are written into the code and are not constants to be set from outside, so they do not
  // appear in the returned list.
  EXPECT_EQ(list.GetSize(), 0u);
  EXPECT_NE(cache->text.find("Shader description:\n" + description + "\n*/"), std::string::npos);
  // A static's value is its type and default value, in calls and in assignments alike.
  EXPECT_NE(cache->text.find("    LerpFloat4(float4(1.0, 0.0, 0.0, 1.0), float4(1.0, 0.0, 0.0, 1.0), \n"
                             "        float(0.5), Out.Color);\n"),
            std::string::npos)
      << cache->text;
  EXPECT_NE(cache->text.find("    Out.Tint = float4(1.0, 0.0, 0.0, 1.0);\n"), std::string::npos);
}

// Each fragment in a minimal program: inputs without a default fed by uniforms, outputs left
// to locals, written for each target list that can use it (vertex programs for the 47 fragments
// with both stages, pixel programs on two devices for all 68).
struct MinimalProgram {
  std::string name;
  // The first entry of the target list, which is enough to tell the three lists apart.
  std::string profile;
  bool vertex;
  // True only if all links were accepted and Write returned a program.
  bool compiled;
  std::string text;
  std::string errors;
};

// Makes one program for each pair of fragment and target list that has a matching code block, and
// returns the text and errors for the tests to judge. Nothing is asserted here, so a failing
// fragment does not stop the rest.
std::vector<MinimalProgram> WriteMinimalPrograms(NiMaterialFragmentLibrary& library) {
  std::vector<MinimalProgram> programs;
  for (uint32_t i = 0; i < library.GetFragmentCount(); ++i) {
    const auto* fragment = static_cast<const NiMaterialFragmentNode*>(library.GetNodeAt(i));
    const std::string name = fragment->GetName().c_str();
    for (const std::vector<const char*>* targets :
         {&writertest::kVertexTargets, &writertest::kPixel20Targets, &writertest::kPixel30Targets}) {
      const std::vector<NiInternedString> list(targets->begin(), targets->end());
      // Pairs without a block are left out silently. EveryFragmentCompiles checks the total number
      // so that a lost block is noticed.
      if (!fragment->FindCodeBlock("hlsl", "DX9", list.data(), uint32_t(list.size()))) continue;
      // Compares addresses, not contents: the loop above runs over pointers to the three lists
      // themselves.
      const bool vertex = targets == &writertest::kVertexTargets;
      NiPointer<CompilingCache> cache = new CompilingCache(*targets);
      NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
      w->SetDescription(name.c_str());
      NiMaterialNodePtr node = library.GetFragment(fragment->GetName(), true);
      NiPointer<NiMaterialResourceProducerNode> uniforms = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
      NiPointer<NiMaterialResourceConsumerNode> out = new NiMaterialResourceConsumerNode("Out", "Out");
      // This uniform goes straight to the consumer, so each program writes a position or a colour
      // whatever the fragment in the middle computes.
      NiMaterialResource* result = uniforms->AddOutputResource(Socket("u_Result", "float4", "Color"));
      out->AddInputResource(Socket("Result", "float4", vertex ? "Position" : "Color"));
      w->AddNode(uniforms);
      w->AddNode(node);
      w->AddNode(out);
      bool linked = w->Connect(result, out->GetInputAt(0));
      for (uint32_t s = 0; s < node->GetInputCount(); ++s) {
        const NiMaterialResource* input = node->GetInputAt(s);
        // Inputs with a default need no link, as the writer puts the default into the call.
        if (input->GetDefaultValue().Exists()) continue;
        NiMaterialResource::Description d = Socket("", input->GetType(), input->GetSemantic(), input->GetCount());
        // Held in a named string because the description is given its character pointer; a
        // temporary would be gone before AddOutputResource reads it. The prefix keeps the
        // uniform's name apart from the parameter's own.
        const std::string variable = "u_" + std::string(input->GetVariable().c_str());
        d.variable = variable.c_str();
        // Connect stands on the left of && so that it runs for each input even after an earlier
        // one was refused.
        linked = w->Connect(uniforms->AddOutputResource(d), node->GetInputAt(s)) && linked;
      }
      NiMaterialResourceArray uniformList;
      // When a link was refused, Write is skipped and the entry goes into the result as not
      // compiled.
      const bool compiled = linked && w->Write(name.c_str(), vertex ? 0 : 1, uniformList) != nullptr;
      // Text and errors are copied out now, as the cache that holds them is released at the end of
      // this round.
      programs.push_back({name, targets->front(), vertex, compiled, cache->text, cache->errors});
    }
  }
  return programs;
}

TEST_F(ProgramWriterTest, EveryFragmentCompiles) {
  const std::vector<MinimalProgram> programs = WriteMinimalPrograms(*library);
  // 183 programs in all. Adding a fragment or a code block changes this sum, and the numbers here
  // must follow.
  EXPECT_EQ(programs.size(), 47u + 68u + 68u);
  for (const MinimalProgram& p : programs) {
    // A palette of 30 bones needs 90 registers, more than ps_2_0 has.
    if (p.name == "TransformSkinnedPosition" && p.profile == "ps_2_0") {
      // The one expected failure. A float4x3 matrix takes three registers, so 30 bones need 90
      // against the 32 named in the error text.
      EXPECT_FALSE(p.compiled);
      EXPECT_NE(p.errors.find("ps_2_0 has 32"), std::string::npos) << p.errors;
      continue;
    }
    EXPECT_TRUE(p.compiled) << p.name << " on " << p.profile << ":\n" << p.errors << "\n" << p.text;
    // An HLSL identifier cannot start with a digit, so a fragment whose name begins with 9 is
    // expected under a leading underscore.
    const std::string function = (p.name[0] == '9' ? "_" : "") + p.name;
    // Looks for the definition, which starts on a new line with void, and not for the call inside
    // Main.
    EXPECT_NE(p.text.find("\nvoid " + function + "("), std::string::npos) << p.name;
  }
}

// The HLSL front end of glslang as a second reader, where it is installed.
TEST_F(ProgramWriterTest, GlslangAcceptsEveryFragmentProgram) {
  if (!GlslangCheck::Available()) GTEST_SKIP() << "glslangValidator is not installed";
  // Lives through the whole loop; each program overwrites the files of the one before.
  TempDir folder;
  // One program per fragment (vertex where it can be), and the second blocks of the PCF pair.
  std::set<std::string> seen;
  for (const MinimalProgram& p : WriteMinimalPrograms(*library)) {
    const bool pairBlock = p.profile == "ps_3_0" && p.name.find("PCFShadowMap") != std::string::npos;
    // The insert runs first and on each round, so a name is recorded even when its program goes
    // through as a pair block. Vertex targets come first in WriteMinimalPrograms, so the first
    // program seen for a name is the vertex one where there is one.
    if (!seen.insert(p.name).second && !pairBlock) continue;
    std::string log;
    // Also covers texts that the compiling cache turned down, since the compiled flag is not
    // looked at here.
    EXPECT_TRUE(GlslangCheck::Accepts(p.text, p.vertex, folder.path(), log)) << p.name << " on " << p.profile
                                                                             << ":\n" << log;
  }
}

}  // namespace
