#include "GameSource/AxGameScript/export/AxExportCinematic.h"

#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/CinematicSingletons.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/PathEffectManager.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "base/GeGbk.h"
#include "engine/app/GeApplication.h"
#include "engine/entity/GeEntity.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeLog.h"
#include "net/GeHttpMgr.h"
#include "platform/win32/shellapi.h"
#include "platform/win32/winuser.h"

namespace {

UCinematicDataInstance* FindCinematic(GeInt64 id) {
  const UCinematicManager* cinematics = GetCurrentCinematicManager();
  return cinematics ? cinematics->FindInstance(static_cast<uint64_t>(id)) : nullptr;
}

GeInt64 PlayForCaster(AxIdType caster, int option, AxIdType target, int targetKind, const char* name, int mode) {
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  const UCinematicData* data = cinematics && name ? cinematics->FindData(name) : nullptr;
  if (!data) return 0;
  UCinematicDataInstance* instance = cinematics->CreateInstance(data, caster.ToValue(), option, mode);
  if (!instance) return 0;
  NiPointer<UCinematicDataInstance> hold(instance);
  instance->SetTarget(target.ToValue(), targetKind);
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
  return static_cast<GeInt64>(instance->id);
}

// The process-wide search of AxBeginEnumDir and AxEnumDir.
struct EnumSearch {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA found{};
  void Close() {
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    find = INVALID_HANDLE_VALUE;
  }
  ~EnumSearch() { Close(); }
};
EnumSearch& Enumeration() {
  static EnumSearch search;
  return search;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// ---- cinematics

GeInt64 PlayCMT(AxIdType owner, int ownerKind, const char* name, int mode) {
  Unit* unit = name ? UnitCmtInterface::FindObject(owner.ToValue(), ownerKind) : nullptr;
  const UCinematicDataInstance* instance = unit ? unit->PlayCinematic(name, mode) : nullptr;
  return instance ? static_cast<GeInt64>(instance->id) : 0;
}
GeInt64 PlayCMTWithTarget(AxIdType caster, int option, AxIdType target, const char* name, int mode) {
  return PlayForCaster(caster, option, target, 0, name, mode);
}
GeInt64 PlayCMTWithClientMan(AxIdType caster, int option, AxIdType target, const char* name, int mode) {
  return PlayForCaster(caster, option, target, 2, name, mode);
}
void StopCmt(GeInt64 cinematic) {
  if (UCinematicDataInstance* instance = FindCinematic(cinematic)) instance->Stop();
}
void SetCmtTargetID(GeInt64 cinematic, AxIdType target) {
  if (UCinematicDataInstance* instance = FindCinematic(cinematic)) instance->SetTarget(target.ToValue(), 0);
}
void SetCmtPosition(GeInt64 cinematic, const GePoint3& position) {
  if (UCinematicDataInstance* instance = FindCinematic(cinematic)) instance->position = position;
}
void SetCmtOriginPos(GeInt64 cinematic, const GePoint3& position) {
  if (UCinematicDataInstance* instance = FindCinematic(cinematic)) instance->origin = position;
}
void SetCmtRotate(GeInt64 cinematic, const GeMatrix3& rotation) {
  if (UCinematicDataInstance* instance = FindCinematic(cinematic)) instance->rotation = rotation;
}

void ForbitNPCRotate(float seconds, AxIdType id, unsigned int action) {
  auto* npc = dynamic_cast<ManNPC*>(FindUnitById(id.ToValue()));
  if (!npc) return;
  npc->ForbidRotate(seconds, npc->GetSequenceLength(int32_t(action)) * 0.5f);
}

Unit* SetGodAnimation(AxIdType unit, unsigned int action) {
  const uint64_t id = unit.ToValue();
  const MainWorldState* world = MainWorldState::Instance();
  ManMng* players = world ? world->GetPlayerManager() : nullptr;
  if (!players || !FindUnitById(id)) return nullptr;
  Man* model = id == GetMainPlayerId() ? static_cast<Man*>(world->GetMainPlayer()) : players->GetMan(id);
  return model && model->PlayCounterpartAction(int32_t(action)) ? model : nullptr;
}

void OnAnimationStart(float time, AxIdType unit, AxIdType caster, unsigned int action, float speed, int ownerKind,
                      const UAnimationLayer* layer) {
  if (!layer || (ownerKind != 0 && ownerKind != 2)) return;
  auto* man = dynamic_cast<Man*>(UnitCmtInterface::FindObject(unit.ToValue(), ownerKind));
  if (!man || Unit::IsDying(man) || man->GetActionStateId() == kActionBorn) return;
  if (layer->actionMode != 0) {
    SetGodAnimation(unit, layer->animationId);
  } else {
    GeActor* actor = man->GetActor();
    if (layer->anyState == 0) {
      const int32_t second = actor ? actor->GetSecondarySequence() : 0;
      if (man->IsMoving() || !actor || (second != 480 && second != 490 && second != -2)) return;
    }
    const bool keyFlag = actor && layer->GetFirstKeyFlag();
    if (keyFlag) actor->StopSequence();
    const float extra = std::isfinite(speed) && speed > 0.0f ? speed : 1.0f;
    man->PlayAction(int32_t(layer->animationId), layer->speed * extra);
    // Only the new main and second-layer sequences keep their weight.
    if (keyFlag) actor->ResetIdleSequences();
  }
  if (caster.ToValue() == ~uint64_t(0)) ForbitNPCRotate(time, unit, action);
}

bool OnAnimationEnd(AxIdType unit, unsigned int action, int, int ownerKind) {
  if (ownerKind != 0 && ownerKind != 2) return true;
  auto* man = dynamic_cast<Man*>(UnitCmtInterface::FindObject(unit.ToValue(), ownerKind));
  if (!man) return false;
  const int32_t id = int32_t(action);
  const USpellManager* spells = GetCurrentSpellManager();
  const float start = man->GetActionStart();
  const bool ended = man->GetCurrentAction() != id ||
                     (!man->IsSequenceLooping(id) &&
                      (start == Man::kNoActionStart || (spells && spells->GetTime() > start + man->GetActionLength())));
  if (ended && man->GetCurrentAction() == id) man->PlayStanceAction(true);
  return ended;
}

// ---- folders

bool IsScriptPathInside(const char* path) {
  if (!path) return false;
  if (IsSeparator(path[0]) || std::strchr(path, ':')) return false;
  const char* part = path;
  for (const char* p = path;; ++p) {
    if (*p == '\0' || IsSeparator(*p)) {
      if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
      if (*p == '\0') break;
      part = p + 1;
    }
  }
  return true;
}

AxScriptDir::AxScriptDir(const char* path) : m_path(path ? path : "") {}

AxScriptDir::~AxScriptDir() { CloseFind(); }

void AxScriptDir::CloseFind() {
  if (m_find != INVALID_HANDLE_VALUE) FindClose(m_find);
  m_find = INVALID_HANDLE_VALUE;
}

const char* AxScriptDir::FindFirstFile() {
  CloseFind();
  m_found = WIN32_FIND_DATAA{};
  if (!IsScriptPathInside(m_path.c_str())) return "";
  m_find = FindFirstFileA(m_path.c_str(), &m_found);
  return m_find != INVALID_HANDLE_VALUE ? m_found.cFileName : "";
}

const char* AxScriptDir::FindNextFile() {
  if (m_find == INVALID_HANDLE_VALUE) return nullptr;
  if (FindNextFileA(m_find, &m_found)) return m_found.cFileName;
  CloseFind();
  return nullptr;
}

bool AxScriptDir::IsDirectory() const { return (m_found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

void AxScriptDir::Create() const {
  if (!IsScriptPathInside(m_path.c_str())) return;
  for (size_t i = 0; i < m_path.size(); ++i)
    if (IsSeparator(m_path[i]) && i > 0) CreateDirectoryA(m_path.substr(0, i).c_str(), nullptr);
}

const char* AxBeginEnumDir(const char* pattern) {
  EnumSearch& search = Enumeration();
  search.Close();
  search.found = WIN32_FIND_DATAA{};
  if (!IsScriptPathInside(pattern)) return nullptr;
  search.find = FindFirstFileA(pattern, &search.found);
  return search.find != INVALID_HANDLE_VALUE ? search.found.cFileName : nullptr;
}

const char* AxEnumDir() {
  EnumSearch& search = Enumeration();
  if (search.find == INVALID_HANDLE_VALUE) return nullptr;
  if (FindNextFileA(search.find, &search.found)) return search.found.cFileName;
  search.Close();
  return nullptr;
}

bool AxIsFileExisted(const char* path, int type) {
  return IsScriptPathInside(path) && (type == GFFT_ALL || type == GFFT_NDLS) && FileExistsWhere(path, type);
}

// ---- utilities

int AxGetIntByte(int value, int index) {
  if (index < 0 || index > 3) return -1;
  return static_cast<int8_t>(static_cast<uint32_t>(value) >> (8 * index));
}
int AxSetIntByte(int value, int index, int byte) {
  if (index < 0 || index > 3) return value;
  return static_cast<int>(static_cast<uint32_t>(value) | ((static_cast<uint32_t>(byte) & 0xFFu) << (8 * index)));
}
bool AxGetIntBit(int value, int bit) {
  return bit >= 0 && bit <= 31 && ((static_cast<uint32_t>(value) >> bit) & 1u) != 0;
}
int AxSetIntBit(int value, int bit, bool on) {
  if (bit < 0 || bit > 31) return value;
  const uint32_t mask = 1u << bit;
  const uint32_t v = static_cast<uint32_t>(value);
  return static_cast<int>(on ? v | mask : v & ~mask);
}
std::string GBK2UTF8(const std::string& text) { return CodePageToUtf8(text, GE_CP_GBK); }
float GetMapHeight(float x, float y) {
  float height = 0.0f;
  return GetGroundHeight(x, y, height) ? height : 0.0f;
}
int AxGetScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int AxGetScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
std::vector<int> AxGetSupportResolutions() {
  std::vector<int> modes;
  if (const auto* graphics = dynamic_cast<GeGraphicsModuleImpl*>(GetGeGraphicsModule()))
    for (uint32_t mode : graphics->GetDisplayModes()) modes.push_back(static_cast<int>(mode));
  return modes;
}
int AxGetResolutionWidth(unsigned int packed) { return static_cast<int>(packed >> 16); }
int AxGetResolutionHeight(unsigned int packed) { return static_cast<int>(packed & 0xFFFFu); }
int AxGetGraphicLevel() { return GetAdapterGraphicLevel() != 0 ? 1 : 0; }
// Only web addresses reach the shell: a script can never open a file or start a program.
bool AxOpenWeb(const char* address) {
  if (!address) return false;
  const std::string_view text(address);
  const auto scheme = [text](std::string_view prefix) { return GbkEqualNoCase(text.substr(0, prefix.size()), prefix); };
  if (!scheme("http://") && !scheme("https://")) return false;
  return reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL)) > 32;
}
void AxDebugMsgBox(const char*) {}
std::string GetSystemCookies(const std::string& address) { return GeHttpMgr::GetBrowserCookie(address.c_str()); }
void GeneratePathEffect(GePoint3 from, GePoint3 to) {
  if (PathEffectManager* paths = PathEffectManager::Get()) paths->Add(from.x, from.y, to.x, to.y);
}
void ClearPathEffect() {
  if (PathEffectManager* paths = PathEffectManager::Get()) paths->Clear();
}
bool StartBossKeyHide(const AxCombineKey& hide, const AxCombineKey& show) {
  GeApplicationImpl* app = GetApplication();
  if (!app) return false;
  const uint8_t first[4] = {hide.key, hide.bShift, hide.bCtrl, hide.bAlt};
  const uint8_t second[4] = {show.key, show.bShift, show.bCtrl, show.bAlt};
  return app->ArmHideHotKey(first, second);
}
void SetUpdateManagerActive(bool on) { SetUpdateManagerActiveFlag(on); }
void AxSetCullActorEffect(bool on) { CullActorEffect = on; }
