/*
 * Each call turns its handle into the widget class it needs and forwards to that widget, with no
 * state kept here. Animation calls take another path: attach and detach go to the shared effect
 * player, while play, stop, pause and the per-window settings go to the controller the window
 * holds at that moment. A window therefore needs a controller before those settings have any
 * effect.
 */
#include "GameSource/AxGameScript/export/AxWindowMediaFunctions.h"

#include <cmath>

#include "GameSource/ZQGameLib/panels/AxItemOverlays.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeCooldown.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeUIEffectPlayer.h"
#include "ui/widgets/GeUINif.h"

namespace {

// dynamic_cast passes null through, so one null check on the result covers both an unknown handle
// and a window of another class.
template <class T>
T* WindowAs(uint32_t handle) {
  return dynamic_cast<T*>(GetUIWindowByHandle(handle));
}

// The window's controller; null without the player, the window or a controller.
GeUIEffectController* Controller(uint32_t handle) {
  // Tested before the window, so without the player even a window that has a controller counts as
  // having none.
  if (!GeUIEffectPlayer::Instance()) return nullptr;
  GeWindow* w = GetUIWindowByHandle(handle);
  return w ? w->GetController() : nullptr;
}

// Two casts must succeed: the window has to be a container, and the button it returns has to be a
// goods button. An empty result from either step ends as null.
GeGoodsButton* GoodsButtonOfContainer(uint32_t handle) {
  auto* container = WindowAs<GeContainer>(handle);
  return container ? dynamic_cast<GeGoodsButton*>(container->GetGoodsButton()) : nullptr;
}

}  // namespace

bool AxIsNifPlaying(uint32_t window) {
  auto* nif = WindowAs<GeUINif>(window);
  return nif && nif->IsPlaying();
}

void AxAttachAnimationControl(uint32_t window, const char* effect) {
  GeUIEffectPlayer* player = GeUIEffectPlayer::Instance();
  GeWindow* w = GetUIWindowByHandle(window);
  if (player && w && effect) player->Attach(w, effect);
}

void AxDetachAnimationControl(uint32_t window) {
  GeUIEffectPlayer* player = GeUIEffectPlayer::Instance();
  if (GeWindow* w = GetUIWindowByHandle(window); player && w) player->Detach(w);
}

void AxPlayAnimationControl(uint32_t window, bool restart, bool relative) {
  if (GeUIEffectController* c = Controller(window)) c->Play(restart, relative ? 2 : 1);
}

void AxStopAnimationControl(uint32_t window) {
  if (GeUIEffectController* c = Controller(window)) c->Stop();
}

void AxPauseAnimationControl(uint32_t window) {
  if (GeUIEffectController* c = Controller(window)) c->Pause();
}

void AxSetAnimationPlayMode(uint32_t window, const char* mode) {
  // A null mode leaves the current mode as it was, unlike an unknown name, which is passed on.
  if (GeUIEffectController* c = Controller(window); c && mode) c->SetPlayMode(mode);
}

void AxSetAnimationControlSpeed(uint32_t window, float speed) {
  // NaN and infinities become 0 before they are stored; finite values, negative ones included, are
  // kept as given.
  if (GeUIEffectController* c = Controller(window)) c->speed = std::isfinite(speed) ? speed : 0.0f;
}

void AxSetAniCtlFreeTime(uint32_t window, float time) {
  if (GeUIEffectController* c = Controller(window)) c->freeTime = std::isfinite(time) ? time : 0.0f;
}

void AxSetAniCtlUseFreeTime(uint32_t window, bool on) {
  if (GeUIEffectController* c = Controller(window)) c->useFreeTime = on;
}

void AxSetAnimationControlGlobeSpeed(float speed) {
  if (GeUIEffectPlayer* player = GeUIEffectPlayer::Instance()) player->SetGlobalSpeed(speed);
}

void AxSetContainerPicked(uint32_t container, bool on) {
  if (GeGoodsButton* b = GoodsButtonOfContainer(container)) b->SetPickedFlag(on);
}

void AxSetContainerSetDragEnable(uint32_t container, bool on) {
  if (GeGoodsButton* b = GoodsButtonOfContainer(container)) b->SetDraggable(on);
}

// Only a running sweep counts: the ending fade (state 2) is out of cooldown already.
bool AxContainerIsInCD(uint32_t container) {
  GeWindow* w = GetUIWindowByHandle(container);
  // The overlay is looked up by its component name, so the handle may be of any window class, not
  // just a container. The cast then rejects a component of another type under that name.
  auto* cd = w ? dynamic_cast<AxUcCooldown*>(AxFindContainerComponent(w, AxUcCooldown::kName)) : nullptr;
  return cd && cd->GetSweep() && cd->GetSweep()->CooldownState == 1;
}

void AxSetProgressValue2(uint32_t window, uint32_t value, uint32_t max) {
  // Both numbers are converted before dividing, since integer division would drop the fraction: 30
  // of 120 gives 0.25, not 0. Nothing is clamped here, so 150 of 100 passes 1.5 to the bar.
  if (auto* bar = WindowAs<GeProgress>(window)) bar->SetProgress(max ? float(value) / float(max) : 0.0f);
}

int32_t AxGetBuffGegionTypeId(uint32_t window) {
  auto* region = WindowAs<GeBuffGegion>(window);
  return region ? static_cast<int32_t>(region->GetTypeId()) : 0;
}

uint32_t AxGetRdButtonCheckWindow(uint32_t window) {
  auto* radio = WindowAs<GeRadioButton>(window);
  // Any radio button of the group will do as the starting point; it need not be the checked one.
  GeRadioButton* checked = radio ? radio->FindCheckedInGroup() : nullptr;
  return checked ? checked->GetHandle() : 0;
}
