#include <gtest/gtest.h>

#include "engine/graphics/GeNiFile.h"
#include "engine/modules/PendingModules.h"
#include "scenegraph/core/stream/NiFile.h"

namespace {

TEST(GraphicsStart, InitRoutesEngineFilesThroughTheGameFileSystem) {
  NiFile::SetCreateHook(nullptr);
  NiFile::SetAccessHook(nullptr);
  GeGraphicsModule* graphics = GetGeGraphicsModule();
  ASSERT_NE(graphics, nullptr);
  ASSERT_TRUE(graphics->Init(nullptr, 1024, 768));
  EXPECT_EQ(NiFile::GetCreateHook(), &GeNiFile::Create);
  EXPECT_EQ(NiFile::GetAccessHook(), &GeNiFile::Access);
  GeGraphicsModuleImpl::DestroyInstance();
  NiFile::SetCreateHook(nullptr);
  NiFile::SetAccessHook(nullptr);
}

}  // namespace
