#include <gtest/gtest.h>

#include "engine/graphics/GeNiFile.h"
#include "engine/modules/PendingModules.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"

namespace {

TEST(GraphicsStart, InitRoutesEngineFilesThroughTheGameFileSystem) {
  NiFile::SetCreateHook(nullptr);
  NiFile::SetAccessHook(nullptr);
  ASSERT_TRUE(NiEngineStartup(nullptr));  // the engine-core module starts it before graphics
  GeGraphicsModule* graphics = GetGeGraphicsModule();
  ASSERT_NE(graphics, nullptr);
  ASSERT_TRUE(graphics->Init(nullptr, 1024, 768));
  EXPECT_EQ(NiFile::GetCreateHook(), &GeNiFile::Create);
  EXPECT_EQ(NiFile::GetAccessHook(), &GeNiFile::Access);
  // The game's image reader is the global one, and D3DX's decoder, until shutdown.
  EXPECT_NE(dynamic_cast<NiDefaultImageFileReader*>(NiImageFileReader::GetInstance()), nullptr);
  EXPECT_EQ(platform::d3dx9::GetImageDecoder(), &NiDefaultImageFileReader::DecodeForD3DX);
  GeGraphicsModuleImpl::DestroyInstance();
  EXPECT_EQ(NiImageFileReader::GetInstance(), nullptr);
  EXPECT_EQ(platform::d3dx9::GetImageDecoder(), nullptr);
  NiFile::SetCreateHook(nullptr);
  NiFile::SetAccessHook(nullptr);
  NiEngineShutdown();
}

}  // namespace
