// The main procedure's scene input: hover, clicks within the click window, chat links of
// Ctrl-clicks, region spell placement, and Tab targeting.
#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/entity/GeEntity.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeSaturate.h"
#include "platform/win32/winkernel.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiChatText.h"

namespace {

// The two releases use the limit differently: a left release needs less than this since its press,
// a right release also accepts exactly this much. At 200 ms the right click still counts and the
// left one no longer does.
constexpr uint32_t kClickWindowMs = 200;
constexpr char kHorseFullHint[] = "HORSE_FULL_CAN_NOT_CATCH";

// The game objects behind one scene actor, found by two separate lookups. Handle prefers the unit
// and gives 0 for an actor without an owner, the same value the hover and press fields use for
// "nothing".
struct ActorOwners {
  Unit* unit = nullptr;
  Unit* entity = nullptr;
  uint32_t Handle() const { return unit ? unit->GetHandle() : entity ? entity->GetHandle() : 0; }
};

// A null actor gives two null owners, so callers can pass the result of a handle lookup straight
// in.
ActorOwners OwnersOf(const GeActor* actor) {
  ActorOwners owners;
  if (actor) owners.unit = FindUnitByActor(actor), owners.entity = FindEntityByActor(actor);
  return owners;
}

GeUICursor* UiCursor() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetCursorState() : nullptr;
}

// The cursor tracker follows the interface's cursor while the button is held.
bool CursorPosition(int32_t& x, int32_t& y) {
  // Without a cursor the outputs stay untouched and the result is false.
  GeUICursor* cursor = UiCursor();
  if (!cursor) return false;
  const GePoint& at = cursor->GetMousePosition();
  x = TruncateToInt32(at.x), y = TruncateToInt32(at.y);
  return true;
}

// The high bit of the returned SHORT means the key is down now, which makes the value negative;
// the low bit is ignored.
bool KeyDown(int key) { return ::GetAsyncKeyState(key) < 0; }

// Null is accepted because the hovered handle may no longer lead to an actor.
void SetHighlight(GeActor* actor, bool on) {
  if (actor) actor->SetHighlighted(on);
}

// The main layer's goods caption hides whatever object it belongs to.
void HideGoodsCaption() {
  ZQUILayer_Main* main = ZQUIManager::GetMainLayer();
  if (GeGoodsCaption* caption = main ? main->GetGoodsCaption() : nullptr) caption->HideCaption(UINT64_MAX);
}

}  // namespace

// Input state is kept as handles and resolved at each use, so an object that has left the object
// manager between two events gives null instead of a stale pointer.
GeActor* MainProcedure::ActorOfHandle(uint32_t handle) const {
  AxLogicObject* object = handle != 0 && m_objects ? m_objects->Find(handle) : nullptr;
  return object ? object->GetActor() : nullptr;
}

GeActor* MainProcedure::GetHoveredActor() const { return ActorOfHandle(m_hoverHandle); }

bool MainProcedure::IsSelectedUnit(const Unit* unit) const {
  const uint32_t handle = unit ? unit->GetHandle() : 0;
  // Zero is ruled out first: both slots hold 0 when empty, and a null unit would otherwise match
  // an empty slot.
  return handle != 0 && (handle == m_hoverHandle || handle == m_lastPickedHandle);
}

void MainProcedure::SelectUnit(Unit* unit) {
  if (!unit || unit->GetHandle() == 0) return;
  // The old highlight must go before the handle changes, since GetHoveredActor reads
  // m_hoverHandle. Selecting the same unit again skips this step.
  if (m_hoverHandle != unit->GetHandle()) SetHighlight(GetHoveredActor(), false);
  m_hoverHandle = unit->GetHandle();
  m_lastPickedHandle = 0;
  SetHighlight(GetHoveredActor(), true);
}

void MainProcedure::ClearSelectedUnits() {
  // Has to come before the handles are zeroed; afterwards the highlighted actor could not be
  // found.
  SetHighlight(GetHoveredActor(), false);
  m_hoverHandle = 0;
  m_lastPickedHandle = 0;
}

void MainProcedure::ProxyResult(SpellProxy* called, bool done) {
  if (m_spells) m_spells->ProxyResult(called, done);
}

void MainProcedure::OnSceneInput(GeInputEvent& event) {
  if (m_mapLogic)
    if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek())
      if (scene->OnInput(event)) event.handled = 1;
  // The systems get the event even when the scene has already handled it; only the picking below
  // stops at a handled event.
  m_systemList.DispatchInput(&event);
  if (event.handled || event.kind == GE_INPUT_KEY || !m_mapLogic) return;
  if (event.kind == GE_INPUT_MOUSE_BUTTON) {
    const GeMouseButtonBody& b = event.body.button;
    // An active operate mode may consume the click before any pick is made.
    if (AxGameOperateMode::Get().OnSceneMouse(b.action)) return;
    const MapPickResult ground = m_mapLogic->PickAtCursor(b.x, b.y, false, false);
    MapPickResult objects;
    // Only presses need the object pick. A release works with the ground point and the handle its
    // press stored, so objects stays at its default there.
    if (b.action == GE_ACTION_DOWN && (b.button == GE_BUTTON_LEFT || b.button == GE_BUTTON_RIGHT))
      objects = m_mapLogic->PickAtCursor(b.x, b.y, true, true);
    HandleSceneButton(event, ground, objects);
  } else if (event.kind == GE_INPUT_MOUSE_MOVE) {
    HandleSceneHover(m_mapLogic->PickAtCursor(event.body.move.x, event.body.move.y, true, false));
  }
}

void MainProcedure::OnInputTakenByInterface(GeInputEvent&) {
  // Only the highlight goes. The handle is kept, so the next hover over the scene can still switch
  // off or restore the right object.
  SetHighlight(GetHoveredActor(), false);
  if (SpellProxy* proxy = GetCurrentSpellProxy()) proxy->ShowDecal(0);
}

void MainProcedure::RefreshHover() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeUICursor* cursor = ui ? ui->GetCursorState() : nullptr;
  if (!cursor || !m_mapLogic) return;
  if (GeRootWindow* root = ui->GetRootWindow()) {
    const uint32_t hover = root->GetHoverHandle();
    // A hover handle of 0 or of the root window itself means no interface window lies under the
    // cursor.
    if (hover != 0 && hover != root->GetHandle()) return;
  }
  const GePoint& at = cursor->GetMousePosition();
  HandleSceneHover(m_mapLogic->PickAtCursor(TruncateToInt32(at.x), TruncateToInt32(at.y), true, false));
}

void MainProcedure::ResetSceneInput() {
  // Mode 0 is also the one in which UpdateSceneCursor sets the cursor.
  AxGameOperateMode::Get().SetMode(0);
  m_hoverHandle = 0;
  m_lastPickedHandle = 0;
}

void MainProcedure::HandleSceneButton(const GeInputEvent& event, const MapPickResult& ground,
                                      const MapPickResult& objects) {
  if (!m_mapLogic) return;
  const GeMouseButtonBody& b = event.body.button;
  const bool shift = (b.modifiers & GE_MOD_SHIFT) != 0;
  const bool ctrl = (b.modifiers & GE_MOD_CTRL) != 0;
  if (b.button == GE_BUTTON_LEFT && b.action == GE_ACTION_DOWN) LeftPress(objects, shift, ctrl);
  else if (b.button == GE_BUTTON_LEFT && b.action == GE_ACTION_UP) LeftRelease(ground, shift, ctrl);
  else if (b.button == GE_BUTTON_RIGHT && b.action == GE_ACTION_DOWN) RightPress(objects);
  else if (b.button == GE_BUTTON_RIGHT && b.action == GE_ACTION_UP) RightRelease(ground);
}

void MainProcedure::HandleSceneHover(const MapPickResult& pick) {
  if (!m_mapLogic) return;
  UpdateSceneCursor(pick);
  if (SpellProxy* proxy = GetCurrentSpellProxy()) proxy->ShowDecal(1);
  const ActorOwners owners = pick.kind == 1 ? OwnersOf(pick.actor) : ActorOwners();
  if (pick.kind == 1 && pick.actor && pick.actor->IsVisible()) {
    // Becomes 0 for a visible actor that belongs to neither a unit nor an entity.
    m_lastPickedHandle = owners.Handle();
    // Off, change the handle, on again: both calls resolve m_hoverHandle, so the first reaches the
    // old object and the last the new one. With an ownerless actor the handle stays and the
    // previous object is lit again.
    SetHighlight(GetHoveredActor(), false);
    HideGoodsCaption();
    if (owners.unit || owners.entity) m_hoverHandle = owners.Handle();
    SetHighlight(GetHoveredActor(), true);
  } else if (m_hoverHandle != 0) {
    SetHighlight(GetHoveredActor(), false);
    m_hoverHandle = 0;
    HideGoodsCaption();
  }
  // Runs on each hover; null, for ground, a plain unit or an entity of another type, tells the
  // manager that none of its entities is under the cursor.
  GetEntityMng()->OnHover(dynamic_cast<AxEntity*>(owners.entity));
}

void MainProcedure::UpdateSceneCursor(const MapPickResult& pick) {
  if (AxGameOperateMode::Get().GetMode() != 0 || !m_mapLogic) return;
  GeUICursor* cursor = UiCursor();
  if (!cursor) return;
  int32_t kind = 0;
  std::string ownName;
  // A region spell being placed decides the cursor by its own state, whatever lies under the
  // mouse.
  if (SpellProxy* proxy = GetCurrentSpellProxy()) {
    kind = proxy->GetState() == 1 ? 7 : proxy->GetState() == SpellProxy::kTurning ? 8 : 0;
  } else if (pick.kind == 1) {
    if (pick.actor && pick.actor->IsVisible()) {
      const ActorOwners owners = OwnersOf(pick.actor);
      // The entity comes second, so its kind and name win if an actor has both owners.
      for (Unit* unit : {owners.unit, owners.entity}) {
        if (!unit) continue;
        kind = unit->CanBeAttacked();
        // Kind 3 brings its own cursor: the unit's cursor name, or its plain name when that is
        // empty. If both are empty the name of kind 3 is used.
        ownName = kind == 3 ? (unit->GetCursorName().empty() ? unit->GetName() : unit->GetCursorName()) : "";
      }
    }
  } else if (pick.kind == 2) {
    const int32_t x = TruncateToInt32(pick.point.x), y = TruncateToInt32(pick.point.y);
    // Impassable ground gives kind 4; with the left button held, the name of kind 4 gets "_"
    // appended below.
    kind = m_mapLogic->IsCellPassable(0, x, y) ? 0 : 4;
  }
  // A kind outside the name table falls back to 0 instead of indexing past it.
  std::string name = !ownName.empty() ? ownName : GetSceneCursorName(kind >= 0 && kind < kSceneCursorCount ? kind : 0);
  if (KeyDown(VK_LBUTTON)) name += "_";
  cursor->SetCursorByName(name.c_str(), false);
}

// Ground is acted on at once, while an object is only remembered: targeting, talking and picking
// up wait for LeftRelease.
void MainProcedure::LeftPress(const MapPickResult& pick, bool shift, bool ctrl) {
  if (pick.kind == 0) {
    // Forgets the earlier object, so that the release after a press on nothing does not act on it.
    m_leftPressHandle = 0;
    return;
  }
  UpdateSceneCursor(pick);
  const int32_t mode = GetClickModifierMode(ctrl, shift);
  const ActorOwners owners = pick.kind == 1 ? OwnersOf(pick.actor) : ActorOwners();
  if (pick.kind == 1) {
    if (SpellProxy* proxy = GetCurrentSpellProxy(); proxy && owners.unit)
      ProxyResult(proxy, proxy->PickUnit(owners.unit->GetId()));
    // False (an NPC, for example) lets the press go on as a normal one; LeftRelease then makes the
    // NPC link.
    if (mode == 2 && AddPlayerNameToChat(pick.actor)) return;
  }
  if (pick.kind != 2) {
    m_leftPressTime = ::timeGetTime();
    m_leftPressHandle = owners.Handle();
    return;
  }
  if (mode == 2) {
    AddCurrentMapPositionLinkToChatInput(pick.point.x, pick.point.y);
    return;
  }
  SpellProxy* proxy = GetCurrentSpellProxy();
  // A region spell blocks walking unless its proxy is in state 1.
  if (UnitMoveController::CanMainPlayerMove(255, true) && (!proxy || proxy->GetState() == 1)) {
    // Set before the tracker is made, so that the tracker can read the cursor while the button is
    // held.
    CursorTargetTracker::SetCursorSource(CursorPosition);
    if (m_mainPlayer) m_mainPlayer->SetTargetTracker(new CursorTargetTracker(pick.point));
    FireClosePathFindingForm();
  }
  // A ground press has no object, so the release must not find one from an earlier press.
  m_leftPressHandle = 0;
  // Read again, because the calls since the last read may have ended or replaced the proxy.
  if ((proxy = GetCurrentSpellProxy())) ProxyResult(proxy, proxy->PickPoint(pick.point));
}

// A release counts within the click window, or after any time while a region spell is being
// placed. The clock may wrap in between: pressed at 0xFFFFFFF0 and released at 0x10, the
// difference is 32 ms.
void MainProcedure::LeftRelease(const MapPickResult& ground, bool shift, bool ctrl) {
  // Unsigned differences of the wrapping millisecond clock.
  if (!(::timeGetTime() - m_leftPressTime < kClickWindowMs) && !GetCurrentSpellProxy()) return;
  // Resolved only now; an object that vanished since the press gives no owners and the click does
  // nothing to it.
  const ActorOwners owners = OwnersOf(ActorOfHandle(m_leftPressHandle));
  if (SpellProxy* proxy = GetCurrentSpellProxy()) {
    ProxyResult(proxy, proxy->Confirm(ground.point));
    // Confirm may have finished the spell, so the unit is offered only to a proxy that is still
    // there.
    if (owners.unit && (proxy = GetCurrentSpellProxy())) ProxyResult(proxy, proxy->PickUnit(owners.unit->GetId()));
  }
  const int32_t mode = GetClickModifierMode(ctrl, shift);
  if (Unit* unit = owners.unit) {
    const uint64_t id = unit->GetId();
    // Happens in each modifier mode, so a click that makes a chat link also targets the unit.
    if (m_mainPlayer) m_mainPlayer->SetTarget(id, 0);
    if (mode != 2) {
      const GeNPCData* npc = unit->IsNpc() ? FindNPCData(id) : nullptr;
      // Of the NPCs only kind 2 is walked up to; a left click on the others just targets them.
      if (npc && npc->GetKind() == 2 && m_mainPlayer) m_mainPlayer->ApproachNpc(id, unit->GetPosition());
    } else if (static_cast<int32_t>(LogicMapId()) > 0 && !CurrentMapName().empty()) {
      AddNpcLinkToChat(unit);
    }
  } else if (owners.entity && m_mainPlayer) {
    m_mainPlayer->PickEntity(owners.entity->GetId());
  }
}

// Nothing happens until the release, so holding the button longer than the click window does not
// attack or target.
void MainProcedure::RightPress(const MapPickResult& pick) {
  m_rightPressHandle = pick.kind == 1 ? OwnersOf(pick.actor).Handle() : 0;
  m_rightPressTime = ::timeGetTime();
}

void MainProcedure::RightRelease(const MapPickResult& ground) {
  if (::timeGetTime() - m_rightPressTime > kClickWindowMs) return;
  if (SpellProxy* proxy = GetCurrentSpellProxy()) {
    ProxyResult(proxy, proxy->Dismiss(ground.point));
    // While a region spell is active the right click only dismisses it and never reaches the
    // object.
    return;
  }
  const ActorOwners owners = OwnersOf(ActorOfHandle(m_rightPressHandle));
  Unit* unit = owners.unit;
  if (!m_mainPlayer) return;
  // A dying unit is neither targeted nor attacked, but an entity under the same actor can still be
  // picked up.
  if (!unit || Unit::IsDying(unit)) {
    if (owners.entity) m_mainPlayer->PickEntity(owners.entity->GetId());
    return;
  }
  const uint64_t id = unit->GetId();
  // Comes before the decisions below, so even a click that ends without an action has set the
  // target.
  m_mainPlayer->SetTarget(id, 0);
  // Without the skill test nobody counts as an enemy, so nothing is attacked or caught.
  const bool enemy = m_skillTest && m_skillTest->IsEnemy(id);
  // Kind 2 is approached when friendly and attacked when hostile. Other kinds must be hostile, and
  // then a catchable one is caught, or the full-bag hint shown, instead of being attacked.
  if (const GeNPCData* npc = unit->IsNpc() ? FindNPCData(id) : nullptr) {
    if (npc->GetKind() == 2) {
      if (!enemy) {
        m_mainPlayer->ApproachNpc(id, unit->GetPosition());
        return;
      }
    } else {
      if (!enemy) return;
      if (AxNpcTableProvider::IsCatchable(npc->GetKind(), unit->GetTypeId())) {
        if (IsHorseBagFull()) ShowHintByKey(kHorseFullHint);
        else m_mainPlayer->CatchHorse(id);
        return;
      }
    }
  } else if (unit == m_mainPlayer || !enemy) {
    // Reached by players and by NPCs without a record: only an enemy other than oneself is
    // attacked.
    return;
  }
  m_mainPlayer->AttackTarget(id);
}

bool MainProcedure::AddPlayerNameToChat(GeActor* object) {
  Unit* unit = FindUnitByActor(object);
  if (!unit || unit->IsNpc()) return false;
  const uint64_t id = unit->GetId();
  if (!FindBaseInfoData(id)) return false;
  std::string text = unit->GetName();
  if (!IsOnSameServer(id)) {
    // For a unit named "Ann" this is "Ann@" followed by the macro's server name, handed over as
    // the fallback text.
    const std::string fallback = text + "@" + CallLuaMacroText2("GTS", "DefaultServerName");
    text = GetNameWithServer(id, fallback.c_str());
  }
  // Escaped after the server name is joined on, so markup characters in either part are covered.
  text = EscapeChatMarkup(text);
  if (text.empty()) return false;
  AddChatInputText(text.c_str());
  return true;
}

void MainProcedure::AddNpcLinkToChat(Unit* unit) {
  // The unit must be the very one the NPC manager holds under its id, which keeps players out.
  if (!unit || unit->GetId() == 0 || !m_npcs || m_npcs->Find(unit->GetId()) != unit) return;
  const GeNPCData* npc = FindNPCData(unit->GetId());
  if (!npc) return;
  const GePoint3& at = unit->GetPosition();
  const std::string link = AxFormatNpcTypeTag(unit->GetName().c_str(), npc->GetKind(), unit->GetTypeId(),
                                        static_cast<int32_t>(LogicMapId()), AxLinkInt(at.x), AxLinkInt(at.y));
  if (!link.empty()) AddChatInputText(link.c_str());
}

// ---- Tab targeting

Unit* MainProcedure::SelectNextTabTarget() {
  if (!m_mainPlayer) return nullptr;
  // The id lists are fetched before the macro calls, and each id is looked up again in consider,
  // so a unit that is gone by then is skipped.
  const std::vector<uint64_t> players = m_players ? m_players->GetIdList() : std::vector<uint64_t>();
  const std::vector<uint64_t> npcs = m_npcs ? m_npcs->GetIdList() : std::vector<uint64_t>();
  const std::string career = CallLuaMacroText("Role.Career", m_mainPlayer->GetCareer());
  const int32_t range = CallLuaMacro("Tab.SelectRange", career.c_str());
  // A range that is not a positive number gives no candidates.
  const float rangeSquared = range > 0 ? static_cast<float>(range) * static_cast<float>(range) : 0.0f;

  // Insert below marks each candidate of this pass as seen, and EraseUnseen then drops the records
  // that were not renewed, such as units that died or went out of range.
  m_tabTargets.ClearSeen();
  // The macro calls above may have ended the stay.
  if (!m_mainPlayer) return nullptr;
  const GePoint3 self = m_mainPlayer->GetPosition();
  const uint64_t selfId = m_mainPlayer->GetId();
  const auto consider = [&](uint64_t id, bool player) {
    if (id == selfId || !m_skillTest || !m_skillTest->IsEnemy(id)) return;
    Unit* unit = FindUnitById(id);
    if (!unit) return;
    const int32_t state = unit->GetActionState();
    // Units being born or dying are no targets.
    if (state == kActionBorn || state == kActionDying || state == kActionFlyDying) return;
    if (player && unit->IsTabExcluded()) return;
    const GePoint3& at = unit->GetPosition();
    const float dx = at.x - self.x, dy = at.y - self.y;
    // Squared and without height, so it compares with rangeSquared without a root. With a range of
    // 30 the limit is 900; an offset of 18 and 24 gives exactly 900 and is out, since the test is
    // strict.
    const float distance = dx * dx + dy * dy;
    if (distance < rangeSquared) InsertTabTarget(id, distance, player, unit);
  };
  for (uint64_t id : players) consider(id, true);
  for (uint64_t id : npcs) consider(id, false);
  m_tabTargets.EraseUnseen();
  const TabTargetRecord* next = m_tabTargets.TakeNext();
  // Null when no candidate is left or the chosen id no longer leads to a unit.
  return next ? FindUnitById(next->id) : nullptr;
}

// Needs a main player and a non-null unit, both checked by SelectNextTabTarget. The distance is
// the squared one.
void MainProcedure::InsertTabTarget(uint64_t id, float distance, bool player, Unit* unit) {
  TabTargetRecord record;
  record.id = id;
  record.distance = distance;
  record.seen = true;
  // The id is tested against 0 first, so that an empty last-attacker value cannot match.
  record.attacker = id != 0 && (id == m_mainPlayer->GetLastAttackerPlayer() || id == m_mainPlayer->GetLastAttackerNpc());
  if (player) {
    record.kind = 2;
    const GeBaseInfoData* base = FindBaseInfoData(id);
    // 2 for a member of an enemy family, otherwise 1, also when the player has no base record.
    record.familyRelation = base && FamilySystem::IsEnemyFamily(base->GetFamilyId()) ? 2 : 1;
  } else {
    record.kind = 1;
    const GeNPCData* npc = FindNPCData(id);
    // An NPC without a record gets priority 0.
    record.priority = npc ? AxNpcTableProvider::GetAppearanceDecoId(npc->GetKind(), unit->GetTypeId()) : 0;
  }
  m_tabTargets.Insert(record);
}

void MainProcedure::RefreshActionLock() {
  const ManPlayer* player = GetMainPlayer();
  // Overwrites whatever SetActionLock left: a player who is not dying, or no player at all, ends
  // unlocked.
  m_actionLock = player && Unit::IsDying(player) ? 1 : 0;
}
