// Entity module: creates every actor and effect from its description, keeps a handle for
// every live actor (load tasks ask by handle whether their actor still lives) and owns the
// asset factory through which entities get their textures and models.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/entity/GeEntity.h"
#include "engine/util/TSingleton.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class GeAssetFactory;
class NiTexture;
class NiPixelData;
class NiActorManager;

// Actors by handle. Handles start at 10001 and are never reused; slots are.
class ActorInfoMgr {
public:
  // The new handle; 0 for a null actor (not registered).
  uint32_t Register(GeActor* actor);
  void Unregister(GeActor* actor);
  GeActor* Find(uint32_t handle) const;
  uint32_t GetHandle(const GeActor* actor) const;
  bool HasHandle(uint32_t handle) const { return m_byHandle.count(handle) != 0; }
  size_t GetSlotCount() const { return m_slots.size(); }
  size_t GetActorCount() const { return m_byActor.size(); }
  // Deletes every actor still registered; the count deleted.
  uint32_t DeleteAll();

private:
  struct Slot {
    GeActor* actor = nullptr;
    uint32_t handle = 0;
    uint8_t inUse = 0;
  };
  std::vector<Slot> m_slots;
  std::map<const GeActor*, size_t> m_byActor;
  std::map<uint32_t, size_t> m_byHandle;
  uint32_t m_nextHandle = 10001;
};

// Process-wide statistics; the visible counts are reset by the scene every frame.
extern int32_t TotalActorCount;
extern int32_t TotalEffectCount;
extern int32_t VisibleActorCount;
extern int32_t VisibleEffectCount;

class GeEntityModule {
public:
  virtual ~GeEntityModule() = default;
  // Makes the module's asset factory through the factory module.
  virtual bool Init() = 0;
  // Null for an unknown kind or a failed initialisation; priorities above 1 keep 1.
  virtual GeActor* CreateActor(const GeActor::Desc& desc, uint8_t async, uint8_t priority) = 0;
  // Empty for a kind without a class or a failed load.
  virtual GeEntityPtr CreateEffect(const GeEffect::Desc& desc, uint8_t async) = 0;
  virtual NiPointer<NiTexture> GetTexture(const char* path) = 0;
  virtual bool HasHandle(uint32_t handle) = 0;
  virtual bool IsActorAlive(const GeActor* actor) = 0;
  virtual NiPointer<NiAVObject> LoadModel(const char* path) = 0;
  virtual GeActor* GetActorByHandle(uint32_t handle) = 0;
  virtual uint32_t GetActorHandle(const GeActor* actor) = 0;

  // Forwarded to the asset factory; null without one.
  NiPointer<NiPixelData> GetPixelData(const char* path);
  NiPointer<NiAVObject> CloneModel(const char* path);
  NiPointer<NiActorManager> CreateActorManager(const char* kfmPath, const char* secondPath);

  GeAssetFactory* GetAssetFactory() const { return m_factory; }
  ActorInfoMgr& GetActorInfo() { return m_actors; }

protected:
  GeAssetFactory* m_factory = nullptr;
  ActorInfoMgr m_actors;
  NiInternedString m_effectLODName{"EffectLODLevel"};
};

class GeEntityModuleImpl : public GeEntityModule, public TSingleton<GeEntityModuleImpl> {
public:
  // Load tasks reach this module, its actors and its asset factory: the loader is shut down
  // (no new task, the running one waited for, completed ones finished or dropped) while the
  // module is still found, then the module is deleted.
  static void DestroyInstance();
  ~GeEntityModuleImpl() override;
  bool Init() override;
  GeActor* CreateActor(const GeActor::Desc& desc, uint8_t async, uint8_t priority) override;
  GeEntityPtr CreateEffect(const GeEffect::Desc& desc, uint8_t async) override;
  NiPointer<NiTexture> GetTexture(const char* path) override;
  bool HasHandle(uint32_t handle) override { return m_actors.HasHandle(handle); }
  bool IsActorAlive(const GeActor* actor) override;
  NiPointer<NiAVObject> LoadModel(const char* path) override;
  GeActor* GetActorByHandle(uint32_t handle) override { return m_actors.Find(handle); }
  uint32_t GetActorHandle(const GeActor* actor) override { return m_actors.GetHandle(actor); }

  // The statistics lines of the scene's debug overlay.
  std::vector<std::string> StatisticsText() const;
  static constexpr const char* kOverlayTitle = "Entity Module";
};
GeEntityModule* GetGeEntityModule();

// The class of each kind: filled by the actor and effect kinds as they are built.
using GeActorMaker = GeActor* (*)();
using GeEffectMaker = GeEffect* (*)();
// The static NIF actor (kind 0).
GeActor* CreateNifActor();
// The animated KFM actor (kind 1).
GeActor* CreateKfmActor();
// The terrain decal (effect kind 2) and the direct decal (3).
GeEffect* CreateDecalEffect();
GeEffect* CreateDirectDecalEffect();
// The model effect (kind 0), the ground mark (1), the weapon (4) and the animated weapon (5).
GeEffect* CreateNifEffect();
GeEffect* CreateMarkEffect();
GeEffect* CreateWeaponEffect();
GeEffect* CreateKfmWeaponEffect();
// The curve beam (6), the particle streaks (7), the path beam (9) and the texts on the effect's own
// model (10) and on the target's model (11).
GeEffect* CreateChainwaveEffect();
GeEffect* CreateParticleEffect();
GeEffect* CreateNifChainwaveEffect();
GeEffect* CreateNifDrawTextEffect();
GeEffect* CreateReplaceTextTextureEffect();
struct GeEntityKindRows {
  GeActorMaker actors[2] = {&CreateNifActor, &CreateKfmActor};
  GeEffectMaker effects[12] = {&CreateNifEffect,         &CreateMarkEffect,        &CreateDecalEffect,
                               &CreateDirectDecalEffect, &CreateWeaponEffect,      &CreateKfmWeaponEffect,
                               &CreateChainwaveEffect,   &CreateParticleEffect,    nullptr,
                               &CreateNifChainwaveEffect, &CreateNifDrawTextEffect, &CreateReplaceTextTextureEffect};
};
GeEntityKindRows& EntityKindRows();
