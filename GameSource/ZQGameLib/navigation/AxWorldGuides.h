// The world's guides in least form: the click-to-move road mark (a system of the system list),
// the AI manager, the scene's focus actor and the help settings. Their steps name themselves in
// the call-order trace.
#pragma once
#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "base/GeTypes.h"

class GeActor;

class AxRoadMark : public AxGameSystem {
public:
  static constexpr int kMarkCount = 6;
  AxRoadMark();
  ~AxRoadMark() override;
  void Show(const GePoint3& point);
  // With a scene map: makes the missing "PickMark.nif" marks (scale 1.5) and adds all six to it.
  void CreateMarks();
  // -1 without a scene map; else the marks leave it (0).
  int RemoveMarks();
  // Marks made so far.
  int CountMarks() const;

private:
  class Mark;
  Mark* m_marks[kMarkCount] = {};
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
