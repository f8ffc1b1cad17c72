/*
 * Carries out shortcut slot operations on a goods container. Content, tooltips and the slot index
 * go to the container itself, while number, state bits and dragging go to its button through
 * Button(). The container is resolved again on each such call, so nothing happens once it or the
 * button is gone. Cool-downs run through m_sweep.
 */
#include "GameSource/ZQGameLib/panels/GeContainerSlotView.h"

#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeGoodsAccess.h"

GeContainerSlotView::GeContainerSlotView(GeContainer* container)
    : m_container(container), m_sweep(container) {}

// The static cast holds because the link is only ever made from the GeContainer given to the
// constructor.
GeContainer* GeContainerSlotView::GetContainer() const { return static_cast<GeContainer*>(m_container.Get()); }

GeGoodsButtonAccess* GeContainerSlotView::Button() const {
  GeContainer* container = GetContainer();
  return container ? dynamic_cast<GeGoodsButtonAccess*>(container->GetGoodsButton()) : nullptr;
}

bool GeContainerSlotView::HasButton() const { return Button() != nullptr; }

void GeContainerSlotView::ShowGoods(uint64_t id, const std::string& icon, int32_t count, int32_t flags) {
  if (GeContainer* container = GetContainer()) container->SetGoods(id, icon.c_str(), count, flags);
}

void GeContainerSlotView::Empty() {
  GeContainer* container = GetContainer();
  if (!container) return;
  // Id 0 with no icon and a count of 0 stands for an empty slot. The animation and effect flags
  // are left as they were.
  container->SetGoods(0, "", 0, 0);
  m_sweep.Clear();
}

void GeContainerSlotView::SetNumber(int32_t number) {
  if (GeGoodsButtonAccess* button = Button()) button->SetNumber(number);
}

// Bits are gathered without a rebuild; RebuildLayers draws them at once.
void GeContainerSlotView::SetStateBit(uint32_t bit, bool on) {
  GeGoodsButtonAccess* button = Button();
  if (!button || bit > GeGoodsButtonAccess::kLastStateBit) return;
  const uint32_t flags = button->GetStateFlags();
  // Only the one bit changes: flags 5 with bit 1 on become 7, and with bit 0 off become 4.
  button->SetStateFlags(on ? flags | (1u << bit) : flags & ~(1u << bit));
}

void GeContainerSlotView::RebuildLayers() {
  if (GeGoodsButtonAccess* button = Button()) button->RebuildStateLayers();
}

uint32_t GeContainerSlotView::GetStateFlags() const {
  const GeGoodsButtonAccess* button = Button();
  // A missing button answers 0, just like a button with no bits set; HasButton tells them apart.
  return button ? button->GetStateFlags() : 0;
}

void GeContainerSlotView::SetTooltipText(const std::string& text) {
  if (GeContainer* container = GetContainer()) container->SetGoodsTooltipText(text.c_str());
}

void GeContainerSlotView::SetTipsScript(const std::string& script) {
  if (GeContainer* container = GetContainer()) container->SetGoodsDynamicTooltip(script.c_str());
}

// The learn effect plays as an animation of its own name over the button.
void GeContainerSlotView::ShowEffect(const char* name, bool newMark) {
  // Records the request, even when no button is there to show it.
  m_effect = newMark;
  AxShowNamedGoodsAni(name, GetContainer(), newMark, name, 0);
}

void GeContainerSlotView::SetAnimation(const char* name, bool on) {
  m_animation = on;
  // Uses the default component, separate from the one ShowEffect names, so both can play at once.
  AxShowGoodsAni(GetContainer(), on, name);
}

bool GeContainerSlotView::ShowSpellSweep(int32_t spellId) { return ShowSpellCooldown(m_sweep, spellId); }
bool GeContainerSlotView::ShowGoodsSweep(int32_t cooldownKey) { return ShowItemCooldown(m_sweep, cooldownKey); }

void GeContainerSlotView::SetSlotIndex(int32_t index) {
  if (GeContainer* container = GetContainer()) container->SetSlotIndex(index);
}

void GeContainerSlotView::SetDragLocked(bool locked) {
  if (GeGoodsButtonAccess* button = Button()) button->SetDraggable(!locked);
}
