/*
 * Keeps the attached lights in step with the last state applied. ApplyActiveSets compares the new
 * state with the stored one, takes down the old lights, hangs those the scripts describe and then
 * stores the state. The attach methods record each name the registry accepted, and DetachAll
 * relies on that list to find them again. Holder, career and id must be set beforehand, as they
 * choose the body, the script answers and the cinematic's target.
 */
#include "GameSource/ZQGameLib/items/EquipSetVisual.h"

#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Shared by all instances; while it is null, no cinematic plays.
EquipSetVisual::CinematicPlayer g_cinematicPlayer = nullptr;
constexpr double kMaxLights = 64;

int32_t LightCount(int32_t career, const EquipSetVisualState::Bonus& b) {
  double n = 0;
  // Scripts return numbers as double; the range test precedes the cast, so a NaN or huge value
  // gives 0 lights.
  GeLuaCall("GetEquipSetLightSize").Invoke(GeLuaReadNumber, &n, career, b.level, b.kind);
  // A script's count beyond any set's lights is no count.
  return n >= 1 && n <= kMaxLights ? int32_t(n) : 0;
}

template <class... A>
std::string ScriptText(const char* function, const A&... args) {
  std::string text;
  GeLuaCall(function).Invoke(GeLuaReadText, &text, args...);
  return text;
}

}  // namespace

void EquipSetVisual::SetCinematicPlayer(CinematicPlayer player) { g_cinematicPlayer = player; }

void EquipSetVisual::SetActor(const EquipSetModelHolder* holder) {
  if (holder == m_holder) return;
  m_state.Init();
  m_names.clear();
  m_holder = holder;
}

void EquipSetVisual::ApplyActiveSets(const EquipSetVisualState& state) {
  GeActor* body = m_holder ? m_holder->GetBodyModel() : nullptr;
  // Returns without storing the state, so the same sets are still applied once a body model
  // exists.
  if (!body) return;
  if (state == m_state) return;
  const EquipSetVisualState::Bonus* now = state.bonuses;
  // This points into m_state, so m_state may only be overwritten after the comparisons below.
  const EquipSetVisualState::Bonus* last = m_state.bonuses;
  DetachAll();
  if (state.slot1Occupied && now[0].level > 1) {
    AttachHandLights(body, now[0]);
    // Each bonus is compared on its own: a change of the other set rehangs these lights but does
    // not replay this cinematic.
    if (!(now[0] == last[0])) PlaySetCinematic(now[0]);
  }
  if (now[1].level > 1) {
    AttachBodyLights(body, now[1]);
    if (!(now[1] == last[1])) PlaySetCinematic(now[1]);
  }
  m_state = state;
}

void EquipSetVisual::AttachHandLights(GeActor* body, const EquipSetVisualState::Bonus& b) {
  NifAttachRegistry& registry = NifAttachRegistry::Instance();
  GeEffect* left = m_holder->GetHandModel(true);
  GeEffect* right = m_holder->GetHandModel(false);
  const int32_t n = LightCount(m_career, b);
  for (int32_t i = 1; i <= n; ++i) {
    const std::string file = ScriptText("GetEquipSetLightFile", m_career, b.level, b.kind, i, b.element);
    const std::string node = ScriptText("GetEquipSetLightNode", m_career, b.level, b.kind, i);
    const std::string name = ScriptText("GetEquipSetLightName", m_career, b.level, b.kind, i);
    if (file.empty() || node.empty()) continue;
    // The suffix keeps the two hands' effects apart under one light name, and only successful
    // attachments are remembered.
    if (left && registry.AttachEffect(body, name + "Left", file, node, left, false, false))
      m_names.push_back(name + "Left");
    if (right && registry.AttachEffect(body, name + "Right", file, node, right, false, false))
      m_names.push_back(name + "Right");
  }
}

void EquipSetVisual::AttachBodyLights(GeActor* body, const EquipSetVisualState::Bonus& b) {
  NifAttachRegistry& registry = NifAttachRegistry::Instance();
  const int32_t n = LightCount(m_career, b);
  for (int32_t i = 1; i <= n; ++i) {
    const std::string name = ScriptText("GetEquipSetLightName", m_career, b.level, b.kind, i);
    const std::string file = ScriptText("GetEquipSetLightFile", m_career, b.level, b.kind, i, b.element);
    const std::string node = ScriptText("GetEquipSetLightNode", m_career, b.level, b.kind, i);
    if (name.empty() || file.empty() || node.empty()) continue;
    if (registry.AttachEffect(body, name, file, node, nullptr, false, false)) m_names.push_back(name);
  }
}

void EquipSetVisual::PlaySetCinematic(const EquipSetVisualState::Bonus& b) const {
  if (!g_cinematicPlayer) return;
  const std::string file = ScriptText("GetEquipSetCMTFile", b.level, b.kind);
  if (!file.empty()) g_cinematicPlayer(m_id, file.c_str());
}

void EquipSetVisual::DetachAll() {
  GeActor* body = m_holder ? m_holder->GetBodyModel() : nullptr;
  // Without a body the names are kept, so a later call can still detach them.
  if (!body) return;
  for (const std::string& name : m_names) NifAttachRegistry::Instance().Detach(body, name);
  m_names.clear();
}

// Besides detaching, this forgets the applied state, so sets applied afterwards count as changed
// and their cinematics can play again.
void EquipSetVisual::Reset() {
  DetachAll();
  m_state.Init();
}

void EquipSetVisual::Clear() {
  DetachAll();
  m_names.clear();
  m_names.shrink_to_fit();
}
