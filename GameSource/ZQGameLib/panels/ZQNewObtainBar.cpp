/*
 * Shows newly obtained spells and live skills in a centred row and, after a quiet delay, hands
 * them to the shortcut bar. Adding or removing changes the entry records at once, marks them for
 * RefreshEntries to redraw and gives them a new animation timer. Update then eases the windows and
 * the background towards the layout for m_lastCount, and only at its end compares that number with
 * the real count to start the next bar state. Slot, window and position belong to a place in the
 * array; a removal shifts only the contents.
 */
#include "GameSource/ZQGameLib/panels/ZQNewObtainBar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameSource/ZQGameLib/shortcuts/ShortcutServices.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/widgets/GeWidgetSupport.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Twenty degrees a second in radians: a full turn takes 18 seconds.
constexpr float kTurnPerSecond = 20.0f * kTwoPi / 360.0f;

std::string Tips(const char* global, int32_t id, bool withFlag) {
  std::string text;
  if (withFlag) GeLuaCall(global).Invoke(GeLuaReadText, &text, id, false);
  else GeLuaCall(global).Invoke(GeLuaReadText, &text, id);
  return text;
}

void SetX(GeWindow* w, float x) { w->SetPosition(GePoint{x, w->GetPosition().y}); }

}  // namespace

void ZQNewObtainBar::Clear() {
  for (int32_t i = 0; i < kCount; ++i) {
    ZQNewObtainEntry& e = m_entries[i];
    e.Empty();
    e.refresh = false;
    e.timer = 0.0f;
    e.state = ZQNewObtainEntry::kIdle;
    e.position = i;
    e.owner = this;
  }
}

// Either pointer may be null: the methods that use them test them first.
void ZQNewObtainBar::Init(IShortcutServices* spells, ZQShortcutManager* bar) {
  m_spells = spells;
  m_bar = bar;
  for (int32_t i = 0; i < kCount; ++i) {
    ZQNewObtainEntry& e = m_entries[i];
    e.Empty();
    e.spells = spells;
    e.owner = this;
    e.position = i;
  }
}

void ZQNewObtainBar::SetEntryWindows(int32_t position, IShortcutSlotView* slot, GeWindow* window) {
  if (position < 0 || position >= kCount) return;
  m_entries[position].slot = slot;
  // Kept as a reference and looked up on each use, so code that asks for the window must expect
  // null.
  m_entries[position].window = window ? window->GetRef() : GeWindowRef{};
}

void ZQNewObtainBar::InitLayout(GeWindow* background, GeWindow* centre) {
  m_background = background ? background->GetRef() : GeWindowRef{};
  m_centreDecoration = centre ? centre->GetRef() : GeWindowRef{};
  if (background) {
    // The background must still have its full width, with room for kCount entries, when this reads
    // it, as all later positions derive from it. It is then shrunk about its centre to the width
    // EaseBackground uses for a count of 0. For example, at x 100 with width 400, five entries and
    // slots of 50, the centre is 300, the new width 150 and the new x 225.
    m_fullWidth = int32_t(background->GetSize().w);
    m_centre = int32_t(background->GetPosition().x) + m_fullWidth / 2;
    const int32_t width = m_fullWidth - kCount * m_slotWidth;
    background->SetPosition(GePoint{float(m_centre - width / 2), background->GetPosition().y});
    background->SetSize(GeSize{float(width), background->GetSize().h});
    background->ApplyAnchor(true);
    background->SetAlpha(0.0f);
  }
  if (centre && centre->GetParent()) {
    const GeSize outer = centre->GetParent()->GetSize();
    const GeSize size = centre->GetSize();
    centre->SetPosition(GePoint{(outer.w - size.w) / 2.0f, (outer.h - size.h) / 2.0f});
  }
}

const ZQNewObtainEntry* ZQNewObtainBar::GetEntryBySlot(int32_t slotIndex) const {
  const int32_t p = slotIndex - kFirstSlot;
  return p >= 0 && p < kCount ? &m_entries[p] : nullptr;
}

int32_t ZQNewObtainBar::CountEntries() const {
  int32_t n = 0;
  for (const ZQNewObtainEntry& e : m_entries) n += e.kind != ZQNewObtainEntry::kEmpty ? 1 : 0;
  return n;
}

int32_t ZQNewObtainBar::FindFirstEmpty() const {
  for (int32_t i = 0; i < kCount; ++i)
    if (m_entries[i].kind == ZQNewObtainEntry::kEmpty) return i;
  return -1;
}

// A spell of a group already shown takes over that entry's place; otherwise it goes to the first
// empty entry.
void ZQNewObtainBar::AddSpell(int32_t spellId) {
  ShortcutSpellRow row;
  // A spell without a group is never shown: it takes no entry's place.
  if (!m_spells || !m_spells->FindSpell(spellId, row) || row.group == 0) return;
  for (int32_t k = 0; k < kCount; ++k) {
    ZQNewObtainEntry& e = m_entries[k];
    if (e.kind != ZQNewObtainEntry::kSpell || e.group != row.group) continue;
    // Must come before PutSpell, which empties the entry and with it the old spell's id.
    m_spells->CarrySpellCooldown(e.id, spellId);
    PutSpell(k, spellId);
    return;
  }
  int32_t k = FindFirstEmpty();
  if (k < 0) {
    // With the row full, the first entry is dropped and the rest move down, which frees the last
    // place.
    Remove(0);
    k = kCount - 1;
  }
  PutSpell(k, spellId);
}

void ZQNewObtainBar::AddLiveSkill(int32_t id) {
  for (int32_t k = 0; k < kCount; ++k) {
    if (m_entries[k].kind == ZQNewObtainEntry::kLiveSkill && m_entries[k].id == id) {
      PutLiveSkill(k, id);
      return;
    }
  }
  int32_t k = FindFirstEmpty();
  if (k < 0) {
    Remove(0);
    k = kCount - 1;
  }
  PutLiveSkill(k, id);
}

// Overwrites the entry at the position, which the caller must have checked. A spell that is
// unknown or has no group leaves the entry empty.
void ZQNewObtainBar::PutSpell(int32_t position, int32_t spellId) {
  if (!m_spells) return;
  ZQNewObtainEntry& entry = m_entries[position];
  entry.Empty();
  entry.refresh = true;
  ShortcutSpellRow row;
  if (m_spells->FindSpell(spellId, row) && row.group != 0) {
    // A group may hold one entry only, so others of the same group are emptied before the new one
    // is written.
    for (int32_t i = 0; i < kCount; ++i) {
      ZQNewObtainEntry& other = m_entries[i];
      if (i == position || other.kind != ZQNewObtainEntry::kSpell || other.group != row.group) continue;
      other.Empty();
      other.refresh = true;
    }
    entry.kind = ZQNewObtainEntry::kSpell, entry.id = spellId, entry.group = row.group;
    RefreshEntries();
    Appear(position);
    Relayout();
  } else {
    RefreshEntries();
  }
  m_active = true;
  m_idle = 0.0f;
}

// Also used for a skill already shown, which then fades in again at its place.
void ZQNewObtainBar::PutLiveSkill(int32_t position, int32_t id) {
  ZQNewObtainEntry& entry = m_entries[position];
  entry.kind = ZQNewObtainEntry::kLiveSkill, entry.id = id, entry.group = 0;
  entry.refresh = true;
  RefreshEntries();
  Appear(position);
  Relayout();
  m_active = true;
  m_idle = 0.0f;
}

// Puts the window at its starting point, fully transparent; AnimateEntry slides it and fades it in
// from there.
void ZQNewObtainBar::Appear(int32_t position) {
  ZQNewObtainEntry& entry = m_entries[position];
  entry.state = ZQNewObtainEntry::kAppearing;
  GeWindow* w = entry.Window();
  if (!w) return;
  w->SetAlpha(0.0f);
  if (position == 0) {
    // This is already the final place of a single entry, so it does not slide. Later entries start
    // at the background's right edge.
    SetX(w, float(m_centre - m_slotWidth / 2));
  } else {
    GeWindow* bg = Background();
    const int32_t width = bg ? int32_t(bg->GetSize().w) : 0;
    SetX(w, float(m_centre + width / 2));
  }
}

void ZQNewObtainBar::Remove(int32_t position) {
  if (position < 0 || position >= kCount) return;
  int32_t last = position;
  // Walking upwards matters: each window's x is read before the next step overwrites it. The walk
  // stops at the first empty entry.
  for (int32_t i = position + 1; i < kCount && m_entries[i].kind != ZQNewObtainEntry::kEmpty; ++i) {
    ZQNewObtainEntry& to = m_entries[i - 1];
    const ZQNewObtainEntry& from = m_entries[i];
    // Slot, window and position are not copied, since they stay with the place in the row.
    to.kind = from.kind, to.id = from.id, to.group = from.group;
    to.state = from.state, to.timer = from.timer;
    to.refresh = true;
    // The entry slides from where its old window was.
    GeWindow* target = to.Window();
    GeWindow* source = from.Window();
    if (target && source) SetX(target, source->GetPosition().x);
    last = i;
  }
  m_entries[last].Empty();
  m_entries[last].refresh = true;
  RefreshEntries();
}

void ZQNewObtainBar::RemoveWithLayout(int32_t position) {
  Remove(position);
  RefreshEntries();
  Relayout();
  // Restarts the wait before the automatic transfer, so the remaining entries stay a full delay
  // longer.
  m_idle = 0.0f;
}

void ZQNewObtainBar::RemoveAndRelayout(int32_t slotIndex) {
  const int32_t p = slotIndex - kFirstSlot;
  if (p < 0 || p >= kCount) return;
  RemoveWithLayout(p);
}

void ZQNewObtainBar::Relayout() {
  for (ZQNewObtainEntry& e : m_entries) {
    if (e.kind == ZQNewObtainEntry::kEmpty) continue;
    // An appearing entry keeps its state, or its fade-in would be cut short; it still gets the
    // fresh timer.
    if (e.state != ZQNewObtainEntry::kAppearing) e.state = ZQNewObtainEntry::kMoving;
    e.timer = kFade;
  }
}

// Swaps the id in place, without the fade and slide that PutSpell starts. Does nothing when no
// entry has the spell's group.
void ZQNewObtainBar::ReplaceGroupEntry(int32_t spellId) {
  ShortcutSpellRow row;
  if (!m_spells || !m_spells->FindSpell(spellId, row)) return;
  for (ZQNewObtainEntry& e : m_entries) {
    if (e.kind != ZQNewObtainEntry::kSpell || e.group != row.group) continue;
    m_spells->CarrySpellCooldown(e.id, spellId);
    e.id = spellId;
    e.refresh = true;
    RefreshEntries();
    return;
  }
}

void ZQNewObtainBar::RefreshEntries() {
  // The tips run scripts: entries are walked by index and read again after each call.
  for (int32_t i = 0; i < kCount; ++i) {
    if (!m_entries[i].refresh) continue;
    // Cleared before the scripts run, so that a mark set during the call is not lost.
    m_entries[i].refresh = false;
    const int32_t kind = m_entries[i].kind, id = m_entries[i].id;
    IShortcutSlotView* slot = m_entries[i].slot;
    if (!slot) continue;
    ShortcutSpellRow row;
    std::string icon;
    if (kind == ZQNewObtainEntry::kSpell && m_spells && m_spells->FindSpell(id, row)) {
      slot->ShowGoods(uint64_t(id), row.icon, 0, 0);
      const std::string tips = Tips("AxCreateSpellTips", id, true);
      // The script may have changed this entry; the tooltip is then for the wrong id, and the slot
      // pointer read earlier may be out of date.
      if ((slot = m_entries[i].slot) == nullptr || m_entries[i].id != id) continue;
      if (!tips.empty()) slot->SetTooltipText(tips);
      slot->SetAnimation("AutoSpellAni", m_spells->GetAutoSpellId() == id);
      slot->ShowSpellSweep(id);
    } else if (kind == ZQNewObtainEntry::kLiveSkill && id > 0 && m_spells && m_spells->FindLiveSkill(id, icon)) {
      slot->ShowGoods(uint64_t(id), icon, 0, 2);
      const std::string tips = Tips("AxCreateLiveSpellTips", id, false);
      if ((slot = m_entries[i].slot) == nullptr || m_entries[i].id != id) continue;
      if (!tips.empty()) slot->SetTooltipText(tips);
    } else {
      slot->StopSweep();
      slot->Empty();
    }
  }
  // Only hiding is done here; AnimateEntry makes the window of a filled entry visible.
  for (const ZQNewObtainEntry& e : m_entries)
    if (e.kind == ZQNewObtainEntry::kEmpty)
      if (GeWindow* w = e.Window()) w->SetVisible(false);
}

bool ZQNewObtainBar::IsOnBar(int32_t spellId) const {
  if (!m_bar) return false;
  for (int32_t i = 0; i < ZQShortcutManager::kMaxSlots; ++i) {
    const IShortcut* entry = m_bar->GetEntry(i);
    if (entry && entry->GetKind() == 0 && entry->GetId() == spellId) return true;
  }
  return false;
}

// Empties the target slot, places the spell there and takes its entry off this row. The entry goes
// even when the spell is unknown and nothing was placed.
void ZQNewObtainBar::MoveSpellToShortcut(int32_t spellId, int32_t shortcut, int32_t slotIndex) {
  if (shortcut < 0 || shortcut >= ZQShortcutManager::kMaxSlots || !GetEntryBySlot(slotIndex) || !m_bar || !m_spells)
    return;
  m_bar->ClearSlot(shortcut);
  ShortcutSpellRow row;
  if (m_spells->FindSpell(spellId, row) && row.group != 0) {
    // The shortcut bar may hold another spell of the group in any slot; it goes first so that the
    // new one replaces it.
    for (int32_t i = 0; i < ZQShortcutManager::kMaxSlots; ++i) {
      const IShortcut* entry = m_bar->GetEntry(i);
      if (entry && entry->GetKind() == 0 && entry->GetGroup() == row.group) m_bar->ClearSlot(i);
    }
    // Placing drops an entry that cannot show itself in the slot.
    m_bar->DragNewSpell(spellId, shortcut);
    m_bar->StartSpellCooldown(spellId);
    if (auto* skillBar = dynamic_cast<ZQSkillPanelShortcut*>(m_bar)) skillBar->UpdateSpellState(spellId, true);
  }
  RemoveWithLayout(slotIndex - kFirstSlot);
}

void ZQNewObtainBar::MoveLiveSkillToShortcut(int32_t id, int32_t shortcut, int32_t slotIndex) {
  if (shortcut < 0 || shortcut >= ZQShortcutManager::kMaxSlots || !GetEntryBySlot(slotIndex) || !m_bar || !m_spells)
    return;
  m_bar->ClearSlot(shortcut);
  m_bar->DragNewLiveSpell(id, shortcut);
  RemoveWithLayout(slotIndex - kFirstSlot);
}

void ZQNewObtainBar::AnimateEntry(ZQNewObtainEntry& entry, float elapsed) {
  GeWindow* w = entry.Window();
  if (w) {
    const float half = float(m_lastCount) / 2.0f;
    // Centres the row on m_centre: with a centre of 400, slots of 40 and three entries, the
    // targets are 340, 380 and 420.
    const int32_t target = int32_t(float(m_centre) + (float(entry.position) - half) * float(m_slotWidth));
    const float x = w->GetPosition().x;
    if (int32_t(x) != target) {
      // A spent timer cannot ease: the window jumps into place.
      if (elapsed > entry.timer || entry.timer <= 0.0f || m_state == kAppearing) {
        SetX(w, float(target));
      } else {
        // Slows down evenly to reach the target as the timer ends; speed is worked out anew each
        // frame from the distance and time left. With 90 pixels and 0.5 seconds left, a frame of
        // 0.1 gives v 360, a -720 and a step of 32.4, cut to 32. Pixels lost to the cut are made
        // up by later frames or the final jump.
        const float d = float(target) - x;
        const float v = 2.0f * d / entry.timer;
        const float a = -v / entry.timer;
        float step = std::trunc(elapsed * (v + elapsed * a / 2.0f));
        if (std::fabs(step) > std::fabs(d)) step = d;
        SetX(w, x + step);
      }
    }
    w->SetVisible(true);
    // The fade covers the last half second: 0.5 left gives 0, 0.25 gives 0.5.
    if (entry.state == ZQNewObtainEntry::kAppearing) w->SetAlpha(1.0f - 2.0f * entry.timer);
  }
  entry.timer -= elapsed;
  if (entry.timer <= 0.0f) {
    if (w) w->SetAlpha(1.0f);
    entry.timer = 0.0f;
    entry.state = ZQNewObtainEntry::kIdle;
  }
}

void ZQNewObtainBar::EaseBackground(float elapsed) {
  GeWindow* bg = Background();
  if (!bg) return;
  // One slot width less for each entry missing from a full row.
  const int32_t target = m_fullWidth - (kCount - m_lastCount) * m_slotWidth;
  const int32_t width = int32_t(bg->GetSize().w);
  if (width == target) return;
  const float y = bg->GetPosition().y, h = bg->GetSize().h;
  if (elapsed > m_timer || m_timer <= 0.0f) {
    bg->SetPosition(GePoint{float(m_centre - target / 2), y});
    bg->SetSize(GeSize{float(target), h});
  } else {
    // Half the surplus width, negative when growing. Both edges move by the same t, which keeps
    // the centre still. From 200 to 160 with 0.5 seconds left, a frame of 0.1 gives m 20, v 80 and
    // t 7, so the width becomes 186.
    const int32_t m = (width - target) / 2;
    const float v = 2.0f * float(m) / m_timer;
    float t = std::trunc(elapsed * (v - elapsed * v / (2.0f * m_timer)));
    if (std::fabs(t) > std::fabs(float(m))) t = float(m);
    bg->SetPosition(GePoint{float(m_centre - width / 2) + t, y});
    bg->SetSize(GeSize{float(width) - 2.0f * t, h});
  }
  bg->ApplyAnchor(true);
}

void ZQNewObtainBar::TurnCentre(float elapsed) {
  GeWindow* centre = Centre();
  if (!centre) return;
  std::string text;
  // The angle is kept only in the window's property, as text in radians, and is read back every
  // frame.
  centre->GetProperty("Rotate", text);
  // Kept within one turn so that the angle never stops growing in float.
  float angle = std::fmod(GeParseFiniteFloat(text.c_str()) + kTurnPerSecond * elapsed, kTwoPi);
  if (!std::isfinite(angle)) angle = 0.0f;
  if (angle < 0.0f) angle += kTwoPi;
  // Adding a full turn to a tiny negative angle can round to exactly one turn.
  if (angle >= kTwoPi) angle = 0.0f;
  char value[32];
  std::snprintf(value, sizeof value, "%f", double(angle));
  centre->SetProperty("Rotate", value);
}

void ZQNewObtainBar::Update(float elapsed) {
  if (!m_active) return;
  if (GeWindow* bg = Background()) {
    switch (m_state) {
      case kIdle:
        if (m_lastCount == 0) bg->SetVisible(false);
        else if (bg->GetAlpha(false) < 1.0f) bg->SetAlpha(1.0f);
        break;
      case kAppearing:
        bg->SetVisible(true);
        bg->SetAlpha(1.0f - 2.0f * m_timer);
        break;
      case kVanishing:
        bg->SetAlpha(2.0f * m_timer);
        if (2.0f * m_timer <= 0.0f) bg->SetVisible(false);
        break;
      default: break;
    }
    EaseBackground(elapsed);
  }
  TurnCentre(elapsed);
  // Uses the count from the end of the last Update, so an entry just added starts to move one
  // frame later, together with the background.
  for (int32_t i = 0; i < m_lastCount && i < kCount; ++i) AnimateEntry(m_entries[i], elapsed);
  m_timer -= elapsed;
  if (m_timer < 0.0f) m_timer = 0.0f;
  m_idle += elapsed;
  if (m_idle > kTransferDelay) {
    // One pass handles up to the n entries counted at the start, though each removal resets
    // m_idle. The bound also ends the loop if an entry could not be moved.
    const int32_t n = m_lastCount;
    for (int32_t r = 0; r < n; ++r) {
      const ZQNewObtainEntry& first = m_entries[0];
      if (first.kind == ZQNewObtainEntry::kEmpty) break;
      // Copied because first refers to entry 0, which each removal overwrites with the next entry.
      const int32_t kind = first.kind, id = first.id;
      const int32_t slot = m_bar ? m_bar->FindFirstEmptySlot() : -1;
      // A spell already on the shortcut bar, or an entry for which no slot is free, is dropped
      // from the row without being placed.
      if ((kind == ZQNewObtainEntry::kSpell && IsOnBar(id)) || slot < 0) {
        RemoveWithLayout(0);
      } else if (kind == ZQNewObtainEntry::kSpell) {
        MoveSpellToShortcut(id, slot, kFirstSlot);
      } else {
        MoveLiveSkillToShortcut(id, slot, kFirstSlot);
      }
    }
  }
  const int32_t m = CountEntries();
  if (m != m_lastCount) {
    // From 0 to 1 entries the bar appears, from 1 to 0 it vanishes, from 2 to 1 it resizes; each
    // change restarts the bar's timer.
    m_state = m_lastCount == 0 ? kAppearing : m == 0 ? kVanishing : kResizing;
    m_lastCount = m;
    m_timer = kFade;
  } else if (m_state != kIdle && m_timer <= 0.0f) {
    m_state = kIdle;
  }
  // Waits for the idle state, so a vanishing bar runs its timer out first. PutSpell and
  // PutLiveSkill switch updating on again.
  if (m_state == kIdle && m == 0) m_active = false;
}
