// Binary shader files: the newest layout written and read back byte for byte, in either byte
// order; every older version read from fixtures written field by field; truncated and
// oversized files refused; packing streams checked; the binary shader library.
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/shaderlib/NSBFormat.h"
#include "scenegraph/shaderlib/NSBShader.h"
#include "scenegraph/shaderlib/NSBShaderLibrary.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"
#include "tests/scenegraph/shaderlib/ShaderLibTestSupport.h"
#include "tests/support/NsbFixtureBuilder.h"

namespace nsbfiletest {

using namespace nsbtest;
using nsbfixture::NsbFixture;
using nsbfixture::NsbFixtureBuilder;

// Fixture shared by the tests below. Loading a file changes a reader setting that outlives the
// shader and the stream, so the fixture has to undo it after each test.
class NSBFileTest : public ShaderLibTest {
protected:
  void TearDown() override {
    // A load leaves the version of its file behind in NSBGetReadVersion, which the version test
    // checks. Without this reset, a test that read a 0x00010001 fixture would leave that version
    // set for whatever runs next in the process.
    NSBSetReadVersion(NSB_VERSION_CURRENT);
    ShaderLibTest::TearDown();
  }
};

// Serialises into memory and hands back the raw bytes, so two shaders can be compared in full with
// one EXPECT_EQ. With swap the words are written in the opposite byte order; the length stays the
// same.
Bytes Save(const NSBShader& shader, bool swap = false) {
  return Written([&](NiMemoryStream& s) { return shader.SaveBinary(s, swap); });
}

// Returns the reader's own verdict and adds no expectation, because many tests want the load to
// fail. The caller passes in the shader and can therefore look at what a failed read left in it.
bool Load(NSBShader& shader, const Bytes& bytes) {
  NiMemoryStream stream(bytes.data(), uint32_t(bytes.size()));
  return shader.LoadBinary(stream);
}

// Every record kind: user data on shader, implementation and pass; attributes of each type in
// both tables; two packing definitions; implementations in slots 0 and 2 with requirements,
// states, constant maps in each list, two passes with programs, stages with both state groups,
// textures.
NSBShaderPtr RichShader() {
  NSBShaderPtr shader = new NSBShader;
  shader->SetName("Water");
  shader->SetDescription("Waves over sand");
  // Makes a data set with one block holding one constant float. The top four bits of the flag word
  // carry the kind of entry, hence the shift by 28. Here and in the rest of the builder only
  // EXPECT macros can be used: ASSERT macros return without a value, which a function returning a
  // pointer doesn't allow.
  auto userData = [](const char* block, float value) {
    NSBUserDefinedDataSetPtr set = new NSBUserDefinedDataSet;
    EXPECT_TRUE(set->GetBlock(block, true)->AddEntry("Speed", (NSBConstantMapEntry::SCM_CONSTANT << 28) | 4, 4, 4,
                                                     &value, true));
    return set;
  };
  shader->SetUserDefinedDataSet(userData("Shader", 1.5f));

  const float four[4] = {0.25f, 0.5f, 0.75f, 1.0f}, low[4] = {0, 0, 0, 0}, high[4] = {1, 2, 3, 4};
  float sixteen[16];
  // Gives sixteen different values from -7.5 to 7.5, none of them zero and all exact as floats. A
  // dropped or misplaced matrix element therefore changes the saved bytes, and no comparison needs
  // a tolerance.
  for (int i = 0; i < 16; ++i) sixteen[i] = float(i) - 7.5f;
  NSBAttributeTable* table = shader->GetAttributeTable();
  EXPECT_TRUE(table->AddBool("Shiny", false, true));
  EXPECT_TRUE(table->AddUnsignedInt("Count", true, 3, 1, 9));
  EXPECT_TRUE(table->AddFloat("Speed", false, 0.75f, 0.0f, 2.0f));
  EXPECT_TRUE(table->AddPoint2("Offset", false, four, low, high));
  // Null low and high limits go through the path for an attribute without a range, next to
  // neighbours that have one.
  EXPECT_TRUE(table->AddPoint3("Wind", false, four, nullptr, nullptr));
  EXPECT_TRUE(table->AddPoint4("Tint", false, four, low, high));
  EXPECT_TRUE(table->AddMatrix3("Turn", false, sixteen));
  EXPECT_TRUE(table->AddMatrix4("Place", false, sixteen));
  EXPECT_TRUE(table->AddColorRGBA("Deep", false, four, low, high));
  EXPECT_TRUE(table->AddTexture("Foam", false, 2, "Textures\\foam.dds"));
  // Three POINT2 elements use the first six floats of the sixteen.
  EXPECT_TRUE(table->AddArray("Waves", false, NSBAttributeDesc::TYPE_POINT2, 3, sixteen));
  EXPECT_TRUE(shader->GetGlobalAttributeTable()->AddMatrix4("Sky", false, sixteen));

  // The first call creates the definition. The next one passes false and so must find the same
  // definition by name; it would get null if this line hadn't run first. Both entries end up in
  // Skinned, on streams 0 and 1.
  EXPECT_TRUE(shader->GetPackingDef("Skinned", true)->AddPackingEntry(0, 0, 0, 2, 0, 14, 0));
  EXPECT_TRUE(shader->GetPackingDef("Skinned", false)->AddPackingEntry(1, 3, 5, 1, 0, 5, 1));
  NSBPackingDef* plain = shader->GetPackingDef("Plain", true);
  plain->SetFixedFunction(true);
  EXPECT_TRUE(plain->AddPackingEntry(0, 0, 0, 2, 0, 14, 0));

  // Leaving out slot 1 is deliberate. The round trip test relies on the gap: Low is made in slot
  // 2, comes back in slot 1 and still reports index 2.
  const uint32_t slots[2] = {0, 2};
  for (uint32_t n = 0; n < 2; ++n) {
    NSBImplementation* implementation = shader->GetImplementation(n ? "Low" : "High", true, slots[n]);
    implementation->SetDescription(n ? "ps 2" : "ps 3");
    // One implementation has a class name and the other a null one, so both the filled and the
    // missing text are written.
    implementation->SetClassName(n ? nullptr : "Custom");
    NSBRequirements* r = implementation->GetRequirements();
    // The two implementations ask for different versions so that the shader's ranges have two
    // distinct ends. Pixel versions 3.0 and 2.0, for instance, must come back as a maximum of 3.0
    // and a minimum of 2.0.
    r->m_uiPSVersion = NSBPixelVersion(3 - n, 0);
    r->m_uiVSVersion = NSBVertexVersion(2, n);
    r->m_uiGSVersion = NSBGeometryVersion(4, 0);
    r->m_uiUserVersion = 5 + n;
    // Only the second implementation adds NSB_PLATFORM_XENON. The shader's combined flags can hold
    // both platforms only if the flags of the two implementations are merged.
    r->m_uiPlatformFlags = NSB_PLATFORM_DX9 | (n ? uint32_t(NSB_PLATFORM_XENON) : 0u);
    r->m_bUsesNiRenderState = true;
    r->m_uiBonesPerPartition = 20;
    r->m_uiBinormalTangentUVSource = 1;
    r->m_bSoftwareVPFallback = n == 1;
    // Has to come after the assignments above, since it takes the versions and platform flags from
    // the finished requirements. A call placed earlier would widen the ranges with values not yet
    // set.
    shader->WidenRanges(*r, true);
    implementation->SetUserDefinedDataSet(userData("Implementation", 2.5f));
    implementation->SetPackingDef("Skinned");
    implementation->GetRenderStateGroup()->SetState(13, 1, true);
    implementation->GetRenderStateGroup()->SetState(6, 5, false);
    EXPECT_TRUE(implementation->GetPixelShaderConstantMap(0)->AddEntry(
        "Tint", (NSBConstantMapEntry::SCM_ATTRIBUTE << 28) | 7, 0, 2, 1, "tint", 16, 16, four, true));
    EXPECT_TRUE(implementation->GetVertexShaderConstantMap(0)->AddEntry(
        "WorldViewProj", NSBConstantMapEntry::SCM_DEFINED << 28, 0, 0, 4, nullptr, 0, 0, nullptr, false));
    // Called for its side effect: asking for map 0 makes it, so the geometry list is written with
    // one map that has no entries.
    implementation->GetGeometryShaderConstantMap(0);
    implementation->SetSoftwareVP(n == 1);
    for (uint32_t p = 0; p < 2; ++p) {
      NSBPass* pass = implementation->GetPass(p, true);
      pass->SetName(p ? "Second" : "First");
      // Only the first pass gets user data, so the file holds both a pass with it and a pass
      // without it.
      if (p == 0) pass->SetUserDefinedDataSet(userData("Pass", 3.5f));
      pass->GetRenderStateGroup()->SetState(8, 1, false);
      pass->SetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_DX9, "Water.vsh");
      pass->SetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::ENTRY_POINT, "main");
      pass->SetProgramText(NSBPass::PIXEL_PROGRAM, NSBPass::FILE_DX9, "Water.psh");
      pass->SetProgramText(NSBPass::PIXEL_PROGRAM, NSBPass::FILE_XENON, "Water.xpu");
      pass->SetProgramText(NSBPass::GEOMETRY_PROGRAM, NSBPass::FILE_D3D10, "Water.gsh");
      pass->SetProgramText(NSBPass::GEOMETRY_PROGRAM, NSBPass::SHADER_TARGET, "gs_4_0");
      EXPECT_TRUE(pass->GetVertexConstantMap(0)->AddEntry("Time", NSBConstantMapEntry::SCM_DEFINED << 28, 0, 4, 1,
                                                          nullptr, 0, 0, nullptr, false));
      pass->GetPixelConstantMap(0);  // two empty maps
      pass->GetPixelConstantMap(1);
      // Stage 1 is made without a stage 0, so the stage's number can't simply be its position in
      // the list.
      NSBTextureStage* stage = pass->GetStage(1, true);
      stage->SetName("Gloss");
      stage->SetTextureFlags(0x00500000u);
      stage->SetObjectTextureFlags(0x0901);
      stage->GetTextureStageGroup()->SetState(NSB_TSS_COLOROP, 4, false);
      stage->GetSamplerStageGroup()->SetState(5, 0, false, true);
      stage->SetUseTextureTransform(true);
      // Starts from all zeros and sets two elements off the diagonal. A reader that fell back to
      // an identity or an empty matrix would give different bytes on the second save.
      D3DMATRIX matrix{};
      matrix._12 = 2.0f;
      matrix._43 = -1.0f;
      stage->SetTextureTransform(matrix);
      stage->SetTextureTransformFlags(0x10000001u);
      stage->SetGlobalName("Sky");
      NSBTexture* texture = pass->GetTexture(0, true);
      texture->SetName("Base");
      texture->SetTextureFlags(0x10000005u);
      texture->SetObjectTextureFlags(0x0B00);
    }
  }
  return shader;
}

TEST_F(NSBFileTest, AShaderWrittenReadAndWrittenAgainGivesTheSameBytesInEitherOrder) {
  NSBShaderPtr original = RichShader();
  const Bytes first = Save(*original);
  // Guards the comparisons that follow. If saving wrote nothing, or little more than a header, two
  // equal results would prove nothing about the records.
  ASSERT_GT(first.size(), 1000u);

  NSBShaderPtr read = new NSBShader;
  ASSERT_TRUE(Load(*read, first));
  // Comparing bytes covers every field that is written, including those without an expectation of
  // their own. It can't catch a mistake that the writer and the reader make alike; the hand-built
  // layout in the next test does that.
  EXPECT_EQ(Save(*read), first);
  // The empty slot between the implementations is gone: slots 0 and 1.
  EXPECT_EQ(read->GetImplementationSlotCount(), 2u);
  ASSERT_NE(read->GetImplementation(1u), nullptr);
  EXPECT_STREQ(read->GetImplementation(1u)->GetName(), "Low");
  EXPECT_EQ(read->GetImplementation(1u)->GetIndex(), 2u);
  // Ranges widened as they were built, the geometry range too.
  EXPECT_EQ(read->GetMinPixelShaderVersion(), NSBPixelVersion(2, 0));
  EXPECT_EQ(read->GetMaxPixelShaderVersion(), NSBPixelVersion(3, 0));
  EXPECT_EQ(read->GetMaxGeometryShaderVersion(), NSBGeometryVersion(4, 0));
  EXPECT_EQ(read->GetPlatformFlags(), uint32_t(NSB_PLATFORM_DX9 | NSB_PLATFORM_XENON));
  float speed = 0;
  ASSERT_NE(read->GetAttributeTable()->GetAttributeByName("Speed"), nullptr);
  EXPECT_TRUE(read->GetAttributeTable()->GetAttributeByName("Speed")->GetValue_Float(speed));
  EXPECT_EQ(speed, 0.75f);

  const Bytes swapped = Save(*original, true);
  ASSERT_EQ(swapped.size(), first.size());
  // The four magic bytes and the four version bytes are the same in both byte orders. Byte 8 then
  // tells the order of the rest: 1 in the plain file, 0 in the swapped one. The reader can thus
  // check magic and version before it knows the order.
  EXPECT_EQ(Bytes(swapped.begin(), swapped.begin() + 8), Bytes(first.begin(), first.begin() + 8));
  EXPECT_EQ(swapped[8], 0);
  EXPECT_EQ(first[8], 1);
  EXPECT_NE(swapped, first);
  NSBShaderPtr fromSwapped = new NSBShader;
  ASSERT_TRUE(Load(*fromSwapped, swapped));
  // After loading, no trace of the file's byte order may remain in the shader. The values read
  // from the swapped file must save to the plain bytes, and swapping once more must give the
  // swapped file again.
  EXPECT_EQ(Save(*fromSwapped), first);
  EXPECT_EQ(Save(*fromSwapped, true), swapped);
}

// Laid out by hand: the order of the requirement fields and of the map lists, the endian byte,
// bools as words; faults the writer and the reader would share.
TEST_F(NSBFileTest, TheNewestLayoutIsTheOneWrittenByHand) {
  NSBShaderPtr shader = new NSBShader;
  shader->SetName("S");
  NSBImplementation* implementation = shader->GetImplementation("I", true, 0);
  NSBRequirements* r = implementation->GetRequirements();
  // Each field gets its own value, so two fields written in the wrong order can't cancel out. With
  // equal values such an exchange would go unseen.
  r->m_uiPSVersion = 0x11, r->m_uiVSVersion = 0x22, r->m_uiGSVersion = 0x33, r->m_uiUserVersion = 0x44;
  r->m_uiPlatformFlags = 0x55;
  r->m_bUsesNiLightState = true;
  r->m_bSoftwareVPRequired = true;
  implementation->GetPixelShaderConstantMap(0);
  implementation->SetSoftwareVP(true);
  RecordBuilder b;
  // The explicit length of 4 takes in the terminating zero of the literal, which is part of the
  // magic; a string built without it would stop after three characters. Together with the version
  // word and the order byte the header is nine bytes long.
  b.Chars(std::string("nsb", 4)).U32(0x00010015).U8(1);
  b.Text("S").U32(0).U32(0).U32(0).U32(0);  // name, no description, no user data, two tables
  b.U32(0).U32(1);                                 // no packing, one implementation
  b.Text("I").U32(0).U32(0).U32(0).U32(1);         // name, no description or class, index, present
  b.U32(0x11).U32(0x22).U32(0x33).U32(0x44).U32(0x55).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0);
  b.U32(0xFFFF).U32(0).U32(1);                     // UV source, fallback, required
  b.U32(0).U32(0).U32(0);                          // no user data, no packing name, no states
  b.U32(1).U32(1).U32(1);                          // pixel maps: one, present: type 1
  b.U32(0).U32(0).U32(0).U32(0).U32(0);            //   its five empty lists
  b.U32(0).U32(0).U32(0).U32(1);                   // vertex, geometry maps; no passes; software VP
  EXPECT_EQ(Save(*shader), b.Bytes());
}

TEST_F(NSBFileTest, EveryVersionReadsItsFieldsInEitherByteOrder) {
  struct Case {
    const char* what;
    NsbFixture fixture;
  };
  // Changes only the version and the byte order and leaves the fixture's other values at their
  // defaults, so the expectations below can be worked out from the version alone.
  auto with = [](uint32_t version, bool swapped = false) {
    NsbFixture f;
    f.version = version;
    f.swapped = swapped;
    return f;
  };
  NsbFixture absent = with(0x00010015);
  // Any presence word other than 1 must count as absent. The value 2 tells a reader that tests for
  // exactly 1 from one that accepts everything except zero.
  absent.requirementsPresence = 2;
  const Case cases[] = {
      {"0x00010001", with(0x00010001)},       {"0x00010002", with(0x00010002)},
      {"0x00010007", with(0x00010007)},       {"0x00010008", with(0x00010008)},
      {"0x0001000F", with(0x0001000F)},       {"0x00010010 byte 0", with(0x00010010, true)},
      {"0x00010011", with(0x00010011)},       {"0x00010012", with(0x00010012)},
      {"0x00010013 swapped", with(0x00010013, true)}, {"0x00010014", with(0x00010014)},
      {"0x00010015 swapped", with(0x00010015, true)}, {"requirements presence 2", absent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NsbFixture& f = c.fixture;
    const uint32_t v = f.version;
    NSBShaderPtr shader = new NSBShader;
    ASSERT_TRUE(Load(*shader, NsbFixtureBuilder::Build(f)));
    EXPECT_EQ(NSBGetReadVersion(), v);
    EXPECT_STREQ(shader->GetName(), "Water");
    EXPECT_STREQ(shader->GetDescription(), "Waves");
    float speed = 0;
    ASSERT_NE(shader->GetAttributeTable()->GetAttributeByName("Speed"), nullptr);
    EXPECT_TRUE(shader->GetAttributeTable()->GetAttributeByName("Speed")->GetValue_Float(speed));
    EXPECT_EQ(speed, 0.75f);
    NSBPackingDef* packing = shader->GetPackingDef("Pos", false);
    ASSERT_NE(packing, nullptr);
    ASSERT_NE(packing->GetFirstEntry(), nullptr);
    EXPECT_EQ(packing->GetFirstEntry()->m_uiType, 2u);
    EXPECT_EQ(packing->GetFirstEntry()->m_uiUsage, 14u);

    NSBImplementation* implementation = shader->GetImplementation(0u);
    ASSERT_NE(implementation, nullptr);
    EXPECT_STREQ(implementation->GetName(), "High");
    // EXPECT_STREQ treats null as equal only to null. For versions before 0x00010005 the class
    // name must therefore be missing, and an empty string would fail.
    EXPECT_STREQ(implementation->GetClassName(), v >= 0x00010005 ? "Cls" : nullptr);
    EXPECT_EQ(implementation->GetIndex(), 7u);
    EXPECT_STREQ(implementation->GetPackingDef(), "Pos");
    ASSERT_NE(implementation->PeekRenderStateGroup(), nullptr);
    EXPECT_EQ(implementation->PeekRenderStateGroup()->GetStateCount(), 1u);
    EXPECT_EQ(implementation->GetSoftwareVP(), v >= 0x00010007);
    const NSBRequirements* r = implementation->PeekRequirements();
    if (f.requirementsPresence != 1) {
      EXPECT_EQ(r, nullptr);
      // With no requirements read nothing widens the ranges, so the minimum keeps its starting
      // value of 0xFFFFFFFF, which any real version would lower.
      EXPECT_EQ(shader->GetMinPixelShaderVersion(), 0xFFFFFFFFu);
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->m_uiPSVersion, f.ps);
      EXPECT_EQ(r->m_uiVSVersion, f.vs);
      EXPECT_EQ(r->m_uiGSVersion, v >= 0x00010013 ? f.gs : 0u);
      EXPECT_EQ(r->m_uiUserVersion, f.user);
      EXPECT_EQ(r->m_uiBonesPerPartition, f.bones);
      // A field that an older file lacks must hold its default rather than zero: before 0x00010011
      // the UV source reads as 0xFFFF.
      EXPECT_EQ(r->m_uiBinormalTangentUVSource, v >= 0x00010011 ? f.uvSource : 0xFFFFu);
      EXPECT_EQ(r->m_bSoftwareVPFallback, v >= 0x00010007);
      EXPECT_EQ(shader->GetMinPixelShaderVersion(), f.ps);
      EXPECT_EQ(shader->GetMaxVertexShaderVersion(), f.vs);
      // The geometry range widens only from the version that has geometry versions.
      EXPECT_EQ(shader->GetMaxGeometryShaderVersion(), v >= 0x00010013 ? f.gs : 0u);
    }

    NSBPass* pass = implementation->GetPass(0, false);
    ASSERT_NE(pass, nullptr);
    EXPECT_STREQ(pass->GetName(), "P0");
    using P = NSBPass;
    for (P::ProgramKind kind : {P::VERTEX_PROGRAM, P::PIXEL_PROGRAM, P::GEOMETRY_PROGRAM}) {
      const std::string name = kind == P::VERTEX_PROGRAM ? "vertex" : kind == P::PIXEL_PROGRAM ? "pixel" : "geometry";
      SCOPED_TRACE(name);
      // Vertex and pixel programs are in every version, geometry programs only from 0x00010013.
      // For older files all geometry texts are expected to be null.
      const bool present = kind != P::GEOMETRY_PROGRAM || v >= 0x00010013;
      // Turns a null into a visible marker, because a std::string can't be built from a null
      // pointer. The marker also keeps a missing text apart from an empty one.
      auto text = [&](P::ProgramText t) {
        const char* value = pass->GetProgramText(kind, t);
        return std::string(value ? value : "(null)");
      };
      const std::string dx9 = present ? name + ".dx9" : "(null)";
      EXPECT_EQ(text(P::FILE_DX9), dx9);
      // Version 0x00010001 has one file name per program, and it must show up for every platform.
      // Later versions have separate names that arrive step by step. The pixel program reads
      // pixel.dx9 four times at 0x00010001; at 0x00010012 it has its own DX9, Xenon and PS3 names
      // and a null D3D10 name.
      EXPECT_EQ(text(P::FILE_XENON), v == 0x00010001 ? dx9 : v >= 0x00010008 && present ? name + ".xenon" : "(null)");
      EXPECT_EQ(text(P::FILE_PS3), v == 0x00010001 ? dx9 : v >= 0x00010012 && present ? name + ".ps3" : "(null)");
      EXPECT_EQ(text(P::FILE_D3D10), v == 0x00010001 ? dx9 : v >= 0x00010013 ? name + ".d3d10" : "(null)");
      // Pixel programs have an entry point and a target only from 0x00010002, while vertex
      // programs have them from the first version on.
      const bool entry = present && (kind != P::PIXEL_PROGRAM || v >= 0x00010002);
      EXPECT_EQ(text(P::ENTRY_POINT), entry ? "main" + name : "(null)");
      EXPECT_EQ(text(P::SHADER_TARGET), entry ? "t" + name : "(null)");
    }
    ASSERT_EQ(pass->GetStageCount(), 1u);
    NSBTextureStage* stage = pass->GetStage(0, false);
    EXPECT_EQ(stage->GetTextureFlags(), 0x00200000u);
    // The first and the last matrix element are checked, so a read that starts at the wrong place
    // or stops short shows up at one end or the other.
    EXPECT_EQ(stage->GetTextureTransform()._11, 1.0f);
    EXPECT_EQ(stage->GetTextureTransform()._44, 16.0f);
    EXPECT_EQ(stage->GetTextureTransformFlags(), 0x10000000u);
    EXPECT_STREQ(stage->GetGlobalName(), "G");
    EXPECT_EQ(stage->GetObjectTextureFlags(), v >= 0x00010009 ? 0x0900 : 0);
    // Before 0x00010014 the pass must have no textures at all. The test would also notice if the
    // reader took the bytes that follow for a texture list.
    ASSERT_EQ(pass->GetTextureCount(), v >= 0x00010014 ? 1u : 0u);
    if (v >= 0x00010014) {
      EXPECT_EQ(pass->GetTexture(0, false)->GetStage(), 1u);
      EXPECT_EQ(pass->GetTexture(0, false)->GetTextureFlags(), 0x10000005u);
      EXPECT_EQ(pass->GetTexture(0, false)->GetObjectTextureFlags(), 0x0901);
    }
  }
}

TEST_F(NSBFileTest, HeadersOutsideTheFormatAreRefused) {
  NsbFixture newer;
  // One above 0x00010015, the newest version the writer produces, so this is the first version
  // that has to be refused.
  newer.version = 0x00010016;
  Bytes wrongMagic = NsbFixtureBuilder::Build(NsbFixture{});
  wrongMagic[2] = 'B';
  // The third input ends two bytes into the version word. In all three cases the name must still
  // be null, which shows that the header is checked before anything is stored in the shader.
  for (const Bytes& bytes : {NsbFixtureBuilder::Build(newer), wrongMagic, Bytes{'n', 's', 'b', 0, 0x15, 0}}) {
    NSBShaderPtr shader = new NSBShader;
    EXPECT_FALSE(Load(*shader, bytes));
    EXPECT_EQ(shader->GetName(), nullptr);
  }
}

// A software-VP pass marks its implementation's requirements (made when the file had none).
TEST_F(NSBFileTest, APassUsingSoftwareVertexProcessingMakesItRequired) {
  NsbFixture f;
  f.passSoftwareVP = true;
  f.requirementsPresence = 0;
  NSBShaderPtr shader = new NSBShader;
  ASSERT_TRUE(Load(*shader, NsbFixtureBuilder::Build(f)));
  ASSERT_NE(shader->GetImplementation(0u)->PeekRequirements(), nullptr);
  EXPECT_TRUE(shader->GetImplementation(0u)->PeekRequirements()->m_bSoftwareVPRequired);
}

TEST_F(NSBFileTest, EveryTruncationAndEveryOversizedCountFailsCleanly) {
  const Bytes whole = Save(*RichShader());
  // Tries every shorter prefix, from no bytes at all to all but the last one. Even the final byte
  // is needed, so a reader can't report success with part of the last word missing.
  for (size_t size = 0; size < whole.size(); ++size) {
    NSBShaderPtr shader = new NSBShader;
    ASSERT_FALSE(Load(*shader, Bytes(whole.begin(), whole.begin() + size))) << size;
  }
  // A count or length word raised past the bytes left, at each word of an older fixture.
  NsbFixture f;
  f.version = 0x00010013;
  const Bytes fixture = NsbFixtureBuilder::Build(f);
  uint32_t refused = 0;
  // Starts after the nine header bytes and moves one byte at a time, since texts of any length
  // leave the following words unaligned. The bound keeps the four bytes written inside the buffer,
  // and memcpy allows the odd addresses.
  for (size_t at = 9; at + 4 <= fixture.size(); ++at) {
    Bytes bytes = fixture;
    // Far more than the bytes left in the fixture, yet still positive as a signed 32-bit number,
    // so a check for negative sizes alone wouldn't catch it.
    const uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(&bytes[at], &huge, 4);
    NSBShaderPtr shader = new NSBShader;
    refused += Load(*shader, bytes) ? 0 : 1;
  }
  // Not every position has to fail: a plain value such as a version or a state may hold any number
  // and still load. Hence only a lower bound on the refusals is asked for.
  EXPECT_GT(refused, 20u);
  // The implementation count says two; one follows.
  f.implementationCount = 2;
  NSBShaderPtr shader = new NSBShader;
  EXPECT_FALSE(Load(*shader, NsbFixtureBuilder::Build(f)));
}

// What a failed read had read stays in the shader (the library never gets it).
TEST_F(NSBFileTest, AFailedReadKeepsWhatWasRead) {
  const Bytes whole = NsbFixtureBuilder::Build(NsbFixture{});
  NSBShaderPtr shader = new NSBShader;
  // Cuts the last word in half, so everything before it has been read when the failure comes. The
  // implementation must already belong to the shader at that point, not be attached only after its
  // last field.
  EXPECT_FALSE(Load(*shader, Bytes(whole.begin(), whole.end() - 2)));
  EXPECT_STREQ(shader->GetName(), "Water");
  EXPECT_NE(shader->GetPackingDef("Pos", false), nullptr);
  ASSERT_NE(shader->GetImplementation(0u), nullptr);
  EXPECT_STREQ(shader->GetImplementation(0u)->GetName(), "High");
}

TEST_F(NSBFileTest, PackingEntriesPastTheLastStreamFailTheDefinitionRepeatsOverwrite) {
  NsbFixture f;
  // Streams run from 0 to 63, which makes 64 the first number out of range. The load must fail as
  // a whole, with a single report that names the definition and the entry.
  f.packingStream = 64;
  NSBShaderPtr shader = new NSBShader;
  EXPECT_FALSE(Load(*shader, NsbFixtureBuilder::Build(f)));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text,
            "* ERROR: NSBPackingDef::LoadBinary\n    Pos - stream 64 of entry 0 is past the last stream (63)\n");

  // Two entries on stream 0 register 0: the second overwrites the first, as the tools wrote it.
  RecordBuilder b;
  // The name is followed by the fixed function flag and the entry count. Each entry is seven
  // words: stream, register, input, type, tessellator, usage and usage index. The two differ only
  // in their input, 0 and 3, so the input left at the end tells which one won.
  b.Text("Twice").U32(0).U32(2);
  b.U32(0).U32(0).U32(0).U32(2).U32(0).U32(14).U32(0);
  b.U32(0).U32(0).U32(3).U32(2).U32(0).U32(14).U32(0);
  NSBPackingDef def;
  NiMemoryStream stream(b.Bytes().data(), uint32_t(b.Size()));
  EXPECT_TRUE(def.LoadBinary(stream));
  EXPECT_EQ(def.GetEntryCount(), 1u);
  EXPECT_EQ(def.GetFirstEntry()->m_uiInput, 3u);
}

TEST_F(NSBFileTest, FilesLoadAndSaveThroughTheEnginesFiles) {
  // Must be a writable array, because mkdtemp replaces the six X characters in place with the name
  // it made.
  char pattern[] = "/tmp/gensbXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/Water.nsb";
  NSBShaderPtr original = RichShader();
  ASSERT_TRUE(original->SaveToFile(path.c_str(), true));
  NSBShaderPtr read = new NSBShader;
  EXPECT_TRUE(read->LoadFromFile(path.c_str()));
  // Both shaders are saved again in memory in the same byte order, so the comparison is about
  // their content and doesn't depend on the order used in the file on disk.
  EXPECT_EQ(Save(*read), Save(*original));
  EXPECT_FALSE(read->LoadFromFile((std::string(pattern) + "/Missing.nsb").c_str()));
  // The file has to go first, since rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(pattern);
}

// ---- the library --------------------------------------------------------------------------

NSBShaderPtr Ranged(const char* name, uint32_t vsLow, uint32_t vsHigh, uint32_t platform) {
  // Widens the shader's ranges once with each end, so a call with 1 and 2 gives a lowest vertex
  // version of 1 and a highest of 2. No implementations are needed, as the library test looks only
  // at the ranges and flags.
  NSBShaderPtr shader = new NSBShader;
  shader->SetName(name);
  NSBRequirements r;
  r.m_uiVSVersion = vsLow;
  r.m_uiPlatformFlags = platform;
  shader->WidenRanges(r, false);
  r.m_uiVSVersion = vsHigh;
  shader->WidenRanges(r, false);
  return shader;
}

TEST_F(NSBFileTest, TheLibraryKeepsOneShaderPerNameAndWidensItsDescription) {
  NSBShaderLibraryPtr library = new NSBShaderLibrary;
  EXPECT_STREQ(library->GetName(), "NSBShaderLib");
  EXPECT_EQ(library->GetShaderLibraryDesc(), nullptr);
  NSBShaderPtr first = Ranged("Water", 1, 2, NSB_PLATFORM_DX9);
  EXPECT_FALSE(library->AddShader(nullptr));
  EXPECT_TRUE(library->AddShader(first));
  auto* description = static_cast<NiShaderLibraryInfo*>(library->GetShaderLibraryDesc());
  ASSERT_NE(description, nullptr);
  // This pointer is kept across the later additions. The checks through it pass only if the
  // library widens the same description in place instead of building a new one.
  NiShaderRequirementSet* info = &description->GetRequirements();
  EXPECT_EQ(info->GetRange(0).lowest, 1u);
  EXPECT_EQ(info->GetRange(0).highest, 2u);

  // Wider than the first shader on both sides and for another platform. If the refused duplicate
  // were merged before its name was checked, the highest version would become 9 and the Xenon flag
  // would appear.
  NSBShaderPtr second = Ranged("Water", 0, 9, NSB_PLATFORM_XENON);
  EXPECT_FALSE(library->AddShader(second));
  EXPECT_EQ(DebugLines().back(), "Shader Water already in list??\n");
  EXPECT_EQ(library->FindShader("Water"), first);
  EXPECT_EQ(info->GetRange(0).highest, 2u);
  EXPECT_EQ(info->GetFlags(), uint32_t(NSB_PLATFORM_DX9));

  // Names are compared with case, so water is a second shader beside Water. Its range 3 to 3 joins
  // 1 to 2 into 1 to 3, and its platform flag is added to the first one's.
  EXPECT_TRUE(library->AddShader(Ranged("water", 3, 3, NSB_PLATFORM_PS3)));
  EXPECT_EQ(library->GetShaderCount(), 2u);
  EXPECT_EQ(info->GetRange(0).lowest, 1u);
  EXPECT_EQ(info->GetRange(0).highest, 3u);
  EXPECT_EQ(info->GetFlags(), uint32_t(NSB_PLATFORM_DX9 | NSB_PLATFORM_PS3));
  EXPECT_EQ(description->GetShaderInfoCount(), 2u);
  EXPECT_NE(library->FindShader("water"), first);
  EXPECT_EQ(library->FindShader("WATER"), nullptr);
  EXPECT_EQ(library->GetShader(nullptr, "Lava", 0), nullptr);

  platform::test::CaptureDebugOutput(true);
  // Drops earlier output so that the comparison sees only the message written when the last
  // reference to the library goes away on the next line.
  platform::test::ClearDebugOutput();
  library = nullptr;
  EXPECT_EQ(platform::test::DebugOutput(), "Releasing Binary Shaders!\n");
  platform::test::CaptureDebugOutput(false);
}

TEST_F(NSBFileTest, ReleasingDropsTheLastRendererShaderOnce) {
  NSBShaderLibraryPtr library = new GeNSBShaderLibrary;
  NSBShaderPtr shader = new NSBShader;
  shader->SetName("Water");
  NSBImplementation* implementation = shader->GetImplementation("Only", true, 0);
  ASSERT_TRUE(library->AddShader(shader));
  // The shader is in the library, but no renderer shader has been made from it yet, so there is
  // nothing to release and the result is false.
  EXPECT_FALSE(library->ReleaseShader("Water", 0));
  NiBinaryShaderPtr made = new NiBinaryShader;
  ASSERT_TRUE(implementation->SetupNiBinaryShader(*made, nullptr));  // what GetShader leaves
  EXPECT_EQ(implementation->GetLastShader(), made);
  EXPECT_FALSE(library->ReleaseShader("Water", 1));
  EXPECT_FALSE(library->ReleaseShader("Lava", 0));
  // Releasing by pointer finds the implementation through the name and implementation number
  // stored on the renderer shader, so both are set before the call.
  made->SetName(NiInternedString("Water"));
  made->SetImplementation(0);
  EXPECT_TRUE(library->ReleaseShader(made));
  EXPECT_EQ(implementation->GetLastShader(), nullptr);
  // The release above has already cleared the last shader, so a second one must report false.
  EXPECT_FALSE(library->ReleaseShader("Water", 0));
  EXPECT_FALSE(library->ReleaseShader(static_cast<NiShader*>(nullptr)));

  EXPECT_EQ(NSBD3D10Shader::DefaultCreateNiD3D10BinaryShader(nullptr), nullptr);
  EXPECT_EQ(NSBD3D10Shader::DefaultCreateNiD3D10BinaryShader(""), nullptr);
  EXPECT_EQ(NSBD3D10Shader::DefaultCreateNiD3D10BinaryShader("Custom"), nullptr);
}

}  // namespace nsbfiletest
