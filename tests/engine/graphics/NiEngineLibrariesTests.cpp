/*
 * Checks how the engine libraries' startup and shutdown functions get into the library table, and
 * what a startup and shutdown cycle sets up and takes down again. The table belongs to the whole
 * process and the tests do not empty it, so they look for the block of engine entries instead of
 * assuming it starts at index 0. The one test that needs a table without that block runs its code
 * in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/graphics/NiEngineLibraries.h"
#include "scenegraph/d3d10/D3D10ProgramFactory.h"
#include "scenegraph/d3d10/NiD3D10ConverterTable.h"
#include "scenegraph/d3d10/NiD3D10ShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"

namespace {

TEST(EngineStartupTest, EngineLibrariesRegisterInTheirOrderOnce) {
  ASSERT_TRUE(NiRegisterEngineLibraries());
  const NiLibraryFunction inits[] = {&NiAnimationRegisterClasses, &NiParticleRegisterClasses, &NiCollisionStartup,
                                     &NiD3DShaderSystem::Startup,  &EffectShaderLibraryStart,  &D3D10ShaderSupportStartup};
  const NiLibraryFunction shutdowns[] = {&NiAnimationUnregisterClasses, &NiParticleUnregisterClasses,
                                         &NiCollisionShutdown,          &NiD3DShaderSystem::Shutdown,
                                         &EffectShaderLibraryStop,      &D3D10ShaderSupportShutdown};
  // Other libraries may stand in front, so the block is found by its first init function; the
  // assertion stops the test if the search ran off the end.
  uint32_t first = 0;
  while (first < NiGetLibraryCount() && NiGetLibraryInit(first) != inits[0]) ++first;
  ASSERT_LT(first, NiGetLibraryCount());
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(NiGetLibraryInit(first + i), inits[i]) << i;
    EXPECT_EQ(NiGetLibraryShutdown(first + i), shutdowns[i]) << i;
  }
  const uint32_t count = NiGetLibraryCount();
  EXPECT_TRUE(NiRegisterEngineLibraries());  // found, not registered again
  EXPECT_EQ(NiGetLibraryCount(), count);
  EXPECT_EQ(NiGetLibraryInit(count), nullptr);
}

TEST(EngineStartupTest, ShaderSystemListsTheDisplayFormatsAndConversionsUntilItStops) {
  // Formats listed by an earlier test would spoil the comparison. Startup then runs twice, and the
  // list must still hold five formats, not ten.
  NiDX9SystemInfo::RemoveAllDisplayFormats();
  NiD3DShaderSystem::Startup();
  NiD3DShaderSystem::Startup();
  EXPECT_EQ(NiDX9SystemInfo::GetDisplayFormats(),
            (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5,
                                    D3DFMT_R5G6B5}));
  EXPECT_TRUE(NiD3DShaderDeclaration::AreConversionsInitialized());
  NiD3DShaderSystem::Shutdown();
  EXPECT_TRUE(NiDX9SystemInfo::GetDisplayFormats().empty());
  EXPECT_FALSE(NiD3DShaderDeclaration::AreConversionsInitialized());
}

TEST(EngineStartupTest, TheDirect3D10FactoryStandsBesideTheCurrentDX9OneUntilShutdown) {
  ASSERT_TRUE(NiRegisterEngineLibraries());
  ASSERT_TRUE(NiEngineStartup(nullptr));
  ASSERT_NE(NiShaderFactory::GetInstance(), nullptr);
  EXPECT_STREQ(NiShaderFactory::GetInstance()->GetRendererName(), "DX9");
  ASSERT_NE(NiD3D10ShaderFactory::Get(), nullptr);
  EXPECT_STREQ(NiD3D10ShaderFactory::Get()->GetRendererString(), "D3D10");
  EXPECT_TRUE(NiD3D10ConverterTable::Exists());
  NiEngineShutdown();
  EXPECT_EQ(NiD3D10ShaderFactory::Get(), nullptr);
  EXPECT_EQ(D3D10ProgramFactory::GetInstance(), nullptr);
  EXPECT_FALSE(NiD3D10ConverterTable::Exists());
  EXPECT_EQ(NiShaderFactory::GetInstance(), nullptr);
}

TEST(EngineStartupTest, AFullLibraryTableIsAnError) {
  // In a fresh process, where the engine libraries are not registered yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test program anew for the child. There null pairs fill the
  // table until one is refused; registering the engine libraries must then fail and leave the
  // count at the maximum. _Exit hands the result over as exit code without running static
  // destructors.
  EXPECT_EXIT(
      {
        while (NiRegisterLibraryInitShutdown(nullptr, nullptr)) {
        }
        const bool refused = NiGetLibraryCount() == NI_MAX_ENGINE_LIBRARIES && !NiRegisterEngineLibraries() &&
                             NiGetLibraryCount() == NI_MAX_ENGINE_LIBRARIES;
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
