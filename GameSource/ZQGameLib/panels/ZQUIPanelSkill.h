// The skill panel (main-layer panel 11, "winSkillPanel.fcf"): the 30-slot shortcut bar and its
// settings-block stream, the new-spell strip of four (slots 30..33), the lock box that keeps the
// bar's order, the experience bar's hooks, the empty upper slots that fade in while something the
// bar takes is dragged, and the fly-in effects of picked goods and mounts.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeContainerSlotView.h"
#include "GameSource/ZQGameLib/panels/ZQNewObtainBar.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutStreamImpl.h"
#include "ui/framework/GeWindow.h"

class GeContainer;
class GeUIWindowTimeInterpolator;

class ZQUIPanelSkill : public AxNamedPanel {
public:
  static constexpr float kSavePeriod = 3.0f;
  static constexpr int32_t kBarSlots = 30;
  static constexpr int32_t kFirstUpperSlot = 10;
  static constexpr int32_t kLockOption = 53;  // GOT_GAME_LOCK_SKILLPANEL
  static constexpr uint32_t kCastingBit = 16;  // 0x10000
  static constexpr uint32_t kPressedBit = 17;  // 0x20000
  static constexpr const char* kMissingText = kLayoutWindowMissingText;
  // The six windows found first, in order.
  static constexpr const char* kControlNames[6] = {"NewObtainForm",     "NewObtainBg",     "NewObtainBg_Center",
                                                   "LockSkillCheckBox", "Lock_Skill_Form", "LockSkillTips"};
  static constexpr const char* kTweenNames[4] = {"SkillBarAlphaCtrl1", "SkillBarAlphaCtrl2",
                                                 "LockSkillAlphaControllerStart", "LockSkillAlphaControllerEnd"};

  // Null services: the running game's.
  explicit ZQUIPanelSkill(IShortcutServices* services = nullptr, AxPlayerServerConfig* config = nullptr);
  ~ZQUIPanelSkill() override;
  // The live skill panel, null without one.
  static ZQUIPanelSkill* Get();

  void OnInit() override;
  // Forgets the experience seen, so that the next update reports it again.
  void OnBeginReload() override;
  void OnEndReload() override;
  void Update(float elapsed) override;
  // 1 for the codes the panel takes (103, 107, 108, 502, 503, 506, 507, 508, 2500), else 0.
  int32_t OnMessage(const GeUIMSG& msg) override;

  // Loads the bar from the settings block once it arrived (the block's first application since
  // entering the world sets a new role's bar up through "AxInitBeginnershortcut"); reads the lock.
  void InitShortcuts();
  // Saves the bar (message 153) when it changed and the block was received; true when it saved.
  bool SaveShortcuts();

  void SetLocked(bool locked, bool hint = false);
  bool IsLocked() const { return m_locked; }
  // A slot of the spell's group takes it, else the first empty slot.
  void DragSpellToShortcut(int32_t spellId);
  // Only a slot of the spell's group takes it; the strip's entry of the group follows.
  void ReplaceSpellGroup(int32_t spellId);
  // By the spell's learn record: false without one, or when not forced and its flag is 0.
  bool DragSpellToNewObtainBar(int32_t spellId, bool force);
  void AddLiveSkillToNewObtainBar(int32_t id);
  // The first bar slot of a spell entry of the group / showing the spell; -1 when none.
  int32_t GetShortcutIndexBySpellGroupId(int32_t group) const;
  int32_t FindShortcutIndexOfSpell(int32_t spellId) const;
  // The casting mark of the slot's goods button (0..29 the bar, 30..33 the strip).
  void SetSlotCasting(int32_t slot) { SetSlotBit(slot, kCastingBit, true); }
  void ClearSlotCasting(int32_t slot) { SetSlotBit(slot, kCastingBit, false); }
  // Bar slots only: press marks the button and uses the entry, release clears the mark.
  void PressShortcut(int32_t slot);
  void ReleaseShortcut(int32_t slot);
  // Ten effect windows "PickGoodEffectNif00".."09" taken in turn.
  void PlayPickGoodsEffect(const char* iconPath);
  void PlayPickMountEffect(const char* image);

  // Slots 0..29 of the bar (others ignored): the slot's goods button gains or loses the mark bit
  // (0x20000) and its overlay is rebuilt; marking also resets the slot's entry.
  static constexpr uint32_t kShortcutMarkBit = 17;
  void MarkShortcutSlot(int32_t slot);
  void UnmarkShortcutSlot(int32_t slot);

  ZQSkillPanelShortcut& GetBar() { return m_bar; }
  ZQNewObtainBar& GetNewObtainBar() { return m_newObtain; }
  bool IsChanged() const { return m_changed; }
  // True while a thing the bar takes is dragged (asked once a drag, since its source stays).
  bool IsEligibleDragInProgress();

private:
  static IShortcutSlotView* FindBarWindow(void* context, const char* name);
  IShortcutSlotView* ViewOf(GeContainer* container);
  GeWindow* Find(const char* name, bool report) const;
  GeWindow* Control(int32_t i) const { return GeWindow::Resolve(m_controls[i]); }
  GeUIWindowTimeInterpolator* Tween(int32_t i) const;
  void NoteChanges();
  void Changed();
  void RefreshLockDisplay(bool hint);
  void WatchExperience();
  void ShowUpperRows(bool dragging);
  // Whether the upper rows still stand as the last pass left them (same views, goods and drag
  // state, and the containers keep what the pass gave them).
  bool UpperRowsUnchanged(bool dragging) const;
  void WatchDrag(bool dragging);
  int32_t OnDrop(const GeUIMSG& msg);
  // The form is the spell book's, the SKGM skill form's or the shikigami panel's.
  bool IsSpellSourceForm(uint32_t form) const;
  bool IsOwnForm(uint32_t form) const;
  uint32_t BagForm() const;
  void SetSlotBit(int32_t slot, uint32_t bit, bool on);
  // The slot index of a goods button's container; -1 when the handle is no such button.
  static int32_t SlotOfButton(uint32_t button);

  std::deque<std::string> m_pickNames;
  std::vector<std::unique_ptr<GeContainerSlotView>> m_views;
  ZQSkillPanelShortcut m_bar;
  ZQNewObtainBar m_newObtain;
  uint32_t m_expChanges = 0;
  uint64_t m_exp = 0, m_offlineExp = 0, m_nextExp = 0;
  GeWindowRef m_expBar;
  bool m_hasData = false;  // the data store and the spell table were there at initialisation
  float m_saveTime = 0.0f;
  GeWindowRef m_controls[6];
  GeWindowRef m_tweens[4];
  GeWindowRef m_slotBg[kBarSlots];
  GeWindowRef m_slotAcc[kBarSlots];
  ZQShortcutStreamImpl m_stream;
  bool m_changed = false;
  bool m_locked = false;
  IShortcutServices& m_services;
  AxPlayerServerConfig* m_config;
  uint32_t m_seenBarChanges = 0;
  uint32_t m_seenSettings = 0;
  uint32_t m_dragged = 0;  // the dragged button the answer below is for
  bool m_draggedEligible = false;
  GeWindowLink m_draggedWindow;  // the dragged button and its container when asked about
  GeWindowLink m_draggedParent;
  // The upper rows as the last pass left them; a reload or a finished fade asks for a new pass.
  struct UpperRow {
    GeWindowLink container;
    bool shows = false;
  };
  UpperRow m_upper[kBarSlots];
  bool m_upperValid = false;
  bool m_upperDragging = false;
  uint32_t m_upperBinds = 0;
  int32_t m_watchedDrag = -1;  // the drag state the fades last turned for, -1 for none
};
