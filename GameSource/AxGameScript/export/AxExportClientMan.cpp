#include "GameSource/AxGameScript/export/AxExportClientMan.h"

#include <cmath>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "engine/entity/GeEntity.h"
#include "engine/util/GameCmd.h"

namespace {

ClientMan* FindClientMan(AxIdType id) { return dynamic_cast<ClientMan*>(FindClientManById(id.ToValue())); }

bool FinitePoint(const GePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

GePoint3 GetClientManPos(AxIdType id) {
  const ClientMan* man = FindClientMan(id);
  if (!man) return {};
  const GePoint3 position = man->GetPosition();
  const GeActor* actor = man->GetActor();
  const GePoint3 offset = actor ? actor->GetPositionOffset() : GePoint3{};
  return {position.x + offset.x, position.y + offset.y, position.z + offset.z};
}

void SetClientManPos(AxIdType id, GePoint3 position) {
  if (ClientMan* man = FindClientMan(id); man && FinitePoint(position)) man->SetPosition(position);
}

void SetClientManZOffset(AxIdType id, float offset) {
  if (ClientMan* man = FindClientMan(id); man && std::isfinite(offset)) man->SetHeightOffsetAndPlace(offset);
}

float GetClientManZOffset(AxIdType id) {
  const ClientMan* man = FindClientMan(id);
  return man ? man->GetHeightOffset() : 0.0f;
}

void SetClientManVisible(AxIdType id, bool visible, int32_t condition) {
  if (ClientMan* man = FindClientMan(id)) man->SetVisibleBit(visible, condition);
}

void ApplyClientManDelPos(AxIdType id) {
  const ClientMan* man = FindClientMan(id);
  if (GeActor* actor = man ? man->GetActor() : nullptr) actor->CommitPositionOffset();
}

float GetClientManMoveSpeed(AxIdType id) {
  const ClientMan* man = FindClientMan(id);
  return man ? man->GetMoveSpeed() : 0.0f;
}

bool SetClientManNoCulled(AxIdType id, bool on) {
  ClientMan* man = FindClientMan(id);
  return man && man->SetNoCull(on);
}

int32_t Play3DSoundWithClientMan(AxIdType id, const char* sound) {
  ClientMan* man = FindClientMan(id);
  if (!man || !sound) return -1;
  const GePoint3 position = man->GetPosition();
  const int32_t handle = AxSoundManager::Instance().PlaySound(sound, &position, 0);
  if (handle >= 0) man->Attach3DSound(handle);
  return handle;
}

void AxExecuteString(const char* line) {
  if (line) GameCmd::Instance().Execute(line);
}
