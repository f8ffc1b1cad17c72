/*
 * Gives the instance manager its access to the running world: entities, cinematics, relations,
 * interface strings and display mode notices. The world, player and tables are looked up afresh on
 * each call, and a missing one yields null, false or 0. The one piece of state kept between calls
 * is the forwarder that WatchDisplayMode attaches. Installing hands out a pointer to a single
 * static object, and uninstalling must detach the forwarder before the pointers are withdrawn.
 */
#include "GameSource/ZQGameLib/session/InstanceWorldServices.h"

#include <limits>

#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"

namespace {

// Observable 20's notices handed to the instance manager's observer.
class DisplayModeForwarder : public AxIObserver {
public:
  // Holds a counted reference, so the observer stays alive as long as this forwarder does.
  explicit DisplayModeForwarder(AxInstanceResChangeObserver* target) : m_target(target) {}
  void OnChanged() override {
    if (m_target) m_target->OnNotify();
  }
  AxInstanceResChangeObserver* Target() const { return m_target; }

private:
  NiPointer<AxInstanceResChangeObserver> m_target;
};

class WorldInstanceServices : public AxInstanceWorld {
public:
  uint32_t GetCurrentMapId() override { return LogicMapId(); }
  bool HasMainPlayer() override { return GetMainPlayer() != nullptr; }
  bool HasEntity(uint64_t entityId) override { return entityId != 0 && FindEntityById(entityId) != nullptr; }
  // The instances hold the played cinematics as reference objects (quests sit beside spells).
  NiPointer<NiRefObject> PlayOnEntity(uint64_t entityId, const char* file) override {
    Unit* entity = entityId ? FindEntityById(entityId) : nullptr;
    return entity && file ? NiPointer<NiRefObject>(entity->PlayCinematic(file, 0)) : nullptr;
  }
  NiPointer<NiRefObject> PlayOnMainPlayer(const char* file) override {
    ManPlayer* player = GetMainPlayer();
    return player && file ? NiPointer<NiRefObject>(player->PlayCinematic(file, 0)) : nullptr;
  }
  void StopEffect(NiRefObject* instance) override {
    // The cast is unchecked: pass only an instance that PlayOnEntity or PlayOnMainPlayer returned.
    if (instance) static_cast<UCinematicDataInstance*>(instance)->Stop();
  }
  int32_t GetRelation(uint64_t entityId) override {
    const GameSkillTest* test = GetCurrentSkillTest();
    return test ? test->GetRelation(entityId) : 0;
  }
  // Flies from the source to the NPC nearest to the main player; distance is not measured from the
  // source. True means that a target was found and the effect was requested.
  bool PlaySoulFlight(uint64_t sourceId, int32_t npcTypeId, float speed) override {
    ManPlayer* player = GetMainPlayer();
    MainWorldState* world = MainWorldState::Instance();
    ManMng* npcs = world ? world->GetNpcManager() : nullptr;
    if (!player || !npcs || !FindUnitById(sourceId)) return false;
    const GePoint3 at = player->GetPosition();
    uint64_t nearest = 0;
    double best = std::numeric_limits<double>::max();
    for (const uint64_t id : npcs->GetIdList()) {
      const Unit* npc = FindNpcById(id);
      // An npcTypeId of 0 or less accepts every type.
      if (!npc || (npcTypeId > 0 && npc->GetTypeId() != npcTypeId)) continue;
      const GePoint3 p = npc->GetPosition();
      const double dx = double(p.x) - at.x, dy = double(p.y) - at.y, dz = double(p.z) - at.z;
      // Squared distances order the same way as real ones, so no root is taken: offsets (3, 4, 0)
      // give 25 and win over (0, 6, 0) with 36. On a tie the earlier ID in the list stays.
      const double d = dx * dx + dy * dy + dz * dz;
      if (d < best) best = d, nearest = id;
    }
    if (!nearest) return false;
    ::PlaySoulFlight(sourceId, nearest, speed, 0, nullptr, "soul_fly_00.cmt");
    return true;
  }
  void RefreshQuestTrace() override {
    if (ZQQuestUIManager* ui = GetQuestUIManager()) ui->RefreshTraceText();
  }
  void WatchDisplayMode(AxInstanceResChangeObserver* observer, bool attach) override {
    if (attach) {
      // At most one forwarder is attached. The old one must be detached before the pointer is
      // overwritten, or it could no longer be reached to detach it.
      Forget();
      m_forwarder = new DisplayModeForwarder(observer);
      AxObservableProxy(AxInstanceManager::kDisplayModeObservable).Attach(m_forwarder);
    } else if (m_forwarder && m_forwarder->Target() == observer) {
      // Only the observer being watched can end the watch, so a late detach from an earlier one
      // leaves its successor attached.
      Forget();
    }
  }
  // The forwarder detached and dropped (a new manager, or the world ends).
  void Forget() {
    // Makes repeated calls harmless, as on uninstalling when nothing was watched. Detach comes
    // before the reset because it needs the pointer.
    if (!m_forwarder) return;
    AxObservableProxy(AxInstanceManager::kDisplayModeObservable).Detach(m_forwarder);
    m_forwarder = nullptr;
  }
  const char* GetUIString(int32_t index) override {
    const std::vector<std::string>* table = GetUIStringTable();
    // The text belongs to the table, so the pointer holds only while that entry is unchanged. An
    // index outside the table gives null, not a placeholder text.
    return table && index >= 0 && size_t(index) < table->size() ? (*table)[size_t(index)].c_str() : nullptr;
  }

private:
  NiPointer<DisplayModeForwarder> m_forwarder;
};

WorldInstanceServices g_worldInstanceServices;

// Installed as a function rather than a stored pointer, so a replaced world gives its own manager
// and no world gives null.
AxInstanceManager* WorldInstanceManager() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetInstanceManager() : nullptr;
}

}  // namespace

void InstallInstanceWorldServices() {
  SetInstanceWorld(&g_worldInstanceServices);
  SetInstanceManagerSource(&WorldInstanceManager);
}

// Undoes the installation in reverse order, after the forwarder has let go of its observer.
void UninstallInstanceWorldServices() {
  g_worldInstanceServices.Forget();
  SetInstanceManagerSource(nullptr);
  SetInstanceWorld(nullptr);
}
