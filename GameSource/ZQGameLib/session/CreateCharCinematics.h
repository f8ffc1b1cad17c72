// The cinematics of the character selection and creation scene: a cinematic manager of the
// scene's own, the pack the scripts name ("AxGetCreateCharTable" under "Table", after a spell
// part when "AxCompatibleSpellTable" says so), and the registry of 64-bit ids under which the
// cinematics reach the scene's actors (interface kind 4).
#pragma once
#include <cstdint>
#include <map>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"

class GeActor;

class CreateCharCinematics {
public:
  static constexpr int32_t kInterfaceKind = 4;

  // The process-wide instance, made on first use.
  static CreateCharCinematics& Instance();

  // Nothing when loaded. A new manager replaces the old one; the pack is read when it opens
  // (loaded stays false otherwise) and the manager becomes the current one.
  void Load();
  // Every registration goes, the manager is released and the current one cleared.
  void Unload();
  // The named cinematic's layers preload (nothing for a name not in the pack).
  void Preload(const char* name);
  void Update(float seconds);
  // The running instances go.
  void ClearInstances();

  // The actor's new id (1 first, never reset); 0 when not loaded or the id is taken.
  uint64_t RegisterActor(GeActor* actor);
  GeActor* FindActor(uint64_t id) const;
  bool UnregisterActor(GeActor* actor);
  // A started instance of the named cinematic on a registered actor, or null.
  UCinematicDataInstance* Play(GeActor* actor, const char* name);
  // The actor's running instances stop.
  void StopActorCinematics(GeActor* actor);

  bool IsLoaded() const { return m_loaded; }
  UCinematicManager* GetManager() const { return m_manager; }
  size_t GetActorCount() const { return m_actors.size(); }
  // The id counter (the last id given).
  static uint64_t PeekIdCounter();

private:
  CreateCharCinematics() = default;
  uint64_t IdOf(GeActor* actor) const;

  struct Entry {
    uint64_t id = 0;
    GeActor* actor = nullptr;
  };
  std::map<uint64_t, Entry> m_actors;
  bool m_loaded = false;
  NiPointer<UCinematicManager> m_manager;
};

// Kind 4's interface: the actor interface over the actors registered here.
class CreateCharacterCmtInterface : public ActorCinematicInterface {
public:
  GeActor* FindActor(uint64_t id) override;
  static CinematicInterface* Create();
};
