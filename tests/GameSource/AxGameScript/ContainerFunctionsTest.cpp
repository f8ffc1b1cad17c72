// The item slot functions: goods, table goods, spells, buffs and the empty-slot picture shown in
// a container, its state flags and cool-down, and what scripts reach of them through GameScript.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxContainerFunctions.h"
#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeScreenModule.h"
#include "lauxlib.h"
#include "lua.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/TestItems.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

// Bases are constructed in declaration order, and ContainerFunctionsTest names this one ahead of
// uitest::WidgetFixture. The memory manager is therefore running before the widget fixture's
// constructor builds anything; swapping the two bases would lose that.
struct SlotEngineMemory {
  SlotEngineMemory() {
    // Function-local statics are initialised once per process, so later tests reuse the manager
    // that is already started. The allocator comes first because its address goes into Startup.
    static NiStandardAllocator allocator;
    static const bool started = NiMemoryManager::Startup(&allocator);
    (void)started;
  }
};

// Buff files: a normal buff of id, name, description and icon; the seven sub-tables empty.
void PutBuffFiles(int32_t id, const char* name, const char* desc, const char* icon) {
  // Position 0 must stay the buff table itself, since the loop below gives records to index 0
  // alone.
  const char* const kinds[] = {"AxDataBuffTable",         "RES_DECORATE_TABLE",    "RES_EOT_TABLE",
                               "RES_TRIGGER_TABLE",       "RES_BUFF_RELATION_TABLE", "RES_STATUS_BUFF_TABLE",
                               "AxPotionBuffTable",       "RES_BUFF_MISC_TABLE"};
  for (int k = 0; k < 8; ++k) {
    // The result is dereferenced at once, so each name in the list has to exist in the table
    // catalogue.
    const GeTableRow& row = *FindTableRow(kinds[k]);
    rbin::RbinTableWriter w(row);
    if (k == 0) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutText(r, 16, name);
      w.PutText(r, 36, desc);
      w.PutText(r, 60, icon);
      const size_t bare = w.AddRecord();  // no icon: never shown
      // The second record takes the next id: called with 77, this yields 78, the buff the content
      // test expects to be refused.
      w.PutI32(bare, 0, id + 1);
      w.PutText(bare, 16, name);
    }
    // Building from the catalogue row gives a sub-table file its layout even when it holds no
    // record. The flag handed to Build is true for odd k, so the files alternate between both
    // settings.
    tabletest::PutTable(row.file, w.Build(k % 2 == 1));
  }
}

// Holds one form with a container slot and, beside it, a plain window that serves as the wrong
// kind of target. Item lookups go through a global manager pointer, which SetUp aims at the member
// here and TearDown takes back.
class ContainerFunctionsTest : public ::testing::Test, public SlotEngineMemory, public uitest::WidgetFixture {
protected:
  void SetUp() override {
    ASSERT_NE(GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32,
                                                                  NiPixelFormatDesc::RGBA32, ""),
              nullptr);
    SetItemManager(&items);
    form = s->AddForm("Bag", GeRect{0, 0, 400, 300});
    // The cast is unchecked and relies on the type name passed as the last argument.
    slot = static_cast<GeContainer*>(s->Add("Slot", form, GeRect{10, 10, 40, 40}, "GeContainer"));
    plain = s->Add("Plain", form, GeRect{60, 10, 40, 40});
    h = slot->GetHandle();
    // Script functions the slot code asks are answered by stubs: the icon is "sword" whichever
    // goods are shown, and a spell tip is the fixed text "SpellTip".
    s->recorder->Define("GetGoodsDynamicIcon", "'sword'");
    s->recorder->Define("AxCreateSpellTips", "'SpellTip'");
    itemtest::LoadGoodsRows(stored.Store(), {{1}, {2}});
    // Goods tooltips of one script-made part that names its context.
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    // One tip part is configured, and its text joins the kind name and the context number. Context
    // 1 gives "NormalDesc:1" and context 2 gives "NormalDesc:2", so a test can read from the
    // tooltip which tips kind was used.
    ASSERT_EQ(luaL_dostring(L, "function AxGetTipsComponentConfigNum(n) return 1 end "
                               "function AxGetTipsComponentConfigName(n, i) return 'AxTipsGoodsNormalDesc' end "
                               "function GetGoodsTipString(k, h, c) return k .. ':' .. c end"),
              0);
    AxItemTipsRegistry::Destroy();
    AxTipsComponentRegistry::Instance().RegisterFactories();
  }
  void TearDown() override {
    AxItemTipsRegistry::Destroy();
    // Fixture members are destroyed after TearDown, so the global pointer has to be dropped here,
    // while the manager still exists.
    SetItemManager(nullptr);
  }

  // Returns the client handle, not the 64-bit id. The slot functions take the handle, whereas
  // AxContainerGetBagId looks up the id.
  uint32_t AddGoods(uint64_t id, int32_t goodsId, int32_t count, uint32_t flags = 0) {
    itemtest::ItemParams p;
    p.id = id;
    p.goodsId = goodsId;
    p.stackCount = count;
    p.maxStack = 20;
    p.flags = flags;
    // This value comes back from AxContainerGetBagId in the state flags test.
    p.slot = 42;
    ZQItem* item = itemtest::NewTestItem(p);
    items.AddItem(item, 1);
    return item->GetHandle();
  }
  // Null when the slot has no button or one of another class. Tooltip and Flags turn that into a
  // marker value, so an exact comparison fails with a readable result instead of a null access.
  GeGoodsButton* Button() const { return dynamic_cast<GeGoodsButton*>(slot->GetGoodsButton()); }
  std::string Tooltip() const { return Button() ? Button()->GetTooltipText() : std::string("<no button>"); }
  uint32_t Flags() const { return Button() ? Button()->GetStateFlags() : 0xFFFFFFFFu; }

  tabletest::StoredTables stored;
  ZQItemManager items;
  GeForm* form = nullptr;
  GeContainer* slot = nullptr;
  GeWindow* plain = nullptr;
  uint32_t h = 0;
};

// One slot runs through all kinds of content without a reset between them. The refused calls are
// proved by the content of the step before staying in place, so the order of the steps matters.
TEST_F(ContainerFunctionsTest, EachKindOfContentShowsItsIdIconCountAndTooltip) {
  const uint32_t herb = AddGoods(9001, 1, 5, ZQItem::kFlagBound);
  AxContainerSetItem(h, herb);
  EXPECT_EQ(slot->GetGoodsId(), herb) << "a bag item shows under its client id";
  EXPECT_EQ(slot->GetIconName(), "sword");
  EXPECT_EQ(slot->GetGoodsCount(), 5);
  const std::string kind1 = "NormalDesc:1";
  // Building kind 2 directly shows that the number in the text follows the argument, which gives
  // the "1" in the tooltip its meaning.
  ASSERT_EQ(AxBuildItemTipText(items.Find(herb), 2), "NormalDesc:2");
  EXPECT_EQ(Tooltip(), kind1);
  EXPECT_EQ(Flags() & 0x40u, 0x40u) << "bound item";
  // Tips kinds outside 1..14 build kind 1.
  for (int32_t kind : {0, 15, -3}) {
    // Emptied first, because the text left by the previous call is the same as the expected one
    // and would hide a call that did nothing.
    Button()->SetTooltipText("");
    AxContainerSetItemEx(h, herb, kind);
    EXPECT_EQ(Tooltip(), kind1) << kind;
  }

  AxContainerSetItemById(h, 2);
  // Goods from the table have no bag item behind them, so the slot carries a shared constant as
  // its id and not the goods id 2.
  EXPECT_EQ(slot->GetGoodsId(), kAxContainerTableGoodsId);
  EXPECT_EQ(slot->GetGoodsCount(), 1);

  auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  const size_t r = spells.AddRecord();
  spells.PutI32(r, 0, 301);
  spells.PutText(r, 4, "Fire");
  // The text at position 32 is what the slot later reports as its icon; the one at position 4 is
  // the spell's name.
  spells.PutText(r, 32, "fire");
  stored.Load<AxDataResSpellTable>(spells);
  // Forgets earlier calls so that exactly one can be expected below. The stub from SetUp still
  // answers afterwards.
  s->recorder->Clear();
  AxContainerSetSpell(h, 301);
  EXPECT_EQ(slot->GetGoodsId(), 301u);
  EXPECT_EQ(slot->GetIconName(), "fire");
  EXPECT_EQ(slot->GetGoodsCount(), 0);
  EXPECT_EQ(Tooltip(), "SpellTip");
  auto asked = s->recorder->Calls("AxCreateSpellTips");
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_EQ(asked[0].args.size(), 2u);
  EXPECT_EQ(asked[0].args[0].number, 301);
  EXPECT_EQ(asked[0].args[1].text, "true") << "no flag asks with true";
  s->recorder->Define("AxCreateSpellTips", "42");
  // The flag reaches the script inverted: true here is asked as "false", and leaving it out is
  // asked as "true".
  AxContainerSetSpell(h, 301, true);
  EXPECT_EQ(s->recorder->Calls("AxCreateSpellTips").back().args[1].text, "false");
  EXPECT_EQ(Tooltip(), "SpellTip") << "an answer that is no text keeps the tooltip";
  s->recorder->Raise("AxCreateSpellTips", "'no tips'");
  AxContainerSetSpell(h, 301);
  EXPECT_EQ(Tooltip(), "SpellTip") << "a failed call keeps the tooltip";
  AxContainerSetSpell(h, 302);
  EXPECT_EQ(slot->GetGoodsId(), 301u) << "no row, nothing";

  PutBuffFiles(77, "Haste", "Runs fast", "haste");
  auto* buffs = new AxDataBuffTable();
  // Load reads the files written just above, so PutBuffFiles has to come first.
  ASSERT_TRUE(buffs->Load("res_buff.rbin"));
  stored.Store().Add(0, uint64_t(AxDataBuffTable::kTableId), buffs);
  // 78 is the record without an icon, so the slot goes on showing spell 301.
  AxContainerSetBuff(h, 78);
  EXPECT_EQ(slot->GetGoodsId(), 301u) << "a buff without icon is not shown";
  AxContainerSetBuff(h, 77);
  EXPECT_EQ(slot->GetGoodsId(), kAxContainerBuffId);
  // A buff is given a slot index far outside the normal range, and AxGetContainerId reads that
  // same index back.
  EXPECT_EQ(slot->GetSlotIndex(), -9999);
  EXPECT_EQ(AxGetContainerId(h), -9999);
  EXPECT_EQ(slot->GetGoodsCount(), 1);
  EXPECT_EQ(Tooltip(), "<fixwidth|value=220><color|value=FFFFFF00>Haste<br><color|value=FFFFFFFF>Runs fast");

  AxContainerClear(h);
  EXPECT_EQ(slot->GetGoodsId(), 0u);
  EXPECT_EQ(slot->GetIconName(), "");
  EXPECT_EQ(slot->GetGoodsCount(), 0);
  // A cleared slot is not yet a null item; that state needs both a picture and a tooltip text, as
  // the next calls show.
  EXPECT_FALSE(AxIsContainerNullItem(h));
  AxContainerSetNullItem(h, "empty", nullptr);
  EXPECT_FALSE(AxIsContainerNullItem(h)) << "both texts required";
  AxContainerSetNullItem(h, "empty", "Put a herb here");
  EXPECT_TRUE(AxIsContainerNullItem(h));
  EXPECT_EQ(Tooltip(), "Put a herb here");
}

TEST_F(ContainerFunctionsTest, StateFlagsNumbersAndIdsOnlyReachAContainersButton) {
  const uint32_t herb = AddGoods(9002, 1, 3);
  AxContainerSetItem(h, herb);
  ASSERT_NE(Button(), nullptr);
  // Filling the slot may already have set flags, and the loop below compares the whole flag word,
  // so it has to start from zero.
  AxClearGoodsButtonState(h);
  const struct {
    // A captureless lambda converts to this plain pointer type, so AxSetContainerSelect can sit in
    // the table next to the functions that match it directly.
    void (*set)(uint32_t, bool);
    uint32_t flag;
  } kFlags[] = {{&AxContainerSetBind, 0x40u},
                {&AxSetContainerSelected, 0x4u},
                {[](uint32_t w, bool on) { AxSetContainerSelect(w, on); }, 0x1u}};
  for (const auto& k : kFlags) {
    k.set(h, true);
    EXPECT_EQ(Flags(), k.flag);
    // Sent as "off" while the slot's flag is on: if the call reached the slot by mistake, the flag
    // would vanish and the next check would fail.
    k.set(plain->GetHandle(), false);
    k.set(0xDEAD, false);
    EXPECT_EQ(Flags(), k.flag) << "other windows and stale handles change nothing";
    k.set(h, false);
    EXPECT_EQ(Flags(), 0u);
  }
  // The index is a bit number, so 25 sets 1u << 25 and is the highest one kept. Index 26 is
  // dropped without touching the other bits.
  AxContainerSetState(h, 26, true);
  EXPECT_EQ(Flags(), 0u) << "bit 26 is past the stored bits";
  AxContainerSetState(h, 25, true);
  EXPECT_EQ(Flags(), 1u << 25);
  // Puts a second bit beside bit 25, so the clear has to remove more than one.
  AxContainerSetState(h, 3, true);
  AxClearGoodsButtonState(h);
  EXPECT_EQ(Flags(), 0u);

  AxSetItemQuestRequiredState(h, herb);
  EXPECT_EQ(Flags() & 0x200000u, 0u) << "outside the world no quest needs it";
  AxSetItemRedState(h, herb);
  // Compared with the item's own answer, not with a fixed value, so the check holds whichever way
  // CanBeUsed decides.
  EXPECT_EQ((Flags() & 0x20u) != 0, !items.Find(herb)->CanBeUsed());
  AxSetItemRedState(h, 0xBAD);  // no such item: nothing
  AxContainerSetItemEx(h, 0xBAD, 1);
  EXPECT_EQ(slot->GetGoodsId(), herb);

  AxContainerSetNum(h, 12);
  // The number is kept as text in a button property; clearing leaves an empty string, not "0".
  EXPECT_EQ(Button()->GetUserProperty("Number"), "12");
  AxClearContainerNum(h);
  EXPECT_EQ(Button()->GetUserProperty("Number"), "");
  AxSetContainerId(h, 7);
  EXPECT_EQ(AxGetContainerId(h), 7);
  EXPECT_EQ(AxGetContainerId(plain->GetHandle()), 0);
  EXPECT_EQ(AxContainerGetBagId(h), 0) << "the shown id is a client id, no item id";
  // Puts the 64-bit item id in place of the client handle. The lookup now finds the herb and
  // returns its slot, 42.
  slot->SetGoods(9002, "sword", 1, 0);
  EXPECT_EQ(AxContainerGetBagId(h), 42);
  // Without a manager the lookup gives 0 and filling the slot is ignored, which is why 9002 is
  // still shown below.
  SetItemManager(nullptr);
  EXPECT_EQ(AxContainerGetBagId(h), 0);
  AxContainerSetItem(h, herb);  // outside the world: nothing
  EXPECT_EQ(slot->GetGoodsId(), 9002u);
  SetItemManager(&items);
  EXPECT_FALSE(AxIsContainerNullItem(plain->GetHandle()));
}

TEST_F(ContainerFunctionsTest, ACoolDownStartsPartlyRunAndNonFiniteTimesCountZero) {
  AxContainerSetItem(h, AddGoods(9003, 1, 1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Fraction is the part already run: (10 - 3) / 10 = 0.7. A total that is zero, negative or NaN
  // is replaced by the remaining time, so (4 - 4) / 4 = 0 with a duration of 4. A NaN remaining
  // time counts as 0, so (10 - 0) / 10 = 1 and the sweep is finished from the start.
  const struct {
    float remaining, total;
    float fraction, duration;
  } kCases[] = {{3.0f, 10.0f, 0.7f, 10.0f},  // 70 % run
                {4.0f, 0.0f, 0.0f, 4.0f},    // fresh, of the remaining time
                {4.0f, -2.0f, 0.0f, 4.0f},
                {4.0f, nan, 0.0f, 4.0f},
                {nan, 10.0f, 1.0f, 10.0f}};
  for (const auto& k : kCases) {
    AxContainerStartCD(h, k.remaining, k.total);
    // Looked up again in each round, since the same slot is restarted for each case and no pointer
    // is carried over.
    auto* cd = dynamic_cast<AxUcCooldown*>(AxFindContainerComponent(slot, AxUcCooldown::kName));
    ASSERT_NE(cd, nullptr);
    ASSERT_NE(cd->GetSweep(), nullptr);
    EXPECT_NEAR(cd->GetSweep()->GetFraction(), k.fraction, 1e-5) << k.remaining << "/" << k.total;
    EXPECT_FLOAT_EQ(cd->GetSweep()->Duration, k.duration);
    // The sweep's opacity is the same for all cases; that it equals the first case's fraction is a
    // coincidence.
    EXPECT_FLOAT_EQ(cd->GetSweep()->SweepColor.a, 0.7f);
    EXPECT_FLOAT_EQ(cd->GetSweep()->SweepColor.r, 0.0f);
  }
  AxContainerStartCD(plain->GetHandle(), 1.0f, 2.0f);  // not a container: nothing
}

TEST_F(ContainerFunctionsTest, ScriptsFillASlotAndStartItsCoolDown) {
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  // Drops what opening the module left on the stack, so after a failing chunk the top entry is the
  // error message.
  lua_settop(L, 0);
  const std::string w = std::to_string(h);
  // The handle is written into the script as a decimal literal, which a Lua number holds exactly
  // for any 32-bit value.
  const std::string code = "local G = GameScript G.AxContainerSetItemById(" + w + ", 1) G.AxContainerSetNum(" + w +
                           ", 5) G.AxContainerStartCD(" + w + ", 0.3, 1.0)";
  ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
  EXPECT_EQ(slot->GetGoodsId(), kAxContainerTableGoodsId);
  EXPECT_EQ(Button()->GetUserProperty("Number"), "5");
  // With 0.3 of 1.0 remaining the sweep starts at 0.7, so the slot still counts as cooling down.
  EXPECT_TRUE(AxIsContainerInCooldown(slot));
  EXPECT_NE(luaL_dostring(L, "GameScript.AxContainerSetNum(1)"), 0) << "missing arguments";
  lua_settop(L, 0);
}

// The spell slot's shorter form asks for the tooltip as the body's own default does (flag false,
// asked with true); the long form passes the flag; a number is no flag.
TEST_F(ContainerFunctionsTest, ScriptsSetASpellWithOrWithoutTheFlag) {
  auto spells = tabletest::StoredTables::Writer<AxDataResSpellTable>();
  const size_t r = spells.AddRecord();
  spells.PutI32(r, 0, 301);
  spells.PutText(r, 4, "Fire");
  spells.PutText(r, 32, "fire");
  stored.Load<AxDataResSpellTable>(spells);
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  const std::string w = std::to_string(h);
  // The expected flag texts double as the expected outcome: an empty list means the call must
  // raise an error and never reach the tooltip script. The string '301' is accepted as a number,
  // but 1 is refused as a flag.
  const struct {
    std::string code;
    std::vector<std::string> asked;
  } cases[] = {
      {"GameScript.AxContainerSetSpell(" + w + ", 301)", {"true"}},
      {"GameScript.AxContainerSetSpell(" + w + ", '301', false)", {"true"}},
      {"GameScript.AxContainerSetSpell(" + w + ", 301, true)", {"false"}},
      {"GameScript.AxContainerSetSpell(" + w + ", 301, 1)", {}},
      {"GameScript.AxContainerSetSpell(" + w + ")", {}},
  };
  for (const auto& c : cases) {
    // Cleared per case, so the list gathered below holds the calls of this case alone.
    s->recorder->Clear();
    const bool ok = luaL_dostring(L, c.code.c_str()) == 0;
    EXPECT_EQ(ok, !c.asked.empty()) << c.code;
    if (!ok) {
      EXPECT_NE(std::string(lua_tostring(L, -1)).find("Wrong arguments for overloaded function 'AxContainerSetSpell'"),
                std::string::npos);
    }
    lua_settop(L, 0);
    std::vector<std::string> asked;
    // The second argument is the inverted flag; at() throws if the script was asked with fewer
    // arguments.
    for (const auto& call : s->recorder->Calls("AxCreateSpellTips")) asked.push_back(call.args.at(1).text);
    EXPECT_EQ(asked, c.asked) << c.code;
  }
  // The last two cases were refused, so this also shows that a rejected call leaves the slot as it
  // was.
  EXPECT_EQ(slot->GetGoodsId(), 301u);
  EXPECT_EQ(Tooltip(), "SpellTip");
}

}  // namespace
