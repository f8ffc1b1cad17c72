// A recorded game and recorded slot windows for the shortcut bar's tests.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/shortcuts/ShortcutServices.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"

// Replaces the shortcut bar's windows and the game behind it with plain objects whose fields a
// test sets and reads. The bar pulls spell, goods and player data through the services' getters,
// which answer from public fields, so a change made between two bar calls shows at once. What the
// bar commands is appended to vectors or stored, while a slot view keeps the latest displayed
// values and counts repeated actions. The fixture ties both together: it fills the tables first
// and then hands out pointers to its views by window name.
struct FakeSlotView : IShortcutSlotView {
  bool button = true;
  uint64_t id = 0;
  std::string icon;
  // number stays at -2 until SetNumber is called, so expecting another value also proves that the
  // call happened.
  int32_t count = 0, flags = 0, number = -2;
  uint32_t state = 0;
  int rebuilds = 0, spellSweeps = 0, goodsSweeps = 0, stops = 0, effects = 0;
  bool sweepRunning = false, locked = false, autoAni = false;
  std::string tooltip, tips;
  int32_t slotIndex = -1;

  bool HasButton() const override { return button; }
  void ShowGoods(uint64_t i, const std::string& ic, int32_t c, int32_t f) override { id = i, icon = ic, count = c, flags = f; }
  // Clears only what ShowGoods set; number, state bits, tooltip, tips and the counters stay as
  // they were.
  void Empty() override { id = 0, icon.clear(), count = 0, flags = 0; }
  void SetNumber(int32_t n) override { number = n; }
  // bit is an index, not a mask, and must be below 32 for the shift to be defined. With state 5,
  // turning bit 1 on gives 7, and turning bit 0 off then gives 6.
  void SetStateBit(uint32_t bit, bool on) override { state = on ? state | (1u << bit) : state & ~(1u << bit); }
  void RebuildLayers() override { ++rebuilds; }
  uint32_t GetStateFlags() const override { return state; }
  void SetTooltipText(const std::string& t) override { tooltip = t; }
  void SetTipsScript(const std::string& s) override { tips = s; }
  void ShowEffect(const char*, bool) override { ++effects; }
  void SetAnimation(const char*, bool on) override { autoAni = on; }
  // The answer is whatever the test put in sweepRunning; neither showing nor stopping a sweep
  // changes that flag.
  bool ShowSpellSweep(int32_t) override { ++spellSweeps; return sweepRunning; }
  bool ShowGoodsSweep(int32_t) override { ++goodsSweeps; return sweepRunning; }
  void StopSweep() override { ++stops; }
  void SetSlotIndex(int32_t i) override { slotIndex = i; }
  void SetDragLocked(bool on) override { locked = on; }
};

struct FakeServices : IShortcutServices {
  std::map<int32_t, ShortcutSpellRow> spells;
  std::map<int32_t, ShortcutGoodsRow> goods;
  std::map<int32_t, std::string> liveSkills;
  std::vector<int32_t> learned;
  std::vector<ShortcutBagStack> bag;
  ShortcutSpellState state;
  int32_t career = 0, level = 1, combo = 0, autoSpell = 0, family = 0;
  bool blocked = false, canUse = true, inFamily = false;
  uint32_t bagChange = 0;
  int canUseCalls = 0;
  std::vector<int32_t> fired, usedSlots, preloaded;
  std::vector<std::string> notices, boxes;
  std::vector<IZQDataObserver*> observers;
  // Runs inside "CanUseSpell", as a script could.
  std::function<void()> onCanUse;

  // On a miss row is left untouched, so the caller has to test the result before reading it.
  bool FindSpell(int32_t id, ShortcutSpellRow& row) const override {
    auto it = spells.find(id);
    if (it == spells.end()) return false;
    row = it->second;
    return true;
  }
  bool FindGoods(int32_t id, ShortcutGoodsRow& row) const override {
    auto it = goods.find(id);
    if (it == goods.end()) return false;
    row = it->second;
    return true;
  }
  bool FindLiveSkill(int32_t id, std::string& icon) const override {
    auto it = liveSkills.find(id);
    if (it == liveSkills.end()) return false;
    icon = it->second;
    return true;
  }
  bool HasItemManager() const override { return true; }
  bool HasSpellManager() const override { return true; }
  bool HasDataSources() const override { return true; }
  bool HasMainPlayer() const override { return true; }
  int32_t GetCareer() const override { return career; }
  int32_t GetRoleLevel() const override { return level; }
  bool IsActionBlocked() const override { return blocked; }
  bool HasLearned(int32_t id) const override { return std::find(learned.begin(), learned.end(), id) != learned.end(); }
  bool HasLiveSkillData() const override { return true; }
  bool HasLearnedLiveSkill(int32_t) const override { return true; }
  // One state serves all spell ids; a test that needs two different answers changes the field
  // between calls.
  ShortcutSpellState GetSpellState(int32_t) const override { return state; }
  // The count rises before the hook runs, and canUse is read after it, so a hook can change the
  // answer of the very call it runs in. The test for an empty hook is needed because calling an
  // empty std::function throws.
  bool CallCanUseSpell() override {
    ++canUseCalls;
    if (onCanUse) onCanUse();
    return canUse;
  }
  bool IsInFamily() const override { return inFamily; }
  int32_t GetFamilyContribution() const override { return family; }
  int32_t GetComboState() const override { return combo; }
  int32_t GetAutoSpellId() const override { return autoSpell; }
  uint32_t GetBagChangeCounter() const override { return bagChange; }
  std::vector<ShortcutBagStack> GetBagStacks() const override { return bag; }
  void FireSpell(int32_t id) override { fired.push_back(id); }
  void PreloadSpell(int32_t id) override { preloaded.push_back(id); }
  // Writes the field that GetAutoSpellId reads, so the bar sees its own change on the next query.
  void SetAutoSpell(int32_t id) override { autoSpell = id; }
  void UseBagSlot(int32_t slot) override { usedSlots.push_back(slot); }
  void OpenLiveCraft(int32_t) override {}
  void ShowNotice(const std::string& text, int32_t) override { notices.push_back(text); }
  std::string GetGameText(const char* key) const override { return key; }
  void ShowMessageBox(const std::string&, const std::string& caption) override { boxes.push_back(caption); }
  std::string GetGoodsTips(int32_t id) const override { return "tips" + std::to_string(id); }
  // Packs the arguments into the text: slot 3, bound, count 5 gives "stack3b5". The bound flag and
  // the count come from the parameters, not from the stack's own fields.
  std::string GetStackTips(const ShortcutBagStack& s, bool bound, int32_t count, int32_t) const override {
    return "stack" + std::to_string(s.slot) + (bound ? "b" : "u") + std::to_string(count);
  }
  // A detach removes all entries equal to the observer, so one attached twice is gone after a
  // single detach, and detaching an unknown one changes nothing.
  void ObserveSpellSources(IZQDataObserver* o, bool attach) override {
    if (attach)
      observers.push_back(o);
    else
      observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end());
  }
  bool IsSpellCooldownRunning(int32_t) const override { return false; }
  void StartSpellCooldownGroup(int32_t) override {}
  void CarrySpellCooldown(int32_t, int32_t) override {}

  ShortcutBagStack Stack(int32_t slot, int32_t goodsId, int32_t count, bool bound) {
    ShortcutBagStack s;
    s.slot = slot, s.goodsId = goodsId, s.count = count, s.bound = bound, s.icon = "g" + std::to_string(goodsId);
    return s;
  }
};

// A bar of 30 recorded windows over the recorded game: spells 101/102 (group 10, ranks),
// 201 (group 20, another career), 301 (group 0); goods 7001 and 7002 (not allowed on bars).
struct ShortcutBarFixture {
  FakeServices services;
  // Sized once to 30, because the binding below hands out addresses of its elements and a later
  // resize would invalidate them.
  std::vector<FakeSlotView> views = std::vector<FakeSlotView>(30);
  // Declared after services, since members are built in declaration order and the bar is
  // constructed from them.
  ZQSkillPanelShortcut bar{services};

  ShortcutBarFixture() {
    services.spells[101] = {10, 5, "s101", 0, 0};
    services.spells[102] = {10, 5, "s102", 0, 0};
    services.spells[201] = {20, 6, "s201", 0, 0};
    services.spells[301] = {0, 0, "s301", 0, 0};
    services.spells[401] = {40, 0, "s401", 0, 0};
    services.goods[7001] = {"g7001", 3, true};
    services.goods[7002] = {"g7002", 3, false};
    services.liveSkills[9] = "l9";
    // 201 and 301 are left out, so HasLearned is false for them although their rows exist.
    services.learned = {101, 102, 401};
    // The lambda captures nothing and gets the fixture through the context pointer. It skips five
    // characters of the name and parses the rest, so a name ending in "12" after those five gives
    // views[12]; the number must lie in 0..29.
    bar.BindBarWindows([](void* c, const char* name) -> IShortcutSlotView* {
      auto* self = static_cast<ShortcutBarFixture*>(c);
      return &self->views[std::atoi(name + 5)];
    }, this);
  }
};
