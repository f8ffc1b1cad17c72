// The characters around the script world's player (ScriptTestWorld's ids): the player, the
// ferryman NPC of look 1 standing 500 north, the other player, and a client man of look 7 whose id
// is its client id, each in its manager. It is the world state while it lives (one at a time);
// characters are scene-graph objects, so the engine runs meanwhile (niftest::NifEngineTest).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "tests/support/ScriptTestWorld.h"

namespace scriptworld {

constexpr uint32_t kFerryLook = 1, kClientManLook = 7;

struct ScriptTestUnits : MainWorldState {
  ScriptTestUnits() {
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_clientMen = new ManMng("client");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kSelf);
    other = Add(m_players, kObjManOther, kOther);
    ferryman = Add(m_npcs, kObjManNPC, kNpc);
    ferryman->SetAppearanceId(kFerryLook);
    ferryman->SetPosition(GePoint3{0.0f, 500.0f, 0.0f});
    client = static_cast<ClientMan*>(m_objects->Create(kObjClientMan));
    client->SetId(client->GetHandle());
    client->SetAppearanceId(kClientManLook);
    m_clientMen->Add(client);
  }
  Unit* Add(ManMng* manager, int32_t type, uint64_t id) {
    auto* unit = static_cast<Unit*>(m_objects->Create(type));
    unit->SetId(id);
    manager->Add(unit);
    return unit;
  }
  Unit* other = nullptr;
  Unit* ferryman = nullptr;
  ClientMan* client = nullptr;
};

}  // namespace scriptworld
