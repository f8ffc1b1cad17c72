/*
 * Flies a small sprite around a unit and steers it anew on each update. LittleSpriteMng creates
 * the sprite through the unit object manager, Init loads its model, and the manager's Update then
 * steps it. A step picks one of three motions: Return while m_return is set, Arc near the anchor,
 * Chase farther away. The anchor floats above the owner's target, or above the owner when there is
 * no target unit. The manager's map holds plain pointers, and the objects themselves are removed
 * by handle through the object manager.
 */
#include <cmath>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Companions.h"
#include "GameSource/ZQGameLib/units/MeshLoader.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/scene/GeSceneModule.h"
#include "platform/win32/wincrt.h"

AX_IMPLEMENT_CLASS(LittleSprite, AxLogicObject)

namespace {

// Yields 0 to 1 with both ends included, given a rand() that tops out at 32767 as in the Windows C
// runtime.
float SpriteRandom() { return float(rand()) / 32767.0f; }

GePoint3 SpriteAdd(const GePoint3& a, const GePoint3& b) { return GePoint3{a.x + b.x, a.y + b.y, a.z + b.z}; }
GePoint3 SpriteSub(const GePoint3& a, const GePoint3& b) { return GePoint3{a.x - b.x, a.y - b.y, a.z - b.z}; }
GePoint3 SpriteScale(const GePoint3& a, float s) { return GePoint3{a.x * s, a.y * s, a.z * s}; }

// The handle must still resolve to this very sprite, so a handle that now belongs to another
// object removes nothing.
void DropSprite(LittleSprite* sprite) {
  AxObjectManager* objects = GetUnitObjectManager();
  if (sprite && objects && sprite->GetHandle() != 0 && objects->Find(sprite->GetHandle()) == sprite)
    objects->Remove(sprite->GetHandle());
}

}  // namespace

// ---- LittleSprite

LittleSprite::LittleSprite() : AxLogicObject(kObjLittleSprite) { SetLoader(new NormalLoader); }

LittleSprite::~LittleSprite() {
  GeActor* actor = m_actor;
  if (!actor) return;
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  // The actor leaves the scene map before it is deleted, so the map is not left with a pointer to
  // it.
  if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->RemoveActor(actor);
  actor->SetVisible(false);
  SetActor(nullptr);
  delete actor;
}

Unit* LittleSprite::FindOwner() const {
  AxObjectManager* objects = GetUnitObjectManager();
  AxLogicObject* object = objects && m_ownerId ? objects->FindById(m_ownerId) : nullptr;
  return IsKindOf(object, Unit::kClassDesc) ? static_cast<Unit*>(object) : nullptr;
}

// Fails for an active sprite, an id that is not a unit's, a missing look or a model that does not
// load. Create drops the sprite on failure, so m_active is set only after the model is in place.
bool LittleSprite::Init(uint64_t ownerId) {
  if (m_active) return false;
  m_ownerId = ownerId;
  if (!FindOwner()) return false;
  const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
  const tagnpc_appearance_config* look = looks ? looks->FindRow(kLookId) : nullptr;
  const char* name = look ? look->modelName.Get() : nullptr;
  if (!name || !*name) return false;
  const std::string path = std::string(kCompanionModelFolder) + name + ".kfm";
  if (!StaysInFolder(path)) return false;
  MeshLoader* loader = GetLoader();
  // The model is needed on return: m_actor is tested right after Load, and the lines below use it
  // without another check.
  if (!loader || !loader->Load(new NormalLoader::Params(path.c_str(), false), false) || !m_actor) return false;
  // Not a unit: a click through it reaches the ground or the NPC behind.
  m_actor->m_pickable = 0;
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->AddActor(m_actor);
  m_active = true;
  m_actor->SetVisible(true);
  m_visible = true;
  PlaySequence(kSeqStart, SpriteRandom() * 5.0f);
  m_placed = false;
  return true;
}

void LittleSprite::PlaySequence(int32_t sequence, float speed) {
  if (!m_active || !m_actor || sequence == m_sequence) return;
  // The sprite keeps no sequence events of its own: hooking them only marks the first use.
  m_eventsHooked = true;
  m_sequence = sequence;
  if (sequence == 100) m_actor->SetSequence(sequence, speed);
  else m_actor->SetSecondarySequence(sequence, speed);
}

void LittleSprite::MoveTo(const GePoint3& point) { m_actor->SetPosition(point); }

void LittleSprite::PlaceAgain() {
  Unit* owner = FindOwner();
  if (!m_active || !m_actor || !owner) return;
  MoveTo(SpriteAdd(owner->GetPosition(), GePoint3{kPlaceX, 0.0f, 0.0f}));
  m_placed = true;
  m_actor->SetVisible(true);
  m_visible = true;
}

// A damped pull toward a point up to 100 units beside the anchor on each axis. Stiffness and
// offset are drawn afresh on the first chase and whenever an arc was interrupted, and are
// otherwise kept so the path stays steady.
void LittleSprite::Chase(const GePoint3& anchor, float seconds) {
  if (m_arcRunning || !m_chased) {
    m_chased = true;
    m_stiffness = 5.0f + 30.0f * SpriteRandom();
    const float r1 = SpriteRandom(), r2 = SpriteRandom(), r3 = SpriteRandom();
    m_offset = GePoint3{100.0f * r1, 100.0f * r2, 100.0f * r3};
    m_arcRunning = false;
  }
  const GePoint3 at = m_actor->GetPosition();
  GePoint3 g = SpriteSub(SpriteAdd(anchor, m_offset), at);
  const float distance = g.Unitize();
  // The pull aims for a gap of 40 units: closer than that the first term turns negative and pushes
  // the sprite back. With distance 140, stiffness 20, speed 0 and a step of 0.02 s, the speed
  // becomes 40 and the move 0.8 units.
  m_speed = ((distance - 40.0f) * m_stiffness - 0.5f * m_speed) * seconds;
  MoveTo(SpriteAdd(at, SpriteScale(g, m_speed * seconds)));
}

// Lays a cubic Bezier curve from the sprite's place around one side of the anchor to the far side.
// With u = (1,0,0), w is (0,-1,0), so the inner points lie toward (1,-1) and (-1,-1) and the end
// toward (-1,0), each with its own random radius and lift.
void LittleSprite::BuildArc(const GePoint3& anchor, const GePoint3& from) {
  m_arcClock = 0.0f;
  m_arcLength = 5.0f + 20.0f * SpriteRandom();
  m_arc[0] = from;
  GePoint3 u = SpriteSub(from, anchor);
  u.z = 0.0f;
  // A sprite straight above or below the anchor has no horizontal direction, so the x axis stands
  // in for it. The negated test also catches a NaN length.
  if (!(u.Unitize() > 1e-6f)) u = GePoint3{1.0f, 0.0f, 0.0f};
  const float k1 = 1.0f + 0.5f * SpriteRandom(), k2 = 1.0f + 0.5f * SpriteRandom(), k3 = 1.0f + 0.5f * SpriteRandom();
  const GePoint3 w{u.y, -u.x, 0.0f};
  m_arc[3] = SpriteSub(anchor, SpriteScale(u, kArcRadius * k1));
  m_arc[1] = SpriteAdd(anchor, SpriteScale(SpriteAdd(u, w), kArcRadius * k2));
  m_arc[2] = SpriteAdd(anchor, SpriteScale(SpriteSub(w, u), kArcRadius * k3));
  m_arc[3].z += 300.0f * SpriteRandom();
  m_arc[1].z += 300.0f * SpriteRandom();
  m_arc[2].z += 300.0f * SpriteRandom();
}

void LittleSprite::Arc(const GePoint3& anchor, float seconds) {
  if (!m_arcRunning) {
    BuildArc(anchor, m_actor->GetPosition());
    m_arcRunning = true;
  }
  m_arcClock += seconds;
  // A finished curve is followed at once by a new one from the current position. BuildArc resets
  // the clock, so this step evaluates t = 0 and stays at the start.
  if (m_arcClock > m_arcLength) BuildArc(anchor, m_actor->GetPosition());
  const float t = m_arcLength > 0.0f ? m_arcClock / m_arcLength : 1.0f;
  const float s = 1.0f - t;
  // Bernstein weights, which sum to 1: t = 0.5 gives 0.125, 0.375, 0.375 and 0.125.
  const float b0 = s * s * s, b1 = 3.0f * s * s * t, b2 = 3.0f * s * t * t, b3 = t * t * t;
  MoveTo(SpriteAdd(SpriteAdd(SpriteScale(m_arc[0], b0), SpriteScale(m_arc[1], b1)), SpriteAdd(SpriteScale(m_arc[2], b2), SpriteScale(m_arc[3], b3))));
}

void LittleSprite::Return(float seconds) {
  if (m_returnClock >= kReturnSeconds) {
    m_returnDone = true;
    return;
  }
  Unit* owner = FindOwner();
  const GePoint3 goal = owner ? owner->GetPosition() : m_actor->GetPosition();
  const GePoint3 at = m_actor->GetPosition();
  GePoint3 e = SpriteSub(goal, at);
  const float distance = e.Unitize();
  // Speed is the remaining distance over the remaining time, so 300 units with 2 s left gives 150
  // units per second, recomputed as the owner moves. The early return above keeps the divisor
  // positive.
  m_speed = distance / (kReturnSeconds - m_returnClock);
  if (distance <= seconds) MoveTo(goal);
  else MoveTo(SpriteAdd(at, SpriteScale(e, m_speed * seconds)));
  m_returnClock += seconds;
}

void LittleSprite::Update(float seconds) {
  if (!m_active || !m_actor) return;
  Unit* owner = FindOwner();
  if (!m_placed) {
    if (owner) MoveTo(SpriteAdd(owner->GetPosition(), GePoint3{kPlaceX, 0.0f, 0.0f}));
    m_placed = true;
  }
  if (!m_visible) return;
  if (!owner) {
    m_actor->SetVisible(false);
    return;
  }
  if (MeshLoader* loader = GetLoader()) loader->Update(seconds);
  // Loading may change the actor during the loader's update, so it is tested again before use.
  if (!m_actor) return;
  const uint64_t targetId = owner->GetTargetId();
  AxObjectManager* objects = GetUnitObjectManager();
  AxLogicObject* target = objects && targetId ? objects->FindById(targetId) : nullptr;
  GePoint3 anchor = IsKindOf(target, Unit::kClassDesc) ? static_cast<Unit*>(target)->GetPosition() : owner->GetPosition();
  anchor.z += kAnchorLift;
  const GePoint3 d = SpriteSub(anchor, m_actor->GetPosition());
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (m_return) Return(seconds);
  else if (distance < kArcRange) Arc(anchor, seconds);
  else Chase(anchor, seconds);
  m_actor->Update(seconds);
}

// ---- LittleSpriteMng

LittleSpriteMng::~LittleSpriteMng() {
  TraceGameCall("~LittleSpriteMng");
  DropAll();
}

LittleSprite* LittleSpriteMng::Create(uint64_t ownerId) {
  if (ownerId == 0) return nullptr;
  if (LittleSprite* existing = Find(ownerId)) return existing;
  AxObjectManager* objects = GetUnitObjectManager();
  auto* sprite = objects ? dynamic_cast<LittleSprite*>(objects->Create(kObjLittleSprite)) : nullptr;
  if (!sprite) return nullptr;
  if (!sprite->Init(ownerId)) {
    DropSprite(sprite);
    return nullptr;
  }
  m_objects[ownerId] = sprite;
  return sprite;
}

void LittleSpriteMng::Update(float seconds) {
  TraceGameCall("LittleSpriteMng::Update");
  // The ids are copied first because finished sprites are erased from the map inside the loop.
  std::vector<uint64_t> owners;
  owners.reserve(m_objects.size());
  for (const auto& entry : m_objects) owners.push_back(entry.first);
  for (uint64_t owner : owners) {
    LittleSprite* sprite = Find(owner);
    if (!sprite) continue;
    if (sprite->IsReturnDone()) {
      EraseEntry(owner);
      DropSprite(sprite);
      continue;
    }
    sprite->Update(seconds);
  }
}

void LittleSpriteMng::Clear() {
  TraceGameCall("LittleSpriteMng::Clear");
  DropAll();
}

void LittleSpriteMng::DropAll() {
  // The map is emptied before the sprites go, so a lookup made during their removal cannot return
  // one that is being destroyed.
  const std::map<uint64_t, LittleSprite*> stored = m_objects;
  ClearEntries();
  for (const auto& entry : stored) DropSprite(entry.second);
}
