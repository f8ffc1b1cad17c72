/*
 * Turns a slot's spell, goods or live-skill id into what its window shows and into an action when
 * it is used. An entry looks up its services and window through m_owner and m_index on each call,
 * so the index has to be right before anything is drawn. Bind draws an entry that was newly placed
 * or moved, and Refresh answers later changes; from both, false tells the manager to clear the
 * slot. Spells choose how much to redraw by change reason, goods by comparing bag summaries.
 */
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutEntries.h"

#include <string>

#include "GameSource/ZQGameLib/shortcuts/ShortcutServices.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"

using namespace shortcut_bits;

namespace {

constexpr const char* kLearnEffect = "SkillLearnEffect";
constexpr const char* kAutoSpellAni = "AutoSpellAni";

std::string Call(const char* function, int32_t id) { return std::string(function) + "(" + std::to_string(id) + ")"; }

}  // namespace

template <int Kind>
IShortcutServices* ZQShortcutBase<Kind>::Services() const {
  return this->m_owner ? &this->m_owner->GetServices() : nullptr;
}

template <int Kind>
IShortcutSlotView* ZQShortcutBase<Kind>::View() const {
  return this->m_owner ? this->m_owner->GetContainer(this->m_index) : nullptr;
}

template class ZQShortcutBase<0>;
template class ZQShortcutBase<1>;
template class ZQShortcutBase<2>;

// ---- spells ----

void ZQShortcut_Spell::Use() {
  IShortcutServices* services = Services();
  if (services && services->HasSpellManager()) services->FireSpell(m_id);
}

void ZQShortcut_Spell::UseSecondary() {
  if (IShortcutServices* services = Services()) services->SetAutoSpell(m_id);
}

bool ZQShortcut_Spell::Bind() {
  IShortcutServices* services = Services();
  // Bind runs again after a swap or a window change, so m_observing keeps the entry from attaching
  // twice.
  if (services && !m_observing) {
    services->ObserveSpellSources(this, true);
    m_observing = true;
  }
  return Refresh(kFullRefresh);
}

void ZQShortcut_Spell::Unbind() {
  if (!m_observing) return;
  m_observing = false;
  if (IShortcutServices* services = Services()) services->ObserveSpellSources(this, false);
}

// m_observing stays as it is: the manager calls Reset before Unbind, and Unbind needs the flag to
// know that it must still detach.
void ZQShortcut_Spell::Reset() {
  m_id = 0;
  m_index = 0;
  m_group = 0;
  m_newMark = 0;
}

void ZQShortcut_Spell::RefreshMarkAndTips(IShortcutSlotView& view) {
  view.SetAnimation(kAutoSpellAni, Services()->GetAutoSpellId() == m_id);
  view.SetTipsScript(Call("AxCreateSpellTips", m_id));
}

bool ZQShortcut_Spell::Refresh(int32_t reason) {
  IShortcutServices* services = Services();
  ShortcutSpellRow row;
  if (m_id < 1 || !services || !services->FindSpell(m_id, row)) return false;
  IShortcutSlotView* view = View();
  if (!view) return false;

  // An unlearned spell keeps its slot: it gets the "@" icon, loses earlier overlay bits and sweep,
  // and the answer is true.
  if (!services->HasLearned(m_id)) {
    view->ShowGoods(static_cast<uint64_t>(m_id), std::string("@") + row.icon, 0, 0);
    for (uint32_t bit : {kCannotUse, kManaOrRange, kHp, kFamily, kCasting, kCombo}) view->SetStateBit(bit, false);
    view->StopSweep();
    RefreshMarkAndTips(*view);
    return true;
  }
  if ((reason == kFullRefresh || reason == kCooldownReason) && view->HasButton()) view->ShowEffect(kLearnEffect, m_newMark != 0);
  if (!services->HasSpellManager() || !services->HasDataSources()) return false;

  if (view->HasButton()) {
    // Reasons 8 and 256 take these short ways when they come alone; 9, say, goes on to the full
    // drawing below.
    if (reason == kCooldownReason) {
      view->ShowSpellSweep(m_id);
      return true;
    }
    if (reason == kTooltipReason) {
      view->SetTipsScript(Call("AxCreateSpellTips", m_id));
      return true;
    }
  }

  const ShortcutSpellState state = services->GetSpellState(m_id);
  // Lua may change the bar: the entry answers only while it still stands in its slot.
  const int32_t index = m_index;
  bool usable = !services->IsActionBlocked();
  // A refusal by the script counts just for spells of the player's own career. With career 2, a
  // spell of code 7 becomes unusable while one of code 0 stays usable; an unknown career (-1)
  // changes nothing.
  if (usable && !services->CallCanUseSpell()) {
    const int32_t career = services->GetCareer();
    usable = career < 0 || row.careerCode != 5 + career;
  }
  // The answer is true because Place clears the slot on false, which would hit the new occupant. A
  // cleared entry waits in the manager's pool, so its members can still be read after the script
  // call.
  if (!m_owner || m_owner->GetEntry(index) != this) return true;
  view = View();
  if (!view) return false;

  // Short of mana, or a target out of range.
  const bool manaOrRange = !state.manaOk || (state.hasTarget && state.rangeValue == 1);
  const bool casting = state.castingSpell == m_id;
  // Reason 3 has no bit outside 0x437 and so updates four overlay bits alone. A reason of 0 would
  // pass the mask too, but goes to the full drawing. The family and combo bits are not updated on
  // this path.
  if (view->HasButton() && reason > 0 && (reason & ~kOverlayReasons) == 0) {
    view->SetStateBit(kManaOrRange, manaOrRange);
    view->SetStateBit(kHp, !state.hpOk);
    view->SetStateBit(kCasting, casting);
    view->SetStateBit(kCannotUse, !usable);
    view->RebuildLayers();
    return true;
  }

  view->ShowGoods(static_cast<uint64_t>(m_id), row.icon, 0, 0);
  if (!view->HasButton()) return false;
  // Outside a family a spell with a family cost fails; inside, a cost of 50 needs a contribution
  // of at least 50.
  const bool familyOk = services->IsInFamily() ? services->GetFamilyContribution() >= row.familyCost : row.familyCost < 1;
  view->SetStateBit(kManaOrRange, manaOrRange);
  view->SetStateBit(kHp, !state.hpOk);
  view->SetStateBit(kCasting, casting);
  view->SetStateBit(kFamily, !familyOk);
  view->SetStateBit(kCombo, services->GetComboState() == 4);
  view->SetStateBit(kCannotUse, !usable);
  view->RebuildLayers();
  view->ShowSpellSweep(m_id);
  RefreshMarkAndTips(*view);
  return true;
}

// ---- goods ----

void ZQShortcut_Goods::Use() {
  IShortcutServices* services = Services();
  if (!services) return;
  const ShortcutBagStack* bound = nullptr;
  const ShortcutBagStack* unbound = nullptr;
  const std::vector<ShortcutBagStack> stacks = services->GetBagStacks();
  for (const ShortcutBagStack& stack : stacks) {
    if (stack.goodsId != m_id || stack.slot < IShortcutServices::kFirstBagSlot || stack.slot > IShortcutServices::kLastBagSlot)
      continue;
    if (stack.bound && !bound) bound = &stack;
    if (!stack.bound && !unbound) unbound = &stack;
  }
  // Bound goods go first: with unbound goods in slot 22 and bound ones in slot 40, slot 40 is
  // used. Among stacks of the same binding the first in the list wins.
  const ShortcutBagStack* chosen = bound ? bound : unbound;
  if (!chosen) {
    services->ShowNotice(kUsedUpText, 3);
    return;
  }
  services->UseBagSlot(chosen->slot);
}

void ZQShortcut_Goods::Reset() {
  m_id = 0;
  m_index = 0;
  m_cooldownKey = 0;
  m_goodsGroup = 0;
  m_summary = ShortcutGoodsSummary{};
}

bool ZQShortcut_Goods::Bind() {
  IShortcutServices* services = Services();
  IShortcutSlotView* view = View();
  if (!services || !view) return false;
  if (view->HasButton()) view->ShowEffect(kLearnEffect, false);
  if (!services->HasItemManager()) return false;
  ShortcutGoodsRow row;
  if (m_id <= 0 || !services->FindGoods(m_id, row)) {
    view->Empty();
    return false;
  }
  if (!row.shortcutAllowed) {
    services->ShowNotice(services->GetGameText("E_STRING_CANNOT_DRAG_TO_SHORTCUT"), 3);
    return false;
  }
  m_cooldownKey = m_id;
  m_goodsGroup = row.group;

  ShortcutGoodsSummary summary;
  m_owner->GetGoodsSummary(m_id, summary);
  const uint64_t id = static_cast<uint64_t>(m_id);
  if (summary.count > 0) {
    ShortcutBagStack stack;
    // The summary dates from the manager's last rebuild while this searches the bag as it is now,
    // so the stack may already be gone; the table row's icon and tips then stand in.
    if (m_owner->FindBagGoods(m_id, stack)) {
      view->ShowGoods(id, stack.icon, summary.count, 1);
      view->SetNumber(summary.count);
      view->SetTooltipText(services->GetStackTips(stack, summary.binding == 2, summary.count & 0xFF, summary.uses & 0xFF));
      if (stack.isGoodsData) {
        view->SetStateBit(kNotUsableGoods, summary.usable == 0);
        view->SetStateBit(kCannotUse, summary.blocked == 1);
      }
    } else {
      view->ShowGoods(id, row.icon, summary.count, 1);
      view->SetNumber(summary.count);
      view->SetTooltipText(services->GetGoodsTips(m_id));
    }
  } else {
    // Used-up goods stay in the bar, so a later summary with a new count draws them normally
    // again.
    view->ShowGoods(id, std::string("@") + row.icon, 1, 1);
    view->SetNumber(-1);
    view->SetStateBit(kNotUsableGoods, false);
    view->SetStateBit(kCannotUse, false);
    view->SetTooltipText(services->GetGoodsTips(m_id) + kUsedUpLine);
  }
  m_summary = summary;
  view->ShowGoodsSweep(m_cooldownKey);
  view->SetAnimation(kAutoSpellAni, false);
  return true;
}

bool ZQShortcut_Goods::Refresh(int32_t) {
  if (!m_owner) return false;
  ShortcutGoodsSummary summary;
  m_owner->GetGoodsSummary(m_id, summary);
  // With an unchanged summary the drawing stands and just the sweep is asked for; while one runs,
  // Bind draws everything again.
  if (summary == m_summary) {
    IShortcutSlotView* view = View();
    if (!view || !view->ShowGoodsSweep(m_cooldownKey)) return true;
  }
  return Bind();
}

// ---- live skills ----

void ZQShortcut_LiveSpell::Use() {
  if (IShortcutServices* services = Services()) services->OpenLiveCraft(m_id);
}

bool ZQShortcut_LiveSpell::Bind() {
  IShortcutSlotView* view = View();
  if (view && view->HasButton()) view->ShowEffect(kLearnEffect, false);
  return Refresh(kFullRefresh);
}

bool ZQShortcut_LiveSpell::Refresh(int32_t) {
  IShortcutServices* services = Services();
  IShortcutSlotView* view = View();
  std::string icon;
  // A missing row or missing skill data costs the entry its slot, whereas an unlearned skill stays
  // with the "@" icon.
  if (!services || !view || m_id <= 0 || !services->FindLiveSkill(m_id, icon) || !services->HasLiveSkillData()) return false;
  view->ShowGoods(static_cast<uint64_t>(m_id), services->HasLearnedLiveSkill(m_id) ? icon : "@" + icon, 0, 2);
  view->SetTipsScript(Call("AxCreateLiveSpellTips", m_id));
  if (view->HasButton() && services->HasMainPlayer()) view->SetStateBit(kCannotUse, services->IsActionBlocked());
  return true;
}
