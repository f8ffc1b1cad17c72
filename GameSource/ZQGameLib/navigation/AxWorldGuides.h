// The world's guides in least form: the click-to-move road mark (a system of the system list),
// the scene's focus actor and the help settings. Their steps name themselves in
// the call-order trace.
#pragma once
#include <cstdint>
#include <memory>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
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

// The click-to-move ground mark: a ring of six "PickMark.nif" marks (size 1.5), the next one
// placed at each new destination.
class AxRoadMark : public AxGameSystem {
public:
  static constexpr int kMarkCount = 6;
  AxRoadMark();
  ~AxRoadMark() override;
  AxRoadMark(const AxRoadMark&) = delete;
  AxRoadMark& operator=(const AxRoadMark&) = delete;
  // Places the mark at the next index (when it exists) and moves the index on; 0.
  int Place(const GePoint3& point);
  // With a scene map: makes the missing marks and adds all six to it.
  void CreateMarks();
  // -1 without a scene map; else the marks leave it (0).
  int RemoveMarks();
  // The system's first slot: index 0, and the missing marks made (with a scene map) but not added.
  void OnEnterWorld() override;
  // The second: the marks leave the scene and are released.
  void OnLeaveWorld() override;
  // Marks made so far.
  int CountMarks() const;
  int GetNextIndex() const { return m_next; }
  GeEffect* GetMark(int index) const;

private:
  void MakeMissing(bool add);

  std::unique_ptr<SceneEffect> m_marks[kMarkCount];
  int32_t m_next = 0;
};
AxRoadMark* GetRoadMark();

// The conditions of map transfers, asked of the scripts.
class MapTransConditionSupport {
public:
  virtual ~MapTransConditionSupport() = default;
  // True only when "CheckMapTransLevelCondition"(map) answers true and then the scene-resource
  // prompt "SceneResourcePrompt"(kind, map) does; the prompt is never asked after a refusal.
  virtual bool CheckTransfer(const char* context, int32_t parameter);
};
MapTransConditionSupport* GetMapTransConditionSupport();
// Another check answers (null: the built-in one again).
void SetMapTransConditionSupport(MapTransConditionSupport* support);

// The actor the scene camera follows; null clears it.
void SetSceneFocusActor(GeActor* actor);
GeActor* GetSceneFocusActor();
// Reads "ZQHelpConfig.ini" from the Config folder: section "Monster", "ReturnSpeed" (900) and
// "FastReturn" (1.5); a value of 0, not finite or not positive gives the default; a file that
// does not load leaves the values as they are.
void LoadHelpConfig();
float GetHelpReturnSpeed();
float GetHelpFastReturn();
