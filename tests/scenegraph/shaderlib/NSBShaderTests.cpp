// Binary shaders: implementation selection against device capabilities, the renderer shader's
// construction failures, pass slots and texture flags, and program file names.
#include <string>

#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/shaderlib/NSBShader.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"
#include "tests/scenegraph/shaderlib/ShaderLibTestSupport.h"

namespace nsbshadertest {

using namespace nsbtest;

// A Direct3D 9 device as the renderer reports it: vs and ps maximum and preferred.
NSBHardwareCaps Device(uint32_t vs, uint32_t ps, bool softwareVP = false) {
  // Fields not set here keep what NSBHardwareCaps itself starts with. The geometry versions are
  // among them, so a full match in the table below also depends on that default.
  NSBHardwareCaps caps;
  caps.m_uiVSMax = caps.m_uiVSPreferred = vs;
  caps.m_uiPSMax = caps.m_uiPSPreferred = ps;
  caps.m_bSWVertexCapable = softwareVP;
  return caps;
}

// The implementation is created in the given slot of the shader, which may leave empty slots
// before it. A version of 0 asks nothing of the card, as the tests passing 0 for vs or ps rely on.
NSBImplementation* AddImplementation(NSBShader& shader, const char* name, uint32_t index, uint32_t vs, uint32_t ps) {
  NSBImplementation* implementation = shader.GetImplementation(name, true, index);
  implementation->GetRequirements()->m_uiVSVersion = vs;
  implementation->GetRequirements()->m_uiPSVersion = ps;
  return implementation;
}

class NSBShaderTest : public ShaderLibTest {};

// The result is a grade: 0 is unusable, 1 usable and 2 an exact match with the preferred versions.
// Platform flags are a mask: 8 alone is refused here, while 10 (8 + 2) passes because bit 2 stands
// for Direct3D 9. Software vertex processing rescues a vertex version over the maximum only if the
// implementation allows the fallback and the device is capable of it.
TEST_F(NSBShaderTest, ValidityFollowsVersionsPlatformsAndSoftwareVertexProcessing) {
  struct Case {
    const char* what;
    uint32_t vs, ps, user, platform;
    bool fallback, softwareDevice;
    uint32_t gs;
    uint32_t expected;
    // The validity check also writes to the implementation: it marks it for software vertex
    // processing when the fallback is what made it valid.
    bool markedSoftware;
  } cases[] = {
      {"ps 3.0 on a 2.0 card", 0, NSBPixelVersion(3, 0), 0, 0, false, false, 0, 0, false},
      // The device's preferred geometry version is 4.0: without it a match is valid, not exact.
      {"the card's vs and ps", NSBVertexVersion(2, 0), NSBPixelVersion(2, 0), 0, 0, false, false, 0, 1, false},
      {"exactly the card", NSBVertexVersion(2, 0), NSBPixelVersion(2, 0), 0, 0, false, false, NSBGeometryVersion(4, 0),
       2, false},
      {"below the card", NSBVertexVersion(1, 1), NSBPixelVersion(1, 4), 0, 0, false, false, 0, 1, false},
      {"vs over the maximum", NSBVertexVersion(3, 0), NSBPixelVersion(2, 0), 0, 0, false, true, 0, 0, false},
      {"vs over, fallback, software device", NSBVertexVersion(3, 0), NSBPixelVersion(2, 0), 0, 0, true, true, 0, 1,
       true},
      {"vs over, fallback, hardware only", NSBVertexVersion(3, 0), NSBPixelVersion(2, 0), 0, 0, true, false, 0, 0,
       false},
      {"user version 0", NSBVertexVersion(2, 0), NSBPixelVersion(2, 0), 0, 0, false, false, NSBGeometryVersion(4, 0),
       2, false},
      {"user version 5", NSBVertexVersion(2, 0), NSBPixelVersion(2, 0), 5, 0, false, false, 0, 0, false},
      {"Xenon only", NSBVertexVersion(2, 0), NSBPixelVersion(2, 0), 0, 8, false, false, 0, 0, false},
      {"DX9 and Xenon", NSBVertexVersion(2, 0), NSBPixelVersion(2, 0), 0, 10, false, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own shader, so a software mark left by one row cannot reach the next.
    NSBShader shader;
    NSBImplementation* implementation = AddImplementation(shader, "i", 0, c.vs, c.ps);
    implementation->GetRequirements()->m_uiUserVersion = c.user;
    implementation->GetRequirements()->m_uiGSVersion = c.gs;
    implementation->GetRequirements()->m_uiPlatformFlags = c.platform;
    implementation->GetRequirements()->m_bSoftwareVPFallback = c.fallback;
    NSBHardwareCaps caps = Device(NSBVertexVersion(2, 0), NSBPixelVersion(2, 0), c.softwareDevice);
    EXPECT_EQ(NSBShader::IsImplementationValid(implementation, caps), c.expected);
    EXPECT_EQ(implementation->GetSoftwareVP(), c.markedSoftware);
  }
  EXPECT_EQ(NSBShader::IsImplementationValid(nullptr, Device(0, 0)), 0u);
}

// Being valid is not enough to be best: the search compares against the preferred versions, while
// validity looks at the maximum ones.
TEST_F(NSBShaderTest, BestSearchSkipsEmptySlotsAndNeverExceedsThePreferredVersions) {
  NSBShader shader;
  shader.SetName("Water");
  AddImplementation(shader, "sm3", 0, NSBVertexVersion(3, 0), NSBPixelVersion(3, 0));
  AddImplementation(shader, "sm2", 2, NSBVertexVersion(2, 0), NSBPixelVersion(2, 0));
  // Filling indices 0 and 2 makes three slots, of which two are filled; slot 1 exists but yields
  // null, so code walking the slots must expect null.
  EXPECT_EQ(shader.GetImplementationSlotCount(), 3u);
  EXPECT_EQ(shader.GetImplementationCount(), 2u);
  EXPECT_EQ(shader.GetImplementation(1u), nullptr);

  EXPECT_EQ(shader.GetBestImplementation(Device(NSBVertexVersion(3, 0), NSBPixelVersion(3, 0))),
            shader.GetImplementation("sm3"));
  EXPECT_EQ(shader.GetBestImplementation(Device(NSBVertexVersion(2, 0), NSBPixelVersion(2, 0))),
            shader.GetImplementation("sm2"));
  EXPECT_TRUE(Reports().empty());

  // A card whose preferred pixel version is below its maximum: valid, never best.
  NSBHardwareCaps lowered = Device(NSBVertexVersion(3, 0), NSBPixelVersion(3, 0));
  // With 1.4 preferred, both pixel 3.0 and pixel 2.0 lie above it, so neither implementation is
  // chosen even though the maximum of 3.0 would run them.
  lowered.m_uiPSPreferred = NSBPixelVersion(1, 4);
  EXPECT_EQ(shader.GetBestImplementation(lowered), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "* ERROR: Unable to find usable implementation for Water\n");
  EXPECT_EQ(Reports()[0].code1, 1u);
  EXPECT_EQ(Reports()[0].code2, 0u);
}

TEST_F(NSBShaderTest, NoUsableImplementationGivesNoShaderAndOneReport) {
  NSBShader shader;
  shader.SetName("Glass");
  AddImplementation(shader, "sm3", 0, 0, NSBPixelVersion(3, 0));
  // Three ways to fail alike: a search that finds nothing, slot 0 whose pixel 3.0 is over the
  // card's 2.0, and slot 7, which was never created.
  for (uint32_t index : {NSBShader::BEST_IMPLEMENTATION, 0u, 7u}) {
    // Without clearing, the reports would add up over the loop and the count of one would fail on
    // the second index.
    Reports().clear();
    EXPECT_EQ(shader.GetD3DShader(nullptr, Device(NSBVertexVersion(2, 0), NSBPixelVersion(2, 0)), index), nullptr);
    ASSERT_EQ(Reports().size(), 1u) << index;
    EXPECT_EQ(Reports()[0].text, "* ERROR: Unable to find usable implementation for Glass\n");
  }
}

TEST_F(NSBShaderTest, AVertexProgramWithoutPackingDefinitionFailsTheSetUp) {
  NSBShader shader;
  shader.SetName("Skin");
  // Versions 0 and 0 make the implementation valid on this card, so the null below comes from the
  // set-up and not from the selection.
  NSBImplementation* implementation = AddImplementation(shader, "hw", 0, 0, 0);
  // A program given only for the Xenon file kind already makes the implementation count as using
  // vertex shaders, and no packing definition is set for it.
  implementation->GetPass(0, true)->SetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_XENON, "Skin.vsh");
  EXPECT_EQ(shader.GetD3DShader(nullptr, Device(NSBVertexVersion(2, 0), NSBPixelVersion(2, 0)), 0), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text,
            "* ERROR: NSBImplementation::SetupNiBinaryShader\n    Failed to find packing definition for "
            "implementation that uses vertex shaders.\n    Shader Skin, implementation hw\n");
}

TEST_F(NSBShaderTest, DescriptionCountsFilledSlotsAndWidenedRanges) {
  NSBShader shader;
  NSBImplementation* a = AddImplementation(shader, "a", 0, NSBVertexVersion(1, 1), NSBPixelVersion(2, 0));
  NSBImplementation* b = AddImplementation(shader, "b", 2, NSBVertexVersion(3, 0), NSBPixelVersion(1, 4));
  a->GetRequirements()->m_uiBonesPerPartition = 20;
  // Ranges grow only through these calls; creating an implementation does not report its versions.
  // Vertex 1.1 then 3.0 gives 1.1 to 3.0, and pixel 2.0 then 1.4 lowers the bottom to 1.4.
  shader.WidenRanges(*a->GetRequirements(), false);
  shader.WidenRanges(*b->GetRequirements(), false);
  NiShaderInfo* info = shader.GetShaderDesc();
  // The count covers filled slots, but the requirements are still addressed by slot: with a count
  // of 2, the second implementation is at index 2 and index 1 is null. Looping up to the count
  // would miss it.
  EXPECT_EQ(info->GetNumImplementations(), 2u);
  EXPECT_EQ(info->GetImplementationRequirements(1), nullptr);
  ASSERT_NE(info->GetImplementationRequirements(2), nullptr);
  EXPECT_EQ(info->GetWord1(), 20u);
  EXPECT_EQ(info->GetRange(0).lowest, NSBVertexVersion(1, 1));
  EXPECT_EQ(info->GetRange(0).highest, NSBVertexVersion(3, 0));
  EXPECT_EQ(info->GetRange(1).lowest, NSBPixelVersion(1, 4));
  // A second request gives the same object, not a new description.
  EXPECT_EQ(shader.GetShaderDesc(), info);
}

TEST_F(NSBShaderTest, SlotsAreCreatedUpToTheIndexAndRefuseIndicesThatWouldWrap) {
  NSBPass pass;
  // Asking for index 2 on an empty pass creates stages 0, 1 and 2, and each is told its own index,
  // which the loop below checks.
  NSBTextureStage* stage = pass.GetStage(2, true);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(pass.GetStageCount(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(pass.GetStage(i, false)->GetStage(), i);
  NSBTexture* texture = pass.GetTexture(3, true);
  EXPECT_EQ(texture, pass.GetTexture(3, false));
  EXPECT_EQ(pass.GetTextureCount(), 4u);
  // Growing to an index needs index + 1 slots, and 0xFFFFFFFF + 1 wraps to 0 in 32 bits. The
  // request must be refused with null before any slot is touched.
  EXPECT_EQ(pass.GetStage(0xFFFFFFFFu, true), nullptr);
  EXPECT_EQ(pass.GetTexture(0xFFFFFFFFu, true), nullptr);

  NSBImplementation implementation;
  EXPECT_EQ(implementation.GetPass(0xFFFFFFFFu, true), nullptr);
  EXPECT_EQ(implementation.GetVertexShaderConstantMap(1), nullptr);  // only the next index appends
  // The order of these two calls matters: once map 0 exists, 1 is the next index and asking for it
  // would append instead of giving null.
  EXPECT_NE(implementation.GetVertexShaderConstantMap(0), nullptr);
  NSBShader shader;
  EXPECT_EQ(shader.GetImplementation("x", true, 0xFFFFFFFFu), nullptr);
}

TEST_F(NSBShaderTest, ATextureKeepsTheStagesOwnTopBit) {
  NiD3DStage stage;
  NSBTexture texture;
  texture.SetTextureFlags(0x10000005u);
  texture.SetObjectTextureFlags(0x0901);
  // Bit 0x10000000 belongs to the stage and the other bits to the texture. The stage starts with
  // the bit clear, so 0x10000005 arrives as 5; the object flags are passed on whole.
  texture.SetupTextureStage(stage);
  EXPECT_EQ(stage.GetTextureSource(), 0x00000005u);
  EXPECT_EQ(stage.GetEffectSource(), 0x0901);
  // Now the stage has the bit set and nothing else, so the same texture gives 0x10000000 + 5.
  stage.SetTextureSource(0x10000000u);
  texture.SetupTextureStage(stage);
  EXPECT_EQ(stage.GetTextureSource(), 0x10000005u);
}

TEST_F(NSBShaderTest, ProgramFilesDropTheFolderAndProgramNamesKeepIt) {
  // The extension is added only where it is missing: "Skin.vsh" is not doubled, while "Water"
  // becomes "Water.psh".
  EXPECT_EQ(NiBinaryShader::ProgramFileName("Shaders\\Skin.vsh", ".vsh"), "Skin.vsh");
  // The entry point is joined on with "##", so two entry points of one file get different names;
  // an empty entry point adds nothing, not even the separator.
  EXPECT_EQ(NiBinaryShader::ProgramName("Shaders\\Skin.vsh", "main"), "Shaders\\Skin.vsh##main");
  EXPECT_EQ(NiBinaryShader::ProgramFileName("Skin", ".vsh"), "Skin.vsh");
  EXPECT_EQ(NiBinaryShader::ProgramFileName("C:\\fx\\Water", ".psh"), "Water.psh");
  EXPECT_EQ(NiBinaryShader::ProgramName("Skin", ""), "Skin");
  const std::string longPath(400, 'a');
  // 400 characters + 2 for "##" + 4 for "main" = 406: a long path is not cut short.
  EXPECT_EQ(NiBinaryShader::ProgramName(longPath.c_str(), "main").size(), 406u);
}

}  // namespace nsbshadertest
