// The shikigami frame over its sample layout: the soul bar filling from the bottom and its tip, the
// shine only while the soul grows, the states' notices and the rage countdown, the experience lock
// and the skill slots the worn soul gem opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelShikigami.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/PanelHarness.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/WorldLayouts.h"
#include "ui/widgets/GeProgress.h"

namespace {

using panelharness::PanelHarness;

// The entity record, the base info, the bag and the main player id all use this key; change them
// together.
constexpr uint64_t kOwner = 0x6001;
constexpr int32_t kType = 7, kOtherType = 8;
// With a capacity of 200, each soul point is half a percent: 100 gives 50% and 2 gives 1%.
constexpr int32_t kCapacity = 200, kRageSeconds = 10;
constexpr int32_t kSpellA = 901, kSpellB = 902;

// Notices as the frame shows them: on the board and in the chat.
struct NoticeRecorder : GameInterface {
  std::vector<std::string> board, chat;
  // A null text is kept as an empty string, so the number of entries still equals the number of
  // notices.
  void ShowScreenNotice(const char* text, int32_t kind) override { board.push_back(text ? text : ""); }
  void AddChatText(const char* text, int32_t channel) override {
    // The check sits in the recorder, so a chat line on another channel fails whichever test is
    // running.
    EXPECT_EQ(channel, AxUIPanelShikigami::kNoticeChannel);
    chat.push_back(text ? text : "");
  }
};

// Prepares a player with a bag, the shikigami and spell tables and the recorder, then opens the
// panel over them. Tests push states in through ApplySync and read the result from the windows,
// the bar and the recorded notices.
struct ShikigamiFixture {
  PanelHarness h;
  NoticeRecorder notices;
  ZQItemManager items;
  GeBagInfoData* bag = new GeBagInfoData();
  AxUIPanelShikigami* panel = new AxUIPanelShikigami;
  bool opened = false;

  // The default of 30 is far above the gem's level 5, so the experience lock stays out of tests
  // that do not ask for it. The level is stored in eight bits, so keep it below 256.
  explicit ShikigamiFixture(int32_t roleLevel = 30) {
    SetTestMainPlayerId(kOwner);
    SetItemManager(&items);
    // The provider is a singleton and would carry a gem over from an earlier test, so it is reset
    // here and again in the destructor.
    AxSKGMInfoPovider::Instance().Reset();
    h.World().AddRecord(kOwner);
    GetOrCreateBaseInfoData(kOwner)->SetLevel(uint8_t(roleLevel));
    h.World().tables.Store().Add(6, kOwner, bag);
    auto w = tabletest::StoredTables::Writer<AxShikigamiTable>();
    for (int32_t id : {kType, kOtherType}) {
      // The second argument selects the field, so these numbers must match what the table class
      // reads. The capacity comes back from GetMaxSoul and the last value from GetRageDuration.
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutI32(r, 8, 5);  // level
      w.PutI32(r, 32, kCapacity);
      w.PutI64(r, 44, 1000);  // spirit for the next level
      w.PutI32(r, 80, kRageSeconds);
    }
    h.World().tables.Load<AxShikigamiTable>(w);
    auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
    for (int32_t id : {kSpellA, kSpellB}) {
      const size_t s = spells.AddRecord();
      spells.PutI32(s, 0, id);
      spells.PutI32(s, 16, id);  // its own group
      spells.PutI32(s, 20, 40);  // cool-down group
    }
    h.World().tables.Load<AxDataResSpellTable>(spells);
    SetGameInterface(&notices);
    // Opening comes last, when the tables and globals are ready. A constructor cannot use ASSERT
    // macros, so the result is kept for the test to assert.
    opened = h.Open(panel, LayoutFixture::WithPlainButtons(worldlayouts::kShikigami.file, worldlayouts::ShikigamiManifest()));
  }
  // The body runs before the members are destroyed, so the globals stop pointing at the recorder
  // and the item manager while both still exist.
  ~ShikigamiFixture() {
    SetGameInterface(nullptr);
    AxSKGMInfoPovider::Instance().Reset();
    SetItemManager(nullptr);
    SetTestMainPlayerId(0);
  }

  // A soul gem of the type worn in slot 17 with its skill slots (realise kind, spell id).
  void Wear(int32_t type, std::vector<std::pair<uint8_t, uint32_t>> slots) {
    // Zeroed first, so slots beyond the given list stay empty and no level is set on the gem
    // itself.
    SHIKIGAMI_EQUIP_PRO pro{};
    pro.sk_id = uint32_t(type);
    pro.sk_slot_num = uint16_t(slots.size());
    // Pass at most eight slots: copying stops there, while the count above is the length of the
    // whole list.
    for (size_t i = 0; i < slots.size() && i < 8; ++i) {
      pro.sk_spell_slot[i].spell_type = slots[i].first;
      pro.sk_spell_slot[i].spell_id = slots[i].second;
    }
    // Each gem gets a fresh guid, the first being 901, so wearing a second one does not reuse the
    // first one's identity.
    ZQItem* item = new AxShikigamiEquip(ItemProWriter().TypeId(60).Guid(++guid).Shikigami(pro).Record());
    // The slot must be set before the bag takes the item, since the bag is given no slot of its
    // own.
    item->SetSlot(AxSKGMInfoPovider::kSoulGemSlot);
    bag->SetItem(items.AddItem(item, 0));
  }
  GeWindow* W(const char* name) { return h.Find(name); }
  // A window that is not found counts as hidden, so a mistyped name would satisfy an EXPECT_FALSE.
  bool Shown(const char* name) {
    GeWindow* w = W(name);
    return w && w->IsVisible(false);
  }
  // An empty entry reads as 0, so the list has kSlots elements whatever the bar holds.
  std::vector<int32_t> SlotSpells() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < ZQShikigamiShortcut::kSlots; ++i) {
      IShortcut* e = panel->GetBar().GetEntry(i);
      ids.push_back(e ? e->GetId() : 0);
    }
    return ids;
  }
  uint64_t guid = 900;
};

TEST(ShikigamiPanelTest, TheSoulBarFillsFromTheBottomAndItsTipShowsOnlyWhileGathering) {
  struct Case {
    int32_t state, soul;
    bool tip;
    const char* tipText;
  };
  // The percentage is cut, not rounded: 199 of 200 is 99.5 and shows 99%. An empty bar, a full one
  // and a state other than 3 show no tip.
  const Case cases[] = {
      {3, 100, true, "50%"}, {3, 2, true, "1%"},   {3, 0, false, ""},     {3, 199, true, "99%"},
      {3, 200, false, ""},   {1, 100, false, ""},  {3, 400, false, ""},  // clamped full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " soul " << c.soul);
    // Each case needs its own fixture, because the checks before the first sync and the untouched
    // layout rectangle exist only once per panel.
    ShikigamiFixture f;
    ASSERT_TRUE(f.opened);
    EXPECT_FALSE(f.Shown(AxUIPanelShikigami::kSoulBar));  // nothing before the first sync
    const GeRect full = f.W(AxUIPanelShikigami::kSoulBar)->GetRect();  // as the layout placed it
    f.panel->ApplySync(true, kType, c.state, c.soul);
    EXPECT_EQ(f.panel->GetMaxSoul(), kCapacity);
    EXPECT_EQ(f.Shown("SKGMSoulTipGroup"), c.tip);
    if (c.tip) { EXPECT_EQ(f.W("SKGMSoulTip")->GetText(), c.tipText); }
    GeWindow* soul = f.W(AxUIPanelShikigami::kSoulBar);
    ASSERT_TRUE(soul);
    EXPECT_TRUE(soul->IsVisible(false));
    const float ratio = std::min(1.0f, float(c.soul) / kCapacity);
    EXPECT_NEAR(soul->GetSize().h, full.h * ratio, 0.01f);
    // A shrinking bar must also move down: at 100 of 200 its height halves and its top drops by
    // the other half, leaving the lower edge in place.
    EXPECT_NEAR(soul->GetPosition().y + soul->GetSize().h, full.y + full.h, 0.01f);  // the bottom stays
    EXPECT_EQ(soul->GetPosition().x, full.x);
    EXPECT_EQ(soul->GetSize().w, full.w);
  }
}

TEST(ShikigamiPanelTest, TheShinePlaysOnlyWhileTheSoulGrows) {
  ShikigamiFixture f;  // the provider holds no gem: it cannot grow, only a soul short of the maximum shines
  ASSERT_TRUE(f.opened);
  struct Step {
    int32_t soul;
    bool shine;
  };
  const auto run = [&](const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.soul);
      // Hidden before each sync, so a visible shine can only come from that sync.
      f.W("SKGMExpAddShineNif")->SetVisible(false);
      f.panel->ApplySync(true, kType, 3, s.soul);
      EXPECT_EQ(f.Shown("SKGMExpAddShineNif"), s.shine);
    }
  };
  // The panel remembers the last soul between steps and between the two runs. An equal 50 still
  // shines, the drop to 40 does not, and the rise from 40 to 200 does although it reaches the
  // maximum.
  run({{50, true}, {50, true}, {40, false}, {200, true}});
  // A soul already at the maximum does not shine again.
  run({{200, false}, {150, false}});
}

TEST(ShikigamiPanelTest, TheSummonAndTheRageAnnounceThemselvesOnceAndTheRageDrains) {
  ShikigamiFixture f;
  ASSERT_TRUE(f.opened);
  const float full = f.W(AxUIPanelShikigami::kSoulBar)->GetSize().h;
  f.panel->ApplySync(true, kType, 3, 100);
  EXPECT_TRUE(f.notices.board.empty());
  f.panel->ApplySync(true, kType, 4, 200);
  EXPECT_TRUE(f.Shown(AxUIPanelShikigami::kShowButton));
  EXPECT_TRUE(f.Shown("SKGMLightUpNif"));
  // The repeated sync shows the boiling effect but must not add a second notice.
  f.panel->ApplySync(true, kType, 4, 200);
  EXPECT_TRUE(f.Shown("SKGMBoilingFxGroup"));
  ASSERT_EQ(f.notices.board.size(), 1u);
  f.panel->ApplySync(true, kType, 5, 200);
  EXPECT_FALSE(f.Shown(AxUIPanelShikigami::kShowButton));
  EXPECT_TRUE(f.panel->IsRageRunning());
  EXPECT_EQ(f.panel->GetRageDuration(), float(kRageSeconds));
  // Five of the ten seconds have passed, so half of the full height remains.
  f.h.Tick(5.0f);  // half the rage
  EXPECT_NEAR(f.W(AxUIPanelShikigami::kSoulBar)->GetSize().h, full * 0.5f, 0.6f);
  f.panel->ApplySync(true, kType, 5, 200);  // a repeated sync neither announces nor restarts
  EXPECT_EQ(f.notices.board.size(), 2u);
  // No time passes here, so the bar must still stand at half. Had the repeated sync restarted the
  // countdown, it would be drawn full.
  f.h.Tick(0.0f);  // the next frame draws the rage's share again
  EXPECT_NEAR(f.W(AxUIPanelShikigami::kSoulBar)->GetSize().h, full * 0.5f, 0.6f);
  // In total 10.5 seconds have now run, past the ten of the table, so the rage ends and the bar is
  // exactly empty.
  f.h.Tick(5.5f);
  EXPECT_FALSE(f.panel->IsRageRunning());
  EXPECT_EQ(f.W(AxUIPanelShikigami::kSoulBar)->GetSize().h, 0.0f);
  f.panel->ApplySync(true, kType, 2, 0);  // back to rest: the two closing notices
  EXPECT_TRUE(f.Shown("SKGMSoulSleep"));
  EXPECT_EQ(f.notices.board.size(), 4u);
  // Every notice goes to both places, with the same text and in the same order.
  EXPECT_EQ(f.notices.chat, f.notices.board);
  f.panel->ApplySync(true, kType, 9, 0);  // outside 0..5: ignored
  EXPECT_EQ(f.panel->GetState(), 2);
}

TEST(ShikigamiPanelTest, StateZeroKeepsTheSoulBarEmptiesTheLevelAndRefillsTheSlots) {
  ShikigamiFixture f;
  ASSERT_TRUE(f.opened);
  // The gem must be in the bag before the sync that fills the bar. Of these four slots only the
  // first and the last yield a shortcut, giving 901, 902 and an empty third entry.
  f.Wear(kType, {{1, kSpellA}, {2, 55}, {1, kSpellA}, {1, kSpellB}});
  f.panel->ApplySync(true, kType, 1, 0);  // the first sync finds it loaded
  EXPECT_TRUE(f.Shown("SKGMLoaded"));
  EXPECT_FALSE(f.Shown("SKGMLoadNif"));
  // Passing through state 0 makes the next state count as a new loading, unlike the first sync
  // above.
  f.panel->ApplySync(true, kType, 0, 0);
  f.panel->ApplySync(true, kType, 3, 100);
  EXPECT_TRUE(f.Shown("SKGMLoadNif"));  // loading again, until its effect ends
  EXPECT_TRUE(f.Shown("SKGMUnload"));
  // The talent and the repeated spell take no slot.
  EXPECT_EQ(f.SlotSpells(), (std::vector<int32_t>{kSpellA, kSpellB, 0}));
  // One slot is emptied so that UpdateExp has something to restore; the spell still in the bar
  // must not appear twice.
  f.panel->GetBar().ClearSlot(0);
  f.panel->UpdateExp();  // refilled without clearing
  EXPECT_EQ(f.SlotSpells(), (std::vector<int32_t>{kSpellA, kSpellB, 0}));
  // The bar is half full from the soul of 100. The next sync carries a soul of 0, so an equal
  // height proves that state 0 leaves the bar alone.
  const float height = f.W(AxUIPanelShikigami::kSoulBar)->GetSize().h;
  f.panel->ApplySync(true, kType, 0, 0);
  EXPECT_EQ(f.W(AxUIPanelShikigami::kSoulBar)->GetSize().h, height);
  EXPECT_EQ(f.W("SKGMTextLevel")->GetText(), "0");  // emptied, then the experience's level (none: 0)
  EXPECT_FALSE(f.Shown("SKGMLoadNif"));
  EXPECT_TRUE(f.Shown("SKGMUnload"));
  EXPECT_EQ(f.SlotSpells(), (std::vector<int32_t>{kSpellA, kSpellB, 0}));
  // The first argument overrides the given state 3. The level text now stays empty, while state 0
  // with an object wrote "0" into it.
  f.panel->ApplySync(false, kType, 3, 100);  // no shikigami object: state 0 alone
  EXPECT_EQ(f.panel->GetState(), 0);
  EXPECT_EQ(f.W("SKGMTextLevel")->GetText(), "");
}

// The gem is level 5 and locks once it reaches the role's level minus one: role 7 allows level 6,
// so it is free, while roles 6 and 5 lock it.
TEST(ShikigamiPanelTest, TheExperienceLocksOneLevelBelowTheRole) {
  struct Case {
    int32_t roleLevel;
    bool locked;
  };
  for (const Case& c : {Case{7, false}, Case{6, true}, Case{5, true}}) {
    SCOPED_TRACE(c.roleLevel);
    ShikigamiFixture f(c.roleLevel);
    ASSERT_TRUE(f.opened);
    f.Wear(kType, {});
    // The provider must hold the experience before the sync, because the panel reads it from
    // there: 250 of the 1000 in the table gives 0.25, locked or not.
    AxSKGMInfoPovider::Instance().OnSyncInfo(kType, 3, 250, 100, 0);
    f.panel->ApplySync(true, kType, 3, 100);
    // The cast yields null if the layout holds another kind of widget, and the ASSERT then stops
    // the test before it is used.
    auto* exp = dynamic_cast<GeProgress*>(f.W("SKGMExpBar"));
    ASSERT_TRUE(exp);
    EXPECT_NEAR(exp->Progress, 0.25f, 1e-6f);
    EXPECT_EQ(f.Shown("SKGMExpBarLock"), c.locked);
    EXPECT_EQ(exp->GetTooltipText(), c.locked ? "由于人物等级限制，弑神暂时无法成长，请先提升人物等级" : "弑神经验值:250/1000");
    // The gem carries no level of its own, so the 5 comes from the table row of its type.
    EXPECT_EQ(f.W("SKGMTextLevel")->GetText(), "5");
  }
}

// The natives read the bag directly, so no sync is needed. Slots count from 1, and the talent is
// included here although the bar leaves it out. Slots 0 and 9 give spell 0, and an unknown id
// gives a count of 0.
TEST(ShikigamiPanelTest, TheSlotsNativesReadTheWornGem) {
  ShikigamiFixture f;
  f.Wear(kType, {{1, kSpellA}, {2, 55}});
  const uint32_t id = AxSKGMGetEquipedId();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(AxSKGMOpenedSkillSlotGetCount(id), 2);
  EXPECT_EQ(AxSKGMSkillSlotGetInfo(id, 2).realizeType, 2);
  EXPECT_EQ(AxSKGMSkillSlotGetInfo(id, 2).spellId, 55u);
  for (int32_t slot : {0, 9}) EXPECT_EQ(AxSKGMSkillSlotGetInfo(id, slot).spellId, 0u);
  EXPECT_EQ(AxSKGMOpenedSkillSlotGetCount(id + 1000), 0);
}

}  // namespace
