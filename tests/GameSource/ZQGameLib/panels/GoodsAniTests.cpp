// The goods animation over a container's goods button: made when played, never when stopped, its
// frames asked of "AxUIGetAniRes" only for a new name or variant; and the skill bar's slot view
// showing the learn effect and the auto-spell glow through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/panels/GeContainerSlotView.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "lua.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeWidgetFactories.h"

using namespace uitest;

namespace {

// The icon atlas lives in the engine allocator, which the engine starts first.
struct IconMemory {
  IconMemory() {
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
  }
};

class GoodsAniTest : public ::testing::Test, public IconMemory, public WidgetFixture {
protected:
  void SetUp() override {
    RegisterWidgetFactories(s->module->GetFactoryRegistry());
    ASSERT_NE(GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, ""),
              nullptr);
    form = s->AddForm("Bar", GeRect{0, 0, 400, 100});
    slot = static_cast<GeContainer*>(s->Add("Slot", form, GeRect{10, 10, 30, 30}, "GeContainer"));
    ASSERT_NE(slot, nullptr);
    slot->SetGoods(101, "red", 1, 0);  // the button comes with the goods
    ASSERT_NE(slot->GetGoodsButton(), nullptr);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    ASSERT_EQ(luaL_dostring(L, "queries = 0\n"
                               "function AxUIGetAniRes(name, key, variant)\n"
                               "  queries = queries + 1\n"
                               "  if key == 'Interval' then return 0.1 + variant end\n"
                               "  if key == 'FrameCount' then return 4 end\n"
                               "  return name .. 'Img'\n"
                               "end"),
              0);
  }
  int Queries() {
    lua_getglobal(L, "queries");
    const int n = int(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  }

  GeWindow* form = nullptr;
  GeContainer* slot = nullptr;
  lua_State* L = nullptr;
};

TEST_F(GoodsAniTest, PlayingMakesTheComponentStoppingNeverDoes) {
  AxShowGoodsAni(slot, false, "AutoSpellAni");
  EXPECT_EQ(AxFindGoodsAni(slot, "GoodsAni"), nullptr);
  EXPECT_EQ(Queries(), 0);

  AxShowGoodsAni(slot, true, "AutoSpellAni");
  AxUcGoodsAni* ani = AxFindGoodsAni(slot, "GoodsAni");
  ASSERT_NE(ani, nullptr);
  ASSERT_NE(ani->GetImage(), nullptr);
  EXPECT_EQ(ani->GetImage()->GetName(), "__Ani");
  EXPECT_EQ(ani->GetImage()->GetParent(), slot->GetGoodsButton());
  EXPECT_TRUE(ani->IsPlaying());
  EXPECT_EQ(ani->GetImage()->AniImage, "AutoSpellAniImg");
  EXPECT_EQ(ani->GetImage()->FrameCount, 4);
  EXPECT_EQ(Queries(), 3);

  // The same again does not restart or reload; a new variant reloads.
  ani->GetImage()->CurrentFrame = 2;
  AxShowGoodsAni(slot, true, "AutoSpellAni");
  EXPECT_EQ(ani->GetImage()->CurrentFrame, 2);
  EXPECT_EQ(Queries(), 3);
  AxShowNamedGoodsAni("GoodsAni", slot, true, "AutoSpellAni", 1);
  EXPECT_EQ(Queries(), 6);
  EXPECT_FLOAT_EQ(ani->GetImage()->Interval, 1.1f);

  // Stopping with variant 0 is a change of variant: the frames are asked again.
  AxShowGoodsAni(slot, false, "AutoSpellAni");
  EXPECT_FALSE(ani->IsPlaying());
  EXPECT_EQ(AxFindGoodsAni(slot, "GoodsAni"), ani);
  EXPECT_EQ(Queries(), 9);

  // An empty name asks nothing; a window that is no container does nothing.
  AxShowNamedGoodsAni("Other", slot, true, "", 0);
  EXPECT_EQ(Queries(), 9);
  AxShowGoodsAni(form, true, "AutoSpellAni");
  AxShowGoodsAni(nullptr, true, "AutoSpellAni");
  EXPECT_EQ(AxFindGoodsAni(form, "GoodsAni"), nullptr);
}

TEST_F(GoodsAniTest, TheSlotViewShowsTheLearnEffectAndTheAutoSpellGlowAndTheLock) {
  GeContainerSlotView view(slot);
  view.ShowEffect("SkillLearnEffect", false);
  EXPECT_EQ(AxFindGoodsAni(slot, "SkillLearnEffect"), nullptr) << "no mark, nothing made";
  view.ShowEffect("SkillLearnEffect", true);
  AxUcGoodsAni* effect = AxFindGoodsAni(slot, "SkillLearnEffect");
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->IsPlaying());
  EXPECT_EQ(effect->GetImage()->AniImage, "SkillLearnEffectImg");
  view.ShowEffect("SkillLearnEffect", false);
  EXPECT_FALSE(effect->IsPlaying());

  view.SetAnimation("AutoSpellAni", true);
  ASSERT_NE(AxFindGoodsAni(slot, "GoodsAni"), nullptr);
  EXPECT_TRUE(AxFindGoodsAni(slot, "GoodsAni")->IsPlaying());
  view.SetAnimation("AutoSpellAni", false);
  EXPECT_FALSE(AxFindGoodsAni(slot, "GoodsAni")->IsPlaying());

  auto* button = dynamic_cast<GeGoodsButton*>(slot->GetGoodsButton());
  view.SetDragLocked(true);
  EXPECT_FALSE(button->IsDraggable());
  view.SetDragLocked(false);
  EXPECT_TRUE(button->IsDraggable());
}

// The sample scripts give each equipment-set animation the skin's two glow frames the sample
// imageset names.
TEST_F(GoodsAniTest, SampleScriptsAnswerTheSetAnimations) {
  const char* source = std::getenv("GE_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/data/script/UIRes.lua", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  ASSERT_EQ(luaL_dostring(L, text.str().c_str()), 0);
  std::ifstream set(std::string(source ? source : ".") + "/data/sample/UI/Config/Imageset/Frame.fcf");
  std::stringstream images;
  images << set.rdbuf();
  float last = 1e9f;
  for (const char* name : {"EquipSetAni", "EquipSetAniLv1", "EquipSetAniLv2", "EquipSetAniLv3"}) {
    SCOPED_TRACE(name);
    AxShowGoodsAni(slot, true, name);
    AxUcGoodsAni* ani = AxFindGoodsAni(slot, "GoodsAni");
    ASSERT_NE(ani, nullptr);
    ASSERT_NE(ani->GetImage(), nullptr);
    const GeAniImage& image = *ani->GetImage();
    EXPECT_EQ(image.AniImage, "Frame.Glow");
    EXPECT_EQ(image.FrameCount, 2);
    EXPECT_GT(image.Interval, 0.0f);
    EXPECT_LT(image.Interval, last) << "a higher set glows faster";
    last = image.Interval;
    for (const char* frame : {"Image Glow00", "Image Glow01"})
      EXPECT_NE(images.str().find(frame), std::string::npos) << frame;
  }
}

}  // namespace
