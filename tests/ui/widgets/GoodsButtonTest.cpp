// Goods containers and their goods buttons: what SetGoods stores and shows, the messages of
// clicks, selections, drags and drops routed through the root window, and the drawn layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "lauxlib.h"
#include "lua.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeStaticImage.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Every goods button layer as an image of the "Btn" imageset, plus the base.
const char kGoodsSkin[] =
    "WindowType = GeGoodsButton\n"
    "ImageComponent Base\n{\n Image = Btn.E_base\n}\n"
    "ImageComponent Hover\n{\n Image = Btn.E_hover\n}\n"
    "ImageComponent Disable\n{\n Image = Btn.E_disable\n}\n"
    "ImageComponent Award\n{\n Image = Btn.E_award\n}\n"
    "ImageComponent Red\n{\n Image = Btn.E_red\n}\n"
    "StateLookNFeel E_base\n{\n Layer A\n {\n  Component = Base\n }\n}\n"
    "StateLookNFeel E_hover\n{\n Layer A\n {\n  Component = Hover\n }\n}\n"
    "StateLookNFeel E_disable\n{\n Layer A\n {\n  Component = Disable\n }\n}\n"
    "StateLookNFeel E_award\n{\n Layer A\n {\n  Component = Award\n }\n}\n"
    "StateLookNFeel E_red\n{\n Layer A\n {\n  Component = Red\n }\n}\n";

// The atlas texture lives in the engine allocator, which the engine starts first.
struct GoodsEngineMemory {
  // Both statics are local to the constructor, so the allocator is started on the first test's
  // construction and stays up for the rest of the process; later fixtures skip the startup.
  GoodsEngineMemory() {
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
  }
};

// Base classes are constructed in the order written here. GoodsEngineMemory has to stay in front
// of WidgetFixture, so that the allocator runs before the widget fixture builds anything.
class GoodsTest : public ::testing::Test, public GoodsEngineMemory, public WidgetFixture {
protected:
  void SetUp() override {
    // The "Icons" atlas: every name takes a cell, "@" names are the dragged look.
    icons = GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32,
                                                               NiPixelFormatDesc::RGBA32, "");
    // A fatal assertion in SetUp makes the framework skip the test body, so no test runs its slots
    // without the atlas that "Icons.<name>.tga" comes from.
    ASSERT_NE(icons, nullptr);
    // The skin refers to these as "Btn.<name>". Each one stands for a single layer, so the list of
    // drawn image names shows directly which layers were drawn and in what order.
    for (const char* n : {"E_base", "E_hover", "E_disable", "E_award", "E_red", "child", "glow"}) s->images->Add(n);
    form = s->AddForm("Bag", GeRect{0, 0, 400, 300});
  }
  // A script answer for the largest merged icon size; the module starts again to read it.
  void RestartWithMergedIconSize(int size) {
    // The answer must be defined before Restart, because the module reads it while starting.
    // Afterwards module, root and form are fetched or made again, and the widget factories are
    // registered anew before any slot is added by its class name. Call this before making slots,
    // not after.
    s->recorder->Define("GetUIMaxMergeIconSize", std::to_string(size));
    s->ui->Restart();
    s->module = s->ui->module;
    RegisterWidgetFactories(s->module->GetFactoryRegistry());
    s->root = s->module->CreateRootWindow();
    form = s->AddForm("Bag", GeRect{0, 0, 400, 300});
  }
  GeContainer* Slot(const char* name, const GeRect& rect, GeWindow* parent = nullptr) {
    // The static cast relies on the class name "GeContainer" given to the factory, so the two must
    // change together. A null parent puts the slot on the form.
    return static_cast<GeContainer*>(s->Add(name, parent ? parent : form, rect, "GeContainer"));
  }
  // dynamic_cast of a null pointer yields null, so a slot without goods gives null here instead of
  // failing. Tests use that to ask whether a button exists.
  static GeGoodsButton* Goods(GeContainer* c) { return dynamic_cast<GeGoodsButton*>(c->GetGoodsButton()); }
  // The goods messages (and the base mouse messages) since the last take, "Msg:Src:Dest:Data:w:l".
  Strings GoodsMessages() {
    static const std::set<std::string> kept = {"101", "102", "103", "104", "502", "503", "506", "507",
                                               "508", "509", "510", "511", "512"};
    Strings out;
    // Take hands over everything collected so far, and messages with other codes are dropped here
    // for good. Two calls in a row therefore don't return the same messages.
    for (const std::string& m : s->Take()) {
      if (kept.count(m.substr(0, m.find(':')))) out.push_back(m);
    }
    return out;
  }
  std::unique_ptr<GeLookNFeel> LoadSkin() {
    FcfDocument doc;
    // The size leaves out the terminating zero of the literal, which is no part of the document.
    EXPECT_TRUE(doc.ParseText(kGoodsSkin, sizeof kGoodsSkin - 1));
    auto look = std::make_unique<GeLookNFeel>("Goods");
    EXPECT_TRUE(look->LoadFromDocument(doc));
    // The caller owns the look, while buttons are given a raw pointer to it. It has to live until
    // the last button using it is gone.
    return look;
  }
  static Strings DrawnImages() {
    Strings out;
    for (const ImageDraw& d : ImageDraws()) out.push_back(d.image);
    // Emptying the shared list makes each call return just the draws since the previous one. Tests
    // that need colour or rectangle must read ImageDraws before calling this.
    ImageDraws().clear();
    return out;
  }
  static std::string H(GeWindow* w) { return std::to_string(w->GetHandle()); }

  GeImageset* icons = nullptr;
  GeForm* form = nullptr;
};

// The rows run on one slot and build on each other, so their order matters. SetGoods returns true
// when something changed: "the same values again" gives false, while changing the count from 1 to
// 2 gives true. Through SetGoods, counts of 1, 0 and -1 show no number, 2 and 9999 show their
// digits, and 10000 shows "?".
TEST_F(GoodsTest, SetGoodsStoresShowsAndCounts) {
  GeContainer* c = Slot("Slot", GeRect{10, 10, 40, 40});
  const struct {
    const char* what;
    uint64_t id;
    const char* icon;
    int32_t count;
    int32_t kind;
    bool result;
    bool button;
    const char* number;  // the button's "Number"; null without a button
  } rows[] = {
      {"id 0 on an empty slot, equal values", 0, "", 0, 0, false, false, nullptr},
      {"id 0 with another icon only clears the id", 0, "axe", 0, 0, true, false, nullptr},
      {"goods", 5, "sword", 1, 3, true, true, ""},
      {"the same values again", 5, "sword", 1, 3, false, true, ""},
      {"count 2", 5, "sword", 2, 3, true, true, "2"},
      {"count 9999", 5, "sword", 9999, 3, true, true, "9999"},
      {"count 10000", 5, "sword", 10000, 3, true, true, "?"},
      {"count 0", 5, "sword", 0, 3, true, true, ""},
      {"count -1", 5, "sword", -1, 3, true, true, ""},
      {"other goods reuse the button", 6, "axe", 3, 4, true, true, "3"},
      {"id 0 empties the slot", 0, "axe", 3, 9, true, false, nullptr},
  };
  // Remembers the first button, so that later rows can prove the slot updates that same object.
  // The pointer is not touched again once the last row has removed the button.
  GeWindow* first = nullptr;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(c->SetGoods(r.id, r.icon, r.count, r.kind), r.result);
    EXPECT_EQ(c->GetGoodsId(), r.id);
    GeGoodsButton* b = Goods(c);
    ASSERT_EQ(b != nullptr, r.button);
    // Rows without a button carry a null number, which must not reach the string comparison below.
    if (!b) continue;
    if (!first) first = b;
    EXPECT_EQ(b, first);
    EXPECT_EQ(b->GetName(), "Goods");
    EXPECT_EQ(b->GetUserPropertyValue("Number"), r.number);
    EXPECT_EQ(b->GetGoodsId(), r.id);
    // The icon is resolved to a cell of the atlas: "sword" becomes "Icons.sword.tga".
    EXPECT_EQ(GeImageToName(b->GetIcon().Get()), std::string("Icons.") + r.icon + ".tga");
    EXPECT_EQ(b->GetSlotIndex(), 0);
  }
  // Id 0 keeps kind, icon and count; ClearGoods keeps the kind only.
  EXPECT_EQ(c->GetGoodsKind(), 4);
  EXPECT_EQ(c->GetIconName(), "axe");
  EXPECT_TRUE(c->SetGoods(7, "axe", 5, 1));
  c->ClearGoods();
  EXPECT_EQ(c->GetGoodsId(), 0u);
  EXPECT_EQ(c->GetGoodsCount(), 0);
  EXPECT_EQ(c->GetIconName(), "");
  EXPECT_EQ(c->GetGoodsKind(), 1);
  EXPECT_EQ(c->GetGoodsButton(), nullptr);
  // The number is the button's own: set through the container it is any count.
  ASSERT_TRUE(c->SetGoods(8, "axe", 5, 1));
  // Here only -1 blanks the text. 0 and -7 are written out, although SetGoods shows nothing for a
  // count of 0. The upper limit is the same: 10000 becomes "?".
  for (const auto& [count, text] : std::vector<std::pair<int, std::string>>{{-1, ""}, {0, "0"}, {-7, "-7"}, {10000, "?"}}) {
    c->SetGoodsNumber(count);
    EXPECT_EQ(Goods(c)->GetUserPropertyValue("Number"), text) << count;
  }
  c->ClearGoodsNumber();
  EXPECT_EQ(Goods(c)->GetUserPropertyValue("Number"), "");
  // The index is set while the button exists and reaches it at once; new goods are not needed.
  c->SetSlotIndex(12);
  EXPECT_EQ(Goods(c)->GetSlotIndex(), 12);
}

TEST_F(GoodsTest, AnIconThatDoesNotResolveStoresNothingSoTheSameCallWorksLater) {
  // 48 x 48 inside is no small icon while 40 is the largest merged size: an icon file, absent.
  GeContainer* c = Slot("Slot", GeRect{10, 10, 50, 50});
  // The default margin of 1 on each side leaves 50 - 2 = 48 for the icon, more than 40, so the
  // atlas is not used. Storing nothing matters: had the values been kept, the later identical call
  // would count as unchanged and show no goods.
  ASSERT_TRUE(c->SetGoods(3, "bow", 1, 0) == false);
  EXPECT_EQ(c->GetGoodsId(), 0u);
  EXPECT_EQ(c->GetIconName(), "");
  EXPECT_EQ(c->GetGoodsButton(), nullptr);
  // Smaller, the same goods show.
  c->SetSize(GeSize{40, 40});
  EXPECT_TRUE(c->SetGoods(3, "bow", 1, 0));
  ASSERT_NE(Goods(c), nullptr);
  // A failure with a button keeps the shown goods and their values.
  c->SetSize(GeSize{50, 50});
  // Id and icon are checked on both container and button, because a half-done change would leave
  // them naming different goods.
  EXPECT_FALSE(c->SetGoods(4, "axe", 1, 0));
  EXPECT_EQ(c->GetGoodsId(), 3u);
  EXPECT_EQ(c->GetIconName(), "bow");
  EXPECT_EQ(Goods(c)->GetGoodsId(), 3u);
}

TEST_F(GoodsTest, MarginPlacesTheButtonAndTheLargestMergedSizeChoosesTheSmallIcon) {
  // With 64 as the largest merged size, the 48 x 48 inside that failed at the limit of 40 now
  // counts as small and uses the atlas.
  RestartWithMergedIconSize(64);
  GeContainer* c = Slot("Slot", GeRect{10, 10, 50, 50});
  ASSERT_TRUE(c->SetGoods(1, "sword", 1, 0));
  GeGoodsButton* b = Goods(c);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetRect(), (GeRect{1, 1, 48, 48}));
  EXPECT_EQ(GeImageToName(b->GetIcon().Get()), "Icons.sword.tga");
  // "Margin" takes effect at the next goods.
  c->SetProperty("Margin", "5");
  EXPECT_EQ(b->GetRect(), (GeRect{1, 1, 48, 48}));
  ASSERT_TRUE(c->SetGoods(2, "sword", 1, 0));
  EXPECT_EQ(b->GetRect(), (GeRect{5, 5, 40, 40}));
  std::string text;
  ASSERT_TRUE(c->GetProperty("Margin", text));
  EXPECT_EQ(text, "5");
  // Text that does not start with a number gives 0, not the default of 1 and not the previous 5.
  c->SetProperty("Margin", "x3");
  EXPECT_EQ(c->GetMargin(), 0);
}

TEST_F(GoodsTest, TipsStateBitsColoursAndLooksGoThroughTheContainer) {
  GeContainer* c = Slot("Slot", GeRect{10, 10, 40, 40});
  // Without a button everything is dropped.
  c->SetGoodsTooltipText("early");
  c->SetGoodsSelected(true);
  EXPECT_EQ(c->GetGoodsSelectValue(), 0);
  ASSERT_TRUE(c->SetGoods(1, "sword", 1, 0));
  GeGoodsButton* b = Goods(c);
  EXPECT_EQ(b->GetTooltipText(), "");
  EXPECT_EQ(b->GetStateFlags(), 0u);
  // The switch is checked when a text is set. Texts given while tips are off are lost, and turning
  // tips on again does not bring them back.
  c->SetTipsEnabled(false);
  c->SetGoodsTooltipText("hidden");
  c->SetGoodsDynamicTooltip("hidden too");
  c->SetTipsEnabled(true);
  EXPECT_EQ(b->GetTooltipText(), "");
  EXPECT_EQ(b->GetDynamicTooltipText(), "");
  c->SetGoodsTooltipText("shown");
  EXPECT_EQ(b->GetTooltipText(), "shown");

  // Selection is bit 0, so the sum is 0x1 + 0x20 for bit 5 + 0x10000 + 0x20000 = 0x30021. Bit 26
  // leaves no trace in it.
  c->SetGoodsSelected(true);
  c->SetGoodsBit16();
  c->SetGoodsBit17(true);
  c->SetGoodsStateBit(5, true);
  c->SetGoodsStateBit(26, true);  // beyond the bits: nothing
  EXPECT_EQ(b->GetStateFlags(), 0x1u | 0x10000u | 0x20000u | 0x20u);
  c->ClearGoodsBit16();
  // The layer list holds the numbers of the set bits in ascending order, and clearing bit 16 takes
  // its entry out.
  EXPECT_EQ(b->GetLayers(), (std::vector<uint32_t>{0, 5, 17}));
  // The text is hexadecimal in the order alpha, red, green, blue: 80 is 128 of 255, about 0.502,
  // and FF gives a red of 1.
  c->SetGoodsColor("80FF0000");
  EXPECT_TRUE(b->IsHighlightOn());
  EXPECT_EQ(b->GetHighlightColor().r, 1.0f);
  EXPECT_NEAR(b->GetHighlightColor().a, 128.0f / 255.0f, 1e-6);
  c->SetGoodsButtonFlag(0);
  EXPECT_FALSE(b->IsDraggable());
  c->SetGoodsSelectValue(9);
  EXPECT_EQ(c->GetGoodsSelectValue(), 9);
  // New goods start without state bits or highlight; the drag flag is the container's.
  ASSERT_TRUE(c->SetGoods(2, "axe", 1, 0));
  EXPECT_EQ(b->GetStateFlags(), 0u);
  EXPECT_FALSE(b->IsHighlightOn());
  EXPECT_FALSE(b->IsDraggable());

  // Script entry points look their handles up.
  EXPECT_TRUE(AxContainerSetState(c->GetHandle(), 3, true));
  EXPECT_TRUE(AxSetGoodsButtonState(b->GetHandle(), 4, true));
  EXPECT_TRUE(AxSetContainerSelect(c->GetHandle(), true));
  EXPECT_EQ(b->GetStateFlags(), 0x19u);
  // A handle of the wrong kind of window, or one that names no window, is answered with false, so
  // scripts holding an old handle get a result they can test.
  EXPECT_FALSE(AxContainerSetState(b->GetHandle(), 3, false));  // a button is no container
  EXPECT_FALSE(AxSetGoodsButtonHover(form->GetHandle(), true));
  EXPECT_FALSE(AxClearContainerNum(999));
  EXPECT_TRUE(AxSetContainerTipsEnable(c->GetHandle(), false));
  EXPECT_FALSE(c->GetTipsEnabled());

  // Look states: "Empty" from the layout, hover from the goods drag, "Disable" from the parent.
  GeContainer* e = Slot("EmptyLook", GeRect{60, 10, 40, 40});
  // The look is read from the user property when OnLoaded runs. This slot is built in code and not
  // from a layout, so the test makes that call itself.
  e->SetUserPropertyValue("Empty", "1");
  e->OnLoaded();
  const struct {
    bool hover;
    bool goods;  // goods given at this row (they stay)
    bool formEnabled;
    const char* normal;
    const char* empty;
  } looks[] = {
      {false, false, true, "Normal", "Empty"},
      {true, false, true, "NormalHover", "EmptyHover"},
      {false, true, true, "Normal", "Empty"},
      {true, false, false, "Disable", "Disable"},
  };
  // Slot c already holds goods and e holds none until the third row gives both of them some. That
  // row shows that "Empty" follows the slot's setting, not whether it holds goods. In the last row
  // hover is on as well, and the disabled parent wins over it.
  for (const auto& l : looks) {
    for (GeContainer* x : {c, e}) {
      x->SetHover(l.hover);
      if (l.goods) {
        ASSERT_TRUE(x->SetGoods(9, "bow", 1, 0));
      }
    }
    form->SetEnable(l.formEnabled);
    EXPECT_EQ(c->GetLookState(), l.normal);
    EXPECT_EQ(e->GetLookState(), l.empty);
  }
  // A copy takes the goods values but neither the button nor the tips switch.
  GeContainer* copy = Slot("Copy", GeRect{0, 0, 40, 40});
  // The copy has id 9 but no button, so a non-zero goods id does not prove that a button exists. A
  // null target is accepted and changes nothing.
  e->CopyContentTo(copy);
  e->CopyContentTo(nullptr);
  EXPECT_EQ(copy->GetGoodsId(), 9u);
  EXPECT_EQ(copy->GetIconName(), "bow");
  EXPECT_TRUE(copy->GetEmptyLook());
  EXPECT_EQ(copy->GetGoodsButton(), nullptr);
}

// Slots of one bag: A and E hold usable goods, B is empty, C's goods are disabled, D's picked;
// Pad is a plain window that takes the mouse; everything else is ground.
class GoodsMouseTest : public GoodsTest {
protected:
  void SetUp() override {
    GoodsTest::SetUp();
    a = Slot("A", GeRect{10, 10, 40, 40});
    b = Slot("B", GeRect{60, 10, 40, 40});
    c = Slot("C", GeRect{110, 10, 40, 40});
    d = Slot("D", GeRect{160, 10, 40, 40});
    e = Slot("E", GeRect{210, 10, 40, 40});
    pad = s->Add("Pad", form, GeRect{10, 100, 100, 50});
    // A's id is wider than 32 bits on purpose: 1 << 32 | 7 is 4294967303. A message that carries
    // just the low half shows 7, as the selection test expects.
    for (GeContainer* x : {a, c, d, e}) ASSERT_TRUE(x->SetGoods(x == a ? (1ull << 32 | 7) : 2, "sword", 1, 0));
    Goods(c)->SetEnable(false);
    d->SetGoodsStateBit(1, true);
    // Routing finds windows by their screen position, so the layout must be current before the
    // first event. Messages caused by the setup are then thrown away.
    s->root->RecalcLayoutTree();
    s->Take();
  }
  Strings Run(const std::vector<GeInputEvent>& events) {
    // All events are routed before the messages are collected, so the result covers the whole
    // gesture in posting order.
    for (const GeInputEvent& ev : events) s->Route(ev);
    return GoodsMessages();
  }
  GeContainer *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
  GeWindow* pad = nullptr;
};

// Slot A's button is the source in every case and none of the drops changes it, so handle and
// target are read once. The results differ by what a slot holds: empty gives 507, usable goods
// give 508, any other window that takes the mouse gives 509, and no window gives 506.
TEST_F(GoodsMouseTest, ClicksAndDropsPostByWhatLiesUnderTheCursor) {
  const std::string ga = H(Goods(a));
  const auto down = [](int16_t x, int16_t y, int32_t button = GE_BUTTON_LEFT, uint8_t mods = 0) {
    return ButtonEvent(GE_ACTION_DOWN, button, x, y, mods);
  };
  const auto up = [](int16_t x, int16_t y, int32_t button = GE_BUTTON_LEFT, uint8_t mods = 0) {
    return ButtonEvent(GE_ACTION_UP, button, x, y, mods);
  };
  const std::string t = std::to_string(Goods(a)->GetMessageTarget());
  // The limit is a distance, not a sum of both axes: 10 across and 13 down is about 16.4 and still
  // a click, though the sum is 23. Exactly 19 already counts as a drag. In the posted values the
  // first is 1 with Ctrl held and the second is 1 with Shift. Drops on goods are addressed to the
  // slot, not to its button.
  const struct {
    const char* what;
    std::vector<GeInputEvent> events;
    Strings goods;  // the messages after the base ones, "Msg:Dest:w:l"
  } cases[] = {
      {"a left click within 18 units", {down(20, 20), up(30, 33, GE_BUTTON_LEFT, GE_MOD_CTRL)}, {"502:" + t + ":1:0"}},
      {"a right click", {down(20, 20, GE_BUTTON_RIGHT), up(20, 20, GE_BUTTON_RIGHT, GE_MOD_SHIFT)},
       {"503:" + t + ":0:1"}},
      {"released exactly 19 units away, over the empty slot", {down(45, 20), up(64, 20, GE_BUTTON_LEFT, GE_MOD_SHIFT)},
       {"507:" + H(b) + ":0:1"}},
      {"dropped onto its own button", {down(15, 15), up(45, 45)}, {}},
      {"dropped onto its own slot's edge", {down(15, 15), up(10, 45)}, {}},
      {"dropped onto a disabled button", {down(15, 15), up(130, 30)}, {}},
      {"dropped onto a picked button", {down(15, 15), up(180, 30)}, {}},
      {"dropped onto usable goods", {down(15, 15), up(230, 30, GE_BUTTON_LEFT, GE_MOD_CTRL)}, {"508:" + H(e) + ":1:0"}},
      {"dropped onto a window that takes the mouse", {down(15, 15), up(50, 120)}, {"509:" + H(pad) + ":0:0"}},
      // Bare form area: the walk up stops at the form, which takes the mouse.
      {"dropped onto the form's ground", {down(15, 15), up(390, 290)}, {"509:" + H(this->form) + ":0:0"}},
      {"dropped outside the bag", {down(15, 15), up(600, 500)}, {"506:" + t + ":0:0"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Strings got;
    // A message has six fields, so f[2] is the destination and f[4] and f[5] are the two values.
    // The data field f[3] is not compared here.
    for (const std::string& m : Run(k.events)) {
      // Msg:Src:Dest:Data:w:l -> the base ones by code, the goods ones as Msg:Dest:w:l.
      std::vector<std::string> f;
      size_t from = 0;
      // The loop runs one step past the last character, so that the final field, which has no
      // colon after it, is stored too.
      for (size_t i = 0; i <= m.size(); ++i)
        if (i == m.size() || m[i] == ':') f.push_back(m.substr(from, i - from)), from = i + 1;
      if (f[0][0] == '1') continue;
      EXPECT_EQ(f[1], ga);
      got.push_back(f[0] + ":" + f[2] + ":" + f[4] + ":" + f[5]);
    }
    EXPECT_EQ(got, k.goods);
  }
}

TEST_F(GoodsMouseTest, BaseMessagesComeFirstAndAPickedButtonOnlyReportsItsRelease) {
  const std::string ga = H(Goods(a)), gd = H(Goods(d));
  const auto codes = [](const Strings& ms) {
    Strings out;
    for (const std::string& m : ms) out.push_back(m.substr(0, m.find(':')));
    return out;
  };
  // 5 units on each axis is well inside the click distance, so the release gives the base 103
  // first and the click 502 after it.
  EXPECT_EQ(codes(Run({ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 20),
                       ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 25, 25)})),
            (Strings{"101", "103", "502"}));
  EXPECT_EQ(codes(Run({ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_RIGHT, 20, 20),
                       ButtonEvent(GE_ACTION_UP, GE_BUTTON_RIGHT, 20, 20)})),
            (Strings{"102", "104", "503"}));
  // Picked: no click, no drag, no drop, moves ignored; every release posts 512 with its handle.
  const Strings picked = Run({ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 170, 20), MoveEvent(300, 200),
                              ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 80, 20)});
  EXPECT_EQ(codes(picked), (Strings{"101", "103", "512"}));
  EXPECT_EQ(picked.back(), "512:" + gd + ":" + std::to_string(Goods(d)->GetMessageTarget()) + ":" + gd + ":0:0");
  EXPECT_EQ(s->module->GetDraggedGoods(), 0u);
}

TEST_F(GoodsMouseTest, ASelectionPostsBeforeThePressAndMovesTheAwardWithinTheGroup) {
  GeGoodsButton* ga = Goods(a);
  e->SetGoodsSelected(true);
  a->SetGoodsSelectValue(5);
  // The group lists slots, not buttons. Handle 9999 and the form are no goods slots, and the
  // selection has to pass over them and still reach E.
  ga->SetSelectGroup({a->GetHandle(), b->GetHandle(), e->GetHandle(), 9999, form->GetHandle()});
  const Strings posted = Run({ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 20)});
  ASSERT_EQ(posted.size(), 2u);
  // The two values are the select value 5 and the low 32 bits of A's goods id, which leaves 7.
  EXPECT_EQ(posted[0], "510:" + H(ga) + ":" + std::to_string(ga->GetMessageTarget()) + ":0:5:7");
  EXPECT_EQ(posted[1].substr(0, 4), "101:");
  // Bit 0 moves: the pressed button gains it and the other member of the group loses it.
  EXPECT_EQ(ga->GetStateFlags() & 1u, 1u);
  EXPECT_EQ(Goods(e)->GetStateFlags() & 1u, 0u);
  EXPECT_EQ(std::count(Goods(e)->GetLayers().begin(), Goods(e)->GetLayers().end(), 0u), 0);
  // A right press selects nothing.
  e->SetGoodsSelected(true);
  // The left release ends the press still held from above before the right one begins. E was
  // selected again just before, so its bit would be gone if a right press selected too.
  Run({ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 20, 20), ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_RIGHT, 20, 20)});
  EXPECT_EQ(Goods(e)->GetStateFlags() & 1u, 1u);
}

TEST_F(GoodsMouseTest, ADragShowsTheDraggedLookMarksTheSlotBelowAndEndsOnTheRelease) {
  GeGoodsButton* ga = Goods(a);
  // The press only arms the drag; the dragged handle is set once the cursor has moved far enough.
  Run({ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 20)});
  EXPECT_TRUE(ga->IsDragArmed());
  // Less than 19 units: nothing yet.
  EXPECT_EQ(Run({MoveEvent(30, 30)}), Strings{});
  EXPECT_EQ(s->module->GetDraggedGoods(), 0u);
  // Over the empty slot: the drag starts and the slot is marked.
  const Strings over = Run({MoveEvent(80, 30)});
  EXPECT_EQ(s->module->GetDraggedGoods(), ga->GetHandle());
  // While dragged, the button shows the icon with "@" in front of its name; the release puts the
  // plain one back.
  EXPECT_EQ(GeImageToName(ga->GetIcon().Get()), "Icons.@sword.tga");
  EXPECT_TRUE(b->GetHover());
  ASSERT_FALSE(over.empty());
  EXPECT_EQ(over.back(), "511:" + H(ga) + ":" + std::to_string(ga->GetMessageTarget()) + ":" + H(b) + ":0:0");
  // Over usable goods the message names their slot.
  const Strings onGoods = Run({MoveEvent(230, 30)});
  ASSERT_FALSE(onGoods.empty());
  EXPECT_EQ(onGoods.back().substr(0, 4), "511:");
  EXPECT_NE(onGoods.back().find(":" + H(e) + ":0:0"), std::string::npos);
  // The mark moves with the cursor: it must leave the old slot when the next one gets it, or two
  // slots would look like the drop target.
  EXPECT_FALSE(b->GetHover());
  EXPECT_TRUE(e->GetHover());
  // The dragged button counts as visible while it is the drag source, even hidden.
  ga->SetVisible(false);
  EXPECT_TRUE(ga->IsVisible(true));
  ga->SetVisible(true);
  Run({ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 80, 30)});
  EXPECT_EQ(s->module->GetDraggedGoods(), 0u);
  EXPECT_EQ(GeImageToName(ga->GetIcon().Get()), "Icons.sword.tga");
  EXPECT_FALSE(ga->IsDragArmed());
  // Not draggable: the press arms nothing and a far release is neither click nor drop.
  a->SetGoodsButtonFlag(0);
  // The release is 60 units away over an empty slot, so a draggable button would drop here with
  // 507. The last message being 103 shows that no goods message followed the base one.
  EXPECT_EQ(Run({ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 20), MoveEvent(80, 30),
                 ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 80, 30)})
                .back()
                .substr(0, 4),
            "103:");
  EXPECT_EQ(s->module->GetDraggedGoods(), 0u);
}

// A script handler that destroys the pressed goods while the release is handled.
TEST_F(GoodsMouseTest, AScriptThatDestroysTheButtonDuringTheReleaseStopsTheDrop) {
  // The press is routed before the handler exists, so the button is still alive and armed when the
  // release arrives.
  Run({ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 20, 20)});
  static GeContainer* victim = nullptr;
  // The handler registered below must be a plain C function, so its lambda can't capture. The slot
  // reaches it through a static instead.
  victim = a;
  ASSERT_EQ(luaL_dostring(GeScriptModuleLuaImpl::Peek()->GetLuaState(),
                          "UIEventFire = function() DestroyVictim() end"),
            0);
  // Lua looks up DestroyVictim when the handler runs, so it may be registered after the chunk that
  // mentions it, as long as that happens before the release.
  lua_register(GeScriptModuleLuaImpl::Peek()->GetLuaState(), "DestroyVictim", [](lua_State*) -> int {
    victim->ClearGoods();
    return 0;
  });
  Run({ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 80, 30)});
  EXPECT_EQ(a->GetGoodsButton(), nullptr);
  const Strings after = GoodsMessages();
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const std::string& m) { return m[0] == '5'; }));
}

TEST_F(GoodsTest, LayersDrawBaseChildrenStatesAndTheHighlightInOrder) {
  // The name has to be set before SetGoods creates the button, because the button takes the
  // highlight image when it is loaded.
  SetUIGlobeResName(63, "Btn.glow");
  // The look is local to the test body, while the fixture's windows outlive it. That is why both
  // slots are cleared at the end, before the look is destroyed.
  std::unique_ptr<GeLookNFeel> look = LoadSkin();
  GeContainer* c = Slot("Slot", GeRect{10, 10, 40, 40});
  ASSERT_TRUE(c->SetGoods(1, "sword", 1, 0));
  GeGoodsButton* b = Goods(c);
  b->SetLookNFeel(look.get());
  auto* child = static_cast<GeStaticImage*>(s->Add("Child", b, GeRect{2, 2, 10, 10}, "GeStaticImage"));
  child->SetImageObject(GeImageFromName("Btn.child").Get());
  b->SetHover(true);
  b->SetStateBit(0, true);
  b->SetStateBit(5, true);
  // Anything drawn before this point would otherwise be counted in the first list.
  ImageDraws().clear();
  b->Draw();
  // Children come directly after the base, so the hover and state layers cover them. State layers
  // follow by bit number: 0 is the award, 5 the red one.
  EXPECT_EQ(DrawnImages(), (Strings{"E_base", "child", "E_hover", "E_award", "E_red"}));
  c->SetGoodsColor("FF00FF00");
  // Hover is still set, but the disabled layer replaces the hover layer; the two are not drawn
  // together.
  b->SetEnable(false);
  b->Draw();
  EXPECT_EQ(DrawnImages(), (Strings{"E_base", "child", "E_disable", "E_award", "E_red", "glow"}));
  b->SetEnable(true);
  // Bit 24 is stored but not drawn, bit 26 is not even stored.
  b->SetStateBit(24, true);
  b->SetStateBit(26, true);
  // Bit 24 is 0x1000000, with 0x20 for bit 5 and 0x1 for bit 0.
  EXPECT_EQ(b->GetStateFlags(), 0x1000021u);
  b->SetHover(false);
  c->SetAlpha(0.5f);
  b->Draw();
  EXPECT_EQ(DrawnImages(), (Strings{"E_base", "child", "E_award", "E_red", "glow"}));
  // The highlight's alpha is the window's accumulated alpha.
  b->Draw();
  // The highlight is drawn last, so the back entry is the one to examine.
  ASSERT_FALSE(ImageDraws().empty());
  EXPECT_EQ(ImageDraws().back().colour.a, 0.5f);
  EXPECT_EQ(ImageDraws().back().colour.g, 1.0f);
  EXPECT_EQ(ImageDraws().back().rect, b->GetScreenRect());
  ImageDraws().clear();
  // Hidden: nothing; a button loaded before the image was named never draws the highlight.
  b->SetVisible(false);
  b->Draw();
  EXPECT_TRUE(DrawnImages().empty());
  SetUIGlobeResName(63, "");
  GeContainer* late = Slot("Late", GeRect{60, 10, 40, 40});
  ASSERT_TRUE(late->SetGoods(1, "sword", 1, 0));
  SetUIGlobeResName(63, "Btn.glow");
  Goods(late)->SetLookNFeel(look.get());
  // The colour turns the highlight on, but this button was created before the image was named, and
  // naming it later does not reach it.
  late->SetGoodsColor("FFFFFFFF");
  Goods(late)->Draw();
  EXPECT_EQ(DrawnImages(), (Strings{"E_base"}));
  // The windows go before the skin.
  c->ClearGoods();
  late->ClearGoods();
}

TEST_F(GoodsTest, NormalImagePropertyAutoSizeAndCopies) {
  GeGoodsButton* b = static_cast<GeGoodsButton*>(s->Add("Loose", form, GeRect{5, 6, 10, 10}, "GeGoodsButton"));
  b->SetProperty("NormalImage", "Btn.child");
  std::string text;
  ASSERT_TRUE(b->GetProperty("NormalImage", text));
  EXPECT_EQ(text, "Btn.child");
  // The size comes from the icon, 16 x 16, and the position 5,6 stays.
  b->AutoSize();
  EXPECT_EQ(b->GetRect(), (GeRect{5, 6, 16, 16}));
  // A name that does not resolve removes the icon already shown; the old one does not stay.
  b->SetProperty("NormalImage", "Btn.nothing");
  EXPECT_EQ(b->GetIcon().Get(), nullptr);
  ASSERT_TRUE(b->GetProperty("NormalImage", text));
  EXPECT_EQ(text, "");
  b->AutoSize();  // no icon: the size stays
  EXPECT_EQ(b->GetRect(), (GeRect{5, 6, 16, 16}));
  // A button outside a slot has index -1, whereas one made by a container starts at 0.
  EXPECT_EQ(b->GetSlotIndex(), -1);
  // A copy takes the goods, flags and layers but not hover or the group.
  b->SetIcon(GeImageFromName("Btn.child").Get());
  b->SetGoodsId(77);
  b->SetStateBit(3, true);
  b->SetHover(true);
  b->SetSelectGroup({1, 2});
  b->SetSelectValue(4);
  GeGoodsButton* copy = static_cast<GeGoodsButton*>(s->Add("Copy", form, GeRect{}, "GeGoodsButton"));
  b->CopyContentTo(copy);
  b->CopyContentTo(nullptr);
  // The same image object is shared, not duplicated.
  EXPECT_EQ(copy->GetIcon().Get(), b->GetIcon().Get());
  EXPECT_EQ(copy->GetGoodsId(), 77u);
  // Bit 3 has the value 8.
  EXPECT_EQ(copy->GetStateFlags(), 8u);
  EXPECT_EQ(copy->GetSelectValue(), 4);
  EXPECT_EQ(copy->GetLayers(), b->GetLayers());
  EXPECT_FALSE(copy->GetHover());
  EXPECT_TRUE(copy->GetSelectGroup().empty());
}

}  // namespace

namespace {

TEST_F(GoodsTest, ALayoutOfSlotsACaptionAndAFarmPlotLoads) {
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  // The image must exist before the layout is loaded, since the plot's NormalImage refers to it by
  // name.
  s->images->Add("plant");
  MemoryFileSource::Mounted()->Put("ui/layout/bag.fcf",
                                   "GeForm Bag\n{\n"
                                   "  Property Rect = x:0 y:0 w:300 h:200\n"
                                   "  GeContainer Slot\n  {\n"
                                   "    Property Rect = x:10 y:10 w:44 h:44\n"
                                   "    Property Margin = 3\n"
                                   "    UserProperty Empty = yes\n"
                                   "  }\n"
                                   "  GeContainer Plain\n  {\n    Property Margin = many\n  }\n"
                                   "  GeFarmButton Plot\n  {\n"
                                   "    Property NormalImage = Btn.plant\n"
                                   "    Property PlantTest = false\n"
                                   "    Property SoilColor = FF336699\n"
                                   "  }\n"
                                   "  GeGoodsCaption __caption__\n  {\n  }\n"
                                   "  GePitchCaption __pitchcap__\n  {\n  }\n"
                                   "}\n");
  std::vector<uint32_t> handles;
  s->module->LoadLayout(handles, "Bag.fcf");
  // Only the top-level form is reported; its children are found by name below.
  ASSERT_EQ(handles.size(), 1u);
  auto* slot = dynamic_cast<GeContainer*>(s->module->FindWindow("Slot", "Bag"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->GetMargin(), 3);
  EXPECT_TRUE(slot->GetEmptyLook());
  EXPECT_EQ(slot->GetLookState(), "Empty");
  ASSERT_TRUE(slot->SetGoods(1, "sword", 2, 0));
  // The rectangle is compared with the size read back, because the loaded size depends on the
  // screen scale. A margin of 3 on both sides takes 6 off, and the check above it makes sure
  // something is left.
  const GeSize size = slot->GetSize();  // the layout's 44 x 44 at the screen scale
  EXPECT_GT(size.w, 6.0f);
  EXPECT_EQ(Goods(slot)->GetRect(), (GeRect{3, 3, size.w - 6, size.h - 6}));
  EXPECT_EQ(Goods(slot)->GetUserPropertyValue("Number"), "2");
  auto* plain = dynamic_cast<GeContainer*>(s->module->FindWindow("Plain", "Bag"));
  ASSERT_NE(plain, nullptr);
  // "many" is no number and gives 0, not the default of 1.
  EXPECT_EQ(plain->GetMargin(), 0);
  EXPECT_FALSE(plain->GetEmptyLook());
  std::string text;
  GeWindow* plot = s->module->FindWindow("Plot", "Bag");
  ASSERT_NE(plot, nullptr);
  ASSERT_TRUE(plot->GetProperty("PlantTest", text));
  EXPECT_EQ(text, "false");
  ASSERT_TRUE(plot->GetProperty("NormalImage", text));
  EXPECT_EQ(text, "Btn.plant");
  ASSERT_TRUE(plot->GetProperty("SoilColor", text));
  EXPECT_EQ(text, "FF336699");
  GeWindow* caption = s->module->FindWindow("__caption__", "Bag");
  ASSERT_NE(caption, nullptr);
  // Comparing the class name proves the factory built the caption type itself, not a general
  // window that merely carries the name.
  EXPECT_STREQ(caption->GetWindowClass()->typeName, "GeGoodsCaption");
  GeWindow* pitch = s->module->FindWindow("__pitchcap__", "Bag");
  ASSERT_NE(pitch, nullptr);
  EXPECT_STREQ(pitch->GetWindowClass()->typeName, "GePitchCaption");
}

}  // namespace
