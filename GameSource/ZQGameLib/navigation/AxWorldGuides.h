// The world's guides in least form: the click-to-move road mark (a system of the system list),
// the AI manager, the scene's focus actor and the help settings. Their steps name themselves in
// the call-order trace.
#pragma once
#include <memory>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "engine/entity/GeEntity.h"
#include "engine/scene/GeScene.h"
#include "base/GeTypes.h"

class GeActor;

// An effect held for the scene map: the map updates and draws it (while visible) while attached.
class SceneEffect : public GeSceneAttachable {
public:
  explicit SceneEffect(GeEntityPtr effect) : m_effect(std::move(effect)) {}
  void Update(float dt) override {
    if (m_effect) m_effect->Update(dt);
  }
  void Draw() override {
    if (m_effect && m_effect->IsVisible()) m_effect->Draw();
  }
  GeEffect* Get() const { return m_effect.Get(); }

private:
  GeEntityPtr m_effect;
};
// Attaches a new holder of the effect to the current scene map (when there is one); null for a
// null effect.
std::unique_ptr<SceneEffect> AttachSceneEffect(GeEntityPtr effect);
// Detaches it from the current scene map and releases it.
void DetachSceneEffect(std::unique_ptr<SceneEffect>& effect);
GeEffect* GetSceneEffect(const SceneEffect* effect);

class AxRoadMark : public AxGameSystem {
public:
  static constexpr int kMarkCount = 6;
  AxRoadMark();
  ~AxRoadMark() override;
  AxRoadMark(const AxRoadMark&) = delete;
  AxRoadMark& operator=(const AxRoadMark&) = delete;
  void Show(const GePoint3& point);
  // With a scene map: makes the missing "PickMark.nif" marks (scale 1.5) and adds all six to it.
  void CreateMarks();
  // -1 without a scene map; else the marks leave it (0).
  int RemoveMarks();
  // Marks made so far.
  int CountMarks() const;

private:
  std::unique_ptr<SceneEffect> m_marks[kMarkCount];
};
AxRoadMark* GetRoadMark();

class AIManager {
public:
  void Update(float seconds);
};
AIManager* GetAIManager();

// The conditions of map transfers (an object with a virtual table and no data yet).
class MapTransConditionSupport {
public:
  virtual ~MapTransConditionSupport() = default;
};
MapTransConditionSupport* GetMapTransConditionSupport();

// The actor the scene camera follows; null clears it.
void SetSceneFocusActor(GeActor* actor);
GeActor* GetSceneFocusActor();
void LoadHelpConfig();
