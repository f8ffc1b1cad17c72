// The scripts' image-mask functions over the graphics module's post-process chain: the set-up
// switches the effect off and gives it its shader, texture and alpha; the others switch it and set
// one value each.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "engine/graphics/GeEffectFileList.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiScreenElements.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tools/image/ImageWriters.h"
#include "tools/nif/PostEffectWriter.h"

namespace {

class ExportImgMaskTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeEffectFileList::Get().Clear();
    for (const char* name : postfx::kNames)
      MemoryFileSource::Mounted()->Put(std::string("Shader\\Shader3D\\") + name + ".fxo", postfx::Effect(name));
    FcfDocument folders;
    static const char kEffect[] = "Effect = Data\\Effect\\\n";
    ASSERT_TRUE(folders.ParseText(kEffect, sizeof kEffect - 1));
    PathManager::Instance()->AddFolders(folders);
    // The folder table keeps the first "Effect" an earlier test of this program gave it.
    effectFolder = PathManager::Instance()->GetFolder("Effect");
    imagewriter::TgaFile tga;
    tga.width = tga.height = 2;
    tga.pixelDepth = 32;
    tga.pixels.assign(16, 0xFF);
    MemoryFileSource::Mounted()->Put(effectFolder + "mask.tga", imagewriter::WriteTga(tga));
  }
  void TearDown() override {
    GeGraphicsModuleImpl::DestroyInstance();
    GeEffectFileList::Get().Clear();
    GraphicsFixture::TearDown();
  }
  std::string effectFolder;
  static float FadePara() {
    uint32_t size = 0;
    const void* data = nullptr;
    float value = -1.0f;
    if (NiShaderFactory::GetGlobalConstant(NiInternedString("FadePara"), size, data) && data && size >= 4)
      std::memcpy(&value, data, 4);
    return value;
  }
};

TEST_F(ExportImgMaskTest, SetUpSwitchesTheMaskOffAndGivesItsValues) {
  // Without a graphics module: nothing happens.
  AxSetupImgMaskPostProcess("ScreenBlack", "mask.tga", 0.5f);
  AxSetImgMaskPostProcessVisble(true);
  ASSERT_TRUE(Init());
  GePostProcessGroup* group = Module()->GetPostProcessGroup();
  auto* mask = dynamic_cast<GePostProcessImpl*>(group->FindEffect(GePostProcessGroup::IMAGE_MASK));
  ASSERT_NE(mask, nullptr);
  NiScreenElements* quad = mask->GetMainQuad();
  auto* texturing = NiDynamicCast<NiTexturingProperty>(quad->GetProperty(NiProperty::TEXTURING));
  ASSERT_NE(texturing, nullptr);

  group->SetEffectEnabled(GePostProcessGroup::IMAGE_MASK, true);
  NiMaterial* before = quad->GetActiveMaterial();
  AxSetupImgMaskPostProcess("ScreenBlack", "mask.tga", 0.5f);
  EXPECT_FALSE(group->IsEffectEnabled(GePostProcessGroup::IMAGE_MASK));
  EXPECT_NE(quad->GetActiveMaterial(), before);  // the shader of that name
  ASSERT_NE(texturing->GetShaderMap(0), nullptr);
  ASSERT_NE(texturing->GetShaderMap(0)->GetTexture(), nullptr);  // from the "Effect" folder
  EXPECT_EQ(texturing->GetShaderMap(0)->GetTexture()->GetWidth(), 2u);
  EXPECT_FLOAT_EQ(FadePara(), 0.5f);

  AxSetImgMaskPostProcessVisble(true);
  EXPECT_TRUE(group->IsEffectEnabled(GePostProcessGroup::IMAGE_MASK));
  AxSetImgMaskPostProcessAlpha(0.25f);
  EXPECT_FLOAT_EQ(FadePara(), 0.25f);
  NiMaterial* black = quad->GetActiveMaterial();
  AxSetImgMaskPostProcessShader("..\\..\\ScreenBlack");  // no folders in a shader name
  AxSetImgMaskPostProcessShader(nullptr);
  EXPECT_EQ(quad->GetActiveMaterial(), black);
  AxSetImgMaskPostProcessShader("ScreenColorizeFlat");
  EXPECT_NE(quad->GetActiveMaterial(), black);
  AxSetImgMaskPostProcessVisble(false);
  EXPECT_FALSE(group->IsEffectEnabled(GePostProcessGroup::IMAGE_MASK));
}

}  // namespace
