#include "engine/entity/GeActorProxy.h"

#include <cmath>

#include "scenegraph/core/scene/NiNode.h"

GeActorProxyKfmImpl::GeActorProxyKfmImpl(NiActorManager* manager, GeActorKFMImpl* actor)
    : m_actor(actor), m_manager(manager), m_root(manager ? manager->GetNIFRoot() : nullptr) {}

GeActorProxyKfmImpl::~GeActorProxyKfmImpl() = default;

void GeActorProxyKfmImpl::Update(float time) {
  m_lastTime = time;
  if (m_manager) m_manager->Update(time);
  if (m_root) m_root->Update(time, true);
}

GeActorProxyRideKfmImpl::GeActorProxyRideKfmImpl(NiActorManager* ownManager, GeActorKFMImpl* actor,
                                                 NiActorManager* mountManager, int32_t initialId, float mountScale)
    : m_actor(actor),
      m_ownManager(ownManager),
      m_ownRoot(ownManager ? ownManager->GetNIFRoot() : nullptr),
      m_mountManager(mountManager),
      m_initialId(initialId),
      m_mountRoot(mountManager ? mountManager->GetNIFRoot() : nullptr),
      m_mountScale(mountScale) {}

GeActorProxyRideKfmImpl::~GeActorProxyRideKfmImpl() = default;

void GeActorProxyRideKfmImpl::Update(float time) {
  if (m_mountManager) m_mountManager->Update(time);
  if (m_ownManager) m_ownManager->Update(time);
  if (m_mountRoot) m_mountRoot->Update(time, true);
  if (m_ownRoot) m_ownRoot->Update(time, true);
}
