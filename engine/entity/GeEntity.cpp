/*
 * Keeps the process-wide hooks through which entities reach the scene and shading code, does the
 * end-of-life accounting for actors and effects, and picks an actor record from a file extension.
 * The hooks are plain globals, so setting one replaces the previous one for all entities.
 */
#include "engine/entity/GeEntity.h"

#include <cctype>

#include "engine/entity/GeEntityModule.h"

bool CullActorEffect = false;

GeActor::GeActor() = default;

namespace {
GeActorGoneHook g_actorGoneHook = nullptr;
GeEntitySceneHooks g_sceneHooks;
GeStaticLightShaderHook g_staticLightShaderHook = nullptr;
}  // namespace

void SetActorGoneHook(GeActorGoneHook hook) { g_actorGoneHook = hook; }
void SetEntitySceneHooks(const GeEntitySceneHooks& hooks) { g_sceneHooks = hooks; }
const GeEntitySceneHooks& GetEntitySceneHooks() { return g_sceneHooks; }
void SetStaticLightShaderHook(GeStaticLightShaderHook hook) { g_staticLightShaderHook = hook; }
GeStaticLightShaderHook GetStaticLightShaderHook() { return g_staticLightShaderHook; }

GeActor::~GeActor() { NotifyGone(); }

// The flag is set before anything else, so a second call returns at once and the count drops once
// per actor. Peek may give null, in which case there is no handle to unregister.
void GeActor::NotifyGone() {
  if (m_goneNotified) return;
  m_goneNotified = 1;
  if (g_actorGoneHook) g_actorGoneHook(this);
  --TotalActorCount;
  if (GeEntityModuleImpl* module = GeEntityModuleImpl::Peek()) module->GetActorInfo().Unregister(this);
}

GeEffect::GeEffect() = default;
GeEffect::~GeEffect() {
  if (m_counted) --TotalEffectCount;
}

void GeEffect::AttachEffect(const GeEntityPtr&) {}
void GeEffect::DetachEffect(const GeEntityPtr&) {}

std::unique_ptr<GeActor::Desc> MakeActorDescFromFileName(const std::string& fileName) {
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos) return nullptr;
  std::string ext = fileName.substr(dot + 1);
  // The cast matters for non-ASCII bytes: tolower is undefined for negative char values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "nif") {
    auto desc = std::make_unique<GeActor::NifDesc>();
    desc->modelFile = fileName;
    return desc;
  }
  if (ext == "kfm") {
    auto desc = std::make_unique<GeActor::KfmDesc>();
    desc->kfmFile = fileName;
    return desc;
  }
  return nullptr;
}
