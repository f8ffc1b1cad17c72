// The skill panel (main-layer panel 11), least form: it owns the 30-slot shortcut bar and its
// settings-block stream, updates the bar every frame, binds the bar's windows "Skill000".."Skill029"
// when it starts, loads the bar when the role's settings block arrives and saves it (message 153)
// every 3 s after it changed.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeContainerSlotView.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutStreamImpl.h"

class ZQUIPanelSkill : public AxNamedPanel {
public:
  static constexpr float kSavePeriod = 3.0f;

  // Null services: the running game's.
  explicit ZQUIPanelSkill(IShortcutServices* services = nullptr, AxPlayerServerConfig* config = nullptr);
  ~ZQUIPanelSkill() override;
  // The live skill panel, null without one.
  static ZQUIPanelSkill* Get();

  void OnInit() override;
  void OnEndReload() override;
  void Update(float elapsed) override;
  // A click on "LockSkillCheckBox" takes the box's state as the lock.
  int32_t OnMessage(const GeUIMSG& msg) override;

  // The settings notice: loads the bar once the record is received (the first arrival sets up a
  // new role's bar through "AxInitBeginnershortcut").
  void OnSettingsArrived();
  // Saves now when the bar changed and the record was received; true when it saved.
  bool SaveShortcutSlots();

  // The lock forbids dragging the bar's goods buttons; the box shows it.
  void SetLocked(bool locked);
  bool IsLocked() const { return m_locked; }
  // Places a newly learned spell (a slot of its group, else the first empty one) and notes the change.
  void DragSpellToShortcut(int32_t spellId);
  // A learned spell that stays off the bar joins the panel's list (least form: kept in order).
  void AddLearnedSpell(int32_t spellId, int32_t flags) { m_learned.push_back(spellId), (void)flags; }
  const std::vector<int32_t>& GetLearnedSpells() const { return m_learned; }

  // Slots 0..29 of the bar (others ignored): the slot's goods button gains or loses the mark bit
  // (0x20000) and its overlay is rebuilt; marking also resets the slot's entry.
  static constexpr uint32_t kShortcutMarkBit = 17;
  void MarkShortcutSlot(int32_t slot);
  void UnmarkShortcutSlot(int32_t slot);

  ZQSkillPanelShortcut& GetBar() { return m_bar; }
  bool IsChanged() const { return m_changed; }

private:
  static IShortcutSlotView* FindBarWindow(void* context, const char* name);
  void NoteChanges();
  void RefreshLockDisplay();

  std::vector<std::unique_ptr<GeContainerSlotView>> m_views;
  ZQSkillPanelShortcut m_bar;
  ZQShortcutStreamImpl m_stream;
  AxPlayerServerConfig* m_config;
  float m_saveTime = 0.0f;
  uint32_t m_seenBarChanges = 0;
  uint32_t m_seenSettings = 0;
  bool m_changed = false;
  bool m_locked = false;
  std::vector<int32_t> m_learned;
};
