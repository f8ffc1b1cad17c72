#include "engine/graphics/GePostProcessGroup.h"

#include <algorithm>
#include <cstring>

namespace {

bool HasEffectClass(int32_t kind) {
  switch (kind) {
    case GePostProcessGroup::HDR:
    case GePostProcessGroup::SCREEN_BUMP:
    case GePostProcessGroup::FOG:
    case GePostProcessGroup::HIGHLIGHT:
    case GePostProcessGroup::BLUR:
    case GePostProcessGroup::COLORIZE_FLAT:
    case GePostProcessGroup::COLORIZE_SHADE:
    case GePostProcessGroup::SCREEN_BLACK:
    case GePostProcessGroup::IMAGE_MASK:
      return true;
    default:
      return false;
  }
}

}  // namespace

void GePostProcess::SetParameter(const char* name, const void* data, uint32_t bytes) {
  if (!name || (!data && bytes)) return;
  const auto* p = static_cast<const uint8_t*>(data);
  m_kParameters[name].assign(p, p + bytes);
}

bool GePostProcess::GetParameter(const char* name, void* data, uint32_t bytes) const {
  auto it = name ? m_kParameters.find(name) : m_kParameters.end();
  if (it == m_kParameters.end()) return false;
  const size_t n = std::min<size_t>(bytes, it->second.size());
  if (n) std::memcpy(data, it->second.data(), n);
  return true;
}

GePostProcessGroupImpl::~GePostProcessGroupImpl() {
  for (GePostProcess* effect : m_kEffects) delete effect;
  m_kEffects.clear();
}

GePostProcess* GePostProcessGroupImpl::AddEffect(int32_t kind) {
  if (GePostProcess* found = FindEffect(kind)) return found;
  if (!HasEffectClass(kind)) return nullptr;
  auto* effect = new GePostProcess(kind);
  m_kEffects.push_back(effect);
  return effect;
}

void GePostProcessGroupImpl::RemoveEffect(int32_t kind) {
  GePostProcess* effect = FindEffect(kind);
  if (!effect) return;
  m_kEffects.erase(std::remove(m_kEffects.begin(), m_kEffects.end(), effect), m_kEffects.end());
  if (m_pkFirstEffect == effect) m_pkFirstEffect = nullptr;
  delete effect;
}

void GePostProcessGroupImpl::SetEffectEnabled(int32_t kind, bool on) {
  if (GePostProcess* effect = FindEffect(kind)) effect->SetEnabled(on);
}

bool GePostProcessGroupImpl::IsEffectEnabled(int32_t kind) const {
  const GePostProcess* effect = FindEffect(kind);
  return effect && effect->IsEnabled();
}

GePostProcess* GePostProcessGroupImpl::FindEffect(int32_t kind) const {
  for (GePostProcess* effect : m_kEffects) {
    if (effect->GetKind() == kind) return effect;
  }
  return nullptr;
}

GePostProcess* GePostProcessGroupImpl::FirstEnabledEffect() {
  for (m_uiRunning = 0; m_uiRunning < m_kEffects.size(); ++m_uiRunning) {
    if (m_kEffects[m_uiRunning]->IsEnabled()) return m_kEffects[m_uiRunning];
  }
  return nullptr;
}

GePostProcess* GePostProcessGroupImpl::NextEnabledEffect() {
  if (m_uiRunning >= m_kEffects.size()) return nullptr;
  for (++m_uiRunning; m_uiRunning < m_kEffects.size(); ++m_uiRunning) {
    if (m_kEffects[m_uiRunning]->IsEnabled()) return m_kEffects[m_uiRunning];
  }
  return nullptr;
}

void GePostProcessGroupImpl::BeginScene() {
  m_pkFirstEffect = nullptr;
  if (!m_bEnabled || m_kEffects.empty()) return;
  m_pkFirstEffect = FirstEnabledEffect();
}

void GePostProcessGroupImpl::Render(float) {}
