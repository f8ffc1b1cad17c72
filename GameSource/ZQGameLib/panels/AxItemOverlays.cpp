/*
 * Puts a cool-down sweep on an item button and starts, stops and queries it. The functions go from
 * the container to its goods button and then to the button's overlay map, where the "Cooldown"
 * component is found by name; that component links to the child window that draws the sweep. Only
 * AxSetContainerCooldown creates the component, so stopping or querying a button without one has
 * no effect. AxContainerCooldownView passes its calls on to these functions for one container.
 */
#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"

#include <cmath>
#include <memory>

#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

// The type check must come before the static_cast, which verifies nothing itself.
GeWindow* GoodsButtonOf(GeWindow* window) {
  if (!GeWindowIsOfType(&GeContainer::ms_kClass, window)) return nullptr;
  return static_cast<GeContainer*>(window)->GetGoodsButton();
}

GeUIComponent::Map* OverlaysOf(GeWindow* button) {
  auto* goods = dynamic_cast<GeGoodsButton*>(button);
  return goods ? &goods->Overlays() : nullptr;
}

}  // namespace

bool AxUcCooldown::OnAttach() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!m_pkOwner || !ui) return false;
  const GeSize size = m_pkOwner->GetSize();
  // Without a "Cooldown" area in the look the sweep covers the whole button.
  GeRect rect{0.0f, 0.0f, size.w, size.h};
  if (GeLookNFeel* look = m_pkOwner->GetLookNFeel()) {
    if (const GeAreaComponent* area = look->FindAreaComponent("Cooldown")) {
      const GeRect element = area->GetRect(m_pkOwner);
      // Only the area's size is used; its position is replaced by centring. A 48 wide area on a 64
      // wide button starts at x = 8.
      rect = GeRect{(size.w - element.w) * 0.5f, (size.h - element.h) * 0.5f, element.w, element.h};
    }
  }
  auto* sweep = dynamic_cast<GeCooldown*>(ui->CreateAndRegisterWindow("GeCooldown", "__CD__", ""));
  if (!sweep) return false;
  sweep->SetEnable(false);
  sweep->SetRect(rect);
  sweep->SetSweepColor(GeColor{maskColor[0], maskColor[1], maskColor[2], maskColor[3]});
  m_pkOwner->AddChild(sweep);
  sweep->RecalcLayout();
  sweep->OnLoaded();
  m_sweep = sweep;
  return true;
}

void AxUcCooldown::OnDetach() {
  if (GeWindow* sweep = m_sweep)
    if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->DestroyWindow(sweep);
  m_sweep = GeWindowLink();
}

GeCooldown* AxUcCooldown::GetSweep() const { return dynamic_cast<GeCooldown*>(m_sweep.Get()); }

void AxUcCooldown::Stop() {
  if (GeCooldown* sweep = GetSweep()) sweep->Stop();
}

GeUIComponent* AxFindContainerComponent(GeWindow* container, const char* name) {
  GeUIComponent::Map* map = OverlaysOf(GoodsButtonOf(container));
  return map ? GeUIComponent::FindInMap(*map, name ? name : "") : nullptr;
}

void AxSetContainerCooldown(GeWindow* container, float remaining, bool flag, float total, int32_t /*mode*/,
                            const GeColor& mask) {
  AxUcCooldown* cd = nullptr;
  if (auto* found = dynamic_cast<AxUcCooldown*>(AxFindContainerComponent(container, AxUcCooldown::kName))) {
    cd = found;
  } else if (!AxFindContainerComponent(container, AxUcCooldown::kName)) {
    GeWindow* button = GoodsButtonOf(container);
    GeUIComponent::Map* map = OverlaysOf(button);
    if (!map) return;
    auto made = std::make_unique<AxUcCooldown>();
    // The mask is set before Attach because OnAttach colours the new sweep from maskColor.
    made->maskColor[0] = mask.r;
    made->maskColor[1] = mask.g;
    made->maskColor[2] = mask.b;
    made->maskColor[3] = mask.a;
    if (!made->Attach(button)) return;
    cd = made.get();
    if (!GeUIComponent::AddToMap(*map, cd)) {
      // The map refused the component, so its sweep window is removed here and the unique_ptr then
      // deletes the component itself.
      cd->OnDetach();
      return;
    }
    // The map now holds the component, so the unique_ptr must let go or it would delete it at the
    // end of this block.
    made.release();
  }
  // The component can outlive its sweep window; then nothing is started.
  if (!cd || !cd->GetSweep()) return;
  cd->maskColor[0] = mask.r;
  cd->maskColor[1] = mask.g;
  cd->maskColor[2] = mask.b;
  cd->maskColor[3] = mask.a;
  cd->GetSweep()->SetSweepColor(mask);
  cd->GetSweep()->Start(remaining, flag, total);
}

void AxStopContainerCooldown(GeWindow* container) {
  if (auto* cd = dynamic_cast<AxUcCooldown*>(AxFindContainerComponent(container, AxUcCooldown::kName))) cd->Stop();
}

bool AxIsContainerInCooldown(GeWindow* container) {
  auto* cd = dynamic_cast<AxUcCooldown*>(AxFindContainerComponent(container, AxUcCooldown::kName));
  return cd && cd->GetSweep() && cd->GetSweep()->CooldownState != 0;
}

// own is passed on as the sweep's flag, while the view's own flag parameter is ignored.
void AxContainerCooldownView::Set(float remaining, bool own, float total, bool /*flag*/, const GeColor& colour) {
  AxSetContainerCooldown(m_container, remaining, own, total, 1, colour);
}

void AxContainerCooldownView::Clear() { AxStopContainerCooldown(m_container); }

bool AxContainerCooldownView::IsRunning() const { return AxIsContainerInCooldown(m_container); }
