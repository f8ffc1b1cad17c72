// The GM bag view over its sample layout "winGMSeeGoods.fcf" (layoutgen's manifest): its slots
// bound in order (169 for a bag, 159 for a warehouse), the inspected items shown in the slots
// their places name, and the owner's name and bag summary in its two texts.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/ZQGameLib/panels/ZQUIPanelGMSeeBag.h"
#include "GameSource/ZQGameLib/tables/GeGMSeeBagInfoData.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tools/layout/GMSeeGoodsLayout.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace gmseebagpanel {
namespace {

class GMSeeBagPanelTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    StartEngineMemory();
    PanelTest::SetUp();
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    PutLayout(gmseegoodslayout::kFile, layoutmanifest::Write(gmseegoodslayout::Manifest()));
  }
  ZQUIPanelGMSeeBag* Open() {
    auto* panel = new ZQUIPanelGMSeeBag;
    panel->SetLayout(gmseegoodslayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(panel));
    return panel;
  }
  std::string Text(const char* window) {
    GeWindow* w = M()->FindWindow(window, "");
    return w ? w->GetText() : "(no window)";
  }
  itemtest::ItemWorld world;
};

TEST_F(GMSeeBagPanelTest, ShowsTheInspectedItemsInTheirSlotsWithTheOwnersTexts) {
  ZQUIPanelGMSeeBag* panel = Open();
  GeGMSeeBagInfoData items;
  items.Resize(GeGMSeeBagInfoData::kBagSlots);
  // The item bag's first place (slot 20) and the last slot of the view.
  items.SetItem(world.Add(0x51, 20));
  items.SetItem(world.Add(0x52, 168));
  items.Rebuild();
  panel->BindContainer(&items, false);
  panel->ShowItems(GeGMSeeBagInfoData::kBagSlots);
  const ZQItemSlotGroup& group = panel->GetSlotGroup();
  ASSERT_EQ(group.GetSlotCount(), 169);
  EXPECT_EQ(group.GetSlotItem(20), 0x51u);
  EXPECT_EQ(group.GetSlotItem(168), 0x52u);
  EXPECT_EQ(group.GetSlotItem(0), 0u);
  EXPECT_EQ(group.GetSlotItem(19), 0u);
  const int32_t current[8] = {0, 0, 40, 20}, maximum[8] = {0, 0, 96, 40};
  panel->ShowBagOwner("\xC4\xAB\xBF\xCD", current, maximum);
  EXPECT_EQ(Text("GMSeeBagName"), "\xC4\xAB\xBF\xCD");
  EXPECT_EQ(Text("GMSeeBagInfo"), "0/0 40/96 20/40");
  EXPECT_FALSE(panel->IsWarehouse());

  // A warehouse view binds the first 159 slots; the view shows nothing past them.
  GeGMSeeBagInfoData stored;
  stored.Resize(GeGMSeeBagInfoData::kWarehouseSlots);
  stored.SetItem(world.Add(0x61, 0));
  stored.Rebuild();
  panel->BindContainer(&stored, true);
  panel->ShowItems(GeGMSeeBagInfoData::kWarehouseSlots);
  EXPECT_EQ(panel->GetSlotGroup().GetSlotCount(), 159);
  EXPECT_EQ(panel->GetSlotGroup().GetSlotItem(0), 0x61u);
  EXPECT_TRUE(panel->IsWarehouse());
  panel->ShowWarehouseOwner("\xC4\xAB\xBF\xCD", 1500, 12, 4, 2);
  EXPECT_EQ(Text("GMSeeBagInfo"), "1500 12 4 2");
}

}  // namespace
}  // namespace gmseebagpanel
