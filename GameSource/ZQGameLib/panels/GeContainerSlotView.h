// A shortcut slot drawn into a goods container window and its goods button, with the slot's
// cool-down sweep (the button's "Cooldown" component). The window is held by its registered
// reference: once a script destroyed it, the slot draws nothing.
#pragma once
#include "GameSource/ZQGameLib/shortcuts/ShortcutServices.h"
#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class GeContainer;
class GeGoodsButtonAccess;

class GeContainerSlotView : public IShortcutSlotView {
public:
  explicit GeContainerSlotView(GeContainer* container);
  // The live container, null once it is gone.
  GeContainer* GetContainer() const;
  const AxContainerCooldownView& GetSweep() const { return m_sweep; }
  bool IsAnimationOn() const { return m_animation; }
  bool IsEffectOn() const { return m_effect; }

  bool HasButton() const override;
  void ShowGoods(uint64_t id, const std::string& icon, int32_t count, int32_t flags) override;
  void Empty() override;
  void SetNumber(int32_t number) override;
  void SetStateBit(uint32_t bit, bool on) override;
  void RebuildLayers() override;
  uint32_t GetStateFlags() const override;
  void SetTooltipText(const std::string& text) override;
  void SetTipsScript(const std::string& script) override;
  void ShowEffect(const char* name, bool newMark) override;
  void SetAnimation(const char* name, bool on) override;
  bool ShowSpellSweep(int32_t spellId) override;
  bool ShowGoodsSweep(int32_t cooldownKey) override;
  void StopSweep() override { m_sweep.Clear(); }
  void SetSlotIndex(int32_t index) override;
  void SetDragLocked(bool locked) override;

private:
  GeGoodsButtonAccess* Button() const;

  GeWindowLink m_container;
  AxContainerCooldownView m_sweep;
  bool m_animation = false;
  bool m_effect = false;
};
