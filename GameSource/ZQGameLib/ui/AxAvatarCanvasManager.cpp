/*
 * Keeps canvases in a map keyed by window name and turns calls by name into calls on the canvas
 * found there. The map owns the canvases, so replacing, destroying or releasing an entry deletes
 * the canvas, and a pointer from Find is good only until then. General settings go through Find,
 * while those of one kind go through FindAs, whose cast gives null for another kind. Create has to
 * come first, and the canvas then stays disabled until SetEnabled turns it on.
 */
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"

#include <cmath>

AxAvatarCanvasBase* AxAvatarCanvasManager::Find(const char* name) const {
  // A null name is treated as an unknown one, since building the std::string key from null would
  // be undefined.
  auto it = name ? m_canvases.find(name) : m_canvases.end();
  return it == m_canvases.end() ? nullptr : it->second.get();
}

void AxAvatarCanvasManager::Create(const char* name, int32_t, const char* distanceProperty, const char* heightProperty,
                                   const char* rotationProperty, uint32_t expectedHandle, int32_t animation,
                                   bool player) {
  if (!name) return;
  // The old canvas goes before the new one is made, so two canvases of one name never exist
  // together. Its settings and enabled state go with it.
  m_canvases.erase(name);
  std::unique_ptr<AxAvatarCanvasBase> canvas;
  if (player)
    canvas = std::make_unique<AxPlayerAvatarCanvas>();
  else
    canvas = std::make_unique<AxAppAvatarCanvas>();
  // Taken before the move, which leaves the local pointer null; the object itself stays where it
  // is.
  AxAvatarCanvasBase* made = canvas.get();
  m_canvases[name] = std::move(canvas);
  made->Attach(name, distanceProperty, heightProperty, rotationProperty, expectedHandle, animation);
  made->SetEnabled(false);
}

void AxAvatarCanvasManager::Destroy(const char* name) {
  if (name) m_canvases.erase(name);
}

void AxAvatarCanvasManager::SetManAvatar(const char* name, const AxAppearanceDesc& desc,
                                         const GeFigureInfoData* figure) {
  // A player canvas passes this cast too, as its class derives from AxManAvatarCanvas.
  if (auto* canvas = FindAs<AxManAvatarCanvas>(name)) canvas->SetAvatar(desc, figure);
}

void AxAvatarCanvasManager::SetAppearance(const char* name, uint32_t appearanceId, float targetSize,
                                          int32_t rotation) {
  if (auto* canvas = FindAs<AxAppAvatarCanvas>(name)) canvas->SetAppearance(appearanceId, targetSize, rotation);
}

void AxAvatarCanvasManager::SetPlayerUnit(const char* name, uint64_t unitId) {
  if (auto* canvas = FindAs<AxPlayerAvatarCanvas>(name)) canvas->SetUnit(unitId);
}

void AxAvatarCanvasManager::SetPlayerAppearance(const char* name, const AxAppearanceDesc& desc) {
  if (auto* canvas = FindAs<AxPlayerAvatarCanvas>(name)) canvas->SetAppearanceDesc(desc);
}

void AxAvatarCanvasManager::ResetPlayer(const char* name) {
  if (auto* canvas = FindAs<AxPlayerAvatarCanvas>(name)) canvas->Reset();
}

bool AxAvatarCanvasManager::ChangePart(const char* name, int32_t value) {
  auto* canvas = FindAs<AxPlayerAvatarCanvas>(name);
  // False covers a missing canvas, one of another kind and a change the canvas turned down alike.
  return canvas && canvas->ChangePart(value);
}

bool AxAvatarCanvasManager::ChangeHorse(const char* name, uint32_t mountId) {
  auto* canvas = FindAs<AxPlayerAvatarCanvas>(name);
  return canvas && canvas->ChangeHorse(mountId);
}

void AxAvatarCanvasManager::SetEnabled(const char* name, bool on) {
  if (AxAvatarCanvasBase* canvas = Find(name)) canvas->SetEnabled(on);
}

bool AxAvatarCanvasManager::IsShown(const char* name) const {
  const AxAvatarCanvasBase* canvas = Find(name);
  return canvas && canvas->IsShown();
}

void AxAvatarCanvasManager::SetTurnLeft(const char* name, bool on) {
  if (AxAvatarCanvasBase* canvas = Find(name)) canvas->SetTurnLeft(on);
}

void AxAvatarCanvasManager::SetTurnRight(const char* name, bool on) {
  if (AxAvatarCanvasBase* canvas = Find(name)) canvas->SetTurnRight(on);
}

void AxAvatarCanvasManager::SetDistance(const char* name, int32_t value) {
  if (AxAvatarCanvasBase* canvas = Find(name)) canvas->SetDistance(value);
}

void AxAvatarCanvasManager::SetHeight(const char* name, int32_t value) {
  if (AxAvatarCanvasBase* canvas = Find(name)) canvas->SetHeight(value);
}

void AxAvatarCanvasManager::SetPitch(const char* name, float degrees) {
  // An infinite or NaN angle is dropped and the last pitch stays; 90 degrees is stored as about
  // 1.57 radians.
  if (!std::isfinite(degrees)) return;
  if (AxAvatarCanvasBase* canvas = Find(name)) canvas->SetPitchDegrees(degrees);
}

int32_t AxAvatarCanvasManager::GetRotation(const char* name) const {
  const AxAvatarCanvasBase* canvas = Find(name);
  return canvas ? canvas->GetRotation() : 0;
}

void AxAvatarCanvasManager::SetShowShadow(const char* name, bool on) {
  if (AxAvatarCanvasBase* canvas = Find(name)) canvas->SetShowShadow(on);
}

void AxAvatarCanvasManager::UpdateAll(float seconds) {
  // A NaN step would stick in any timer it was added to, so such a frame is skipped for all
  // canvases.
  if (!std::isfinite(seconds)) return;
  for (auto& entry : m_canvases) entry.second->Update(seconds);
}

int32_t AxAvatarCanvasManager::CountInState(int32_t state) const {
  int32_t count = 0;
  for (const auto& entry : m_canvases)
    if (entry.second->GetState() == state) ++count;
  return count;
}
