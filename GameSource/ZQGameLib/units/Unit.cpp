/*
 * Keeps a world unit's logical state (position, look, condition bits, footprint, title, sounds)
 * and pushes it onto the actor that draws it. Most setters do nothing visible without an actor, so
 * SetActor replays the bits and the kept look whenever a new one arrives. The unit owns both its
 * own actor and the mount actor, and every swap first drops the marker, links and holders that
 * refer to the old one. Update is the per-frame driver: it runs the loaders, reports a finished
 * reload to script, reapplies the scale, moves sounds, and then reacts to changed base info by
 * raising or lowering the map blocker. Walk-grid changes go through UpdateFootprint and
 * ClearFootprint, which share the marked cell as the record of what must be released.
 */
#include "GameSource/ZQGameLib/units/Unit.h"

#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/scene/NiAVObject.h"

namespace {

// Has static storage because GetMountPosition returns it by reference.
const GePoint3 kZeroPoint{0.0f, 0.0f, 0.0f};

// The unit's row of the appearance table; null without the table or the row.
const tagnpc_appearance_config* FindAppearanceRow(uint32_t id) {
  const AxNPCAppearConTable* table = FindStoredTable<AxNPCAppearConTable>();
  return table ? table->FindRow(int32_t(id)) : nullptr;
}

// The scene module as it is: a unit going away never starts one.
void RemoveFromScene(GeActor* actor) {
  GeSceneModule* scenes = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->RemoveActor(actor);
}

}  // namespace

AX_IMPLEMENT_CLASS(Unit, AxLogicObject)
AX_IMPLEMENT_CLASS(UnitAttachMeshAdapter, MeshLoadable)

// ---- components

void UnitScaleController::PushFactor(float factor) {
  // Factors last for one update only, so a lasting effect has to push its factor again before each
  // Update. Pushing also ends an override that was in force.
  m_factors.push_back(factor);
  m_mode = 1;
}

// Unlike pushed factors, the override stays in force over later updates, until ClearOverride or
// the next PushFactor changes the mode.
void UnitScaleController::SetOverride(float value) {
  m_override = value;
  m_mode = 2;
}

// With base 1.0 and pushed factors 1.5 and 2.0 the owner gets 3.0. The mode stays 1 afterwards,
// but the list is now empty, so the next update without a push gives the plain base again.
void UnitScaleController::Update() {
  float scale = m_base;
  if (m_mode == 1) {
    for (float f : m_factors) scale *= f;
  } else if (m_mode == 2) {
    scale = m_override;
  }
  // Emptied in every mode, so factors pushed before an override do not come back when the override
  // ends.
  m_factors.clear();
  if (m_owner) m_owner->ApplyScale(scale);
}

// The mount has a loader of its own here, so loading a mount does not occupy the unit's own
// loader.
UnitAttachMeshAdapter::UnitAttachMeshAdapter(Unit* owner) : m_owner(owner) { SetLoader(new NormalLoader()); }

GeActor* UnitAttachMeshAdapter::GetActor() const { return m_owner ? m_owner->GetMountActor() : nullptr; }

// Passes ownership on: SetMountActor deletes the mount it replaces and links the new one to the
// rider.
GeActor* UnitAttachMeshAdapter::SetActor(GeActor* actor) {
  if (m_owner) m_owner->SetMountActor(actor);
  return actor;
}

// ---- construction

Unit::Unit(int32_t type)
    : AxLogicObject(type),
      m_voice(new AxPlayVoice(this)),
      m_residentCinematic(kNoCinematicInstance),
      m_scaleController(this),
      m_attachAdapter(this) {
  // A bitset starts all clear, and each condition holds only while all its bits are set. Setting
  // them here makes a new unit visible, titled, selectable and shadowed until some code clears a
  // bit.
  m_titleBits.set();
  m_shadowHiddenBits.set();
  m_selectableBits.set();
  m_shadowBits.set();
  m_visibleBits.set();
}

Unit::~Unit() {
  delete m_title;
  m_title = nullptr;
  // Attached sounds belong to the unit once handed over, so they are stopped here rather than left
  // playing without anything to move them.
  for (int32_t handle : m_sounds) StopUnitSound3D(handle);
  m_sounds.clear();
  StopResidentCinematic();
  if (m_actor) {
    // Must run while m_actor is still set: SetSceneMarker returns at once without an actor and
    // would leave the marker attached.
    SetSceneMarker(nullptr, nullptr, false);
    RemoveFromScene(m_actor);
    delete m_actor;
    m_actor = nullptr;
  }
  delete m_mountActor;
  m_mountActor = nullptr;
  m_mountLink = {};
  m_weapons.ForgetActor();
  // The voice is reference counted and can outlive the unit if another holder keeps it, so its way
  // back to the unit is cut before the reference is dropped.
  if (m_voice) m_voice->ForgetOwner();
  m_voice = nullptr;
  m_attachAdapter.SetLoader(nullptr);
}

// ---- actor

bool Unit::CreateActor(const GeActor::Desc& desc, bool background) {
  GeEntityModule* module = GetGeEntityModule();
  GeActor* actor = module ? module->CreateActor(desc, background ? 1 : 0, GetLoadPriority()) : nullptr;
  if (!actor) return false;
  // SetActor comes first because OnActorCreated links the mount through m_actor, which has to be
  // the new actor by then.
  SetActor(actor);
  OnActorCreated(actor);
  return true;
}

// Takes ownership of the actor; null just removes the current one. Passing the actor already held
// deletes nothing and replays nothing.
GeActor* Unit::SetActor(GeActor* actor) {
  GeActor* old = m_actor;
  if (old && old != actor) {
    // Everything that refers to the old actor is released before the delete. The marker goes
    // first, while m_actor still names the actor it hangs on.
    if (m_marker) SetSceneMarker(nullptr, nullptr, false);
    if (m_mountLink.rider == old) m_mountLink = {};
    m_weapons.ForgetActor();
    RemoveFromScene(old);
    delete old;
  }
  m_actor = actor;
  if (m_actor != old) m_weapons.SetActor(actor, m_cinematicPlayer);
  // A fresh actor knows nothing of bits or looks set earlier, possibly before any actor existed,
  // so both are replayed here.
  if (actor && m_actor != old) {
    ApplyVisible();
    if (m_hasLook) ::ApplyAppearance(m_weapons, m_look, true, 1);
  }
  return actor;
}

bool Unit::CreateActorFromFile(const char* path, bool background) {
  TraceGameCall("Unit::CreateActorFromFile");
  const std::string file = path ? path : "";
  // Stored before the checks, so GetModelFile also returns a path that was then refused. A null
  // path is kept as an empty string.
  m_modelFile = file;
  if (!StaysInFolder(file)) return false;
  switch (ClassifyModelPath(file)) {
    case ModelPathKind::kNif: {
      GeActor::NifDesc desc;
      desc.modelFile = file;
      return CreateActor(desc, background);
    }
    case ModelPathKind::kKfm: {
      GeActor::KfmDesc desc;
      desc.kfmFile = file;
      return CreateActor(desc, background);
    }
    default:
      return false;
  }
}

void Unit::OnActorCreated(GeActor* actor) {
  m_weapons.SetActor(actor, m_cinematicPlayer);
  // Covers the case where the mount was loaded before the rider; SetMountActor covers the opposite
  // order.
  if (m_mountActor) AttachToMount();
}

bool Unit::ReloadActor(const GeActor::Desc& desc, bool background) {
  if (!m_actor || !m_actor->Reload(desc, background)) return false;
  // Remembers the generation of the accepted reload. Update compares it with the actor's current
  // generation and fires "UnitTransformed" once that model is ready; -1 means nothing is awaited.
  m_awaitedStamp = int32_t(m_actor->GetModelGeneration());
  return true;
}

// Reloads in the background at the given priority. No stamp is recorded, so this path does not ask
// for a "UnitTransformed" event as ReloadActor does.
bool Unit::ChangeModel(const GeActor::Desc& desc, int32_t priority) {
  if (!m_actor) return false;
  m_actor->SetLoadPriority(uint8_t(priority));
  m_actor->Reload(desc, true);
  return true;
}

void Unit::ApplyAppearance(const AxAppearanceDesc& look) {
  TraceGameCall("Unit::ApplyAppearance");
  // Kept as well as applied, so that SetActor can put the same look on a later actor.
  m_look = look;
  m_hasLook = true;
  ::ApplyAppearance(m_weapons, m_look, true, 1);
}

void Unit::SetCinematicPlayer(CinematicPlayer* player) {
  m_cinematicPlayer = player;
  // The player may be set before or after the id: this line gives it the current id, and SetId
  // passes on later changes.
  if (player) player->SetOwnerId(m_id);
  m_weapons.SetActor(m_actor, player);
}

bool Unit::IsDying(const Unit* unit) {
  return unit && (unit->m_actionState == 6 || unit->m_actionState == 16);
}

// ---- id and position

void Unit::SetId(uint64_t id) {
  AxObjectManager* objects = GetUnitObjectManager();
  if (!objects) return;
  // Stored before the refreshes below, so anything they call that reads GetId sees the new id.
  m_id = id;
  if (m_talk) m_talk->RefreshTalkMark();
  if (m_title) m_title->Refresh();
  if (m_cinematicPlayer) m_cinematicPlayer->SetOwnerId(id);
  objects->RegisterId(id, GetHandle());
}

// The returned reference points to one slot per thread, shared by all units. Asking a second unit
// for its position overwrites the first answer, so copy the value to keep it, as the callers in
// this code do.
const GePoint3& Unit::ActorPosition() const {
  static thread_local GePoint3 actorPosition;
  actorPosition = m_actor->GetPosition();
  return actorPosition;
}

// Without an actor the output is left untouched, whereas GetPosition falls back to the last
// position set.
void Unit::CopyPosition(GePoint3& out) const {
  if (m_actor) out = m_actor->GetPosition();
}

// m_position keeps the point as given, and only the actor and mount are raised. With z 10 and a
// height offset of 2, m_position.z is 10 while the actor is placed at 12. The footprint needs only
// x and y, so the offset does not affect it.
void Unit::SetPosition(const GePoint3& point) {
  m_position = point;
  GePoint3 placed = point;
  placed.z += m_heightOffset;
  if (m_actor) m_actor->SetPosition(placed);
  if (m_mountActor) SetMountPosition(placed);
  UpdateFootprint(point.x, point.y);
}

void Unit::PlaceOnGround(float x, float y) {
  // Stays 0 if the ground lookup writes no height. SetPosition adds the height offset afterwards.
  float height = 0.0f;
  GetUnitGroundHeight(x, y, height);
  SetPosition(GePoint3{x, y, height});
}

void Unit::SetHeightOffsetAndPlace(float offset) {
  m_heightOffset = offset;
  const GePoint3 at = GetPosition();
  float height = 0.0f;
  GetUnitGroundHeight(at.x, at.y, height);
  SetPosition(GePoint3{at.x, at.y, height + offset});
}

GePoint3 Unit::GetActorOffset() const { return m_actor ? m_actor->GetPositionOffset() : kZeroPoint; }

// Averages up to two render roots. Centres at z 2 and z 4 give 3; if only one root has a usable
// bound, its centre is the result.
GePoint3 Unit::GetCentre() const {
  NiAVObject* parts[2] = {nullptr, nullptr};
  if (m_actor) m_actor->GetRenderRoots(parts[0], parts[1]);
  GePoint3 sum{0.0f, 0.0f, 0.0f};
  int counted = 0;
  // Both slots can name the same root, which must not be counted twice.
  if (parts[1] == parts[0]) parts[1] = nullptr;
  for (NiAVObject* part : parts) {
    if (!part) continue;
    const NiBoundSphere& bound = part->GetWorldBound();
    const GePoint3& c = bound.GetCenter();
    // Written as a negated comparison so that a radius that is not a number is rejected together
    // with zero and negative ones.
    if (!(bound.GetRadius() > 0.0f) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) continue;
    sum = GePoint3{sum.x + c.x, sum.y + c.y, sum.z + c.z};
    ++counted;
  }
  if (counted == 0) return GetPosition();
  return GePoint3{sum.x / float(counted), sum.y / float(counted), sum.z / float(counted)};
}

void Unit::GetCellSpan(int16_t out[2]) const {
  out[0] = int16_t(m_cellSpan[0]);
  out[1] = int16_t(m_cellSpan[1]);
}

// ---- footprint

void Unit::MarkSquare(AxMapLogic* logic, int32_t side, int32_t cellX, int32_t cellY, bool remove) {
  // The blocker is entered under the unit's id, so a removal has to pass the same id, side and
  // cell as the marking did.
  logic->SetUnitBlocker(m_id, side, cellX, cellY, remove);
  const UnitWorldHooks& hooks = GetUnitWorldHooks();
  if (IsMan() && hooks.setMoveLayer) hooks.setMoveLayer(this, side);
}

void Unit::MarkRectangle(AxMapLogic* logic, int32_t cellX, int32_t cellY, bool remove) {
  // The rectangle is centred by integer division. Width 3 and height 2 at cell (10, 10) cover x 9
  // to 11 and y 9 to 10, so an even size reaches one cell further to the low side. Removal repeats
  // the same sums and therefore hits the same cells.
  const int32_t width = FootprintWidth(uint16_t(m_footprint)), height = FootprintHeight(uint16_t(m_footprint));
  for (int32_t dy = 0; dy < height; ++dy)
    for (int32_t dx = 0; dx < width; ++dx)
      logic->SetUnitCellBlocker(m_id, cellX - width / 2 + dx, cellY - height / 2 + dy, remove);
}

// Moves the blocker from the marked cell to the cell under the position. A unit with footprint 0
// leaves at once, so neither the cell nor the main player hook is updated for it.
void Unit::UpdateFootprint(float x, float y) {
  if (!m_footprint) return;
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!logic) return;
  const int32_t width = FootprintWidth(uint16_t(m_footprint)), height = FootprintHeight(uint16_t(m_footprint));
  // Falls back to the default cell size when the map reports none, which also keeps the division
  // below from dividing by zero.
  const float cellW = logic->GetCellWidth() > 0 ? float(logic->GetCellWidth()) : float(AxMapLogic::kCellSize);
  const float cellH = logic->GetCellHeight() > 0 ? float(logic->GetCellHeight()) : float(AxMapLogic::kCellSize);
  const float fx = x / cellW, fy = y / cellH;
  // A position off the grid (or not a number) marks nothing; what was marked is released.
  if (!std::isfinite(fx) || !std::isfinite(fy) || fx < 0.0f || fy < 0.0f || fx >= float(logic->GetGridWidth()) ||
      fy >= float(logic->GetGridHeight())) {
    if (m_markedCell[0] != -1 || m_markedCell[1] != -1) {
      if (width == height) MarkSquare(logic, width, m_markedCell[0], m_markedCell[1], true);
      else MarkRectangle(logic, m_markedCell[0], m_markedCell[1], true);
    }
    m_markedCell[0] = m_markedCell[1] = -1;
    return;
  }
  // The cast truncates: with cells 50 wide, x 125 gives 2.5 and so cell 2. The range test has to
  // come first, because -0.5 would otherwise truncate to cell 0.
  m_cell[0] = int16_t(fx);
  m_cell[1] = int16_t(fy);
  // On the first placement the marked cell is set equal to the current one. That makes "changed"
  // false, so nothing is released and the main player hook stays quiet.
  if (m_markedCell[0] == -1 && m_markedCell[1] == -1) {
    m_markedCell[0] = m_cell[0];
    m_markedCell[1] = m_cell[1];
  }
  const bool changed = m_markedCell[0] != m_cell[0] || m_markedCell[1] != m_cell[1];
  const UnitWorldHooks& hooks = GetUnitWorldHooks();
  // Called before the blocker moves, so the hook can still read the previous cell through
  // GetMarkedCell.
  if (IsMan() && IsMainPlayer() && changed && hooks.mainPlayerCellChanged)
    hooks.mainPlayerCellChanged(this, m_cell[0], m_cell[1]);
  if (width == height) {
    if (changed) MarkSquare(logic, width, m_markedCell[0], m_markedCell[1], true);
    const GeBaseInfoData* info = IsMan() ? FindBaseInfoData(m_id) : nullptr;
    // Marked again even when the cell is the same, so a change of the ignore-blocking value takes
    // effect at the next position update: with value 1 this call removes the blocker instead of
    // setting it.
    MarkSquare(logic, width, m_cell[0], m_cell[1], info && info->GetIgnoreBlocking() == 1);
  } else {
    if (changed) MarkRectangle(logic, m_markedCell[0], m_markedCell[1], true);
    MarkRectangle(logic, m_cell[0], m_cell[1], false);
  }
  m_markedCell[0] = m_cell[0];
  m_markedCell[1] = m_cell[1];
}

// Releases the marked cells using the old size, so the size is reset only afterwards. Without a
// map there is nothing to release, but the state is reset all the same.
void Unit::ClearFootprint() {
  AxMapLogic* logic = GetCurrentMapLogic();
  if (logic && (m_markedCell[0] != -1 || m_markedCell[1] != -1) && m_footprint) {
    const int32_t width = FootprintWidth(uint16_t(m_footprint)), height = FootprintHeight(uint16_t(m_footprint));
    if (width == height) MarkSquare(logic, width, m_markedCell[0], m_markedCell[1], true);
    else MarkRectangle(logic, m_markedCell[0], m_markedCell[1], true);
  }
  m_footprint = 0;
  m_markedCell[0] = m_markedCell[1] = -1;
}

void Unit::SetFootprint(uint32_t size) {
  if (size == m_footprint) return;
  // While blocking is suppressed a cleared unit refuses a new size. Code that ends the suppression
  // must therefore reset the flag before calling this, as Update does.
  if (m_footprint == 0 && size != 0 && m_blockingSuppressed) return;
  // Has to run before m_footprint changes, since the cells to release are worked out from the old
  // size.
  ClearFootprint();
  m_footprint = size;
  const GePoint3 at = GetPosition();
  UpdateFootprint(at.x, at.y);
}

// ---- update

void Unit::Update(float seconds) {
  if (MeshLoader* loader = GetLoader()) loader->Update(seconds);
  if (MeshLoader* loader = m_attachAdapter.GetLoader()) loader->Update(seconds);

  // Both tests are needed: the generation shows that the model is the one ReloadActor asked for,
  // and IsModelReady that it has finished loading.
  if (m_actor && m_awaitedStamp != -1 && uint32_t(m_awaitedStamp) == m_actor->GetModelGeneration() &&
      m_actor->IsModelReady()) {
    FireUnitEvent("UnitTransformed");
    m_awaitedStamp = -1;
  }

  // Runs every update, so a scale set directly through ApplyScale lasts only until here; lasting
  // changes go through the controller.
  m_scaleController.Update();

  const GePoint3 at = m_actor ? m_actor->GetPosition() : kZeroPoint;
  for (auto it = m_sounds.begin(); it != m_sounds.end();) {
    // A sound that can no longer be moved is dropped from the list. erase already returns the next
    // element, so the iterator advances only in the other branch.
    if (*it < 0 || !MoveUnitSound3D(seconds, *it, at)) it = m_sounds.erase(it);
    else ++it;
  }

  if (m_voice) m_voice->UpdateVoicePosition(AxPlayVoice::kMoveSlot, seconds);

  GeBaseInfoData* info = FindBaseInfoData(m_id);
  // Everything below runs only when the base info's change count differs from the last one seen.
  // Work needed on every frame belongs above this line.
  if (!info || info->GetChangeCount() == m_lastInfoStamp) return;
  m_lastInfoStamp = info->GetChangeCount();
  const bool dead = info->GetDeadFlag() != 0;
  const GePoint3 pos = GetPosition();
  AxMapLogic* logic = GetCurrentMapLogic();
  // The limit of 2.0e9 keeps the casts below within the int32_t range, which ends near 2.147e9. A
  // position that fails this test skips the map check and counts as allowed.
  const bool finite = std::isfinite(pos.x) && std::isfinite(pos.y) && std::fabs(pos.x) < 2.0e9f &&
                      std::fabs(pos.y) < 2.0e9f;
  if (finite && !MayUnitBlockAt(logic, int32_t(pos.x), int32_t(pos.y))) {
    // Remembers that the place, not death, took the footprint away, so a later info change at a
    // permitted place can restore it.
    m_blockingAllowed = 0;
    ClearFootprint();
    return;
  }
  if (!m_blockingAllowed) {
    m_blockingAllowed = 1;
    // For a unit that died and came back to life meanwhile, this call is refused because
    // suppression is still on; the last branch below then lifts it and sets the size.
    SetFootprint(dead ? 0 : info->GetBlockSize());
  }
  if (dead) {
    // Keeps other callers of SetFootprint from making a dead unit block again.
    m_blockingSuppressed = 1;
    ClearFootprint();
  } else if (m_blockingSuppressed) {
    m_blockingSuppressed = 0;
    SetFootprint(info->GetBlockSize());
  }
}

// ---- scale, colour, facing

void Unit::SetScale(float scale) {
  TraceGameCall("Unit::SetScale");
  m_scaleSet = true;
  // The scale controller keeps it as its base, or the next update would undo it.
  m_scaleController.SetBaseScale(scale);
  ApplyScale(scale);
}

// The value is kept even without an actor, so GetScale can answer. A later actor receives its
// scale at the next Update through the scale controller.
void Unit::ApplyScale(float scale) {
  m_scale = scale;
  if (!m_actor) return;
  m_actor->SetScale(scale);
  m_weapons.SetWeaponScale(scale);
}

float Unit::GetScale() const { return m_actor ? m_actor->GetScale() : m_scale; }

float Unit::GetAppearanceScale() const {
  const tagnpc_appearance_config* row = FindAppearanceRow(m_appearanceId);
  return row ? row->scale : 1.0f;
}

// Colours the actor and up to two weapon effects. Nothing is stored, so a call without an actor
// has no later effect.
void Unit::SetColor(const GeColor& c) {
  if (!m_actor) return;
  m_actor->SetColor(c.r, c.g, c.b, c.a);
  for (int i = 0; i < 2; ++i)
    if (GeEffect* weapon = m_weapons.GetWeapon(i)) weapon->SetColor(c.r, c.g, c.b, c.a);
}

GeColor Unit::GetColor() const { return m_actor ? m_actor->GetColor() : GeColor{1.0f, 1.0f, 1.0f, 1.0f}; }

uint32_t Unit::PushColorLayer(const GeColor& c, uint32_t layer) {
  return m_actor ? m_actor->SetColorLayer(layer, c.r, c.g, c.b, c.a) : 0xffffu;
}

void Unit::PopColorLayer(uint32_t layer) {
  if (m_actor) m_actor->ClearColorLayer(layer);
}

void Unit::SetFacing(const GePoint& direction, bool flag) {
  // The limit is on the squared length, so directions shorter than 0.1 are ignored: (0.05, 0.05)
  // gives 0.005 and is refused, (0.1, 0.1) gives 0.02 and passes.
  if (!m_actor || direction.x * direction.x + direction.y * direction.y < 0.01f) return;
  m_actor->SetFacing(direction, flag);
}

GePoint Unit::GetFacing() const { return m_actor ? m_actor->GetFacing() : GePoint{}; }

// Turns in the ground plane only; z and the second argument are not used. A point at the unit's
// own place gives a zero direction, which SetFacing ignores, so the old facing stays.
void Unit::TurnTowards(const GePoint3& point, float) {
  if (!m_actor) return;
  const GePoint3 at = m_actor->GetPosition();
  const GePoint direction{point.x - at.x, point.y - at.y};
  SetFacing(direction, false);
}

void Unit::SetTitleAnchorBone(bool on) {
  if (m_actor) m_actor->SetTitleAnchorBone(on);
}

// ---- mount

bool Unit::LoadMountModel(const char* path, bool background) {
  MeshLoader* loader = m_attachAdapter.GetLoader();
  if (!loader) return false;
  NiPointer<MeshLoader::Params> params(new NormalLoader::Params(path, background));
  return loader->Load(params, false);
}

// Records the pair only when both actors exist. It is called from both sides, so whichever actor
// arrives last completes the link.
void Unit::AttachToMount() {
  if (m_actor && m_mountActor) m_mountLink = UnitMountLink{m_mountActor, m_actor};
}

void Unit::SetMountActor(GeActor* actor) {
  if (m_mountActor && m_mountActor != actor) {
    // The link holds plain pointers, so it is cleared before the mount it names is deleted.
    m_mountLink = {};
    RemoveFromScene(m_mountActor);
    delete m_mountActor;
  }
  m_mountActor = actor;
  if (actor) AttachToMount();
}

void Unit::DeleteMountActor() {
  m_mountLink = {};
  if (m_mountActor) RemoveFromScene(m_mountActor);
  delete m_mountActor;
  m_mountActor = nullptr;
}

void Unit::SetMountFacing(const GePoint& direction) {
  if (m_mountActor) m_mountActor->SetFacing(direction, false);
}
GePoint Unit::GetMountFacing() const { return m_mountActor ? m_mountActor->GetFacing() : GePoint{}; }
void Unit::SetMountScale(float scale) {
  if (m_mountActor) m_mountActor->SetScale(scale);
}
float Unit::GetMountScale() const { return m_mountActor ? m_mountActor->GetScale() : 1.0f; }
void Unit::SetMountColor(const GeColor& c) {
  if (m_mountActor) m_mountActor->SetColor(c.r, c.g, c.b, c.a);
}
GeColor Unit::GetMountColor() const {
  return m_mountActor ? m_mountActor->GetColor() : GeColor{1.0f, 1.0f, 1.0f, 1.0f};
}
void Unit::SetMountPosition(const GePoint3& point) {
  if (m_mountActor) m_mountActor->SetPosition(point);
}
// Like GetPosition, this returns a per-thread slot that the next call for any mounted unit
// overwrites.
const GePoint3& Unit::GetMountPosition() const {
  if (!m_mountActor) return kZeroPoint;
  static thread_local GePoint3 mountPosition;
  mountPosition = m_mountActor->GetPosition();
  return mountPosition;
}
// The two float arguments are ignored; the result is false without a mount.
bool Unit::PlayMountSequence(uint32_t sequence, float, float) {
  return m_mountActor && m_mountActor->SetSequence(sequence);
}
bool Unit::PlayMountSecondarySequence(uint32_t sequence, float, float) {
  return m_mountActor && m_mountActor->SetSecondarySequence(sequence);
}
int32_t Unit::GetMountSequence() const { return m_mountActor ? int32_t(m_mountActor->GetCurrentSequence()) : -1; }

void Unit::ShowWeapons() {
  for (int i = 0; i < 2; ++i)
    if (GeEffect* weapon = m_weapons.GetWeapon(i)) weapon->SetVisible(true);
}

void Unit::HideWeapons() {
  for (int i = 0; i < 2; ++i)
    if (GeEffect* weapon = m_weapons.GetWeapon(i)) weapon->SetVisible(false);
}

// ---- cinematics

UCinematicDataInstance* Unit::PlayCinematic(const char* name, int32_t mode) {
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  const UCinematicData* data = cinematics ? cinematics->FindData(name) : nullptr;
  // The interface kind that finds this unit again (client characters: 2).
  UCinematicDataInstance* instance =
      data ? cinematics->CreateInstance(data, m_id, GetCinematicOwnerKind(), mode) : nullptr;
  if (!instance) return nullptr;
  // Holds a reference while the layers are built and started, so the instance cannot be freed in
  // between. The raw pointer returned to the caller carries no reference.
  NiPointer<UCinematicDataInstance> hold(instance);
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
  instance->position = m_actor ? m_actor->GetPosition() : kZeroPoint;
  return instance;
}

UCinematicDataInstance* Unit::PlayCinematicAt(const char* name, const GePoint3& position, int32_t extra) {
  UCinematicDataInstance* instance = PlayCinematic(name, extra);
  // Replaces the actor position that PlayCinematic has just set, and moves the origin to the same
  // point.
  if (instance) instance->position = instance->origin = position;
  return instance;
}

UCinematicDataInstance* Unit::PlayResidentCinematic(const char* name) {
  UCinematicDataInstance* instance = PlayCinematic(name, 0);
  // StopResidentCinematic resets the stored id, so the new id is written after it. The previous
  // cinematic is stopped even when the new one could not be created.
  StopResidentCinematic();
  if (instance) m_residentCinematic = instance->id;
  return instance;
}

void Unit::StopResidentCinematic() {
  UCinematicManager::StopInstanceGlobal(m_residentCinematic);
  m_residentCinematic = kNoCinematicInstance;
}

UCinematicDataInstance* Unit::GetResidentCinematic() const {
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  // Only the id is kept and the instance is looked up on each call, so no pointer to a finished
  // cinematic is held.
  return cinematics && m_residentCinematic != kNoCinematicInstance ? cinematics->FindInstance(m_residentCinematic)
                                                                   : nullptr;
}

// ---- scripts

void Unit::FireUnitEvent(const char* event) {
  if (m_scriptName.empty() || !event) return;
  GeLuaCall(event).Invoke(nullptr, nullptr, double(GetHandle()));
}

void Unit::SetScriptName(const char* name) {
  // An empty or unchanged name is ignored, so "UnitInit" runs once per new name, and a name cannot
  // be cleared this way.
  if (!name || !*name || m_scriptName == name) return;
  m_scriptName = name;
  const AxIdType id = AxIdType::FromValue(m_id);
  // Passes the id and script kind as they are now, so both should be set before the script name.
  GeLuaCall("UnitInit").Invoke(nullptr, nullptr, m_scriptName, double(GetHandle()), GeLuaCopy<AxIdType>{id, "struct AxIdType *"},
                               m_scriptKind);
}

void Unit::LoadScriptName() {
  if (const tagnpc_appearance_config* row = FindAppearanceRow(m_appearanceId)) SetScriptName(row->scriptName.Get());
}

// ---- title and plate

void Unit::SetTitleText(const char* text) {
  // Kept even when the line is off or no actor exists; ShowTitleText(true) sends it later.
  m_titleText = text ? text : "";
  if (!m_titleLineOn || !m_actor) return;
  // Characters other than NPCs show the title on the plate's first line, NPCs on the second.
  const bool player = !IsKindOf(this, ManNPC::kClassDesc);
  m_actor->SetTitleText(player ? 1 : 2, m_titleText.empty() ? nullptr : m_titleText.c_str());
}

void Unit::ShowTitleText(bool on) {
  m_titleLineOn = on ? 1 : 0;
  if (!m_actor) return;
  const bool player = !IsKindOf(this, ManNPC::kClassDesc);
  m_actor->SetTitleText(player ? 1 : 2, on && !m_titleText.empty() ? m_titleText.c_str() : nullptr);
}

void Unit::SetTitle(AxUnitTitle* title) {
  // The unit owns its title, so without this test setting the same one again would delete the
  // object being kept.
  if (title == m_title) return;
  delete m_title;
  m_title = title;
}

void Unit::SetPlateText(int32_t index, const char* text) {
  if (m_actor) m_actor->SetTitleLeftText(index, text);
}
void Unit::SetPlateTextPos(int32_t index, float x, float y) {
  if (m_actor) m_actor->SetTitleLeftTextPos(index, x, y);
}
void Unit::SetPlateIcon(int32_t index, const char* image) {
  if (m_actor) m_actor->SetTitleLeftIcon(index, image && *image ? image : nullptr);
}
void Unit::SetPlateAlpha(float alpha) {
  if (m_actor) m_actor->SetTitleAlpha(alpha);
}
bool Unit::IsPlateShown() const { return m_actor && m_actor->IsTitleShown(); }
void Unit::SetModelShown(bool shown) {
  // Acts on the actor directly and leaves the visible bits alone, so the next SetVisibleBit or
  // ApplyVisible replaces this setting.
  if (m_actor) m_actor->SetVisible(shown);
}
bool Unit::IsModelShown() const { return m_actor && m_actor->IsVisible(); }

bool Unit::GetScreenPosition(GePoint3& out, float heightFactor) const {
  return m_actor && m_actor->ProjectTitleAnchor(out.x, out.y, out.z, heightFactor);
}

void Unit::SetPickPriority(int32_t priority) {
  if (m_actor) m_actor->m_pickPriority = priority;
}

// ---- bits

void Unit::ApplyVisible() {
  if (!m_actor) return;
  m_actor->SetVisible(m_visibleBits.all());
  m_actor->ShowTitle(m_titleBits.all());
  m_actor->m_pickable = m_selectableBits.all() ? 1 : 0;
  ApplyShadow();
}

void Unit::ApplyShadow() {
  if (!m_actor) return;
  m_actor->SetShadowEnabled(m_shadowBits.all() && m_shadowHiddenBits.all());
}

namespace {
template <size_t N>
bool SetBit(std::bitset<N>& bits, bool value, int bit) {
  // Valid indexes are 0 to N - 1: a set of 5 takes 0 to 4 and refuses 5. The false result also
  // keeps the callers from touching the actor.
  if (bit < 0 || size_t(bit) >= N) return false;
  bits.set(size_t(bit), value);
  return true;
}
}  // namespace

void Unit::SetVisibleBit(bool value, int bit) {
  // Each bit is a separate reason to hide. If bits 1 and 2 are both cleared, setting bit 1 again
  // is not enough; the actor shows only when bit 2 is set too.
  if (SetBit(m_visibleBits, value, bit) && m_actor) m_actor->SetVisible(m_visibleBits.all());
}
void Unit::SetTitleBit(bool value, int bit) {
  if (SetBit(m_titleBits, value, bit) && m_actor) m_actor->ShowTitle(m_titleBits.all());
}
void Unit::SetSelectableBit(bool value, int bit) {
  if (SetBit(m_selectableBits, value, bit) && m_actor) m_actor->m_pickable = m_selectableBits.all() ? 1 : 0;
}
void Unit::SetShadowBit(bool value, int bit) {
  if (SetBit(m_shadowBits, value, bit)) ApplyShadow();
}
void Unit::SetShadowHiddenBit(bool value, int bit) {
  if (SetBit(m_shadowHiddenBits, !value, bit)) ApplyShadow();
}

// ---- marker, sounds, voices

void Unit::SetSceneMarker(const char* name, const char* markerName, bool background) {
  if (!m_actor) return;
  // The old marker goes first, whatever the new names are, so a call with null names serves as
  // plain removal.
  if (m_marker && m_markerName[0]) {
    DetachEffect(m_marker.Get());
    m_marker = nullptr;
    m_markerName[0] = '\0';
  }
  if (!name || !markerName || !*name || !*markerName) return;
  GeEntityModule* module = GetGeEntityModule();
  if (!module) return;
  GeEffect::NifDesc desc;
  desc.modelFile = name;
  GeEntityPtr effect = module->CreateEffect(desc, background ? 1 : 0);
  if (!effect) return;
  m_marker = effect;
  std::strncpy(m_markerName, markerName, kMarkerNameSize - 1);
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand.
  // Names longer than 255 characters are cut, and the cut name is the one looked up on the actor.
  m_markerName[kMarkerNameSize - 1] = '\0';
  m_marker->SetTarget(m_actor);
  m_marker->SetTargetNodeName(m_markerName);
  m_actor->AttachEffectAt(m_markerName, m_marker.Get(), 0);
}

// From here on the unit moves the sound in Update and stops it in its destructor. Negative handles
// mean no sound and are not stored.
void Unit::Attach3DSound(int32_t handle) {
  if (handle >= 0) m_sounds.push_back(handle);
}

// ---- models

void Unit::SetOutOfView(bool flag) {
  m_outOfView = flag ? 1 : 0;
  if (m_actor) m_actor->SetInView(!flag);
}

void Unit::LoadMesh(MeshLoader::Params* params) {
  // The request is kept even when there is no loader. Null parameters clear the kept request and
  // start no load.
  m_loadRequest = params;
  if (MeshLoader* loader = GetLoader(); loader && params) loader->Load(params, false);
}

// Unlike LoadMesh, this leaves the kept load request as it is.
bool Unit::StartModelLoad(bool background) {
  MeshLoader* loader = GetLoader();
  if (!loader) return false;
  NiPointer<MeshLoader::Params> params(new MeshLoader::Params(background));
  return loader->Load(params, false);
}
