#include "engine/entity/GeActorKFMImpl.h"

#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeEffectShadow.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/entity/GeModelShading.h"
#include "engine/entity/GeModelShading.h"
#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/core/scene/NiNode.h"

GeActorKFMImpl::GeActorKFMImpl() : m_spray(new GeEffectSprayImpl) { m_shadow = new GeEffectShadowImpl; }

GeActorKFMImpl::~GeActorKFMImpl() {
  NotifyGone();
  m_proxy = nullptr;
  if (m_spray && m_spray->GetTarget() == this) m_spray->SetTarget(nullptr);
  m_spray.Release();
}

void GeActorKFMImpl::OnModelReady(NiActorManager* manager) {
  if (!manager) return;
  m_flags |= FLAG_MODEL_READY;
  InstallProxy(new GeActorProxyKfmImpl(manager, this));
  NiAVObject* root = m_proxy->GetPlayingRoot();
  if (root) {
    root->UpdateEffects();
    root->UpdateProperties();
    ApplyActorDefaultMaterial(root, ActorMaterialColours().actor);
  }
  m_proxy->Update(m_time);
  m_proxy->SetRideVariant(m_rideVariant);
  if (root) AssignModelShaders(root, 0, 0, 0, 0);
  if (NiNode* model = GetModelRoot()) CollectCollisionSpheres(model, nullptr);
  m_loadState = 2;
}

void GeActorKFMImpl::InstallProxy(GeActorProxy* proxy) {
  GeActorProxyPtr keep(proxy);
  m_proxy = proxy;
  NiAVObject* root = proxy ? proxy->GetPlayingRoot() : nullptr;
  if (root) root->UpdateProperties();
  m_transform->MarkDirty();
  m_transform->Update(0.0f);
  m_colour->MarkDirty();
  m_colour->Update(0.0f);
  m_shaderEffect->Update(0.0f);
  if (root) {
    root->Update(m_time, true);
    root->UpdateEffects();
    root->UpdateProperties();
  }
  if (proxy) proxy->SetRideVariant(m_rideVariant);
}

void GeActorKFMImpl::InitShadow() {
  auto* shadow = dynamic_cast<GeEffectShadowImpl*>(m_shadow.Get());
  if (!shadow || shadow->IsLoaded()) return;
  if (!shadow->Load(GeEffect::NifDesc{}, true)) return;
  shadow->SetTarget(this);
  shadow->SetTargetNodeName("root");
}

void GeActorKFMImpl::InitSpray() {
  auto* spray = dynamic_cast<GeEffectSprayImpl*>(m_spray.Get());
  if (!spray || spray->IsLoaded()) return;
  if (spray->Load(GeEffect::NifDesc{}, true)) AddAttachedEffect(m_spray);
}

NiNode* GeActorKFMImpl::GetModelRoot() const {
  return m_proxy ? NiDynamicCast<NiNode>(m_proxy->GetPlayingRoot()) : nullptr;
}

NiNode* GeActorKFMImpl::GetAnimatedRoot() const {
  return m_proxy ? NiDynamicCast<NiNode>(m_proxy->GetOwnRoot()) : nullptr;
}

NiNode* GeActorKFMImpl::GetMountRoot() const {
  return m_proxy && m_proxy->GetProxyKind() == 1 ? NiDynamicCast<NiNode>(m_proxy->GetPlayingRoot()) : nullptr;
}

void GeActorKFMImpl::GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const {
  first = m_proxy ? m_proxy->GetOwnRoot() : nullptr;
  second = m_proxy && m_proxy->GetProxyKind() == 1 ? m_proxy->GetPlayingRoot() : nullptr;
}

void GeActorKFMImpl::SetRiderRequest(const std::string& model, const std::string& second, const std::string& third,
                                     int32_t param, float mountScale) {
  m_riderModel = model;
  m_riderSecondFile = second;
  m_riderThirdFile = third;
  m_riderParam = param;
  m_mountScale = mountScale;
}

void GeActorKFMImpl::SetShadowEnabled(bool enabled) {
  if (auto* shadow = dynamic_cast<GeEffectShadowImpl*>(m_shadow.Get())) shadow->SetEnabled(enabled);
}

bool GeActorKFMImpl::IsShadowEnabled() const {
  const auto* shadow = dynamic_cast<const GeEffectShadowImpl*>(m_shadow.Get());
  return shadow && shadow->IsEnabled();
}

void GeActorKFMImpl::SetShadowForced(bool forced) {
  if (auto* shadow = dynamic_cast<GeEffectShadowImpl*>(m_shadow.Get())) shadow->SetForced(forced);
}

bool GeActorKFMImpl::IsShadowForced() const {
  const auto* shadow = dynamic_cast<const GeEffectShadowImpl*>(m_shadow.Get());
  return shadow && shadow->IsForced();
}
