// Item windows and layout templates through the panel harness: the god-equipment animation, the
// looping NIF effect of a window, layout templates attached to tree nodes, goods by id, and the
// rich-text helpers that strip or pass mark-up.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "tests/support/PanelHarness.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeUINif.h"

namespace {

using layoutmanifest::Control;
using panelharness::PanelHarness;

// A hidden form with a bare window to control.
Control Form(const char* name, bool visible = true) {
  Control form{"GeForm", name, "", {0, 0, 400, 300}};
  // Only a hidden form carries the Visible property; a visible one keeps an empty property list
  // and relies on the default.
  if (!visible) form.properties.push_back({"Visible", "false"});
  return form;
}

// GoogleTest builds a new fixture for each TEST_F, so each test starts with its own harness and
// has to Put its layouts before LoadLayout names them.
class ItemWindowTest : public ::testing::Test {
protected:
  GeWindow* Find(const char* name) { return h.Find(name); }
  // Counts matches depth first among the descendants of parent, which must not be null; parent
  // itself is not counted. FindChild would return one window even if there were two, so the checks
  // for duplicates need this count.
  size_t CountNamed(GeWindow* parent, const std::string& name) {
    size_t n = 0;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
      GeWindow* c = parent->GetChild(i);
      n += c->GetName() == name ? 1 : 0;
      n += CountNamed(c, name);
    }
    return n;
  }
  PanelHarness h;
};

TEST_F(ItemWindowTest, GodEquipmentPlaysItsAnimationAtTheTablesGodLevel) {
  // Both statics are set up once per process and in this order, since Startup receives the
  // allocator's address. Running the test again in the same process does not start the memory
  // manager a second time.
  static NiStandardAllocator allocator;
  static const bool memory = NiMemoryManager::Startup(&allocator);
  (void)memory;
  ASSERT_NE(GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, ""),
            nullptr);
  // Stands in for the script that describes an animation, and must be defined before an item makes
  // one play. Variant 3 gets an interval of 0.1 + 3 = 3.1, the frame count is 4 for every variant,
  // and any other key gives the name with Img appended.
  ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(),
                          "function AxUIGetAniRes(name, key, variant)\n"
                          "  if key == 'Interval' then return 0.1 + variant end\n"
                          "  if key == 'FrameCount' then return 4 end\n"
                          "  return name .. 'Img'\n"
                          "end"),
            0);
  h.Put(LayoutFixture("Bag.fcf", {Form("BagForm"), Control{"GeContainer", "Bag%d", "BagForm", {8, 8, 30, 30}, {}, 3, 0, 32}}));
  std::vector<uint32_t> forms;
  h.UI()->LoadLayout(forms, "Bag.fcf");
  auto* slot = dynamic_cast<GeContainer*>(h.Find("Bag1"));
  ASSERT_NE(slot, nullptr);
  slot->SetGoods(101, "red", 1, 0);
  // With the button known to exist, a null from AxFindGoodsAni further down means that no overlay
  // was made, not that the slot was empty.
  ASSERT_NE(slot->GetGoodsButton(), nullptr);

  // God id 12 leads to this row, whose level 3 at offset 8 comes back below as the animation's
  // variant.
  auto gods = tabletest::StoredTables::Writer<AxGodAttrTable>();
  const size_t row = gods.AddRecord();
  gods.PutI32(row, 0, 12);
  gods.PutI32(row, 8, 3);  // god level 3
  h.World().tables.Load<AxGodAttrTable>(gods);

  itemtest::ItemParams plain;
  plain.id = 1;
  plain.goodsId = 101;
  ZQItem* goods = h.World().AddItem(plain);
  // The call returns the item as AxLocalEquip, hence null for plain goods here and for a null item
  // at the end of the test.
  EXPECT_EQ(AxContainerSetItemExImpl(goods, slot), nullptr);
  EXPECT_EQ(AxFindGoodsAni(slot, "EquipGod"), nullptr) << "stopping never makes the overlay";

  // Copying plain keeps goods id 101, so what sets this item apart is its own id and its kind.
  itemtest::ItemParams equip = plain;
  equip.id = 2;
  equip.kind = ZQItem::kEquip;
  ZQItem* item = h.World().AddItem(equip);
  auto* local = ZQItemCast<AxLocalEquip>(item);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(AxContainerSetItemExImpl(item, slot), local);
  EXPECT_EQ(AxFindGoodsAni(slot, "EquipGod"), nullptr) << "no god attribute";

  // Changing the god id is followed by setting the same item again, because it is that call which
  // brings the slot's overlay up to date.
  local->SetGodId(12);
  EXPECT_EQ(AxContainerSetItemExImpl(item, slot), local);
  AxUcGoodsAni* ani = AxFindGoodsAni(slot, "EquipGod");
  ASSERT_NE(ani, nullptr);
  EXPECT_TRUE(ani->IsPlaying());
  EXPECT_EQ(ani->GetAnimationName(), "GodEquipAni");
  EXPECT_EQ(ani->GetVariant(), 3);

  // An id without a row still plays, with variant 0, whereas the item without a god attribute got
  // no overlay at all. The id decides whether to play; the table only supplies the variant.
  local->SetGodId(99);  // no row: level 0
  AxContainerSetItemExImpl(item, slot);
  EXPECT_TRUE(ani->IsPlaying());
  EXPECT_EQ(ani->GetVariant(), 0);

  // Plain goods stop the overlay but leave the object in place, which is why ani can still be read
  // afterwards.
  AxContainerSetItemExImpl(goods, slot);
  EXPECT_FALSE(ani->IsPlaying());
  EXPECT_EQ(AxContainerSetItemExImpl(nullptr, slot), nullptr);
}

TEST_F(ItemWindowTest, TheNifEffectIsOneChildWhileShownAndDestroyedWhenHidden) {
  // The template is found by name: a child of the owner called "__" plus the owner's name, so Glow
  // needs __Glow. The two offset properties become the position of the copy inside the target.
  Control effect{"GeUINif", "__Glow", "Glow", {0, 0, 20, 24}, {{"@OffsetX", "5"}, {"@OffsetY", "7"}}};
  h.Put(LayoutFixture("Fx.fcf", {Form("FxForm"), Control{"GeStaticImage", "Target", "FxForm", {40, 40, 30, 30}},
                                 Control{"GeStaticImage", "Glow", "FxForm", {0, 0, 1, 1}, {{"Visible", "false"}}}, effect}));
  std::vector<uint32_t> forms;
  h.UI()->LoadLayout(forms, "Fx.fcf");
  GeWindow* target = h.Find("Target");
  GeWindow* owner = h.Find("Glow");
  ASSERT_NE(target, nullptr);
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(owner->FindChild("__Glow"), nullptr);
  // The size is read back from the loaded template because loading may scale the 20 by 24 of the
  // layout; the offsets 5 and 7 are expected unscaled.
  const GeRect own = owner->FindChild("__Glow")->GetRect();  // as laid out at the screen's scale

  AxShowWindowNifEffect(target->GetHandle(), owner->GetHandle(), true);
  // Showing twice must reuse the first copy, so the count below stays at one.
  AxShowWindowNifEffect(target->GetHandle(), owner->GetHandle(), true);
  ASSERT_EQ(CountNamed(target, "__Glow"), 1u);
  auto* nif = dynamic_cast<GeUINif*>(target->FindChild("__Glow"));
  ASSERT_NE(nif, nullptr);
  EXPECT_EQ(nif->GetParent(), target);
  const GeRect r = nif->GetRect();
  EXPECT_EQ((std::vector<float>{r.x, r.y, r.w, r.h}), (std::vector<float>{5, 7, own.w, own.h}));
  EXPECT_TRUE(nif->IsVisible(false));
  EXPECT_TRUE(nif->IsPlaying());
  EXPECT_EQ(CountNamed(owner, "__Glow"), 1u) << "the template stays";

  nif->SetVisible(false);
  AxShowWindowNifEffect(target->GetHandle(), owner->GetHandle(), true);
  EXPECT_TRUE(nif->IsVisible(false)) << "an existing effect is shown again";

  // The handle is taken while the effect is alive, since nif dangles once it is hidden. Looking
  // the handle up afterwards tells a destroyed window from one merely detached from its parent.
  const uint32_t handle = nif->GetHandle();
  AxShowWindowNifEffect(target->GetHandle(), owner->GetHandle(), false);
  EXPECT_EQ(h.UI()->GetWindow(handle), nullptr);
  EXPECT_EQ(CountNamed(target, "__Glow"), 0u);
  AxShowWindowNifEffect(target->GetHandle(), owner->GetHandle(), false);  // nothing left to hide

  // Missing windows or a missing template do nothing.
  AxShowWindowNifEffect(0, owner->GetHandle(), true);
  AxShowWindowNifEffect(target->GetHandle(), 0, true);
  // With the roles swapped the owner is Target, which has no child named __Target, so there is
  // nothing to copy.
  AxShowWindowNifEffect(owner->GetHandle(), target->GetHandle(), true);
  EXPECT_EQ(CountNamed(target, "__Glow"), 0u);
  EXPECT_EQ(target->FindChild("__Target"), nullptr);
}

TEST_F(ItemWindowTest, LayoutTemplatesAttachUnderANodeAndTheLoadedFormsGo) {
  h.Put(LayoutFixture("Tree.fcf", {Form("TreeForm"), Control{"GeStaticImage", "Node", "TreeForm", {10, 10, 200, 20}}}));
  // Row comes first under the form and has a child of its own, while Other is a second candidate.
  // This shows which control is taken when no name is given, and that the rest goes away with the
  // form.
  h.Put(LayoutFixture("Rows.fcf", {Form("RowsForm", false), Control{"GeStaticImage", "Row", "RowsForm", {0, 0, 50, 20}},
                                    Control{"GeStaticText", "Label", "Row", {2, 2, 40, 16}, {{"Text", "名"}}},
                                    Control{"GeStaticImage", "Other", "RowsForm", {0, 0, 10, 10}}}));
  h.Put(LayoutFixture("TwoForms.fcf", {Form("FormA"), Control{"GeStaticImage", "A1", "FormA", {0, 0, 5, 5}}, Form("FormB"),
                                       Control{"GeStaticImage", "B1", "FormB", {0, 0, 5, 5}}}));
  h.Put(LayoutFixture("Bare.fcf", {Form("BareForm")}));
  // A usable layout lies exactly where the two paths with a leading ".." would lead. Those cases
  // would therefore succeed if the path were followed, and a return of 0 means it was refused, not
  // that the file was absent.
  MemoryFileSource::Mounted()->Put("UI\\Rows.fcf", LayoutFixture("Rows.fcf", {Form("OutsideForm"),
      Control{"GeStaticImage", "Outside", "OutsideForm", {0, 0, 5, 5}}}).Text());
  std::vector<uint32_t> forms;
  h.UI()->LoadLayout(forms, "Tree.fcf");
  GeWindow* node = h.Find("Node");
  ASSERT_NE(node, nullptr);
  const uint32_t at = node->GetHandle();

  // A null child name picks the first control under the form, here Row, and brings its whole
  // subtree along.
  const uint32_t row = AxAttachLayoutToNodeImpl(at, "Rows.fcf", nullptr);
  ASSERT_NE(row, 0u);
  GeWindow* copy = h.UI()->GetWindow(row);
  EXPECT_EQ(copy->GetName(), "Row");
  EXPECT_EQ(copy->GetParent(), node);
  ASSERT_NE(copy->FindChild("Label"), nullptr);
  EXPECT_EQ(copy->FindChild("Label")->GetText(), "名");
  // A named template may sit deeper than the form's direct children: Label is nested in Row, yet
  // it is attached straight to the node without Row.
  const uint32_t label = AxAttachLayoutToNodeImpl(at, "Rows.fcf", "Label");
  ASSERT_NE(label, 0u);
  EXPECT_EQ(h.UI()->GetWindow(label)->GetParent(), node);
  // Two direct children, Row and the separate Label; the Label inside Row is not counted.
  EXPECT_EQ(node->GetChildCount(), 2);

  struct Case {
    uint32_t node;
    const char* layout;
    const char* child;
  };
  // Each case must return 0 and leave the node with the two children it already has. Should there
  // be no root window, the last case passes handle 0 and repeats the earlier one.
  const Case failing[] = {
      {at, "TwoForms.fcf", nullptr},  // two forms
      {at, "Bare.fcf", nullptr},      // a form without children
      {at, "Rows.fcf", "Missing"},   // no such template
      {at, nullptr, nullptr},
      {at, "Nowhere.fcf", nullptr},
      {0, "Rows.fcf", nullptr},
      {0xFFFF0, "Rows.fcf", nullptr},
      {at, "..\\Rows.fcf", nullptr},  // above the layout folder
      {at, "../Rows.fcf", nullptr},
      {h.UI()->GetRootWindow() ? h.UI()->GetRootWindow()->GetHandle() : 0, "Rows.fcf", nullptr},  // no form
  };
  for (const Case& c : failing) EXPECT_EQ(AxAttachLayoutToNodeImpl(c.node, c.layout, c.child), 0u) << (c.layout ? c.layout : "null");
  EXPECT_EQ(node->GetChildCount(), 2);
  // The loaded forms must be gone after failed calls as well as successful ones. Row and Label are
  // not listed because their attached windows live on under Node.
  for (const char* gone : {"RowsForm", "FormA", "FormB", "A1", "B1", "BareForm", "Other", "OutsideForm", "Outside"})
    EXPECT_EQ(h.Find(gone), nullptr) << gone;
}

TEST_F(ItemWindowTest, GoodsByIdKeepTheIconWithoutARecord) {
  std::string icon = "keep", tips = "keep";
  EXPECT_TRUE(AxContainerSetItemByIdImpl(42, icon, tips));
  EXPECT_EQ(icon, "keep");
  // The cast comes before the shift because 1 << 40 does not fit an int. The id has no bits set in
  // its low 32, so cutting it to 32 bits would turn it into 0.
  EXPECT_TRUE(AxContainerSetItemByIdImpl(int64_t(1) << 40, icon, tips));
  EXPECT_EQ(icon, "keep");
}

TEST_F(ItemWindowTest, RichTextLosesItsMarkupAndPassesTheTagParser) {
  struct Case {
    const char* rich;
    const char* pure;
  };
  // A tag that carries its own text leaves that text behind, as the superlink does with its name,
  // while colour tags and the closing mark vanish and keep what they enclose.
  const Case cases[] = {
      {"", ""},
      {"纯文字", "纯文字"},
      {"<superlink|type=0|text=张三>说你好", "张三说你好"},
      {"<FFFF0000>红字</>后", "红字后"},
  };
  for (const Case& c : cases) EXPECT_EQ(AxGetPureTextFromRichTextImpl(c.rich), c.pure) << c.rich;
  EXPECT_EQ(AxGetPureTextFromRichTextImpl(nullptr), "");

  // Without a parser the result is empty even for text that has content; null text gives the same
  // with a parser present.
  EXPECT_EQ(ConvertThroughTextParser("<b>名字</b>", nullptr), "");
  GuiTagsParserServer parser;
  // Nothing has been registered with this parser, so the unknown tag <x> passes through as
  // written.
  EXPECT_EQ(ConvertThroughTextParser("去<x>渡口", &parser), "去<x>渡口");
  EXPECT_EQ(ConvertThroughTextParser(nullptr, &parser), "");
}

}  // namespace
