// The skill panel's strip of four newly obtained spells and live skills above the bar: icons
// centred on a background that widens with their number, sliding into place, moving onto the bar
// by themselves 60 s after the last arrival.
#pragma once
#include <cstdint>

#include "ui/framework/GeWindow.h"

class IShortcutServices;
class IShortcutSlotView;
class ZQNewObtainBar;
class ZQShortcutManager;

struct ZQNewObtainEntry {
  enum Kind : int32_t { kEmpty = 0, kSpell = 1, kLiveSkill = 2 };
  enum Anim : int32_t { kIdle = 0, kAppearing = 1, kMoving = 2 };

  int32_t kind = kEmpty;
  int32_t id = 0;
  int32_t group = 0;
  bool refresh = false;
  IShortcutServices* spells = nullptr;  // the spell table's answers; null without it
  IShortcutSlotView* slot = nullptr;    // "NewObtain%d_Slot"
  int32_t position = 0;
  float timer = 0.0f;
  int32_t state = kIdle;
  GeWindowRef window;  // "NewObtain%d"
  ZQNewObtainBar* owner = nullptr;

  GeWindow* Window() const { return GeWindow::Resolve(window); }
  // Kind, id and group emptied; the windows stay.
  void Empty() { kind = kEmpty, id = 0, group = 0; }
};

class ZQNewObtainBar {
public:
  static constexpr int32_t kCount = 4;
  static constexpr int32_t kFirstSlot = 30;
  static constexpr float kTransferDelay = 60.0f;
  static constexpr float kFade = 0.5f;
  enum State : int32_t { kIdle = 0, kAppearing = 1, kResizing = 2, kVanishing = 3 };

  void Clear();
  // Null services: no spell table, nothing can be added.
  void Init(IShortcutServices* spells, ZQShortcutManager* bar);
  // The entry's windows (the panel binds them before the layout).
  void SetEntryWindows(int32_t position, IShortcutSlotView* slot, GeWindow* window);
  void SetSlotWidth(int32_t width) { m_slotWidth = width; }
  void InitLayout(GeWindow* background, GeWindow* centre);

  void AddSpell(int32_t spellId);
  void AddLiveSkill(int32_t id);
  void ReplaceGroupEntry(int32_t spellId);
  void RemoveAndRelayout(int32_t slotIndex);
  void MoveSpellToShortcut(int32_t spellId, int32_t shortcut, int32_t slotIndex);
  void MoveLiveSkillToShortcut(int32_t id, int32_t shortcut, int32_t slotIndex);
  void Update(float elapsed);

  // By slot index 30..33; null outside.
  const ZQNewObtainEntry* GetEntryBySlot(int32_t slotIndex) const;
  const ZQNewObtainEntry& GetEntry(int32_t position) const { return m_entries[position]; }
  int32_t CountEntries() const;
  bool HasEntries() const { return CountEntries() > 0; }
  int32_t GetState() const { return m_state; }
  bool IsActive() const { return m_active; }
  float GetIdleTime() const { return m_idle; }
  float GetStripTimer() const { return m_timer; }
  int32_t GetCentre() const { return m_centre; }
  int32_t GetFullWidth() const { return m_fullWidth; }
  int32_t GetSlotWidth() const { return m_slotWidth; }

private:
  GeWindow* Background() const { return GeWindow::Resolve(m_background); }
  GeWindow* Centre() const { return GeWindow::Resolve(m_centreDecoration); }
  int32_t FindFirstEmpty() const;
  void PutSpell(int32_t position, int32_t spellId);
  void PutLiveSkill(int32_t position, int32_t id);
  // Shared tail of the two puts: entry k appears from its side and the strip relays out.
  void Appear(int32_t position);
  void Remove(int32_t position);
  void RemoveWithLayout(int32_t position);
  void Relayout();
  void RefreshEntries();
  void AnimateEntry(ZQNewObtainEntry& entry, float elapsed);
  void EaseBackground(float elapsed);
  void TurnCentre(float elapsed);
  // A bar slot shows the spell.
  bool IsOnBar(int32_t spellId) const;

  ZQNewObtainEntry m_entries[kCount];
  IShortcutServices* m_spells = nullptr;
  ZQShortcutManager* m_bar = nullptr;
  GeWindowRef m_background;
  GeWindowRef m_centreDecoration;
  int32_t m_centre = 0;
  int32_t m_fullWidth = 0;
  int32_t m_slotWidth = 0;
  int32_t m_lastCount = 0;
  int32_t m_state = kIdle;
  float m_timer = 0.0f;
  bool m_active = false;
  float m_idle = 0.0f;
};
